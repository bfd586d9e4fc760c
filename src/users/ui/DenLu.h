#pragma once
#include "platform/UiLayer.h"

#include "platform/BaseForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class TNoticePanel;
class QLineEdit;
class QPushButton;

// The login to the chosen account set: connects to its database when shown, offers the names of
// the operators who may log in, and fills User when name and password match (CanLogin).
// Its own settings live in the account set's Set.Ini, section "FrmDenLu".
class TFrmDenLu : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmDenLu(QWidget *parent = nullptr);

    // The login succeeded.
    bool CanLogin = false;

    void btn1Click();
    void btn2Click();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormShow();
    void ShowPanel(const QString &text);
    void HidePanel();

    QComboBox *cbb1;
    QLineEdit *edt2;
    QPushButton *btn1;
    QPushButton *btn2;
    QCheckBox *chkAutoLoad;
    QCheckBox *chkAutoFill;
    TNoticePanel *Panel1;
    bool fShown = false;
};
