#include "FirebirdServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString ServerBinary = QStringLiteral("/usr/sbin/firebird");
const QString EngineRoot = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");

// A port nobody listens on now.
int freePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    int port = 0;
    socklen_t len = sizeof a;
    if (::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
        && ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

bool accepts(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(quint16(port));
    const bool ok = ::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

bool writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

} // namespace

FirebirdServer::FirebirdServer(const QString &dataFolder) : fData(QDir::cleanPath(dataFolder)) {}

FirebirdServer::~FirebirdServer()
{
    if (IsRunning())
        Kill();
}

bool FirebirdServer::Available(QString *why)
{
    if (QFileInfo(ServerBinary).isExecutable() && QFileInfo::exists(EngineRoot + QStringLiteral("/plugins")))
        return true;
    if (why)
        *why = ServerBinary + QStringLiteral(" is missing (package firebird3.0-server, installed by scripts/setup)");
    return false;
}

bool FirebirdServer::prepare(QString *reason)
{
    if (fPrepared)
        return true;
    const QString root = fDir.filePath(QStringLiteral("root"));
    const QString lock = fDir.filePath(QStringLiteral("lock"));
    QDir().mkpath(root);
    QDir().mkpath(lock);
    // The engine's own files, shared; the configuration and the users, ours.
    for (const char *f : {"plugins", "intl", "UDF", "lib", "firebird.msg", "plugins.conf"})
        QFile::link(EngineRoot + u'/' + QLatin1String(f), root + u'/' + QLatin1String(f));
    QFile::copy(QStringLiteral("/etc/firebird/3.0/fbintl.conf"), root + QStringLiteral("/fbintl.conf"));
    fPort = freePort();
    const QString security = root + QStringLiteral("/security3.fdb");
    const QByteArray conf = QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\n"
                                           "DatabaseAccess = Restrict %2\nSecurityDatabase = %3\n"
                                           "AuthServer = Srp\nUserManager = Srp\nWireCrypt = Enabled\nServerMode = Super\n")
                                .arg(fPort)
                                .arg(fData, security)
                                .toUtf8();
    if (!writeFile(root + QStringLiteral("/firebird.conf"), conf)
        || !writeFile(root + QStringLiteral("/databases.conf"), ("security.db = " + security + "\n").toUtf8())) {
        *reason = QStringLiteral("cannot write the server configuration");
        return false;
    }
    QProcess isql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), root);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), lock);
    isql.setProcessEnvironment(env);
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q")});
    isql.write(QStringLiteral("create database '%1' user sysdba;\ncreate user sysdba password 'pinecrest';\ncommit;\n")
                   .arg(security)
                   .toUtf8());
    isql.closeWriteChannel();
    if (!isql.waitForFinished(30000) || isql.exitCode() != 0 || !QFile::exists(security)) {
        *reason = QStringLiteral("cannot make the security database: ") + QString::fromUtf8(isql.readAllStandardError());
        return false;
    }
    fProcess.setProcessEnvironment(env);
    fProcess.setProgram(ServerBinary);
    fProcess.setArguments({QStringLiteral("-e"), root, QStringLiteral("-el"), lock});
    fProcess.setProcessChannelMode(QProcess::MergedChannels);
    fPrepared = true;
    return true;
}

bool FirebirdServer::Start(QString *reason)
{
    if (!prepare(reason))
        return false;
    fProcess.start();
    if (!fProcess.waitForStarted(10000)) {
        *reason = QStringLiteral("the server did not start: ") + fProcess.errorString();
        return false;
    }
    for (int i = 0; i < 200; ++i) {
        if (accepts(fPort))
            return true;
        if (fProcess.state() == QProcess::NotRunning)
            break;
        QThread::msleep(50);
    }
    *reason = QStringLiteral("the server does not listen on port %1: %2")
                  .arg(fPort)
                  .arg(QString::fromUtf8(fProcess.readAll()));
    Kill();
    return false;
}

void FirebirdServer::Stop()
{
    if (!IsRunning())
        return;
    fProcess.terminate();
    if (!fProcess.waitForFinished(3000))
        Kill();
}

void FirebirdServer::Kill()
{
    if (!IsRunning())
        return;
    fProcess.kill();
    fProcess.waitForFinished(5000);
    // The port is free again only once nothing listens on it.
    for (int i = 0; i < 100 && accepts(fPort); ++i)
        QThread::msleep(50);
}
