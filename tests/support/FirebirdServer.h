#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A Firebird server of the test's own on the loopback address, set up by scripts/server-setup as a
// shop's server is (its own configuration, user database with the program user, encrypted
// connections only, the program user's rights in every database) in a temporary folder on a free
// port, serving the databases of dataFolder by names relative to it. Stopped and removed with the
// object.
class FirebirdServer
{
public:
    // dataFolder: the folder the server serves (a program folder's data/).
    explicit FirebirdServer(const QString &dataFolder);
    ~FirebirdServer();

    // Whether this machine has a server binary to run; false with the reason.
    static bool Available(QString *why);

    bool Start(QString *reason);
    // Asks the server to stop, and kills it when it does not within a few seconds.
    void Stop();
    // Kills it at once, as a crash or a pulled cable would end it.
    void Kill();
    bool IsRunning() const { return fProcess.state() != QProcess::NotRunning; }
    int Port() const { return fPort; }
    // The connection key server-setup printed, and its program user and password.
    QString Key() const { return fKey; }
    QString User() const { return fUser; }
    QString Password() const { return fPassword; }
    // The instance's configuration root (firebird.conf, the user database).
    QString Root() const { return fDir.filePath(QStringLiteral("root")); }
    // Runs scripts/server-setup on this server's folders (as the tests do before starting it);
    // false with its output.
    bool RunSetup(QString &output);

private:
    bool prepare(QString *reason);

    QTemporaryDir fDir;
    QString fData;
    QProcess fProcess;
    int fPort = 0;
    QString fKey, fUser, fPassword;
    bool fPrepared = false;
};
