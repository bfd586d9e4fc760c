#include "data/SuJuMuKuai.h"

#include "data/ServerSettings.h"
#include "data/IndexStatistics.h"
#include "data/SqlTransaction.h"
#include "data/YqClasses.h"
#include "common/Clock.h"
#include "common/Common.h"
#include "data/User.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <atomic>

TDm1 *Dm1 = nullptr;

namespace {

std::atomic<int> connectionSerial{0};
std::atomic<int> backgroundSerial{0};

// The table and event through which computers on one server tell each other their changes.
const QString SyncTable = QStringLiteral("SHD_BCAST");
const QString SyncEvent = QStringLiteral("shd_bcast");
// Refresh queries are joined by a character no statement contains.
const QChar SqlSeparator = QChar(0x1e);
// A command read late still comes through as long as fewer commands than this went out after it.
constexpr qint64 SeenWindow = 200;
constexpr int PingInterval = 10000;

} // namespace

TDm1::TDm1(QObject *parent) : QObject(parent)
{
    const int serial = ++connectionSerial;
    fZtLbName = QStringLiteral("SqlConZtLb#%1").arg(serial);
    fZtName = QStringLiteral("SqlConZt#%1").arg(serial);
    fTempName = QStringLiteral("SqlConTemp#%1").arg(serial);
    // The connections are made when first opened: the driver, and the Firebird client with it,
    // load only then, not while the program starts.
    AskOnClose = true;
    // One job after another: they share the engine with the windows' own reads.
    fBackground.setMaxThreadCount(1);
    fTimer1.setInterval(TickInterval);
    connect(&fTimer1, &QTimer::timeout, this, &TDm1::Tick);
    fTimer1.start();
    fOrigin = QStringLiteral("%1-%2-%3").arg(QCoreApplication::applicationPid()).arg(serial).arg(Clock::NewKey());
    fPing.setInterval(PingInterval);
    connect(&fPing, &QTimer::timeout, this, &TDm1::ping);
    if (!Dm1)
        Dm1 = this;
}

TDm1::~TDm1()
{
    fTimer1.stop();
    fCmdList.Clear();
    WaitForBackground();
    for (const QString &name : {fZtName, fZtLbName, fTempName}) {
        if (!QSqlDatabase::contains(name))
            continue;
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    if (Dm1 == this)
        Dm1 = nullptr;
}

QSqlDatabase TDm1::SqlConZtLb() const { return QSqlDatabase::database(fZtLbName, false); }
QSqlDatabase TDm1::SqlConZt() const { return QSqlDatabase::database(fZtName, false); }
QSqlDatabase TDm1::SqlConTemp() const { return QSqlDatabase::database(fTempName, false); }

bool TDm1::openConnection(const QString &name, const QString &file, QString *reason)
{
    if (!QSqlDatabase::contains(name))
        QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (db.isOpen())
        db.close();
    // On a server the same names count from its data folder.
    const bool remote = IsWangLuo && name != fTempName;
    QString target = file;
    if (remote) {
        target = QDir(AppInfo.DataPath).relativeFilePath(file);
        // The server finds a bare name (main.mdb) in its data folder itself, but counts one with a
        // folder in it from wherever it runs: such a name is given in full, from the folder the
        // server keeps main.mdb in.
        if (target.contains(u'/')) {
            const QString folder = serverDataFolder(reason);
            if (folder.isEmpty())
                return false;
            const QChar sep = folder.contains(u'\\') ? u'\\' : u'/';
            target = folder + sep + QString(target).replace(u'/', sep);
        }
    }
    db.setHostName(remote ? fHost : QString());
    db.setPort(remote ? fPort : -1);
    db.setDatabaseName(target);
    setLogin(db, remote);
    if (db.open()) {
        if (remote)
            fLost = false;
        return true;
    }
    if (reason)
        *reason = remote ? refusal(SqlErrorText(db.lastError())) : SqlErrorText(db.lastError());
    return false;
}

void TDm1::setLogin(QSqlDatabase &db, bool remote) const
{
    if (remote) {
        db.setUserName(fUser);
        db.setPassword(fPassword);
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8;ISC_DPB_SQL_ROLE_NAME=") + ServerRole);
    } else {
        // The embedded engine needs a user (the databases' owner) even for the trial open of a
        // backup file, but checks no password.
        db.setUserName(QStringLiteral("sysdba"));
        db.setPassword(QString());
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    }
}

QString TDm1::refusal(const QString &engineText) const
{
    TServerSettings s;
    s.HostName = fHost;
    s.SuJuFuWuDuanKou = fPort;
    WriteErrLog(QStringLiteral("%1:%2 ").arg(fHost).arg(fPort) + engineText, AppInfo.LogFile, ErrServerConnection);
    return ServerRefusalText(engineText, s);
}

QString TDm1::serverDataFolder(QString *reason)
{
    if (!fServerDataFolder.isEmpty())
        return fServerDataFolder;
    const QString name = fZtLbName + QStringLiteral("#folder");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        db.setHostName(fHost);
        db.setPort(fPort);
        db.setDatabaseName(QStringLiteral("main.mdb"));
        setLogin(db, true);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("select mon$database_name from mon$database")) && q.next()) {
                const QString path = q.value(0).toString().trimmed();
                fServerDataFolder = path.left(std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')));
            } else if (reason) {
                *reason = SqlErrorText(q.lastError());
            }
            q.finish();
            db.close();
        } else if (reason) {
            *reason = refusal(SqlErrorText(db.lastError()));
        }
    }
    QSqlDatabase::removeDatabase(name);
    return fServerDataFolder;
}

bool TDm1::OpenSqlConZtLb(const QString &file, QString *reason) { return openConnection(fZtLbName, file, reason); }
bool TDm1::OpenSqlConZt(const QString &file, QString *reason)
{
    WaitForBackground();
    fFieldCache.Clear();
    if (!openConnection(fZtName, file, reason))
        return false;
    if (IsWangLuo)
        startSync(false);
    return true;
}
bool TDm1::OpenSqlConTemp(const QString &file, QString *reason) { return openConnection(fTempName, file, reason); }

void TDm1::CloseSqlConZt()
{
    WaitForBackground();
    QSqlDatabase db = SqlConZt();
    if (db.isOpen())
        db.close();
}

bool TDm1::EnsureZtOpen(QString *reason)
{
    QSqlDatabase db = SqlConZt();
    if (db.isOpen())
        return true;
    // A connection left closed (after a backup, say) opens again with its stored parameters.
    if (db.databaseName().isEmpty()) {
        if (reason)
            *reason = QStringLiteral("没有打开账套数据库");
        return false;
    }
    if (db.open())
        return true;
    if (reason)
        *reason = SqlErrorText(db.lastError());
    return false;
}

void TDm1::RunInBackground(std::function<void(QSqlDatabase)> job, QObject *context, std::function<void()> done)
{
    const QSqlDatabase zt = SqlConZt();
    const QString file = zt.databaseName();
    const QString options = zt.connectOptions();
    // On a server the job connects to it like the module does.
    const QString host = zt.hostName();
    const int port = zt.port();
    const QString user = zt.userName();
    const QString password = zt.password();
    // Delivered through the module, which outlives every job (it waits for them), and dropped
    // on this thread when the context has gone meanwhile.
    const bool hasContext = context != nullptr;
    QPointer<QObject> receiver = context;
    fBackground.start([this, job = std::move(job), done = std::move(done), file, options, host, port, user, password,
                       hasContext, receiver] {
        const QString name = QStringLiteral("SqlConBackground#%1").arg(++backgroundSerial);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
            db.setHostName(host);
            db.setPort(port);
            db.setDatabaseName(file);
            db.setUserName(user);
            db.setPassword(password);
            db.setConnectOptions(options);
            // A job finds the connection closed when it could not be opened, and says so itself.
            db.open();
            job(db);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        if (done)
            QMetaObject::invokeMethod(
                this,
                [done, hasContext, receiver] {
                    if (!hasContext || receiver)
                        done();
                },
                Qt::QueuedConnection);
    });
}

void TDm1::WaitForBackground()
{
    fBackground.waitForDone();
}

void TDm1::RefreshStatisticsInBackground()
{
    auto failure = std::make_shared<QString>();
    RunInBackground(
        [failure](QSqlDatabase db) {
            bool refreshed = false;
            QString reason;
            if (!db.isOpen())
                *failure = SqlErrorText(db.lastError());
            else if (!RefreshStatisticsIfGrown(db, refreshed, &reason))
                *failure = reason;
        },
        this,
        [failure] {
            if (failure->isEmpty())
                return;
            WriteErrLog(QStringLiteral("刷新索引统计失败：") + *failure, AppInfo.LogFile, ErrStatistics);
            if (IsDamagedDatabaseReason(*failure))
                ShowTiShi(DamagedAccountSetText);
        });
}

const QString DamagedAccountSetText =
    QStringLiteral("账套数据库文件已损坏（不完整或有读不出的部分），请用备份恢复账套！详细原因已写入错误日志。");

bool IsDamagedDatabaseReason(const QString &reason)
{
    static const QLatin1String signs[] = {
        QLatin1String("file size is less than expected"), QLatin1String("database file appears corrupt"),
        QLatin1String("consistency check"),               QLatin1String("wrong page type"),
        QLatin1String("checksum error"),                  QLatin1String("not a valid database"),
    };
    for (const QLatin1String &sign : signs)
        if (reason.contains(sign, Qt::CaseInsensitive))
            return true;
    return false;
}

namespace {

// Runs each query into Data[i]; on the first failure returns false with what the user is told
// (the reason and the statement).
bool readAll(QSqlDatabase db, const QStringList &Sqls, QVector<TDataPacket> &Data, TFieldCache *cache,
             QString &failure)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    for (int i = 0; i < Sqls.size(); ++i) {
        if (!RunQuery(q, Sqls[i], Data[i], cache)) {
            failure = SqlErrorText(q.lastError()) + QStringLiteral("sql: ") + Sqls[i];
            return false;
        }
        q.finish();
    }
    return true;
}

} // namespace

bool TDm1::dmGetSj2(const QStringList &Sqls, QVector<TDataPacket> &Data)
{
    Data = QVector<TDataPacket>(Sqls.size());
    return RunRead([&](QSqlDatabase db, QString &reason) { return readAll(db, Sqls, Data, &fFieldCache, reason); },
                   QStringLiteral("sql: ") + Sqls.value(0));
}

bool TDm1::RunRead(const std::function<bool(QSqlDatabase db, QString &reason)> &read, const QString &what)
{
    QString reason;
    if (!EnsureZtOpen(&reason)) {
        ShowError(QStringLiteral("数据查询失败！"), reason + what, AppInfo.LogFile, ErrGetSj);
        return false;
    }
    if (!read(SqlConZt(), reason)) {
        // A lost server is told once, by the main window, not by every read that fails.
        if (CheckConnection(reason))
            WriteErrLog(reason, AppInfo.LogFile, ErrGetSj);
        else
            ShowError(QStringLiteral("数据查询失败！"), reason, AppInfo.LogFile, ErrGetSj);
        return false;
    }
    return true;
}

void TDm1::dmGetSj2InBackground(const QStringList &Sqls, QObject *context, std::function<void(bool, const QVector<TDataPacket> &)> done,
                                std::shared_ptr<const std::atomic<bool>> cancelled)
{
    struct Result
    {
        bool skipped = false;
        bool ok = false;
        QVector<TDataPacket> data;
        QString failure;
    };
    auto result = std::make_shared<Result>();
    RunInBackground(
        [Sqls, result, cancelled](QSqlDatabase db) {
            if (cancelled && *cancelled) {
                result->skipped = true;
                return;
            }
            result->data = QVector<TDataPacket>(Sqls.size());
            if (!db.isOpen())
                result->failure = SqlErrorText(db.lastError()) + QStringLiteral("sql: ") + Sqls.value(0);
            else
                // The field cache belongs to the windows' thread.
                result->ok = readAll(db, Sqls, result->data, nullptr, result->failure);
        },
        context,
        [result, done = std::move(done)] {
            if (result->skipped)
                return;
            if (!result->ok)
                ShowError(QStringLiteral("数据查询失败！"), result->failure, AppInfo.LogFile, ErrGetSj);
            done(result->ok, result->data);
        });
}

void TDm1::DeliverBackgroundResults()
{
    WaitForBackground();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

bool TDm1::dmExcSql(const QStringList &Sqls, const std::optional<QStringList> &OpenSql, QString &ReStr,
                    TCommandInfo Cmd, NoteOperation Operation, const QStringList &NoteKeys, const QString &NoteKeysSql)
{
    TWrite write;
    write.Operation = Operation;
    write.NoteKeys = NoteKeys;
    write.NoteKeysSql = NoteKeysSql;
    write.ErrNo = ErrExcSql;
    write.FailText = QStringLiteral("数据库操作失败！");
    write.Steps = [&](QSqlDatabase db, QString &reason) {
        QSqlQuery q(db);
        for (const QString &sql : Sqls) {
            if (!q.exec(sql)) {
                const QString error = SqlErrorText(q.lastError());
                reason = QStringLiteral("数据库操作失败！") + error;
                WriteErrLog(error + QStringLiteral(" ML:") + sql, AppInfo.LogFile, ErrExcSql);
                return false;
            }
        }
        return true;
    };
    return RunWrite(write, Cmd, OpenSql, ReStr);
}

bool TDm1::fCuLiCmd(TCommandInfo &Cmd, const std::optional<QStringList> &OpenSql, QString *reason)
{
    if (!OpenSql)
        return true;
    Cmd.NeiRon = QVector<TDataPacket>(OpenSql->size());
    QSqlQuery q(SqlConZt());
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    for (int i = 0; i < OpenSql->size(); ++i) {
        const QString sql = OpenSql->at(i).trimmed();
        if (sql.isEmpty())
            continue;
        if (!RunQuery(q, sql, Cmd.NeiRon[i], &fFieldCache)) {
            const QString error = SqlErrorText(q.lastError());
            WriteErrLog(error + QStringLiteral(" sql:") + sql, AppInfo.LogFile, ErrCuLiCmd);
            Cmd.MessageID = Msg::None;
            if (reason)
                *reason = error;
            return false;
        }
        q.finish();
    }
    return true;
}

void TDm1::SetServer(const QString &host, int port, const QString &user, const QString &password)
{
    fServerDataFolder.clear();
    fHost = host.trimmed();
    fPort = port > 0 ? port : 1687;
    fUser = user.trimmed();
    fPassword = password;
    IsWangLuo = !fHost.isEmpty();
    if (!IsWangLuo)
        fPing.stop();
}

bool TDm1::IsLostConnectionText(const QString &errorText)
{
    const QString e = errorText.toLower();
    for (const char *words : {"network request", "reading data from the connection", "writing data to the connection",
                              "connection lost", "connection shutdown", "connection rejected"})
        if (e.contains(QLatin1String(words)))
            return true;
    return false;
}

QString TDm1::ConnectionFailureCause(const QString &errorText)
{
    const QString e = errorText.toLower();
    const auto any = [&e](std::initializer_list<const char *> words) {
        return std::any_of(words.begin(), words.end(), [&e](const char *w) { return e.contains(QLatin1String(w)); });
    };
    if (any({"user name and password", "login", "authentication"}))
        return QStringLiteral("服务器不接受本程序的数据库用户，请检查服务器的用户设置。");
    if (any({"network request", "connection refused", "failed to establish", "connection lost",
             "connection shutdown", "connection rejected", "unknown host", "host not found", "timed out"}))
        return QStringLiteral("服务器没有响应，请检查服务器是否已开启、地址和端口是否正确、网络是否连通。");
    if (any({"i/o error", "no such file", "not found", "access to database", "is not a valid database"}))
        return QStringLiteral("服务器上找不到账套数据库，请检查服务器的数据文件夹。");
    return QStringLiteral("无法连接到服务器，详细原因已记入错误日志。");
}

bool TDm1::CheckConnection(const QString &errorText)
{
    if (!IsWangLuo || !IsLostConnectionText(errorText))
        return false;
    if (!fLost) {
        fLost = true;
        fPing.stop();
        // Told after the failing call has returned, so its caller is not re-entered.
        QMetaObject::invokeMethod(this, &TDm1::ConnectionLost, Qt::QueuedConnection);
    }
    return true;
}

bool TDm1::dmConToServer(QString *reason)
{
    if (!IsWangLuo)
        return true;
    for (const QString &name : {fZtLbName, fZtName}) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        const QString file = db.databaseName();
        if (file.isEmpty())
            continue;
        if (db.isOpen())
            db.close();
        // The stored name is already the server's; open it as it is.
        if (!db.open()) {
            if (reason)
                *reason = SqlErrorText(db.lastError());
            return false;
        }
        if (name == fZtName)
            startSync(true);
    }
    fLost = false;
    return true;
}

void TDm1::ping()
{
    QSqlDatabase db = SqlConZt();
    if (!IsWangLuo || fLost || !db.isOpen())
        return;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select 1 from rdb$database")))
        CheckConnection(SqlErrorText(q.lastError()));
}

void TDm1::startSync(bool reconnect)
{
    QSqlDatabase db = SqlConZt();
    auto exec = [&](const QString &sql) {
        QSqlQuery q(db);
        const bool ok = q.exec(sql);
        if (!ok)
            WriteErrLog(SqlErrorText(q.lastError()) + QStringLiteral(" sql:") + sql, AppInfo.LogFile, ErrCuLiCmd);
        return ok;
    };
    // Books older than the table get it from their upgrade (data/SchemaVersion.h), which opens
    // the connection again afterwards.
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("select 1 from rdb$relations where rdb$relation_name = ") + QuotedStr(SyncTable))
            || !q.next())
            return;
    }
    // What a computer missed while it was off is in its lists when it opens them; a day is plenty.
    exec(QStringLiteral("delete from %1 where lrsj < dateadd(-1 day to current_timestamp)").arg(SyncTable));
    // Opening the books starts after what is already there; every command the reads go past
    // counts as heard, or the next read (which looks back a window for late commits) would take
    // them again and add their notes to the lists a second time. Back after a lost connection,
    // what was heard stays heard and what came meanwhile is read at once.
    const bool resume = reconnect && fLastSeen >= 0;
    if (!resume) {
        fSeen.clear();
        fLastSeen = 0;
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (q.exec(QStringLiteral("select coalesce(max(id), 0) from %1").arg(SyncTable)) && q.next())
            fLastSeen = q.value(0).toLongLong();
        if (q.exec(QStringLiteral("select id from %1 where id > %2").arg(SyncTable).arg(fLastSeen - SeenWindow)))
            while (q.next())
                fSeen.insert(q.value(0).toLongLong());
    }
    QSqlDriver *driver = db.driver();
    connect(driver, &QSqlDriver::notification, this, &TDm1::PullRemoteCommands, Qt::UniqueConnection);
    if (!driver->subscribedToNotifications().contains(SyncEvent))
        driver->subscribeToNotification(SyncEvent);
    fPing.start();
    if (resume)
        PullRemoteCommands();
}

bool TDm1::PublishCommand(QSqlDatabase db, const TCommandInfo &Cmd, const std::optional<QStringList> &OpenSql,
                          QString *reason)
{
    if (!IsWangLuo || Cmd.MessageID == Msg::None || Cmd.MessageID == Msg::PasswordChanged)
        return true;
    QString sqls = OpenSql ? OpenSql->join(SqlSeparator) : QString();
    // A literal has its limits; the others then hear of the change without its rows.
    if (sqls.size() > 30000)
        sqls.clear();
    QSqlQuery q(db);
    const QString insert =
        QStringLiteral("insert into %1 (id, msgid, par1, par2, opensql, origin) values (next value for %1_id, %2, %3, %4, %5, %6)")
            .arg(SyncTable)
            .arg(Cmd.MessageID)
            .arg(QuotedStr(Cmd.Par1.toString().left(400)), QuotedStr(Cmd.Par2.toString().left(4000)),
                 OpenSql ? QuotedStr(sqls) : QStringLiteral("null"), QuotedStr(fOrigin));
    if (!q.exec(insert) || !q.exec(QStringLiteral("execute block as begin post_event ") + QuotedStr(SyncEvent) + QStringLiteral("; end"))) {
        if (reason)
            *reason = SqlErrorText(q.lastError());
        CheckConnection(SqlErrorText(q.lastError()));
        return false;
    }
    return true;
}

void TDm1::PullRemoteCommands()
{
    QSqlDatabase db = SqlConZt();
    if (!IsWangLuo || !db.isOpen())
        return;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select id, msgid, par1, par2, opensql from %1 where id > %2 and origin <> %3 order by id")
                    .arg(SyncTable)
                    .arg(std::max<qint64>(0, fLastSeen - SeenWindow))
                    .arg(QuotedStr(fOrigin)))) {
        CheckConnection(SqlErrorText(q.lastError()));
        return;
    }
    QVector<std::pair<TCommandInfo, std::optional<QStringList>>> fresh;
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        if (fSeen.contains(id))
            continue;
        fSeen.insert(id);
        fLastSeen = std::max(fLastSeen, id);
        TCommandInfo cmd;
        cmd.MessageID = q.value(1).toInt();
        cmd.Par1 = q.value(2);
        cmd.Par2 = q.value(3);
        std::optional<QStringList> openSql;
        if (!q.value(4).isNull())
            openSql = q.value(4).toString().split(SqlSeparator);
        fresh.append({cmd, openSql});
    }
    q.finish();
    for (auto &[cmd, openSql] : fresh) {
        fCuLiCmd(cmd, openSql);
        fCmdList.AddCommand(cmd);
    }
    for (auto it = fSeen.begin(); it != fSeen.end();)
        it = *it <= fLastSeen - SeenWindow ? fSeen.erase(it) : std::next(it);
}

void TDm1::RegisterReceiver(TCmdReceiver *receiver)
{
    if (receiver && !fReceivers.contains(receiver))
        fReceivers.append(receiver);
}

void TDm1::UnregisterReceiver(TCmdReceiver *receiver)
{
    // A receiver may go away while a command is being delivered; its slot is emptied so the
    // delivery loop skips it.
    const qsizetype i = fReceivers.indexOf(receiver);
    if (i < 0)
        return;
    if (fInTick)
        fReceivers[i] = nullptr;
    else
        fReceivers.removeAt(i);
}

void TDm1::Tick()
{
    if (fInTick)
        return;
    fTimer1.stop();
    fInTick = true;
    TCommandInfo cmd;
    if (fCmdList.First(cmd)) {
        // Taken off the queue before anyone sees it: a receiver that fails never brings it back.
        fCmdList.DelFirstCommand();
        if (cmd.MessageID == Msg::PermissionsChanged && cmd.Par1.toString() == User.Name)
            User.QuanXian = cmd.Par2.toString();
        if (cmd.MessageID == Msg::XtszSaved && !cmd.NeiRon.isEmpty() && cmd.NeiRon[0].RecordCount() > 0)
            ApplyXtszRow(cmd.NeiRon[0], 0);
        const int count = int(fReceivers.size());
        for (int i = 0; i < count; ++i) {
            TCmdReceiver *r = fReceivers[i];
            if (!r)
                continue;
            QString error;
            if (!CatchErrors([&] { r->ExecuteCmd(cmd); }, &error))
                WriteErrLog(error, AppInfo.LogFile, ErrCuLiCmd);
        }
        fReceivers.removeAll(nullptr);
    }
    fInTick = false;
    fTimer1.start(TickInterval);
}

void ApplyXtszRow(const TDataPacket &p, int row)
{
    auto text = [&](const char *field) { return p.Value(row, QString::fromLatin1(field)).toString(); };
    auto integer = [&](const char *field, int def) {
        bool ok = false;
        const int v = p.Value(row, QString::fromLatin1(field)).toString().toInt(&ok);
        return ok ? v : def;
    };
    XtszInfo.DanJiaXiaoSu = ClampDecimalPlaces(integer("djxsw", 2));
    XtszInfo.JinEXiaoSu = ClampDecimalPlaces(integer("jexsw", 2));
    XtszInfo.SuLiangXiaoSu = ClampDecimalPlaces(integer("slxsw", 2));
    XtszInfo.GonSiMin = text("gsm");
    XtszInfo.GonSiDiZhi = text("gsdz");
    XtszInfo.LianXiRen = text("lxr");
    XtszInfo.DianHua = text("dh");
    XtszInfo.CuanZen = text("cz");
    XtszInfo.YouBian = text("yb");
    XtszInfo.WangZan = text("wz");
    XtszInfo.YouJian = text("yj");
    // A switch never stored counts as its default, as the note triggers read it: partners and
    // products remembered, employees not.
    const TXtszInfo defaults;
    XtszInfo.ZiDonJiKeHu = integer("ZDJXWLDW", defaults.ZiDonJiKeHu ? 1 : 0) == 1;
    XtszInfo.ZiDonJiYuanGon = integer("ZDJXYG", defaults.ZiDonJiYuanGon ? 1 : 0) == 1;
    XtszInfo.ZiDonJiSangPin = integer("ZDJXSP", defaults.ZiDonJiSangPin ? 1 : 0) == 1;
}

bool GetXtsz()
{
    QVector<TDataPacket> data;
    if (!Dm1->dmGetSj2({QStringLiteral("select * from xtsz")}, data))
        return false;
    if (data[0].RecordCount() > 0) {
        ApplyXtszRow(data[0], 0);
    } else {
        XtszInfo = TXtszInfo();
        XtszInfo.GonSiMin = QStringLiteral("本公司");
    }
    return true;
}

