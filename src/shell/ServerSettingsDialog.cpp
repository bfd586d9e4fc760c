/*
 * Edits the database server settings in a fixed-size dialog. The constructor lays out a key field
 * and the separate fields, then fills the separate fields from the current application settings.
 * Each change to the key field parses it, and once it forms a whole key it overwrites the separate
 * fields. The buttons then read only the separate fields, through Settings. Both buttons first
 * check the key field and then run CheckServerSettings; testing also needs a host, while saving
 * writes the ini file, sets HadSave and accepts.
 */
#include "shell/ServerSettingsDialog.h"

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

TFrmServerSettings::TFrmServerSettings(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FrmFuWuQiSeZhi"));
    setWindowTitle(QStringLiteral("服务器设置"));

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(20, 20, 20, 16);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);

    EdtMiYao = new QLineEdit(this);
    EdtMiYao->setObjectName(QStringLiteral("EdtMiYao"));
    EdtMiYao->setPlaceholderText(QStringLiteral("songhuodan://用户:密码@服务器:端口"));
    auto *keyLabel = new QLabel(QStringLiteral("连接密钥"), this);
    keyLabel->setBuddy(EdtMiYao);
    grid->addWidget(keyLabel, 0, 0, Qt::AlignRight);
    grid->addWidget(EdtMiYao, 0, 1);
    // This runs on every change, so a half-typed key fails silently and a complete one fills the
    // fields at once.
    connect(EdtMiYao, &QLineEdit::textChanged, this, [this] { takeKey(false); });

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
    grid->addWidget(new QLabel(QStringLiteral("连接方式"), this), 1, 0, Qt::AlignRight);
    grid->addLayout(kindRow, 1, 1);

    EdtHostName = new QLineEdit(this);
    EdtHostName->setObjectName(QStringLiteral("EdtHostName"));
    // 253 characters is the longest a DNS host name may be.
    EdtHostName->setMaxLength(253);
    EdtHostName->setMinimumWidth(220);
    auto *hostLabel = new QLabel(QStringLiteral("服务器"), this);
    hostLabel->setBuddy(EdtHostName);
    grid->addWidget(hostLabel, 2, 0, Qt::AlignRight);
    grid->addWidget(EdtHostName, 2, 1);

    SpnDuanKou = new QSpinBox(this);
    SpnDuanKou->setObjectName(QStringLiteral("SpnDuanKou"));
    // Covers every valid TCP port; 0 is excluded.
    SpnDuanKou->setRange(1, 65535);
    auto *portLabel = new QLabel(QStringLiteral("数据服务端口"), this);
    portLabel->setBuddy(SpnDuanKou);
    grid->addWidget(portLabel, 3, 0, Qt::AlignRight);
    grid->addWidget(SpnDuanKou, 3, 1, Qt::AlignLeft);

    EdtYongHu = new QLineEdit(this);
    EdtYongHu->setObjectName(QStringLiteral("EdtYongHu"));
    EdtYongHu->setMaxLength(63);
    auto *userLabel = new QLabel(QStringLiteral("程序用户"), this);
    userLabel->setBuddy(EdtYongHu);
    grid->addWidget(userLabel, 4, 0, Qt::AlignRight);
    grid->addWidget(EdtYongHu, 4, 1);

    EdtMiMa = new QLineEdit(this);
    EdtMiMa->setObjectName(QStringLiteral("EdtMiMa"));
    EdtMiMa->setEchoMode(QLineEdit::Password);
    auto *passwordLabel = new QLabel(QStringLiteral("密码"), this);
    passwordLabel->setBuddy(EdtMiMa);
    grid->addWidget(passwordLabel, 5, 0, Qt::AlignRight);
    grid->addWidget(EdtMiMa, 5, 1);

    auto *hint = new QLabel(QStringLiteral("服务器留空即在本机单独使用；\n多台电脑共用账套时填写数据库服务器的地址。"), this);
    hint->setObjectName(QStringLiteral("Label4"));
    hint->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    grid->addWidget(hint, 6, 1);

    btnTest = new QPushButton(QStringLiteral("测试连接"), this);
    btnTest->setObjectName(QStringLiteral("btnTest"));
    // Auto-default is off on the other buttons, so Enter in any field triggers 确定 (btn1), the only
    // default button.
    btnTest->setAutoDefault(false);
    connect(btnTest, &QPushButton::clicked, this, &TFrmServerSettings::btnTestClick);
    btn1 = new QPushButton(QStringLiteral("确定"), this);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn1->setDefault(true);
    connect(btn1, &QPushButton::clicked, this, &TFrmServerSettings::btn1Click);
    btn2 = new QPushButton(QStringLiteral("取消"), this);
    btn2->setObjectName(QStringLiteral("btn2"));
    btn2->setAutoDefault(false);
    connect(btn2, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnTest);
    buttons->addStretch();
    buttons->addWidget(btn1);
    buttons->addWidget(btn2);
    grid->addLayout(buttons, 7, 0, 1, 2);

    // The radio choice, host, port, user and password start from the saved settings; the key field
    // starts empty.
    const TServerSettings current = ServerSettingsFromAppInfo();
    (current.LianJieLeiXin == ConType::ConDoName ? RbName : RbIp)->setChecked(true);
    EdtHostName->setText(current.HostName);
    SpnDuanKou->setValue(current.SuJuFuWuDuanKou);
    EdtYongHu->setText(current.YongHu);
    EdtMiMa->setText(current.MiMa);

    // Fixes the dialog at the size its layout asks for, so it cannot be resized.
    setFixedSize(sizeHint());
    // Qt places a dialog that has a parent over that parent; one without a parent is centred on
    // the screen here.
    if (!parent)
        CenterOnScreen(this);
}

TServerSettings TFrmServerSettings::Settings() const
{
    TServerSettings s;
    s.LianJieLeiXin = RbName->isChecked() ? ConType::ConDoName : ConType::ConIp;
    s.HostName = EdtHostName->text();
    s.SuJuFuWuDuanKou = SpnDuanKou->value();
    s.YongHu = EdtYongHu->text();
    s.MiMa = EdtMiMa->text();
    return s;
}

bool TFrmServerSettings::takeKey(bool tell)
{
    // Spaces around a copied line are ignored.
    const QString text = EdtMiYao->text().trimmed();
    // An empty key field is not an error: the separate fields are used as they stand.
    if (text.isEmpty())
        return true;
    TServerSettings s;
    if (!ParseConnectionKey(text, s)) {
        // Only a button press reports a bad key; typing stays quiet.
        if (tell)
            ShowTiShi(QStringLiteral("连接密钥不完整，请在服务器上完整复制server-setup给出的一行（songhuodan://开头）！"));
        return false;
    }
    // The fields were filled when it was pasted, and may have been changed since.
    if (tell)
        return true;
    (s.LianJieLeiXin == ConType::ConDoName ? RbName : RbIp)->setChecked(true);
    EdtHostName->setText(s.HostName);
    SpnDuanKou->setValue(s.SuJuFuWuDuanKou);
    EdtYongHu->setText(s.YongHu);
    EdtMiMa->setText(s.MiMa);
    return true;
}

void TFrmServerSettings::btnTestClick()
{
    // A non-empty key field that does not parse stops the test here, before any field is read.
    if (!takeKey(true))
        return;
    TServerSettings s = Settings();
    QString message;
    // CheckServerSettings decides first, and its message is shown as it stands.
    if (!CheckServerSettings(s, message)) {
        ShowTiShi(message);
        return;
    }
    // An empty host passes the check because it means working on this computer, but then there is
    // no server to connect to.
    if (s.HostName.isEmpty()) {
        ShowTiShi(QStringLiteral("请先填写服务器的地址！"));
        return;
    }
    // TestServer is called directly and returns its result, so the wait cursor stays until it
    // returns. The cursor is restored before any message box appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int sets = 0;
    QString reason;
    // On success, sets holds the number of account sets found on the server; on failure, reason
    // holds the text that is shown.
    const bool ok = TestServer(s, sets, reason);
    QApplication::restoreOverrideCursor();
    if (ok)
        ShowTiShi(QStringLiteral("连接服务器成功，服务器上有%1个账套。").arg(sets));
    else
        ShowTiShi(reason);
}

void TFrmServerSettings::btn1Click()
{
    if (!takeKey(true))
        return;
    TServerSettings s = Settings();
    QString message;
    if (!CheckServerSettings(s, message)) {
        ShowTiShi(message);
        return;
    }
    // Shows the host as it stands in s after the check, which is the value that gets saved.
    EdtHostName->setText(s.HostName);
    // Writes to the ini file named in AppInfo; a failure keeps the dialog open.
    if (!SaveServerSettings(s, AppInfo.IniFile)) {
        ShowTiShi(QStringLiteral("写入文件失败，请查看软件是否具有当前目录读写权限！"));
        return;
    }
    // Set before accept, so the code that ran the dialog sees it as soon as the dialog returns.
    HadSave = true;
    accept();
}
