/*
 * Runs the main window: a tab strip above an MDI area, with each child window frameless and
 * maximised. The strip and the active sub-window follow each other through the form's
 * TabSheetName. On the first show, when start-up is requested, the start-up runs after painting.
 * It goes through account-set choice, login, system settings and the folding of totals, and ends
 * by opening the picture menu. Closing asks first unless AskOnClose was cleared, closes every
 * other child, and closes the picture menu last. A lost server connection leads to repeated
 * reconnection attempts, and when the user gives up the program closes.
 */
#include "shell/ZuCuangKou.h"

#include "data/Backup.h"
#include "data/SuJuMuKuai.h"
#include "data/Totals.h"
#include "data/YqClasses.h"
#include "data/AccountSets.h"
#include "shell/ZangTaoXuanZe.h"
#include "documents/ui/BianHaoGuiZe.h"
#include "documents/ui/NoteLogWindows.h"
#include "documents/ui/SonHuoDanGuanLi.h"
#include "documents/ui/SonHuoDanXinXi.h"
#include "masterdata/ui/JiBenZiLiaoGuanLi.h"
#include "platform/AppSetup.h"
#include "platform/FormParts.h"
#include "platform/MyPageControl.h"
#include "platform/QtUiHost.h"
#include "reports/ui/DanJuTonJiBase.h"
#include "reports/ui/XiaoSouTonJiBase.h"
#include "platform/BaseForm.h"
#include "shell/RegisterWindows.h"
#include "shell/StartUp.h"
#include "shell/TuXinCanDan.h"
#include "shell/Vendor.h"
#include "common/Common.h"
#include "users/Login.h"
#include "users/ui/CaoZuoYuanGuanLi.h"
#include "users/ui/DenLu.h"
#include "users/ui/XiTonSeZhi.h"
#include "data/User.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

// Set by the constructor; the destructor clears it only while it still points to this window.
TFrmZuCuangKou *FrmZuCuangKou = nullptr;

namespace {

// A tab's close button that closes nothing.
constexpr qint64 ErrCloseChild = 201010141743;
// Written with every failed reconnection in the error log.
constexpr qint64 ErrReconnect = 202612131520;

} // namespace

TFrmZuCuangKou::TFrmZuCuangKou(QWidget *parent) : QMainWindow(parent)
{
    // Registered before anything else, so windows created from here on find this window as their
    // host.
    FrmZuCuangKou = this;
    SetChildHost(this);
    RegisterWindowFactories();
    setObjectName(QStringLiteral("FrmZuCuangKou"));
    setWindowTitle(kAppName);
    // No operator until the login has run.
    User = TUser();

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    fPgc1 = new TMyPageControl(central);
    fPgc1->setFixedHeight(30);
    fMdiArea = new QMdiArea(central);
    fMdiArea->setObjectName(QStringLiteral("MdiArea"));
    // The MDI area shows no tabs of its own; the strip above is the only tab bar.
    fMdiArea->setViewMode(QMdiArea::SubWindowView);
    layout->addWidget(fPgc1);
    layout->addWidget(fMdiArea, 1);
    setCentralWidget(central);

    // tsAdd and TsActive block the strip's signals, so only the user's own tab changes reach
    // Pgc1Change.
    connect(fPgc1, &QTabBar::currentChanged, this, [this] { Pgc1Change(); });
    connect(fPgc1, &TMyPageControl::BtnClick, this, &TFrmZuCuangKou::Pgc1BtnClick);
    // The sub-window is null when the last window closes; in that case the strip is left alone.
    connect(fMdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
        if (auto *form = sub ? qobject_cast<TFrmBase *>(sub->widget()) : nullptr)
            TsActive(form->TabSheetName);
    });

    auto *bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    // Account set, operator and mode. The mode panel is permanent and right-aligned, so messages
    // shown in the status bar cannot cover it.
    const int widths[3] = {200, 200, 50};
    for (int i = 0; i < 3; ++i) {
        fStatus[i] = new QLabel(bar);
        fStatus[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        fStatus[i]->setMinimumWidth(widths[i]);
    }
    fStatus[2]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bar->addWidget(fStatus[0]);
    bar->addWidget(fStatus[1]);
    bar->addPermanentWidget(fStatus[2]);
    setStatusBar(bar);

    fPanel1 = new TNoticePanel(this, fMdiArea);

    // Must follow the status bar and notice panel, because the menu entries call into them.
    buildMenus();
    resize(1024, 700);
}

TFrmZuCuangKou::~TFrmZuCuangKou()
{
    User = TUser();
    if (ChildHost() == this)
        SetChildHost(nullptr);
    if (FrmZuCuangKou == this)
        FrmZuCuangKou = nullptr;
}

void TFrmZuCuangKou::buildMenus()
{
    // An entry whose window is not there yet stays disabled.
    auto add = [this](QMenu *menu, const char *name, const QString &text, std::function<void()> slot = {}) {
        QAction *a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        if (slot)
            connect(a, &QAction::triggered, this, std::move(slot));
        else
            a->setEnabled(false);
        return a;
    };

    QMenu *xt = menuBar()->addMenu(QStringLiteral("系统维护"));
    xt->setObjectName(QStringLiteral("mnuXiTonWeiHu"));
    add(xt, "N2", QStringLiteral("系统设置"), [this] { OpenXiTonSeZhi(this); });
    add(xt, "N3", QStringLiteral("操作员管理"), [this] { OpenCaoZuoYuanGuanLi(this); });
    add(xt, "N4", QStringLiteral("修改当前用户密码"), [] { ChangeCurrentUserPassword(*Dm1); });
    add(xt, "N5", QStringLiteral("单据编号规则设置"), [this] { OpenBianHaoGuiZe(this); });
    add(xt, "RebuildTotals", QStringLiteral("重建统计数据"), [this] { dmRebuildTotals(*Dm1, busyNotice()); });
    add(xt, "mnuNoteLog", QStringLiteral("修改记录"), [] { OpenNoteLogWindow(); });
    // Separators are named so that Action can find them and show or hide them together with backup
    // and restore.
    QAction *sepBackup = xt->addSeparator();
    sepBackup->setObjectName(QStringLiteral("N6"));
    add(xt, "N7", QStringLiteral("账套数据备份"), [this] { backUp(); });
    add(xt, "N8", QStringLiteral("账套数据恢复"), [this] { restore(); });
    QAction *sepExit = xt->addSeparator();
    sepExit->setObjectName(QStringLiteral("N9"));
    add(xt, "N10", QStringLiteral("退出系统"), [this] { close(); });
    // Backup and restore show once the start-up has come through.
    for (const char *n : {"N6", "N7", "N8", "N9"})
        Action(QString::fromLatin1(n))->setVisible(false);

    QMenu *yw = menuBar()->addMenu(QStringLiteral("业务管理"));
    yw->setObjectName(QStringLiteral("mnuYeWuGuanLi"));
    // Passes the active child form, or null when no child is open.
    QAction *newNote = add(yw, "mnuNewNote", QStringLiteral("新建送货单"), [this] {
        QMdiSubWindow *active = fMdiArea->activeSubWindow();
        NewSonHuoDan(active ? qobject_cast<TFrmBase *>(active->widget()) : nullptr);
    });
    newNote->setShortcut(QKeySequence::New);
    add(yw, "N12", QStringLiteral("送货单据管理"), [] { ShowChildForm(new TFrmSonHuoDanGuanLi); });
    yw->addSeparator();
    add(yw, "N13", QStringLiteral("商品资料管理"), [] { ShowChildForm(new TFrmSangPinZiLiaoGuanLi); });
    add(yw, "N14", QStringLiteral("往来单位管理"), [] { ShowChildForm(new TFrmWangLaiDanWeiGuanLi); });
    add(yw, "N15", QStringLiteral("员工资料管理"), [] { ShowChildForm(new TFrmYuanGonZiLiaoGuanLi); });

    QMenu *dz = menuBar()->addMenu(QStringLiteral("对账统计"));
    dz->setObjectName(QStringLiteral("mnuDuiZhangTonJi"));
    add(dz, "N17", QStringLiteral("送货明细对账"), [] { ShowChildForm(new TFrmSonHuoMinXiTonJi); });
    add(dz, "N18", QStringLiteral("送货单据对账"), [] { ShowChildForm(new TFrmSonHuoDanJuTonJi); });
    dz->addSeparator();
    // Returns one closure for each kind, so each report entry opens its own statistic.
    const auto tonJi = [](TStatisticKind kind) { return [kind] { ShowStatisticWindow(kind); }; };
    QMenu *mx = dz->addMenu(QStringLiteral("销售明细情况报表"));
    mx->setObjectName(QStringLiteral("N19"));
    add(mx, "N20", QStringLiteral("日报表"), tonJi(TStatisticKind::MxAnRi));
    add(mx, "N21", QStringLiteral("月报表"), tonJi(TStatisticKind::MxAnYue));
    add(mx, "N22", QStringLiteral("年报表"), tonJi(TStatisticKind::MxAnNian));
    mx->addSeparator();
    add(mx, "N23", QStringLiteral("客户报表"), tonJi(TStatisticKind::MxAnKeHu));
    add(mx, "N24", QStringLiteral("经手人报表"), tonJi(TStatisticKind::MxAnJinSouRen));
    mx->addSeparator();
    add(mx, "N25", QStringLiteral("商品报表"), tonJi(TStatisticKind::MxAnSangPin));
    QMenu *zt = dz->addMenu(QStringLiteral("销售整体情况报表"));
    zt->setObjectName(QStringLiteral("N26"));
    add(zt, "N27", QStringLiteral("日报表"), tonJi(TStatisticKind::ZtAnRi));
    add(zt, "N28", QStringLiteral("月报表"), tonJi(TStatisticKind::ZtAnYue));
    add(zt, "N29", QStringLiteral("年报表"), tonJi(TStatisticKind::ZtAnNian));
    zt->addSeparator();
    add(zt, "N30", QStringLiteral("客户报表"), tonJi(TStatisticKind::ZtAnKeHu));
    add(zt, "N31", QStringLiteral("经手人报表"), tonJi(TStatisticKind::ZtAnJinSouRen));

    QMenu *lx = menuBar()->addMenu(QStringLiteral("联系与购买"));
    lx->setObjectName(QStringLiteral("mnuLianXi"));
    QMenu *wz = lx->addMenu(QStringLiteral("沐禾网址"));
    wz->setObjectName(QStringLiteral("N33"));
    add(wz, "N34", QStringLiteral("沐禾博客"), [] { QDesktopServices::openUrl(QUrl(QString::fromLatin1(Vendor::BlogUrl))); });
    add(wz, "N35", QStringLiteral("沐禾网站"), [] { QDesktopServices::openUrl(QUrl(QString::fromLatin1(Vendor::SiteUrl))); });
    add(lx, "N36", QStringLiteral("联系我们"), [this] { showContactDialog(); });
}

// Returns null for an unknown name; the names used in buildMenus and RunStartUp must therefore
// exist.
QAction *TFrmZuCuangKou::Action(const QString &objectName) const
{
    // Only the main menu's own entries: child windows carry menus with the same names.
    return menuBar()->findChild<QAction *>(objectName);
}

void TFrmZuCuangKou::AddChild(TFrmBase *form)
{
    // Both the form and its frame are deleted on close, so closing the sub-window frees the form.
    form->setAttribute(Qt::WA_DeleteOnClose);
    // No frame: the tab strip chooses and closes the windows, and a maximised frame would put its
    // own buttons into the menu bar.
    QMdiSubWindow *sub = fMdiArea->addSubWindow(form, Qt::FramelessWindowHint);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(form->windowTitle());
    sub->showMaximized();
    form->show();
}

QList<TFrmBase *> TFrmZuCuangKou::ChildForms() const
{
    QList<TFrmBase *> out;
    // Creation order makes closeEvent close the windows oldest first; widgets that are not
    // TFrmBase are skipped.
    for (QMdiSubWindow *sub : fMdiArea->subWindowList(QMdiArea::CreationOrder))
        if (auto *f = qobject_cast<TFrmBase *>(sub->widget()))
            out.append(f);
    return out;
}

void TFrmZuCuangKou::tsAdd(const QString &vName, const QString &tsCaption)
{
    // Adding a page must not fire Pgc1Change before the page's window exists.
    const QSignalBlocker block(fPgc1);
    if (!fPgc1->AddPage(vName, tsCaption))
        ShowTiShi(QStringLiteral("PageContrl添加标签失败！"));
}

void TFrmZuCuangKou::TsFree(const QString &TsName)
{
    const int i = fPgc1->IndexOfPage(TsName);
    if (i >= 0)
        fPgc1->FreePage(i);
}

void TFrmZuCuangKou::TsActive(const QString &Name)
{
    const int i = fPgc1->IndexOfPage(Name);
    // Switching only when the tab is different, and with signals blocked, keeps Pgc1Change from
    // activating the sub-window again.
    if (i >= 0 && i != fPgc1->currentIndex()) {
        const QSignalBlocker block(fPgc1);
        fPgc1->setCurrentIndex(i);
        fPgc1->update();
    }
}

void TFrmZuCuangKou::Pgc1Change()
{
    // Activates every sub-window whose TabSheetName matches the current tab; when none matches,
    // nothing changes.
    const QString name = fPgc1->PageName(fPgc1->currentIndex());
    for (QMdiSubWindow *sub : fMdiArea->subWindowList()) {
        auto *form = qobject_cast<TFrmBase *>(sub->widget());
        if (form && form->TabSheetName == name) {
            fMdiArea->setActiveSubWindow(sub);
            sub->showMaximized();
        }
    }
}

void TFrmZuCuangKou::Pgc1BtnClick(const QString &buttonName)
{
    QString name = buttonName;
    // Every "btn" in the name is removed: for example "btnFrmA" becomes "FrmA", the TabSheetName
    // looked for.
    name.remove(QStringLiteral("btn"));
    bool closed = false;
    // The lambda returns at the first matching window. CatchErrors reports false when the body
    // failed.
    const bool ok = CatchErrors([&] {
        for (QMdiSubWindow *sub : fMdiArea->subWindowList()) {
            auto *form = qobject_cast<TFrmBase *>(sub->widget());
            if (form && form->TabSheetName == name) {
                sub->close();
                closed = true;
                return;
            }
        }
        // A tab without its window cannot be closed through the window; drop the tab itself.
        const int tab = fPgc1->IndexOfPage(name);
        if (tab >= 0) {
            fPgc1->FreePage(tab);
            closed = true;
        }
    });
    // Reported both when the body failed and when neither a window nor a tab had the name.
    if (!ok || !closed)
        ShowTiShi(QStringLiteral("关闭子窗体时出错，但不影响程序使用，错误号：") + QString::number(ErrCloseChild));
}

void TFrmZuCuangKou::SetState()
{
    fStatus[0]->setText(QStringLiteral("当前账套：") + ZtInfo.Name);
    fStatus[1]->setText(QStringLiteral("登录操作员：") + User.Name);
    fStatus[2]->setText(Dm1 && Dm1->IsWangLuo ? QStringLiteral("网络版") : QStringLiteral("单机版"));
}

// In network mode "单机版" in the program name becomes "网络版", followed by " V" and the version.
QString MainWindowTitle()
{
    QString name = AppInfo.Name;
    if (Dm1 && Dm1->IsWangLuo)
        name.replace(QStringLiteral("单机版"), QStringLiteral("网络版"));
    return name + QStringLiteral(" V") + AppInfo.Version;
}

// Called when the data module reports that the connection was lost; the user is told before the
// first attempt.
void TFrmZuCuangKou::CmdGetThreadQuit()
{
    ShowTiShi(QStringLiteral("到服务器的连接被断开！"));
    ShowNotice(QStringLiteral("正在重新连接服务器。。。"));
    QString reason;
    bool ok = Dm1->dmConToServer(&reason);
    // Repeats until the connection succeeds or the user declines another try; each failure is
    // logged with the engine's reason.
    while (!ok) {
        HideNotice();
        // The engine's own words go to the error log; the user reads what they mean.
        WriteErrLog(reason, AppInfo.LogFile, ErrReconnect);
        if (!ShowQueRen(QStringLiteral("重新连接服务器失败：") + TDm1::ConnectionFailureCause(reason) + QStringLiteral("\n是否再试一次？")))
            break;
        ShowNotice(QStringLiteral("正在重新连接服务器。。。"));
        ok = Dm1->dmConToServer(&reason);
    }
    HideNotice();
    // Without a connection the program closes, and the closing question is skipped.
    if (!ok) {
        AskOnClose = false;
        close();
    }
}

void TFrmZuCuangKou::ShowNotice(const QString &text)
{
    fPanel1->ShowText(text);
}

void TFrmZuCuangKou::HideNotice()
{
    fPanel1->HideText();
}

void TFrmZuCuangKou::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Runs once, and only when start-up on show was requested.
    if (fStarted || !fStartUpOnShow)
        return;
    fStarted = true;
    // After the window has been painted.
    QTimer::singleShot(0, this, [this] { RunStartUp(); });
}

// Closing is queued so the current call can return first; the closing question is skipped.
void TFrmZuCuangKou::giveUp()
{
    AskOnClose = false;
    QTimer::singleShot(0, this, &QWidget::close);
}

void TFrmZuCuangKou::makeDemo()
{
    // Cleared first so the demo set is made at most once. The progress callback repaints the
    // notice but lets no user input through.
    fMakeDemo = false;
    ShowNotice(QStringLiteral("正在建立演示账套。。。"));
    QString reason;
    const bool ok = EnsureDemoAccountSet(*Dm1, &reason, [this](int done, int total) {
        ShowNotice(QStringLiteral("正在建立演示账套：已生成 %1 / %2 张送货单。。。").arg(done).arg(total));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    HideNotice();
    if (!ok)
        ShowTiShi(QStringLiteral("演示账套建立失败：") + reason);
}

bool TFrmZuCuangKou::RunStartUp()
{
    // UniqueConnection keeps repeated start-ups from connecting the handler twice.
    connect(Dm1, &TDm1::ConnectionLost, this, &TFrmZuCuangKou::CmdGetThreadQuit, Qt::UniqueConnection);
    // Reads the flag and clears it: a set chosen beforehand skips preparation and selection this
    // time only.
    const bool chosen = std::exchange(fAccountSetChosen, false);
    if (!chosen) {
        PrepareStartUp(fProgramFolder);
        if (fMakeDemo)
            makeDemo();
    }
    // Each refusal ends the program without the closing question.
    if ((!chosen && ShowModalForm(new TFrmZangTaoXuanZe) != 1) || ShowModalForm(new TFrmDenLu) != 1) {
        giveUp();
        return false;
    }
    ShowNotice(QStringLiteral("正在载入系统设置。。。"));
    const bool settings = GetXtsz();
    HideNotice();
    if (!settings) {
        giveUp();
        return false;
    }
    // What was saved since the last start is folded into the totals the statistics read; a
    // failure only leaves it in the journal, which they read as well.
    ShowNotice(QStringLiteral("正在整理统计数据。。。"));
    QString foldFailure;
    // A failure is only logged, with ErrRebuildTotals; start-up continues.
    if (!FoldTotals(Dm1->SqlConZt(), &foldFailure))
        WriteErrLog(QStringLiteral("整理统计数据失败：") + foldFailure, AppInfo.LogFile, ErrRebuildTotals);
    HideNotice();
    // Plans follow the set's size: a set that has grown a lot since its statistics were made
    // gets them made again, without holding up the user.
    Dm1->RefreshStatisticsInBackground();
    setWindowTitle(MainWindowTitle());
    // Backup and restore copy files of this computer: not there when the books are on a server.
    for (const char *n : {"N6", "N7", "N8", "N9"})
        Action(QString::fromLatin1(n))->setVisible(!Dm1->IsWangLuo);
    // Opened after the settings are loaded, so its entries see the loaded permissions.
    ShowChildForm(new TFrmTuXinCanDan);
    SetState();
    return true;
}

void TFrmZuCuangKou::closeEvent(QCloseEvent *event)
{
    // Cancelling the question leaves every window open.
    if (AskOnClose && !ShowQueRen(QStringLiteral("确认要关闭软件吗？"))) {
        event->ignore();
        return;
    }
    ShowNotice(QStringLiteral("正在退出系统。。。"));
    // The picture menu refuses to close on its own; it goes last, once every other window has
    // agreed to close.
    QList<TFrmTuXinCanDan *> menus;
    // The first child that refuses stops the close; windows already closed stay closed.
    for (QMdiSubWindow *sub : fMdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (auto *menu = qobject_cast<TFrmTuXinCanDan *>(sub->widget())) {
            menus.append(menu);
        } else if (!sub->close()) {
            HideNotice();
            event->ignore();
            return;
        }
    }
    for (TFrmTuXinCanDan *menu : menus) {
        // AllowClose must come first, or the menu refuses the close; parentWidget is its MDI
        // frame.
        menu->AllowClose();
        menu->parentWidget()->close();
    }
    HideNotice();
    event->accept();
}

TBusyNotice TFrmZuCuangKou::busyNotice()
{
    // Empty text hides the notice; any other text shows it.
    return [this](const QString &text) { text.isEmpty() ? HideNotice() : ShowNotice(text); };
}

void TFrmZuCuangKou::backUp()
{
    dmBakDb(*Dm1, busyNotice());
}

void TFrmZuCuangKou::restore()
{
    // Only a successful restore closes the program, without the closing question.
    if (!dmRestoreDb(*Dm1, busyNotice()))
        return;
    ShowTiShi(QStringLiteral("数据恢复成功，软件需要重新启动！"));
    AskOnClose = false;
    close();
}

void TFrmZuCuangKou::showContactDialog()
{
    // A local modal dialog: its widgets belong to it and go with it when the method returns.
    QDialog dlg(this);
    dlg.setObjectName(QStringLiteral("FrmLianXiWoMen"));
    dlg.setWindowTitle(QStringLiteral("联系我们"));
    auto *layout = new QVBoxLayout(&dlg);
    auto *name = new QLabel(kAppName, &dlg);
    QFont f = name->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    name->setFont(f);
    layout->addWidget(name);
    layout->addWidget(new QLabel(QStringLiteral("V ") + kAppVersion, &dlg));
    auto *form = new QFormLayout;
    const QString site = QString::fromLatin1(Vendor::SiteUrl);
    // The link opens in the system browser when clicked.
    auto *link = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(site), &dlg);
    link->setObjectName(QStringLiteral("lblWangZhi"));
    link->setOpenExternalLinks(true);
    form->addRow(QStringLiteral("网址"), link);
    // Read-only edits let the user select and copy each value.
    const std::pair<const char16_t *, const char16_t *> fields[] = {
        {u"手机", Vendor::Phone}, {u"QQ", Vendor::QQ}, {u"MSN", Vendor::Msn}, {u"邮件", Vendor::Email}};
    for (const auto &[label, value] : fields) {
        auto *e = new QLineEdit(QString::fromUtf16(value), &dlg);
        e->setReadOnly(true);
        form->addRow(QString::fromUtf16(label), e);
    }
    layout->addLayout(form);
    auto *ok = new QPushButton(QStringLiteral("确定"), &dlg);
    connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignRight);
    dlg.setFixedWidth(360);
    ShowModal(&dlg);
}
