#pragma once

#include "data/CommandList.h"
#include "common/DataPacket.h"
#include "data/WriteRoutine.h"

#include <QObject>
#include <QSet>
#include <QSqlDatabase>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// The data module: owns every database connection, runs every query and every write, and
// broadcasts committed changes to the registered receivers one command per timer tick. The
// operations of each subsystem are free functions on it, declared in that subsystem's own header
// (account sets data/AccountSets.h, login users/Login.h, numbering documents/Numbering.h, notes
// documents/NoteWrites.h), so adding one rebuilds only its callers.
class TDm1 : public QObject
{
    Q_OBJECT
public:
    explicit TDm1(QObject *parent = nullptr);
    ~TDm1() override;

    static constexpr int TickInterval = 300;
    static constexpr qint64 ErrGetSj = 201102241426;
    static constexpr qint64 ErrExcSql = 201101261431;
    static constexpr qint64 ErrCuLiCmd = 201101272257;
    static constexpr qint64 ErrStatistics = 202612130630;

    // The account-set list database, the current account set's database, and the scratch
    // connection used to try a file before it replaces the current database. Each is invalid
    // (and not open) until first opened.
    QSqlDatabase SqlConZtLb() const;
    QSqlDatabase SqlConZt() const;
    QSqlDatabase SqlConTemp() const;

    // Closes the connection, points it at the file and opens it. False with the driver's reason.
    bool OpenSqlConZtLb(const QString &file, QString *reason = nullptr);
    bool OpenSqlConZt(const QString &file, QString *reason = nullptr);
    bool OpenSqlConTemp(const QString &file, QString *reason = nullptr);
    void CloseSqlConZt();
    // Opens SqlConZt again with the file it was last pointed at, when it was closed (after a
    // backup, say). False with the reason when it cannot.
    bool EnsureZtOpen(QString *reason);

    // Runs each query on SqlConZt; Data[i] answers Sqls[i]. On the first failure shows
    // "数据查询失败！", logs the SQL, and returns false with the later elements left null.
    bool dmGetSj2(const QStringList &Sqls, QVector<TDataPacket> &Data);
    // Runs `read` on SqlConZt (opened again when it was closed); a failure is shown and logged as
    // dmGetSj2 does, `what` beside the reason the connection could not be opened.
    bool RunRead(const std::function<bool(QSqlDatabase db, QString &reason)> &read, const QString &what);
    // dmGetSj2 on the background connection (RunInBackground): `done` gets the packets on this
    // thread, after a failure has been shown as dmGetSj2 shows it. Not run at all once
    // `cancelled` is set before its turn came.
    void dmGetSj2InBackground(const QStringList &Sqls, QObject *context,
                              std::function<void(bool ok, const QVector<TDataPacket> &Data)> done,
                              std::shared_ptr<const std::atomic<bool>> cancelled = nullptr);
    // Waits for the background jobs and hands their answers over now, instead of at the next
    // turn of the event loop.
    void DeliverBackgroundResults();
    // The one write routine: opens the connection again if it was closed, runs write.Steps in one
    // transaction (with the change log for a write of notes), publishes Cmd and the extra commands,
    // fills each command from its refresh queries in the same transaction and commits; then
    // queues the commands. False with ReStr exactly when nothing was committed. Once committed the
    // result is true and the commands are queued in any case: a refresh query that fails is
    // logged, sends its command out with MessageID -1, which no window acts on, and the user is
    // told (ReStr says it too).
    // No OpenSql (std::nullopt) leaves Cmd.NeiRon as given.
    bool RunWrite(TWrite &write, TCommandInfo &Cmd, const std::optional<QStringList> &OpenSql, QString &ReStr);
    // Runs the statements through RunWrite; a failure says "数据库操作失败！" and the database's
    // words. A write of notes names its operation and the notes: by their lsh, or by a query of
    // their lsh run before the statements.
    bool dmExcSql(const QStringList &Sqls, const std::optional<QStringList> &OpenSql, QString &ReStr,
                  TCommandInfo Cmd, NoteOperation Operation = NoteOperation::None, const QStringList &NoteKeys = {},
                  const QString &NoteKeysSql = {});
    // Fills Cmd.NeiRon from the refresh queries; a failure logs, sets MessageID -1 and stops.
    // False (with the database's text in reason) when a refresh query failed.
    bool fCuLiCmd(TCommandInfo &Cmd, const std::optional<QStringList> &OpenSql, QString *reason = nullptr);

    // Work that must not hold up the windows (a count over many notes, refreshing the index
    // statistics): runs on a thread of its own with a connection of its own to the account set's
    // database, one job after another. `done` then runs on this thread, unless `context` is gone
    // by then. Closing or reopening the account set's connection, and the module's end, wait for
    // the jobs first, so none outlives the database it reads.
    void RunInBackground(std::function<void(QSqlDatabase)> job, QObject *context = nullptr,
                         std::function<void()> done = {});
    void WaitForBackground();
    // Refreshes the index statistics in the background when the notes have grown by half since
    // the last refresh (data/IndexStatistics.h); a failure goes to the error log. Its count of the
    // notes is also the first read of the whole set after it opens: a database found damaged
    // there (a file cut short, unreadable pages) is told to the user at once, not at a later read.
    void RefreshStatisticsInBackground();


    // Network mode: the databases are on a Firebird server and named relative to its data folder
    // (main.mdb, <set folder>/data.mdb), the same names they have under AppInfo.DataPath locally.
    // An empty host goes back to the embedded engine. Takes effect at the next open.
    // The server's program user and its password; the embedded engine is opened as sysdba, which
    // it does not check.
    void SetServer(const QString &host, int port, const QString &user = QString(), const QString &password = QString());
    bool IsWangLuo = false;
    QString ServerHost() const { return fHost; }
    int ServerPort() const { return fPort; }
    // Opens both connections again (after a lost connection). Locally there is nothing to do.
    bool dmConToServer(QString *reason = nullptr);
    bool dmConToServer2(QString *reason = nullptr) { return dmConToServer(reason); }
    // Whether a database error says the server went away; in network mode the first one also
    // sends ConnectionLost (once, until a reconnect).
    bool CheckConnection(const QString &errorText);
    static bool IsLostConnectionText(const QString &errorText);
    // What a failed connection to the server means, in the user's words (the engine's own text
    // belongs in the error log).
    static QString ConnectionFailureCause(const QString &errorText);

    // Live refresh between computers: in network mode every committed write leaves its command
    // (message, parameters, refresh queries) in the database and posts an event in the same
    // transaction; the other computers read it on the event, run the refresh queries themselves
    // and queue it like a change of their own. Writers call this inside their transaction.
    bool PublishCommand(QSqlDatabase db, const TCommandInfo &Cmd, const std::optional<QStringList> &OpenSql,
                        QString *reason);
    // Reads the commands other computers left since the last read (the event handler; tests).
    void PullRemoteCommands();

    TCommandList &CmdList() { return fCmdList; }
    QTimer &Timer1() { return fTimer1; }

    void RegisterReceiver(TCmdReceiver *receiver);
    void UnregisterReceiver(TCmdReceiver *receiver);
    // One tick of the broadcast: the oldest command, its process-wide effects, then every
    // receiver. Called by the timer; tests call it directly.
    void Tick();

signals:
    // The server went away (the main window's message 1129).
    void ConnectionLost();

private:
    bool openConnection(const QString &name, const QString &file, QString *reason);
    // The user, password and options of a connection to the server or to the embedded engine.
    void setLogin(QSqlDatabase &db, bool remote) const;
    // A refused connection to the server: the engine's text goes to the error log, the reason in
    // Chinese comes back.
    QString refusal(const QString &engineText) const;
    // After SqlConZt opened on a server: the command table, the event subscription, the ping.
    // reconnect: the same books opened again after a lost connection.
    void startSync(bool reconnect);
    // The folder the server keeps main.mdb in, as the server names it; asked once per server.
    QString serverDataFolder(QString *reason);
    void ping();

    QString fZtLbName, fZtName, fTempName;
    QThreadPool fBackground;

    QString fHost;
    int fPort = 1687;
    QString fUser, fPassword;
    bool fLost = false;
    QString fServerDataFolder;
    QString fOrigin;           // tells this process's published commands from the others'
    qint64 fLastSeen = -1;     // the newest remote command read
    QSet<qint64> fSeen;        // commands read lately (commits may land out of id order)
    QTimer fPing;
    QTimer fTimer1;
    TCommandList fCmdList;
    TFieldCache fFieldCache;
    QVector<TCmdReceiver *> fReceivers;
    bool fInTick = false;
};

// The one data module of the process (created before the main window).
extern TDm1 *Dm1;

// Copies a row of the xtsz table into XtszInfo.
void ApplyXtszRow(const TDataPacket &packet, int row);
// Loads XtszInfo from the xtsz table, or the defaults when it is empty. False when the read failed
// (the data module has told the user).
bool GetXtsz();

// Whether a database's reason says its file is damaged: cut short, pages unreadable or corrupt.
bool IsDamagedDatabaseReason(const QString &reason);
// What the user is told when the books turn out damaged.
extern const QString DamagedAccountSetText;
