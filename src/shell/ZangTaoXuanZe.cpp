#include "shell/ZangTaoXuanZe.h"

#include "platform/FormParts.h"

#include "columns/DefaultColInfos.h"
#include "data/ClientDataSet.h"
#include "data/SuJuMuKuai.h"
#include "data/YqClasses.h"
#include "data/AccountSets.h"
#include "shell/ServerSettingsDialog.h"
#include "shell/ZangTaoXinXi.h"
#include "platform/ColsGrid.h"
#include "platform/DbGridEh.h"
#include "platform/QtUiHost.h"
#include "common/Common.h"

#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

TFrmZangTaoXuanZe::TFrmZangTaoXuanZe(QWidget *parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmZangTaoXuanZe"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("账套选择"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->setSpacing(10);

    fTitle = MakeTitlePanel(this, QStringLiteral("账套选择"));
    layout->addWidget(fTitle);

    fCds1 = new TClientDataSet(this);
    fCds1->setObjectName(QStringLiteral("Cds1"));
    // The grid's current row is the data set's cursor: the account set the buttons act on.
    DbGrd1 = new TDbGridEh(this);
    DbGrd1->setObjectName(QStringLiteral("DbGrd1"));
    DbGrd1->SetDataSet(fCds1);
    // The remark takes whatever room the other columns leave.
    DbGrd1->horizontalHeader()->setStretchLastSection(true);
    connect(DbGrd1, &TDbGridEh::RowActivated, this, [this](int row) {
        if (row >= 0)
            btn1Click();
    });
    auto *gridRow = new QHBoxLayout;
    gridRow->setContentsMargins(12, 0, 12, 0);
    gridRow->addWidget(DbGrd1);
    layout->addLayout(gridRow, 1);

    auto button = [this](const char *name, const QString &text, void (TFrmZangTaoXuanZe::*click)()) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumHeight(30);
        connect(b, &QPushButton::clicked, this, click);
        return b;
    };
    btn1 = button("btn1", QStringLiteral("进入当前账套"), &TFrmZangTaoXuanZe::btn1Click);
    btn2 = button("btn2", QStringLiteral("建立新的账套"), &TFrmZangTaoXuanZe::btn2Click);
    btn3 = button("btn3", QStringLiteral("删除所选账套"), &TFrmZangTaoXuanZe::btn3Click);
    btn4 = button("btn4", QStringLiteral("修改管理密码"), &TFrmZangTaoXuanZe::btn4Click);
    btn5 = button("btn5", QStringLiteral("关闭"), &TFrmZangTaoXuanZe::btn5Click);
    btnServer = button("btnFuWuQi", QStringLiteral("服务器设置"), &TFrmZangTaoXuanZe::btnServerClick);
    SetCancelButton(btn5);
    LblWangLuo = new QLabel(this);
    LblWangLuo->setObjectName(QStringLiteral("LblWangLuo"));
    SetLabelLook(LblWangLuo, Qt::red);
    LblWangLuo->setContentsMargins(12, 0, 12, 0);
    LblWangLuo->hide();
    layout->addWidget(LblWangLuo);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 0, 12, 0);
    for (QPushButton *b : {btn1, btn2, btn3, btn4, btnServer, btn5})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    Panel1 = new TNoticePanel(this);

    tmr1.setObjectName(QStringLiteral("tmr1"));
    tmr1.setSingleShot(true);
    tmr1.setInterval(2);
    connect(&tmr1, &QTimer::timeout, this, &TFrmZangTaoXuanZe::tmr1Timer);

    setFixedSize(600, 400);
}

TFrmZangTaoXuanZe::~TFrmZangTaoXuanZe() = default;

void TFrmZangTaoXuanZe::ChuShiZhi()
{
    // This window comes before any account set, so its settings are program-wide.
    sName = QStringLiteral("ztxzSname");
    fIniFile = AppInfo.IniFile;
    fConfigPath = AppInfo.SetPath;
    applyMode();
}

void TFrmZangTaoXuanZe::applyMode()
{
    const bool local = !(Dm1 && Dm1->IsWangLuo);
    // Sets on a server are made and removed there, not from one of its computers.
    btn2->setVisible(local);
    btn3->setVisible(local);
    btn4->setVisible(local);
    LblWangLuo->setVisible(!local);
    if (!local)
        LblWangLuo->setText(QStringLiteral("网络版：账套在服务器 %1（端口 %2）上，多台电脑可同时使用。")
                                .arg(Dm1->ServerHost())
                                .arg(Dm1->ServerPort()));
}

void TFrmZangTaoXuanZe::btnServerClick()
{
    TFrmServerSettings dlg(this);
    ShowModal(&dlg);
    if (!dlg.HadSave)
        return;
    SetAppInfo(AppInfo.AppPath);
    Dm1->SetServer(AppInfo.HostName, AppInfo.SuJuFuWuDuanKou, AppInfo.ServerUser, AppInfo.ServerPassword);
    applyMode();
    FillDbGrd1();
}

QString TFrmZangTaoXuanZe::ColFile() const
{
    return fConfigPath + sName + QStringLiteral("dg1.db");
}

void TFrmZangTaoXuanZe::showEvent(QShowEvent *event)
{
    TFrmBase::showEvent(event);
    if (fShown)
        return;
    fShown = true;
    CenterOnScreen(this);
    ApplyColumns();
    // The copy of the list shows with the window's first paint. Without one the window is painted
    // first and reads main.mdb afterwards, which starts the database engine.
    if (!showListCopy())
        tmr1.start();
}

void TFrmZangTaoXuanZe::tmr1Timer()
{
    tmr1.stop();
    if (!FillDbGrd1())
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TFrmZangTaoXuanZe::ApplyColumns()
{
    ZangTaoLbzdSetPro(fCols);
    fCols.SetFromFile(ColFile());
    FillDbgrdCol(fCols, DbGrd1, ZangTaoLbzdSetPro);
    fColumnsLoaded = true;
}

void TFrmZangTaoXuanZe::ShowPanel(const QString &text)
{
    Panel1->ShowText(text);
}

void TFrmZangTaoXuanZe::HidePanel()
{
    Panel1->hide();
}

bool TFrmZangTaoXuanZe::RecoverZtList()
{
    if (!ShowQueRen(QStringLiteral("找不到账套列表（data/main.mdb）。是否新建账套列表，并找回 data 文件夹中的账套？")))
        return false;
    QString reason;
    if (!dmNewZtList(*Dm1, reason)) {
        ShowTiShi(QStringLiteral("新建账套列表失败！") + reason);
        return false;
    }
    ShowPanel(QStringLiteral("正在查找账套。。。"));
    const QStringList found = FindUnlistedAccountSets(*Dm1, {});
    HidePanel();
    // Every set found goes in, so none is left for the clean-up of unnamed folders: the folder's
    // name serves when the user gives none.
    int added = 0;
    for (const QString &dir : found) {
        QString name = dir;
        bool ok = false;
        for (int attempt = 0; attempt < 3 && !ok; ++attempt) {
            QString typed = name;
            if (InputDlg(QStringLiteral("找到账套文件夹“%1”，请输入它的账套名：").arg(dir), typed, QChar(), 100)
                && !typed.trimmed().isEmpty())
                name = typed.trimmed();
            ok = dmAddFoundZangTao(*Dm1, name, dir, reason);
            if (!ok)
                ShowTiShi(reason);
        }
        if (ok)
            ++added;
        else
            fKeepFolders = true; // a set left out must still be there next time
    }
    ShowTiShi(QStringLiteral("账套列表已重建，找回%1个账套。").arg(added));
    return true;
}

bool TFrmZangTaoXuanZe::FillDbGrd1()
{
    if (ZtListMissing(*Dm1) && !RecoverZtList())
        return false;
    ShowPanel(QStringLiteral("正在读取账套列表。。。"));
    TDataPacket packet;
    const bool ok = dmGetZtList(*Dm1, packet);
    HidePanel();
    if (!ok) {
        ShowTiShi(QStringLiteral("取得账套列表失败!"));
        return false;
    }
    fFromCopy = false;
    loadList(packet);

    // Locally a folder no set names is left over from a deleted set. With the books on a server
    // the local folders hold only window settings, and may belong to books kept here before.
    if (!Dm1->IsWangLuo && !fKeepFolders) {
        QStringList dirs;
        for (int row = 0; row < fCds1->RecordCount(); ++row)
            dirs.append(fCds1->Value(row, QStringLiteral("ZTDIR")).toString());
        DeleteStaleZtDirs(AppInfo.DataPath, dirs);
    }
    return true;
}

void TFrmZangTaoXuanZe::loadList(const TDataPacket &packet)
{
    fCds1->LoadFromPacket(packet);
    fCols.FormatCds(*fCds1);
    const QString first = fCds1->IsEmpty() ? QString() : fCds1->Value(0, QStringLiteral("ZTM")).toString();
    const QString last =
        ReadIniStr(QStringLiteral("LastZangTao"), QStringLiteral("LastZangTao"), AppInfo.IniFile, first);
    fCds1->Locate(QStringLiteral("ZTM"), last, loCaseInsensitive);
}

bool TFrmZangTaoXuanZe::showListCopy()
{
    TDataPacket packet;
    if (!ReadZtListCopy(*Dm1, packet))
        return false;
    loadList(packet);
    fFromCopy = true;
    return true;
}

bool TFrmZangTaoXuanZe::checkList(bool row)
{
    if (!fFromCopy)
        return true;
    const bool selected = !fCds1->IsEmpty() && fCds1->RecNo() >= 0;
    const QString ztm = selected ? fCds1->Value(fCds1->RecNo(), QStringLiteral("ZTM")).toString() : QString();
    const QString dir = selected ? fCds1->Value(fCds1->RecNo(), QStringLiteral("ZTDIR")).toString() : QString();
    // As when the list cannot be read at the start: the user has been told why.
    if (!FillDbGrd1()) {
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return false;
    }
    if (!selected)
        return true;
    const bool still = fCds1->Locate(QStringLiteral("ZTM"), ztm)
                       && fCds1->Value(fCds1->RecNo(), QStringLiteral("ZTDIR")).toString() == dir;
    if (row && !still) {
        ShowTiShi(QStringLiteral("账套列表已经改变，请重新选择账套。"));
        return false;
    }
    return true;
}

void TFrmZangTaoXuanZe::btn1Click()
{
    if (!checkList(true))
        return;
    if (fCds1->IsEmpty() || fCds1->RecNo() < 0) {
        ShowTiShi(QStringLiteral("没有登录的账套"));
        return;
    }
    const int row = fCds1->RecNo();
    const QString name = fCds1->Value(row, QStringLiteral("ZTM")).toString();
    const QString dir = fCds1->Value(row, QStringLiteral("ZTDIR")).toString();
    // The row may have been written by hand; its folder name must stay one folder under data.
    if (!IsValidZtDir(dir)) {
        ShowTiShi(QStringLiteral("账套文件夹只能使用a-z字母加0-9数字组成，大小写不限！"));
        return;
    }
    const QString path = AppInfo.DataPath + dir + QStringLiteral("/");
    if (!QDir().mkpath(path)) {
        ShowTiShi(QStringLiteral("写入文件失败，请查看软件是否具有当前目录读写权限！"));
        return;
    }
    ZtInfo.Name = name;
    ZtInfo.DirName = dir;
    ZtInfo.Path = path;
    ZtInfo.IniFile = path + QStringLiteral("Set.Ini");
    WriteIniStr(QStringLiteral("LastZangTao"), QStringLiteral("LastZangTao"), ZtInfo.Name, AppInfo.IniFile);
    HadSelect = true;
    // The opener may have freed the window by the time it looks: the result says it too.
    SetModalResult(1);
    close();
}

void TFrmZangTaoXuanZe::btn2Click()
{
    if (!checkList(false) || !ZangTaoGuanLiMiMaYanZen(*Dm1))
        return;
    auto info = std::make_unique<TFrmZangTaoXinXi>(this);
    ShowModal(info.get());
    if (!info->HadSave)
        return;
    if (!dmXinJianZangTao(*Dm1, info->Ztm(), info->ZtDir(), info->BeiZu()) || !FillDbGrd1())
        return;
    // The new set is the one the user wants next: Enter enters it.
    fCds1->Locate(QStringLiteral("ZTM"), info->Ztm(), loCaseInsensitive);
    DbGrd1->setFocus();
}

void TFrmZangTaoXuanZe::btn3Click()
{
    if (!checkList(true) || fCds1->IsEmpty() || fCds1->RecNo() < 0)
        return;
    if (dmSanCuZangTao(*Dm1, fCds1->Value(fCds1->RecNo(), QStringLiteral("ZTM")).toString()))
        fCds1->Delete();
}

void TFrmZangTaoXuanZe::btn4Click()
{
    if (checkList(false))
        dmXiuGaiGuanLiMiMa(*Dm1);
}

void TFrmZangTaoXuanZe::btn5Click()
{
    close();
}

void TFrmZangTaoXuanZe::closeEvent(QCloseEvent *event)
{
    TFrmBase::closeEvent(event);
    if (!event->isAccepted() || !fColumnsLoaded)
        return;
    SetColSortandWidthFromDbGrd(fCols, DbGrd1);
    // A layout that cannot be saved costs the user nothing but his column widths.
    fCols.SaveToFile(ColFile());
}
