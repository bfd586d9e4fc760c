/*
 * Builds one check box per item of PermissionItems(), keyed by position in fBoxes. After the first
 * show it reads the edited operator's qx string and ticks the boxes from it. Saving turns the
 * ticked positions back into a string with PermissionString and writes it through
 * SaveOperatorPermissions. CtrlMemberName must be set before the window is shown.
 */
#include "users/ui/CaoZuoYuanQuanXianGuanLi.h"

#include "common/Common.h"
#include "data/SuJuMuKuai.h"
#include "platform/FormParts.h"
#include "users/Operators.h"
#include "data/User.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmCaoZuoYuanQuanXianGuanLi::TFrmCaoZuoYuanQuanXianGuanLi(QWidget *parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmCaoZuoYuanQuanXianGuanLi"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("操作员权限设置"));
    sName = QStringLiteral("CaoZuoYuanQuanXianSname");

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->setSpacing(8);
    fTitle = MakeTitlePanel(this, QStringLiteral("操作员权限设置"));
    layout->addWidget(fTitle);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(14, 4, 14, 0);
    body->setSpacing(8);
    QGroupBox *group = nullptr;
    QGridLayout *grid = nullptr;
    int row = -1, column = 0;
    // Items are laid out in order. A new group box starts whenever the group title differs from
    // the previous item's, and a new grid row starts whenever Row changes, with columns counted
    // again from 0. For example, two items with Row 1 followed by one with Row 2 fill columns 0
    // and 1 of row 1, then column 0 of row 2.
    for (const TPermissionItem &x : PermissionItems()) {
        if (!group || group->title() != x.Group) {
            group = new QGroupBox(x.Group, this);
            grid = new QGridLayout(group);
            grid->setHorizontalSpacing(8);
            // The same column widths in every group, so the boxes line up from group to group.
            for (int c = 0; c < 7; ++c)
                grid->setColumnMinimumWidth(c, 92);
            body->addWidget(group);
            // Reset to -1 so the first item of a new group always starts a fresh row at column 0,
            // even when its Row equals the previous group's last one.
            row = -1;
        }
        if (x.Row != row) {
            row = x.Row;
            column = 0;
        }
        auto *box = new QCheckBox(x.Caption, group);
        box->setObjectName(QStringLiteral("chkQuanXian%1").arg(x.Position));
        grid->addWidget(box, row, column++);
        // QMap::insert replaces an existing key, so of two items with the same Position only the
        // later box stays in fBoxes.
        fBoxes.insert(x.Position, box);
    }
    layout->addLayout(body);

    btnSave = new QPushButton(QStringLiteral("保存设置"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(14, 4, 14, 0);
    buttons->addStretch();
    for (QPushButton *b : {btnSave, btnCancel}) {
        b->setMinimumSize(86, 30);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(btnSave, &QPushButton::clicked, this, &TFrmCaoZuoYuanQuanXianGuanLi::save);
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::close);
    SetCancelButton(btnCancel);

    Panel1 = new TNoticePanel(this);
    // Fixed at the size the groups need, since their number comes from PermissionItems().
    setFixedSize(sizeHint());

    Timer1.setSingleShot(true);
    // As in operator management: the read waits until the window has been shown.
    Timer1.setInterval(2);
    connect(&Timer1, &QTimer::timeout, this, &TFrmCaoZuoYuanQuanXianGuanLi::Timer1Timer);
}

void TFrmCaoZuoYuanQuanXianGuanLi::FirstShow()
{
    CenterOnHost();
    Timer1.start();
}

void TFrmCaoZuoYuanQuanXianGuanLi::Timer1Timer()
{
    const QString caption = QStringLiteral("操作员权限设置  操作员：") + CtrlMemberName;
    setWindowTitle(caption);
    fTitle->setText(caption);
    // Backup and restore are offered wherever the program works on a local database.
    fBoxes.value(Permission::Backup)->setVisible(!Dm1->IsWangLuo);
    fBoxes.value(Permission::Restore)->setVisible(!Dm1->IsWangLuo);

    Panel1->ShowText(QStringLiteral("正在读取操作员权限。。。"));
    QVector<TDataPacket> data;
    const bool ok = Dm1->dmGetSj2({OperatorSql(CtrlMemberName)}, data);
    Panel1->HideText();
    if (!ok) {
        close();
        return;
    }
    // No row means the name no longer has kdl 1 in ygzl, for example because it was withdrawn
    // after the list was read.
    if (data[0].RecordCount() != 1) {
        ShowTiShi(QStringLiteral("操作员不存在！"));
        close();
        return;
    }
    const QString qx = data[0].Value(0, QStringLiteral("qx")).toString();
    // Every box is set from PermissionTicked, the hidden ones too. A hidden box therefore keeps
    // the state read here and is saved with that state.
    for (auto it = fBoxes.cbegin(); it != fBoxes.cend(); ++it)
        it.value()->setChecked(PermissionTicked(qx, it.key()));
}

void TFrmCaoZuoYuanQuanXianGuanLi::save()
{
    // The logged-in operator may not drop his own operator-management permission. His permissions
    // take effect at once through the broadcast.
    if (!fBoxes.value(Permission::OperatorManagement)->isChecked() && CtrlMemberName == User.Name) {
        ShowTiShi(QStringLiteral("修改当前操作员的权限时，“操作员管理权限”必须选择！"));
        return;
    }
    QSet<int> ticked;
    for (auto it = fBoxes.cbegin(); it != fBoxes.cend(); ++it)
        if (it.value()->isChecked())
            ticked.insert(it.key());
    QString reason;
    Panel1->ShowText(QStringLiteral("正在保存操作员权限。。。"));
    const bool ok = SaveOperatorPermissions(*Dm1, CtrlMemberName, PermissionString(ticked), reason);
    Panel1->HideText();
    // The window stays open after saving, whether the save succeeded or failed.
    ShowTiShi(ok ? QStringLiteral("修改权限成功！") : QStringLiteral("修改权限出错！") + reason);
}

