/*
 * The dialog for the database server setting: connection by IP address or by computer name, the
 * host and the data service port, filled from the current application setting. Both buttons first
 * read the controls through Settings and run CheckFuWuQiSeZhi; the test then also needs a host,
 * while the save accepts an empty one. Only a successful write to the application's ini file sets
 * HadSave and accepts the dialog; cancel just rejects it.
 */
#include "shell/FuWuQiSeZhi.h"

#include "platform/FormParts.h"

#include "common/Common.h"
#include "data/YqClasses.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

TFrmFuWuQiSeZhi::TFrmFuWuQiSeZhi(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FrmFuWuQiSeZhi"));
    setWindowTitle(QStringLiteral("服务器设置"));

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(20, 20, 20, 16);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);

    RbIp = new QRadioButton(QStringLiteral("IP地址"), this);
    RbIp->setObjectName(QStringLiteral("RbIp"));
    RbName = new QRadioButton(QStringLiteral("计算机名"), this);
    RbName->setObjectName(QStringLiteral("RbName"));
    auto *kinds = new QButtonGroup(this);
    kinds->addButton(RbIp);
    kinds->addButton(RbName);
    auto *kindRow = new QHBoxLayout;
    kindRow->addWidget(RbIp);
    kindRow->addWidget(RbName);
    kindRow->addStretch();
    grid->addWidget(new QLabel(QStringLiteral("连接方式"), this), 0, 0, Qt::AlignRight);
    grid->addLayout(kindRow, 0, 1);

    EdtHostName = new QLineEdit(this);
    EdtHostName->setObjectName(QStringLiteral("EdtHostName"));
    // 253 characters, the longest a domain name can be.
    EdtHostName->setMaxLength(253);
    EdtHostName->setMinimumWidth(220);
    auto *hostLabel = new QLabel(QStringLiteral("服务器"), this);
    hostLabel->setBuddy(EdtHostName);
    grid->addWidget(hostLabel, 1, 0, Qt::AlignRight);
    grid->addWidget(EdtHostName, 1, 1);

    SpnDuanKou = new QSpinBox(this);
    SpnDuanKou->setObjectName(QStringLiteral("SpnDuanKou"));
    // Port 0 cannot be entered; 1 to 65535 covers every valid port.
    SpnDuanKou->setRange(1, 65535);
    auto *portLabel = new QLabel(QStringLiteral("数据服务端口"), this);
    portLabel->setBuddy(SpnDuanKou);
    grid->addWidget(portLabel, 2, 0, Qt::AlignRight);
    grid->addWidget(SpnDuanKou, 2, 1, Qt::AlignLeft);

    auto *hint = new QLabel(QStringLiteral("服务器留空即在本机单独使用；\n多台电脑共用账套时填写数据库服务器的地址。"), this);
    hint->setObjectName(QStringLiteral("Label4"));
    hint->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    grid->addWidget(hint, 3, 1);

    btnTest = new QPushButton(QStringLiteral("测试连接"), this);
    btnTest->setObjectName(QStringLiteral("btnTest"));
    // With auto-default off here and on the cancel button, Enter always means "确定", which is the
    // default button.
    btnTest->setAutoDefault(false);
    connect(btnTest, &QPushButton::clicked, this, &TFrmFuWuQiSeZhi::btnTestClick);
    btn1 = new QPushButton(QStringLiteral("确定"), this);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn1->setDefault(true);
    connect(btn1, &QPushButton::clicked, this, &TFrmFuWuQiSeZhi::btn1Click);
    btn2 = new QPushButton(QStringLiteral("取消"), this);
    btn2->setObjectName(QStringLiteral("btn2"));
    btn2->setAutoDefault(false);
    connect(btn2, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnTest);
    buttons->addStretch();
    buttons->addWidget(btn1);
    buttons->addWidget(btn2);
    grid->addLayout(buttons, 4, 0, 1, 2);

    const TFuWuQiSeZhi current = FuWuQiSeZhiFromAppInfo();
    (current.LianJieLeiXin == ConType::ConDoName ? RbName : RbIp)->setChecked(true);
    EdtHostName->setText(current.HostName);
    SpnDuanKou->setValue(current.SuJuFuWuDuanKou);

    // Fixed to the size the layout asks for, matching the fixed-size window hint.
    setFixedSize(sizeHint());
    // Without a parent the dialog has nothing to centre on, so it is centred on the screen.
    if (!parent)
        CenterOnScreen(this);
}

TFuWuQiSeZhi TFrmFuWuQiSeZhi::Settings() const
{
    TFuWuQiSeZhi s;
    s.LianJieLeiXin = RbName->isChecked() ? ConType::ConDoName : ConType::ConIp;
    s.HostName = EdtHostName->text();
    s.SuJuFuWuDuanKou = SpnDuanKou->value();
    return s;
}

void TFrmFuWuQiSeZhi::btnTestClick()
{
    TFuWuQiSeZhi s = Settings();
    QString message;
    if (!CheckFuWuQiSeZhi(s, message)) {
        ShowTiShi(message);
        return;
    }
    // An empty host passes the check because it means working on this computer, but there is no
    // server to test, so the test asks for an address.
    if (s.HostName.isEmpty()) {
        ShowTiShi(QStringLiteral("请先填写服务器的地址！"));
        return;
    }
    // The test blocks until it returns; the wait cursor is restored before either message appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int sets = 0;
    QString reason;
    const bool ok = TestFuWuQi(s, sets, reason);
    QApplication::restoreOverrideCursor();
    if (ok)
        ShowTiShi(QStringLiteral("连接服务器成功，服务器上有%1个账套。").arg(sets));
    else
        ShowTiShi(QStringLiteral("连接服务器失败：") + reason);
}

void TFrmFuWuQiSeZhi::btn1Click()
{
    TFuWuQiSeZhi s = Settings();
    QString message;
    if (!CheckFuWuQiSeZhi(s, message)) {
        ShowTiShi(message);
        return;
    }
    // Shows the host as it stands after the check, which is the value about to be written.
    EdtHostName->setText(s.HostName);
    // Nothing is accepted when the write fails, so HadSave stays false and the dialog stays open.
    if (!SaveFuWuQiSeZhi(s, AppInfo.IniFile)) {
        ShowTiShi(QStringLiteral("写入文件失败，请查看软件是否具有当前目录读写权限！"));
        return;
    }
    HadSave = true;
    accept();
}
