#pragma once
#include "platform/UiLayer.h"

#include "platform/BaseForm.h"

#include <QTimer>

class QComboBox;
class QLabel;
class TNoticePanel;
class QLineEdit;
class QPushButton;

// The numbering-rule dialog: prefix, date parts and sequence width of one rule key, with a
// preview of the first number of today's period.
class TFrmBianHaoBuiZe : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmBianHaoBuiZe(QWidget *parent = nullptr);

    // The rule edited here; the openers set "shdzbst".
    QString RuleName;

    void SetSample();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Timer1Timer();
    void save();
    void selectDigit(QComboBox *list, int digit, int fallbackIndex);

    QLineEdit *edtBhqz;
    QComboBox *cbbNws;
    QComboBox *cbbYws;
    QComboBox *cbbRws;
    QComboBox *cbbSxhws;
    QLineEdit *edtSl;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    TNoticePanel *Panel1;
    QTimer Timer1;
    bool fShown = false;
};

// Opens the dialog for the delivery notes' rule, modally (menu "单据编号规则设置" and the picture
// menu's "编号规则设置").
void OpenBianHaoGuiZe(QWidget *owner);
