#pragma once
#include "platform/UiLayer.h"

#include "platform/BaseForm.h"

#include <QMap>
#include <QTimer>

class QCheckBox;
class QLabel;
class QPushButton;
class TNoticePanel;

// The permissions of one operator: a check box for every position of his permission string that
// means something, grouped as the program's parts are. Saving stores the whole string and
// broadcasts it, so the logged-in operator's own permissions change at once.
class TFrmCaoZuoYuanQuanXianGuanLi : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmCaoZuoYuanQuanXianGuanLi(QWidget *parent = nullptr);

    // The operator edited; set by the opener before showing.
    QString CtrlMemberName;

    QCheckBox *Box(int position) const { return fBoxes.value(position); }

protected:
    void FirstShow() override;

private:
    void Timer1Timer();
    void save();

    QLabel *fTitle;
    QMap<int, QCheckBox *> fBoxes;
    QPushButton *btnSave, *btnCancel;
    TNoticePanel *Panel1;
    QTimer Timer1;
};
