#pragma once
#include "platform/UiLayer.h"

#include "platform/BaseForm.h"

#include <QTimer>

class QPushButton;
class TClientDataSet;
class TDbGridEh;
class TNoticePanel;

// Operator management: the list of employees who may log in, with adding one from the employee
// list, withdrawing one, his permissions and his password. The list follows the broadcast of added
// and removed operators.
class TFrmCaoZuoYuanGuanLi : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmCaoZuoYuanGuanLi(QWidget *parent = nullptr);

    void ExecuteCmd(const TCommandInfo &cmd) override;

    TClientDataSet *Cds() const { return fCds; }

protected:
    void FirstShow() override;

private:
    void Timer1Timer();
    // The operator of the current row; empty (and the user told) when there is none.
    QString currentOperator() const;
    void addOperator();
    void removeOperator();
    void editPermissions();
    void changePassword();
    // Back to the operator who was current before a broadcast moved the cursor.
    void returnTo(const QString &name);

    TDbGridEh *dbgrd1;
    TClientDataSet *fCds;
    QPushButton *btn1, *btn2, *btn3, *btn4, *Btn5;
    TNoticePanel *Panel1;
    QTimer Timer1;
};

// Opens operator management modally (menu "操作员管理" and the picture menu).
void OpenCaoZuoYuanGuanLi(QWidget *owner);
