/*
 * The login window. On first show, showEvent calls FormShow, which connects to the set's database,
 * lists the operator names when chkAutoLoad is ticked, and restores the last name from
 * ZtInfo.IniFile. btn1Click first waits out any login throttle, then checks the name and password
 * with dmDenLuYanZen; on success it saves the choices, sets CanLogin and modal result 1, and
 * closes. btn2Click closes with CanLogin false. Enter anywhere in the window presses btn1.
 */
#include "users/ui/DenLu.h"

#include "platform/FormParts.h"

#include "data/SuJuMuKuai.h"
#include "users/Login.h"
#include "data/YqClasses.h"
#include "common/Common.h"
#include "common/PasswordHash.h"
#include "data/User.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The section of the set's ini file holding this window's settings.
const QString Section = QStringLiteral("FrmDenLu");
}

TFrmDenLu::TFrmDenLu(QWidget *parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmDenLu"));
    sName = QStringLiteral("FrmDenLu");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("登录到系统"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 14);
    layout->setSpacing(12);

    layout->addWidget(MakeTitlePanel(this, QStringLiteral("登录到系统")));

    auto *grid = new QGridLayout;
    grid->setContentsMargins(24, 0, 24, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    cbb1 = new QComboBox(this);
    cbb1->setObjectName(QStringLiteral("cbb1"));
    cbb1->setEditable(true);
    // A typed name is a login attempt, not a new entry of the list.
    cbb1->setInsertPolicy(QComboBox::NoInsert);
    cbb1->setMinimumWidth(200);
    edt2 = new QLineEdit(this);
    edt2->setObjectName(QStringLiteral("edt2"));
    edt2->setEchoMode(QLineEdit::Password);
    auto *userLabel = new QLabel(QStringLiteral("用户名"), this);
    userLabel->setBuddy(cbb1);
    auto *passLabel = new QLabel(QStringLiteral("密码"), this);
    passLabel->setBuddy(edt2);
    auto *hint = new QLabel(QStringLiteral("默认密码为空。"), this);
    hint->setObjectName(QStringLiteral("Label3"));
    hint->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    grid->addWidget(userLabel, 0, 0, Qt::AlignRight);
    grid->addWidget(cbb1, 0, 1);
    grid->addWidget(passLabel, 1, 0, Qt::AlignRight);
    grid->addWidget(edt2, 1, 1);
    grid->addWidget(hint, 2, 1);
    layout->addLayout(grid);

    chkAutoLoad = new QCheckBox(QStringLiteral("自动载入用户名列表"), this);
    chkAutoLoad->setObjectName(QStringLiteral("chkAutoLoad"));
    chkAutoLoad->setChecked(true);
    chkAutoFill = new QCheckBox(QStringLiteral("自动填入上次登录名"), this);
    chkAutoFill->setObjectName(QStringLiteral("chkAutoFill"));
    chkAutoFill->setChecked(true);
    auto *checks = new QHBoxLayout;
    checks->setContentsMargins(24, 0, 24, 0);
    checks->addWidget(chkAutoLoad);
    checks->addWidget(chkAutoFill);
    checks->addStretch();
    layout->addLayout(checks);

    btn1 = new QPushButton(QStringLiteral("确定"), this);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn1->setDefault(true);
    btn1->setMinimumHeight(30);
    connect(btn1, &QPushButton::clicked, this, &TFrmDenLu::btn1Click);
    btn2 = new QPushButton(QStringLiteral("取消"), this);
    SetCancelButton(btn2);
    btn2->setObjectName(QStringLiteral("btn2"));
    btn2->setMinimumHeight(30);
    connect(btn2, &QPushButton::clicked, this, &TFrmDenLu::btn2Click);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(24, 0, 24, 0);
    buttons->addStretch();
    buttons->addWidget(btn1);
    buttons->addWidget(btn2);
    layout->addLayout(buttons);

    Panel1 = new TNoticePanel(this);

    // At least 380 pixels wide, and exactly as tall as the layout needs.
    setFixedSize(qMax(380, sizeHint().width()), sizeHint().height());
}

void TFrmDenLu::showEvent(QShowEvent *event)
{
    TFrmBase::showEvent(event);
    // showEvent comes again each time the window is shown anew. fShown lets only the first call
    // centre the window and run FormShow.
    if (fShown)
        return;
    fShown = true;
    CenterOnScreen(this);
    FormShow();
}

void TFrmDenLu::ShowPanel(const QString &text)
{
    Panel1->ShowText(text);
}

void TFrmDenLu::HidePanel()
{
    Panel1->hide();
}

void TFrmDenLu::FormShow()
{
    const QString ini = ZtInfo.IniFile;
    // Defaults to true when the key is absent. The key spellings here and in btn1Click must match,
    // including "ChkAutoLoad" versus "chkAutoFill".
    chkAutoLoad->setChecked(ReadIniBool(QStringLiteral("ChkAutoLoad"), Section, ini, true));

    // The login check needs the connection even when the names are not listed.
    const QString connecting = QStringLiteral("正在连接账套数据库。。。");
    ShowPanel(connecting);
    // An older set is upgraded while it connects; the panel shows how far it got.
    const TBusyNotice busy = [this, connecting](const QString &text) {
        ShowPanel(text.isEmpty() ? connecting : text);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    TDataPacket names;
    bool listed = false;
    // The result of the plain connect is not used here; dmLianJieZangTaoKu tells the user itself
    // when it cannot connect.
    if (chkAutoLoad->isChecked())
        listed = dmGetUserNameList(*Dm1, names, busy);
    else
        dmLianJieZangTaoKu(*Dm1, busy);
    HidePanel();

    cbb1->clear();
    // The failure is reported only when the list was asked for.
    if (chkAutoLoad->isChecked()) {
        if (listed) {
            for (int row = 0; row < names.RecordCount(); ++row)
                cbb1->addItem(names.Value(row, QStringLiteral("ygxm")).toString());
        } else {
            ShowTiShi(QStringLiteral("取得用户列表失败！"));
        }
    }
    // Filling the list selects its first name; only the remembered one belongs in the box.
    cbb1->setCurrentIndex(-1);
    cbb1->setEditText(QString());

    chkAutoFill->setChecked(ReadIniBool(QStringLiteral("chkAutoFill"), Section, ini, true));
    if (chkAutoFill->isChecked()) {
        const QString last = ReadIniStr(QStringLiteral("LastUser"), Section, ini, QString());
        // The remembered name must match a listed one exactly, including case.
        const int i = cbb1->findText(last, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // A name that is not listed (or no list at all) is not filled in.
        if (i >= 0)
            cbb1->setCurrentIndex(i);
    }
    // When a name was filled in, focus goes straight to the password.
    if (cbb1->currentText().isEmpty())
        cbb1->setFocus();
    else
        edt2->setFocus();
}

void TFrmDenLu::btn1Click()
{
    // After wrong passwords in a row the answer waits, and the window says so meanwhile; the
    // button cannot be pressed again until then.
    const QString key = OperatorThrottleKey(cbb1->currentText());
    // RemainingMs returns 0 when there is nothing to wait for.
    if (const qint64 ms = LoginThrottle().RemainingMs(key)) {
        // The nested event loop below lets the window be closed and destroyed during the wait.
        // self then becomes null, and no member may be touched after that.
        QPointer<TFrmDenLu> self(this);
        ShowPanel(ThrottleWaitText(LoginThrottle().Failures(key), ms));
        btn1->setEnabled(false);
        QEventLoop loop;
        QTimer::singleShot(int(ms), &loop, &QEventLoop::quit);
        // Runs the application's events until the timer ends the wait.
        loop.exec();
        if (!self)
            return;
        btn1->setEnabled(true);
        HidePanel();
    }
    // Once any wait is over, the attempt is checked as usual.
    ShowPanel(QStringLiteral("正在验证用户。。。"));
    QString reStr;
    const bool ok = dmDenLuYanZen(*Dm1, cbb1->currentText(), edt2->text(), reStr);
    HidePanel();
    if (!ok) {
        ShowTiShi(reStr);
        return;
    }
    const QString ini = ZtInfo.IniFile;
    // Written only after a successful login. The name stored is User.Name as filled by
    // dmDenLuYanZen, not the typed text.
    WriteIniStr(QStringLiteral("LastUser"), Section, User.Name, ini);
    WriteIniBool(QStringLiteral("ChkAutoLoad"), Section, chkAutoLoad->isChecked(), ini);
    WriteIniBool(QStringLiteral("chkAutoFill"), Section, chkAutoFill->isChecked(), ini);
    CanLogin = true;
    // The opener may have freed the window by the time it looks: the result says it too.
    SetModalResult(1);
    close();
}

void TFrmDenLu::btn2Click()
{
    // Cancel leaves no login, even if an earlier attempt had set CanLogin.
    CanLogin = false;
    close();
}

void TFrmDenLu::keyPressEvent(QKeyEvent *event)
{
    // A plain window has no default button of its own.
    switch (event->key()) {
    // Both the main Return key and the keypad Enter log in.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // click() does nothing while btn1 is disabled, so Enter during a throttle wait starts no
        // second attempt.
        btn1->click();
        return;
    default:
        TFrmBase::keyPressEvent(event);
    }
}
