#include "Controls.h"
#include "FirebirdServer.h"
#include "ScriptedUi.h"
#include "TempProgramFolder.h"

#include "common/Common.h"
#include "data/ClientDataSet.h"
#include "data/ServerSettings.h"
#include "data/SuJuMuKuai.h"
#include "data/YqClasses.h"
#include "data/AccountSets.h"
#include "documents/ui/SonHuoDanGuanLi.h"
#include "columns/PagedList.h"
#include "shell/ServerSettingsDialog.h"
#include "shell/ZangTaoXuanZe.h"
#include "shell/ZuCuangKou.h"
#include "data/User.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <memory>

namespace {

// A server computer whose data folder holds the list of sets and one set "门店" (folder shop),
// made as the program makes them; its Firebird server on the loopback address; and this process
// as a client computer whose settings name that server, connected to the set.
class Network : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString reason;
        ASSERT_TRUE(FirebirdServer::Available(&reason)) << reason.toStdString();
        ResetGlobals();
        ui = std::make_unique<ScriptedUi>();
        serverMachine = std::make_unique<TempProgramFolder>();
        ASSERT_TRUE(serverMachine->isValid());
        SetAppInfo(serverMachine->path());
        {
            TDm1 local;
            local.Timer1().stop();
            TDataPacket list;
            ASSERT_TRUE(dmGetZtList(local, list));
            ASSERT_TRUE(dmXinJianZangTao(local, QStringLiteral("门店"), QStringLiteral("shop"), QString(), false));
        }
        server = std::make_unique<FirebirdServer>(serverMachine->filePath(QStringLiteral("data")));
        ASSERT_TRUE(server->Start(&reason)) << reason.toStdString();

        client = std::make_unique<TempProgramFolder>();
        ASSERT_TRUE(client->isValid());
        // The key server-setup printed, as 服务器设置 stores it.
        TServerSettings key;
        ASSERT_TRUE(ParseConnectionKey(server->Key(), key)) << server->Key().toStdString();
        ASSERT_TRUE(SaveServerSettings(key, client->filePath(QStringLiteral("set/Set.Ini"))));
        ResetGlobals();
        SetAppInfo(client->path());
        ZtInfo.Name = QStringLiteral("门店");
        ZtInfo.DirName = QStringLiteral("shop");
        ZtInfo.Path = AppInfo.DataPath + QStringLiteral("shop/");
        ZtInfo.IniFile = ZtInfo.Path + QStringLiteral("Set.Ini");
        QDir().mkpath(ZtInfo.Path);
        User.Name = QStringLiteral("默认员工");
        User.QuanXian = QString(67, u'1');

        dm = std::make_unique<TDm1>();
        dm->Timer1().stop();
        dm->SetServer(AppInfo.HostName, AppInfo.SuJuFuWuDuanKou, AppInfo.ServerUser, AppInfo.ServerPassword);
        ASSERT_TRUE(dm->IsWangLuo);
        ASSERT_TRUE(dm->OpenSqlConZtLb(AppInfo.DataPath + QStringLiteral("main.mdb"), &reason)) << reason.toStdString();
        ASSERT_TRUE(dm->OpenSqlConZt(ZtInfo.Path + QStringLiteral("data.mdb"), &reason)) << reason.toStdString();
    }

    void TearDown() override
    {
        AskOnClose = false;
        dm.reset();
        if (server)
            server->Stop();
        server.reset();
        ui.reset();
        ResetGlobals();
    }

    int count(const QString &sql)
    {
        QVector<TDataPacket> d;
        EXPECT_TRUE(dm->dmGetSj2({sql}, d)) << sql.toStdString();
        return d.isEmpty() || d[0].RecordCount() == 0 ? -1 : d[0].Rows()[0][0].toInt();
    }

    std::unique_ptr<ScriptedUi> ui;
    std::unique_ptr<TempProgramFolder> serverMachine, client;
    std::unique_ptr<FirebirdServer> server;
    std::unique_ptr<TDm1> dm;
};

} // namespace

TEST_F(Network, NotesOfOtherComputersAppearAndTheirNumbersNeverCollide)
{
    TFrmSonHuoDanGuanLi list;
    list.ChuShiZhi();
    list.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list.IsSouCixianShi; }, 10000));
    ASSERT_EQ(list.ClientDataSetZb()->RecordCount(), 0);

    // Two more computers save notes as fast as they can, at the same time.
    constexpr int perClient = 12;
    std::vector<std::unique_ptr<QProcess>> clients;
    for (const char *tag : {"A", "B"}) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(NET_CLIENT),
                 {client->path(), QStringLiteral("127.0.0.1"), QString::number(server->Port()), QStringLiteral("shop"),
                  QString::number(perClient), QLatin1String(tag)});
        ASSERT_TRUE(p->waitForStarted());
        clients.push_back(std::move(p));
    }
    QElapsedTimer clock;
    clock.start();
    const auto running = [&] {
        return std::any_of(clients.begin(), clients.end(),
                           [](const auto &p) { return p->state() != QProcess::NotRunning; });
    };
    // The list hears of them through the server's events, one broadcast per tick.
    while ((running() || list.ClientDataSetZb()->RecordCount() < 2 * perClient) && clock.elapsed() < 120000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        dm->Tick();
    }
    for (const auto &p : clients) {
        p->waitForFinished(1000);
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        EXPECT_EQ(p->readAllStandardOutput().count('\n'), perClient);
    }
    EXPECT_EQ(list.ClientDataSetZb()->RecordCount(), 2 * perClient);
    EXPECT_EQ(count(QStringLiteral("select count(distinct djbh) from shdzb")), 2 * perClient);
    EXPECT_TRUE(ui->errors.isEmpty()) << ui->errors.join(u'|').toStdString();
}

TEST_F(Network, ALostServerIsToldOnceAndTheConnectionComesBack)
{
    QSignalSpy lost(dm.get(), &TDm1::ConnectionLost);
    server->Kill();
    QVector<TDataPacket> d;
    EXPECT_FALSE(dm->dmGetSj2({QStringLiteral("select count(*) from shdzb")}, d));
    EXPECT_FALSE(dm->dmGetSj2({QStringLiteral("select count(*) from ygzl")}, d));
    QApplication::processEvents();
    EXPECT_EQ(lost.count(), 1);
    // The failed reads were not each reported: the main window tells it once.
    EXPECT_TRUE(ui->errors.isEmpty()) << ui->errors.join(u'|').toStdString();

    TFrmZuCuangKou main;
    main.fStartUpOnShow = false;
    main.show();
    // The server is still away: the user gives up, and the program ends without asking again.
    ui->answerQueRen(false);
    main.CmdGetThreadQuit();
    EXPECT_EQ(ui->tiShi.value(0), QStringLiteral("到服务器的连接被断开！"));
    EXPECT_TRUE(ui->shown.value(1).startsWith(QStringLiteral("确认:重新连接服务器失败")))
        << ui->shown.join(u'|').toStdString();
    // The cause in the user's words; the engine's English text is for the error log.
    EXPECT_TRUE(ui->shown.value(1).contains(QStringLiteral("服务器没有响应"))) << ui->shown.value(1).toStdString();
    EXPECT_FALSE(ui->shown.value(1).contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
        << ui->shown.value(1).toStdString();
    EXPECT_FALSE(AskOnClose);
    QTRY_VERIFY(!main.isVisible());

    // Back again: the reconnect brings both connections back.
    QString reason;
    ASSERT_TRUE(server->Start(&reason)) << reason.toStdString();
    AskOnClose = true;
    TFrmZuCuangKou again;
    again.fStartUpOnShow = false;
    again.show();
    again.CmdGetThreadQuit();
    EXPECT_TRUE(again.isVisible());
    EXPECT_TRUE(AskOnClose);
    EXPECT_EQ(count(QStringLiteral("select count(*) from ygzl")), 1);
    TDataPacket sets;
    ASSERT_TRUE(dmGetZtList(*dm, sets));
    EXPECT_EQ(sets.RecordCount(), 1);
    AskOnClose = false;
}

TEST_F(Network, AfterAReconnectEachNoteOfAnotherComputerJoinsTheListOnce)
{
    EXPECT_EQ(MainWindowTitle(), QStringLiteral("沐禾送货单管理助手_网络版 V2011.02.27"));
    TFrmSonHuoDanGuanLi list;
    list.ChuShiZhi();
    list.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list.IsSouCixianShi; }, 10000));
    const auto anotherComputerSaves = [&](const char *tag) {
        QProcess p;
        p.start(QStringLiteral(NET_CLIENT), {client->path(), QStringLiteral("127.0.0.1"), QString::number(server->Port()),
                                             QStringLiteral("shop"), QStringLiteral("1"), QLatin1String(tag)});
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    };
    // Listens for a while, as the program does: every event read, one broadcast per tick.
    const auto listen = [&](int rows) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 20000 && list.ClientDataSetZb()->RecordCount() < rows) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            dm->Tick();
        }
        for (int i = 0; i < 20; ++i) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            dm->Tick();
        }
    };
    anotherComputerSaves("A");
    listen(1);
    ASSERT_EQ(list.ClientDataSetZb()->RecordCount(), 1);

    // The server stops and starts again; this computer connects again.
    server->Stop();
    QString reason;
    ASSERT_TRUE(server->Start(&reason)) << reason.toStdString();
    ASSERT_TRUE(dm->dmConToServer(&reason)) << reason.toStdString();

    anotherComputerSaves("B");
    listen(2);
    QStringList keys;
    for (int r = 0; r < list.ClientDataSetZb()->RecordCount(); ++r)
        keys << list.ClientDataSetZb()->Value(r, QStringLiteral("lsh")).toString();
    EXPECT_EQ(keys.size(), 2) << keys.join(u' ').toStdString();
    keys.removeDuplicates();
    EXPECT_EQ(keys.size(), 2);
    EXPECT_EQ(list.List().RecordCount(), 2);
    EXPECT_TRUE(ui->errors.isEmpty()) << ui->errors.join(u'|').toStdString();
}

TEST_F(Network, TheSettingsDialogWritesTheKeysTestsTheServerAndTheListComesFromIt)
{
    // This computer starts on its own books.
    ResetGlobals();
    SetAppInfo(client->path());
    WriteIniStr(QStringLiteral("HostName"), QStringLiteral("FuWuSeZhi"), QString(), AppInfo.IniFile);
    WriteIniStr(QStringLiteral("YongHu"), QStringLiteral("FuWuSeZhi"), QString(), AppInfo.IniFile);
    WriteIniStr(QStringLiteral("MiMa"), QStringLiteral("FuWuSeZhi"), QString(), AppInfo.IniFile);
    SetAppInfo(client->path());
    dm->SetServer(AppInfo.HostName, AppInfo.SuJuFuWuDuanKou, AppInfo.ServerUser, AppInfo.ServerPassword);
    ASSERT_FALSE(dm->IsWangLuo);

    TFrmZangTaoXuanZe w;
    w.ChuShiZhi();
    w.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Cds1()->Active(); }, 5000));
    EXPECT_EQ(w.Cds1()->RecordCount(), 0);
    EXPECT_TRUE(ctl<QPushButton>(&w, "btn2")->isVisible());

    const int port = server->Port();
    const QString key = server->Key();
    ui->onModal([port, key](QWidget *dlg) {
        ctl<QRadioButton>(dlg, "RbIp")->setChecked(true);
        ctl<QLineEdit>(dlg, "EdtHostName")->setText(QStringLiteral("127.0.0.1."));
        click(dlg, "btn1"); // refused: not an address
        ctl<QLineEdit>(dlg, "EdtHostName")->setText(QStringLiteral(" 127.0.0.1 "));
        ctl<QSpinBox>(dlg, "SpnDuanKou")->setValue(port);
        click(dlg, "btnTest"); // refused: no user
        ctl<QLineEdit>(dlg, "EdtMiYao")->setText(key.left(key.size() - 6));
        click(dlg, "btnTest"); // refused: not a whole key
        // Pasting the key fills every field; a changed password is refused by the server.
        ctl<QLineEdit>(dlg, "EdtMiYao")->setText(key);
        EXPECT_EQ(ctl<QLineEdit>(dlg, "EdtHostName")->text(), QStringLiteral("127.0.0.1"));
        EXPECT_EQ(ctl<QSpinBox>(dlg, "SpnDuanKou")->value(), port);
        EXPECT_EQ(ctl<QLineEdit>(dlg, "EdtYongHu")->text(), QStringLiteral("songhuodan"));
        EXPECT_EQ(ctl<QLineEdit>(dlg, "EdtMiMa")->echoMode(), QLineEdit::Password);
        const QString password = ctl<QLineEdit>(dlg, "EdtMiMa")->text();
        ctl<QLineEdit>(dlg, "EdtMiMa")->setText(QStringLiteral("pinecrest"));
        click(dlg, "btnTest");
        ctl<QLineEdit>(dlg, "EdtMiMa")->setText(password);
        click(dlg, "btnTest");
        click(dlg, "btn1");
        return 1;
    });
    click(&w, "btnFuWuQi");
    ASSERT_EQ(ui->tiShi.size(), 5) << ui->tiShi.join(u'|').toStdString();
    EXPECT_EQ(ui->tiShi[0], QStringLiteral("请输入正确的IP地址，例如192.168.1.10！"));
    EXPECT_EQ(ui->tiShi[1], QStringLiteral("请填写服务器的程序用户和密码，或粘贴服务器设置时给出的连接密钥！"));
    EXPECT_TRUE(ui->tiShi[2].startsWith(QStringLiteral("连接密钥不完整")));
    EXPECT_TRUE(ui->tiShi[3].startsWith(QStringLiteral("服务器拒绝了用户名或密码")));
    EXPECT_EQ(ui->tiShi[4], QStringLiteral("连接服务器成功，服务器上有1个账套。"));
    // The password is kept obscured, and reads back on this computer.
    const QString stored = ReadIniStr(QStringLiteral("MiMa"), QStringLiteral("FuWuSeZhi"), AppInfo.IniFile, QString());
    EXPECT_FALSE(stored.contains(server->Password()));
    QString revealed;
    EXPECT_TRUE(RevealServerPassword(stored, revealed));
    EXPECT_EQ(revealed, server->Password());
    EXPECT_EQ(AppInfo.ServerPassword, server->Password());
    EXPECT_EQ(ReadIniStr(QStringLiteral("HostName"), QStringLiteral("FuWuSeZhi"), AppInfo.IniFile, QString()),
              QStringLiteral("127.0.0.1"));
    EXPECT_EQ(ReadIniInt(QStringLiteral("SuJuFuWuDuanKou"), QStringLiteral("FuWuSeZhi"), AppInfo.IniFile, 0), port);
    EXPECT_EQ(ReadIniInt(QStringLiteral("LianJieLeiXin"), QStringLiteral("FuWuSeZhi"), AppInfo.IniFile, -1), 0);

    // The list is now the server's, and what only a single computer may do is gone.
    EXPECT_TRUE(dm->IsWangLuo);
    ASSERT_EQ(w.Cds1()->RecordCount(), 1);
    EXPECT_EQ(w.Cds1()->Value(0, QStringLiteral("ZTM")).toString(), QStringLiteral("门店"));
    for (const char *b : {"btn2", "btn3", "btn4"})
        EXPECT_FALSE(ctl<QPushButton>(&w, b)->isVisible()) << b;
    EXPECT_TRUE(ctl<QLabel>(&w, "LblWangLuo")->isVisible());
    w.close();
}
