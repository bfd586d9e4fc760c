#include "FirebirdServer.h"

#include "common/Common.h"
#include "data/ServerSettings.h"
#include "data/YqClasses.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <pwd.h>
#include <unistd.h>

namespace {

// Every file of a folder with its size, time and checksum, links as their targets.
QStringList snapshot(const QString &folder)
{
    QStringList list;
    QDirIterator it(folder, QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        if (f.isSymLink()) {
            list << f.filePath() + QStringLiteral(" -> ") + f.symLinkTarget();
            continue;
        }
        QFile file(f.filePath());
        file.open(QIODevice::ReadOnly);
        list << QStringLiteral("%1 %2 %3 %4")
                    .arg(f.filePath())
                    .arg(f.size())
                    .arg(f.lastModified().toMSecsSinceEpoch())
                    .arg(QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex()));
    }
    list.sort();
    return list;
}

QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// isql-fb on a database of the server; its output and error output together.
QString isql(const QString &target, const QStringList &login, const QString &clientRoot = QString(),
             const QByteArray &sql = "select current_role as r from rdb$database;")
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("ISC_USER"));
    env.remove(QStringLiteral("ISC_PASSWORD"));
    if (!clientRoot.isEmpty())
        env.insert(QStringLiteral("FIREBIRD"), clientRoot);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("isql-fb"), QStringList{QStringLiteral("-q")} + login + QStringList{target});
    p.write("set list on;\n" + sql + '\n');
    p.closeWriteChannel();
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAll());
}

class ServerSetup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString why;
        ASSERT_TRUE(FirebirdServer::Available(&why)) << why.toStdString();
        ResetGlobals();
        // The books of a shop: the list of sets and one set, as the program ships them.
        data = dir.filePath(QStringLiteral("data"));
        ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/shop")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(SHD_PROGRAM_DIR "/deflb/main.mdb"), data + QStringLiteral("/main.mdb")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(SHD_PROGRAM_DIR "/defzt/data.mdb"), data + QStringLiteral("/shop/data.mdb")));
        for (const QString &f : {data + QStringLiteral("/main.mdb"), data + QStringLiteral("/shop/data.mdb")})
            QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // This computer's program folder, for the error log.
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("client/set"))));
        SetAppInfo(dir.filePath(QStringLiteral("client")));
    }
    void TearDown() override { ResetGlobals(); }

    QTemporaryDir dir;
    QString data;
};

TEST_F(ServerSetup, RunTwiceItSetsUpOneServerForTheNetworkAndChangesNothingTheSecondTime)
{
    const QString root = dir.filePath(QStringLiteral("root"));
    const QStringList args = {QStringLiteral(SHD_SERVER_SETUP), QStringLiteral("--root"), root, QStringLiteral("--data"), data,
                              QStringLiteral("--lock"), dir.filePath(QStringLiteral("lock")), QStringLiteral("--port"),
                              QStringLiteral("23871"), QStringLiteral("--host"), QStringLiteral("shop-server"),
                              QStringLiteral("--owner"), QString::fromLocal8Bit(::getpwuid(::getuid())->pw_name),
                              QStringLiteral("--no-install"), QStringLiteral("--no-service")};
    QStringList keys, told, states;
    for (int run = 0; run < 2; ++run) {
        QProcess setup;
        setup.start(QStringLiteral("bash"), args);
        ASSERT_TRUE(setup.waitForFinished(120000));
        told << QString::fromUtf8(setup.readAllStandardError());
        ASSERT_EQ(setup.exitCode(), 0) << told.constLast().toStdString();
        keys << QString::fromUtf8(setup.readAllStandardOutput()).trimmed();
        states << snapshot(root).join(u'\n');
    }
    // One key, a long random password of this server's own.
    EXPECT_EQ(keys[0], keys[1]);
    const QRegularExpressionMatch key =
        QRegularExpression(QStringLiteral("^songhuodan://songhuodan:([A-Za-z0-9]{24,})@shop-server:23871$")).match(keys[0]);
    ASSERT_TRUE(key.hasMatch()) << keys[0].toStdString();
    EXPECT_TRUE(told[1].contains(QStringLiteral("Nothing to change"))) << told[1].toStdString();
    EXPECT_EQ(states[0], states[1]);

    // Listening on every address, on the books' folder alone, encrypted connections only.
    const QString conf = readText(root + QStringLiteral("/firebird.conf"));
    for (const QString &line : {QStringLiteral("RemoteServicePort = 23871"), QStringLiteral("WireCrypt = Required"),
                                QStringLiteral("DatabaseAccess = Restrict ") + QDir(data).canonicalPath(),
                                QStringLiteral("SecurityDatabase = ") + root + QStringLiteral("/security3.fdb")})
        EXPECT_TRUE(conf.contains(QRegularExpression(u'^' + QRegularExpression::escape(line) + u'$',
                                                     QRegularExpression::MultilineOption)))
            << line.toStdString() << "\n" << conf.toStdString();
    EXPECT_FALSE(conf.contains(QRegularExpression(QStringLiteral("^RemoteBindAddress"), QRegularExpression::MultilineOption)));
    // The password is kept for root alone.
    EXPECT_EQ(QFileInfo(root + QStringLiteral("/program-user")).permissions() & 0x0077, 0);
}

TEST_F(ServerSetup, TheServerLetsInTheProgramUserAloneAndOnlyEncrypted)
{
    FirebirdServer server(data);
    QString reason;
    ASSERT_TRUE(server.Start(&reason)) << reason.toStdString();
    const QString host = QStringLiteral("127.0.0.1/%1:").arg(server.Port());
    const QStringList program = {QStringLiteral("-user"), server.User(), QStringLiteral("-password"), server.Password(),
                                 QStringLiteral("-role"), QStringLiteral("RDB$ADMIN")};

    // The program user has the rights of the program's databases.
    for (const QString &db : {QStringLiteral("main.mdb"), data + QStringLiteral("/shop/data.mdb")}) {
        const QString out = isql(host + db, program);
        EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("R\\s+RDB\\$ADMIN")))) << out.toStdString();
    }
    const QString accepted = isql(host + QStringLiteral("main.mdb"), program, QString(), "select count(*) as n from ztlb;");
    EXPECT_TRUE(accepted.contains(QRegularExpression(QStringLiteral("N\\s+0")))) << accepted.toStdString();

    // The old shared password, sysdba without one, and a client without encryption are refused.
    QDir().mkpath(dir.filePath(QStringLiteral("plain")));
    for (const QString &f : QDir(server.Root()).entryList({QStringLiteral("plugins"), QStringLiteral("intl"),
                                                           QStringLiteral("lib"), QStringLiteral("firebird.msg"),
                                                           QStringLiteral("plugins.conf")}))
        QFile::link(QFileInfo(server.Root() + u'/' + f).symLinkTarget(), dir.filePath(QStringLiteral("plain/")) + f);
    QFile conf(dir.filePath(QStringLiteral("plain/firebird.conf")));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("WireCrypt = Disabled\n");
    conf.close();
    const struct
    {
        QStringList login;
        QString clientRoot;
        const char *refusal;
    } refused[] = {
        {{QStringLiteral("-user"), QStringLiteral("sysdba"), QStringLiteral("-password"), QStringLiteral("pinecrest")},
         QString(),
         "Your user name and password are not defined"},
        {{QStringLiteral("-user"), QStringLiteral("sysdba")}, QString(), "Your user name and password are not defined"},
        {{QStringLiteral("-user"), server.User(), QStringLiteral("-password"), server.Password().left(10)},
         QString(),
         "Your user name and password are not defined"},
        {program, dir.filePath(QStringLiteral("plain")), "Incompatible wire encryption levels"},
    };
    for (const auto &r : refused) {
        const QString out = isql(host + QStringLiteral("main.mdb"), r.login, r.clientRoot);
        EXPECT_TRUE(out.contains(QLatin1String(r.refusal))) << r.login.join(u' ').toStdString() << ": " << out.toStdString();
        EXPECT_FALSE(out.contains(QLatin1String("RDB$ADMIN"))) << out.toStdString();
    }

    // The program says why in Chinese and logs the engine's words.
    TServerSettings s;
    ASSERT_TRUE(ParseConnectionKey(server.Key(), s));
    int sets = -1;
    EXPECT_TRUE(TestServer(s, sets, reason)) << reason.toStdString();
    EXPECT_EQ(sets, 0);
    s.MiMa = QStringLiteral("pinecrest");
    EXPECT_FALSE(TestServer(s, sets, reason));
    EXPECT_TRUE(reason.startsWith(QStringLiteral("服务器拒绝了用户名或密码"))) << reason.toStdString();
    EXPECT_TRUE(readText(AppInfo.LogFile).contains(QStringLiteral("user name and password are not defined")));
    server.Stop();
    ASSERT_TRUE(ParseConnectionKey(server.Key(), s));
    EXPECT_FALSE(TestServer(s, sets, reason));
    EXPECT_TRUE(reason.contains(QStringLiteral("没有数据库服务在监听"))) << reason.toStdString();
}

} // namespace
