#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A Firebird server of the test's own on the loopback address: its own configuration, security
// database (user sysdba) and free port in a temporary folder, serving the databases of dataFolder
// by names relative to it. Stopped and removed with the object.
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

private:
    bool prepare(QString *reason);

    QTemporaryDir fDir;
    QString fData;
    QProcess fProcess;
    int fPort = 0;
    bool fPrepared = false;
};
