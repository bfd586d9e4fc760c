#include "FirebirdServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <pwd.h>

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

bool FirebirdServer::RunSetup(QString &output)
{
    if (fPort == 0)
        fPort = freePort();
    const passwd *me = ::getpwuid(::getuid());
    QProcess setup;
    setup.setProcessChannelMode(QProcess::SeparateChannels);
    setup.start(QStringLiteral("bash"),
                {QStringLiteral(SHD_SERVER_SETUP), QStringLiteral("--root"), Root(), QStringLiteral("--data"), fData,
                 QStringLiteral("--lock"), fDir.filePath(QStringLiteral("lock")), QStringLiteral("--port"),
                 QString::number(fPort), QStringLiteral("--bind"), QStringLiteral("127.0.0.1"), QStringLiteral("--owner"),
                 QString::fromLocal8Bit(me ? me->pw_name : "root"), QStringLiteral("--no-install"),
                 QStringLiteral("--no-service")});
    const bool finished = setup.waitForFinished(120000);
    const QString key = QString::fromUtf8(setup.readAllStandardOutput()).trimmed();
    output = QString::fromUtf8(setup.readAllStandardError()) + key;
    if (!finished || setup.exitStatus() != QProcess::NormalExit || setup.exitCode() != 0)
        return false;
    // songhuodan://user:password@host:port
    static const QRegularExpression form(QStringLiteral("^songhuodan://([^:@]+):([^@]+)@([^:]+):(\\d+)$"));
    const QRegularExpressionMatch m = form.match(key);
    if (!m.hasMatch())
        return false;
    fKey = key;
    fUser = m.captured(1);
    fPassword = m.captured(2);
    return true;
}

bool FirebirdServer::prepare(QString *reason)
{
    if (fPrepared)
        return true;
    const QString root = Root();
    const QString lock = fDir.filePath(QStringLiteral("lock"));
    QString output;
    if (!RunSetup(output)) {
        *reason = QStringLiteral("server-setup failed: ") + output;
        return false;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), root);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), lock);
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
