/*
 * A modal window showing the operators in a one-column grid over fCds. The list is read once, by
 * Timer1 after the first show. After that it changes only in ExecuteCmd, as the add and remove
 * broadcasts arrive; addOperator and removeOperator only write and report. The permission and
 * password buttons act on the current row's name from currentOperator, which refuses when there is
 * no row.
 */
#include "users/ui/CaoZuoYuanGuanLi.h"

#include "common/Common.h"
#include "data/ClientDataSet.h"
#include "data/SuJuMuKuai.h"
#include "data/YqClasses.h"
#include "platform/WindowFactories.h"
#include "platform/DbGridEh.h"
#include "platform/FormParts.h"
#include "users/Operators.h"
#include "users/Login.h"
#include "data/User.h"
#include "users/ui/CaoZuoYuanQuanXianGuanLi.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kYgxm = QStringLiteral("ygxm");
constexpr qint64 ErrRemoveOperator = 201005120737;
} // namespace

TFrmCaoZuoYuanGuanLi::TFrmCaoZuoYuanGuanLi(QWidget *parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmCaoZuoYuanGuanLi"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("操作员管理"));
    sName = QStringLiteral("CaoZuoYuanGlSname");

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 14);
    layout->setSpacing(12);
    layout->addWidget(MakeTitlePanel(this, QStringLiteral("操作员管理")));

    auto *body = new QHBoxLayout;
    body->setContentsMargins(14, 0, 14, 0);
    body->setSpacing(12);
    fCds = new TClientDataSet(this);
    dbgrd1 = new TDbGridEh(this);
    dbgrd1->setObjectName(QStringLiteral("dbgrd1"));
    dbgrd1->SetDataSet(fCds);
    TColumnEh column;
    column.FieldName = kYgxm;
    column.Title = QStringLiteral("操作员名");
    column.Width = 150;
    dbgrd1->AddColumn(column);
    // The one column fills the grid, with room for a scroll bar.
    dbgrd1->setFixedWidth(172);
    dbgrd1->horizontalHeader()->setStretchLastSection(true);
    body->addWidget(dbgrd1);

    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(8);
    // Each button gets its object name, size, click connection to a member slot and its place in
    // the column. The exit button is built separately because it closes the window and serves as
    // the cancel button.
    auto button = [this, buttons](const char *name, const QString &caption, void (TFrmCaoZuoYuanGuanLi::*slot)()) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumSize(90, 30);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    btn1 = button("btn1", QStringLiteral("添加"), &TFrmCaoZuoYuanGuanLi::addOperator);
    btn2 = button("btn2", QStringLiteral("删除"), &TFrmCaoZuoYuanGuanLi::removeOperator);
    btn3 = button("btn3", QStringLiteral("设置权限"), &TFrmCaoZuoYuanGuanLi::editPermissions);
    btn4 = button("btn4", QStringLiteral("修改密码"), &TFrmCaoZuoYuanGuanLi::changePassword);
    buttons->addStretch();
    Btn5 = new QPushButton(QStringLiteral("退出"), this);
    Btn5->setObjectName(QStringLiteral("Btn5"));
    Btn5->setMinimumSize(90, 30);
    connect(Btn5, &QPushButton::clicked, this, &QWidget::close);
    SetCancelButton(Btn5);
    buttons->addWidget(Btn5);
    body->addLayout(buttons);
    layout->addLayout(body, 1);

    Panel1 = new TNoticePanel(this);
    setFixedSize(320, 380);

    // A 2 ms single shot, started from FirstShow, so the list is read after the window is on
    // screen and the notice panel can be seen.
    Timer1.setSingleShot(true);
    Timer1.setInterval(2);
    connect(&Timer1, &QTimer::timeout, this, &TFrmCaoZuoYuanGuanLi::Timer1Timer);
}

void TFrmCaoZuoYuanGuanLi::FirstShow()
{
    CenterOnHost();
    Timer1.start();
}

void TFrmCaoZuoYuanGuanLi::Timer1Timer()
{
    Panel1->ShowText(QStringLiteral("正在读取操作员。。。"));
    QVector<TDataPacket> data;
    // When the read fails the window closes without loading anything. On success data holds one
    // packet, for the one statement.
    const bool ok = Dm1->dmGetSj2({OperatorListSql()}, data);
    Panel1->HideText();
    if (!ok) {
        close();
        return;
    }
    fCds->LoadFromPacket(data[0]);
    dbgrd1->setFocus();
}

QString TFrmCaoZuoYuanGuanLi::currentOperator() const
{
    // RecNo below 0 means there is no current row, as with an empty list.
    if (!fCds->Active() || fCds->RecNo() < 0) {
        ShowTiShi(QStringLiteral("当前没有记录供操作！"));
        return {};
    }
    return fCds->Value(fCds->RecNo(), kYgxm).toString();
}

void TFrmCaoZuoYuanGuanLi::addOperator()
{
    // Nothing can be added before the list has been read.
    if (!fCds->Active())
        return;
    TDataPacket row;
    if (!ChooseRecord(TRecordKind::Employee, this, row))
        return;
    const QString name = row.Value(0, kYgxm).toString();
    // Compared without case, so "Li" and "li" count as the same operator here; the write itself
    // goes by id.
    if (fCds->FindRow(kYgxm, {name}, loCaseInsensitive) >= 0) {
        ShowTiShi(QStringLiteral("此员工已经是操作员！"));
        return;
    }
    QString reason;
    // On success the new row appears through the broadcast handled in ExecuteCmd, not here.
    if (AddOperator(*Dm1, row.Value(0, QStringLiteral("id")).toString(), name, Handle(), reason))
        ShowTiShi(QStringLiteral("添加操作员成功！"));
    else
        ShowError(QStringLiteral("添加操作员失败!错误：") + reason, reason, AppInfo.LogFile, ErrAddOperator);
}

void TFrmCaoZuoYuanGuanLi::removeOperator()
{
    const QString name = currentOperator();
    if (name.isEmpty())
        return;
    // The logged-in operator cannot withdraw his own login.
    if (name == User.Name) {
        ShowTiShi(QStringLiteral("当前登录操作员不能被删除!"));
        return;
    }
    QString reason;
    if (RemoveOperator(*Dm1, name, Handle(), reason))
        ShowTiShi(QStringLiteral("操作员删除成功！"));
    else
        ShowError(QStringLiteral("删除操作员失败!错误：") + reason, reason, AppInfo.LogFile, ErrRemoveOperator);
}

void TFrmCaoZuoYuanGuanLi::editPermissions()
{
    const QString name = currentOperator();
    if (name.isEmpty())
        return;
    // CtrlMemberName must be set before ShowModalForm, since the permission window's timer reads
    // it once shown.
    auto *form = new TFrmCaoZuoYuanQuanXianGuanLi(this);
    form->CtrlMemberName = name;
    ShowModalForm(form);
}

void TFrmCaoZuoYuanGuanLi::changePassword()
{
    const QString name = currentOperator();
    if (name.isEmpty())
        return;
    // Another operator's password is set outright, without his old one being asked for.
    if (name != User.Name) {
        QString password;
        if (!InputDlg(QStringLiteral("请输入新密码!"), password))
            return;
        QString reason;
        if (SetOperatorPassword(*Dm1, name, password, reason))
            ShowTiShi(QStringLiteral("密码修改成功!"));
        else
            ShowError(QStringLiteral("修改用户密码错误!错误：") + reason, reason, AppInfo.LogFile, ErrChangePassword);
        return;
    }
    // His own password: he proves he knows the old one first.
    ChangeCurrentUserPassword(*Dm1, TOwnPasswordPlace::OperatorList);
}

void TFrmCaoZuoYuanGuanLi::returnTo(const QString &name)
{
    // This match is case-sensitive, unlike the lookups in addOperator and ExecuteCmd. When no row
    // matches, the cursor stays where it is.
    const int row = fCds->FindRow(kYgxm, {name});
    if (row >= 0)
        fCds->MoveTo(row);
}

void TFrmCaoZuoYuanGuanLi::ExecuteCmd(const TCommandInfo &cmd)
{
    // Only add and remove broadcasts are handled, and only once the list has been loaded.
    if ((cmd.MessageID != Msg::OperatorAdded && cmd.MessageID != Msg::OperatorRemoved) || !fCds->Active())
        return;
    // Taken before the change, because Append and RemoveRow may move the cursor.
    const QString before = fCds->RecNo() >= 0 ? fCds->Value(fCds->RecNo(), kYgxm).toString() : QString();
    const QString name = cmd.Par1.toString();
    if (cmd.MessageID == Msg::OperatorAdded) {
        // The name goes at the end of the data set, not into the sorted place the read list uses.
        fCds->Append();
        fCds->FieldByName(kYgxm).SetAsString(name);
        fCds->Post();
    } else {
        const int row = fCds->FindRow(kYgxm, {name}, loCaseInsensitive);
        if (row < 0)
            return;
        fCds->RemoveRow(row);
    }
    // When this window sent the change, the cursor stays where the change left it. A change from
    // another window returns to the operator who was current before.
    if (cmd.CtrlFormHandle != Handle())
        returnTo(before);
}

void OpenCaoZuoYuanGuanLi(QWidget *owner)
{
    ShowModalForm(new TFrmCaoZuoYuanGuanLi(owner));
}
