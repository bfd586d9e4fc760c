#include "data/SchemaVersion.h"

#include "common/Clock.h"
#include "common/Common.h"
#include "data/PriceHistoryIndex.h"
#include "data/ServerSettings.h"
#include "data/SqlTransaction.h"
#include "data/SuJuMuKuai.h"
#include "data/Totals.h"
#include "data/YqClasses.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QSqlQuery>
#include <QThread>

#include <ibase.h>

namespace {

constexpr qint64 ErrUpgrade = 202612131530;
const QString VersionTable = QStringLiteral("SHD_SCHEMA");

bool exec(QSqlDatabase db, const QString &sql, QString *reason)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    if (reason)
        *reason = SqlErrorText(q.lastError()) + QStringLiteral(" sql: ") + sql;
    return false;
}

bool execAll(QSqlDatabase db, const QStringList &sqls, QString *reason)
{
    for (const QString &sql : sqls)
        if (!exec(db, sql, reason))
            return false;
    return true;
}

bool relationExists(QSqlDatabase db, const QString &name)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("select 1 from rdb$relations where rdb$relation_name = ") + QuotedStr(name.toUpper()))
           && q.next();
}

// ---- the steps -------------------------------------------------------------------------------

// The table through which computers on one server pass their changes on (the data module's
// network mode). Sets that were used from a server before already have it.
bool addBroadcastTable(QSqlDatabase db, const TStepProgress &, QString *reason)
{
    if (relationExists(db, QStringLiteral("SHD_BCAST")))
        return true;
    return execAll(db,
                   {QStringLiteral("create table SHD_BCAST (id bigint not null primary key, msgid integer, "
                                   "par1 varchar(400), par2 varchar(4000), opensql blob sub_type text, "
                                   "origin varchar(60), lrsj timestamp default current_timestamp)"),
                    QStringLiteral("create sequence SHD_BCAST_id")},
                   reason);
}

// The page cache is a setting in the database header, which only an attachment can change. Sets
// made from an older template kept the engine's default of 2,048 pages.
bool raisePageBuffers(QSqlDatabase db, const TStepProgress &, QString *reason)
{
    constexpr int pages = 65536;
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("select mon$page_buffers from mon$database")) || !q.next()) {
            if (reason)
                *reason = SqlErrorText(q.lastError());
            return false;
        }
        if (q.value(0).toInt() >= pages)
            return true;
    }
    QByteArray name = db.databaseName().toUtf8();
    if (!db.hostName().isEmpty())
        name = (db.hostName() + u'/' + QString::number(db.port() > 0 ? db.port() : 3050) + u':').toUtf8() + name;
    const QByteArray user = db.userName().toUtf8(), password = db.password().toUtf8();
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    dpb.append(char(isc_dpb_user_name)).append(char(user.size())).append(user);
    dpb.append(char(isc_dpb_password)).append(char(password.size())).append(password);
    // On a server the program user changes the header through its role in the set.
    const QByteArray role = db.connectOptions().contains(QLatin1String("ISC_DPB_SQL_ROLE_NAME=")) ? ServerRole.toUtf8()
                                                                                                   : QByteArray();
    if (!role.isEmpty())
        dpb.append(char(isc_dpb_sql_role_name)).append(char(role.size())).append(role);
    dpb.append(char(isc_dpb_set_page_buffers)).append(char(4));
    for (int i = 0; i < 4; ++i)
        dpb.append(char((pages >> (8 * i)) & 0xff));
    // The client library the database driver has loaded already: linked to the program, it would
    // be loaded at every start, before any database is opened.
    static QLibrary client(QStringLiteral("fbclient"), 2);
    const auto attach = reinterpret_cast<decltype(&isc_attach_database)>(client.resolve("isc_attach_database"));
    const auto detach = reinterpret_cast<decltype(&isc_detach_database)>(client.resolve("isc_detach_database"));
    const auto interpret = reinterpret_cast<decltype(&fb_interpret)>(client.resolve("fb_interpret"));
    if (!attach || !detach || !interpret) {
        if (reason)
            *reason = QStringLiteral("设置页缓存失败：") + client.errorString();
        return false;
    }
    ISC_STATUS_ARRAY status{};
    isc_db_handle handle = 0;
    if (attach(status, short(name.size()), name.constData(), &handle, short(dpb.size()), dpb.constData())) {
        char text[512];
        const ISC_STATUS *p = status;
        QString why;
        while (interpret(text, sizeof text, &p))
            why += QString::fromUtf8(text) + u' ';
        if (reason)
            *reason = QStringLiteral("设置页缓存失败：") + why.trimmed();
        return false;
    }
    detach(status, &handle);
    return true;
}

bool addTotals(QSqlDatabase db, const TStepProgress &, QString *reason)
{
    return execAll(db, TotalsSchemaSql(), reason);
}

// A table cannot be written in the transaction that made it: the totals are filled in a step of
// their own.
bool fillTotals(QSqlDatabase db, const TStepProgress &progress, QString *reason)
{
    return RebuildTotals(db, progress, reason);
}

// The statistics of no state filter read totals of valid notes by ten days, month and year: the
// fold learns the new dimensions and the totals are made again.
bool addValidTotals(QSqlDatabase db, const TStepProgress &progress, QString *reason)
{
    return execAll(db, TotalsFoldSql(), reason) && RebuildTotals(db, progress, reason);
}

// Operators' passwords are stored as salted hashes (common/PasswordHash.h), longer than the MD5
// text the column was made for.
bool widenPasswordColumn(QSqlDatabase db, const TStepProgress &, QString *reason)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select f.rdb$character_length from rdb$relation_fields r join rdb$fields f "
                               "on f.rdb$field_name = r.rdb$field_source "
                               "where r.rdb$relation_name = 'YGZL' and r.rdb$field_name = 'MM'"))
        || !q.next()) {
        if (reason)
            *reason = SqlErrorText(q.lastError());
        return false;
    }
    if (q.value(0).toInt() >= 100)
        return true;
    q.finish();
    return exec(db, QStringLiteral("alter table ygzl alter mm type varchar(100)"), reason);
}

// The change log of the notes (documents/NoteLog.h). Rows are only added: the triggers refuse
// changing or deleting one. No key to the notes, so a deleted note keeps its rows.
bool addNoteLog(QSqlDatabase db, const TStepProgress &, QString *reason)
{
    return execAll(db,
                   {QStringLiteral("create table shd_note_log (id bigint not null, "
                                   "logged_at timestamp default current_timestamp not null, operator_name varchar(20), "
                                   "computer varchar(100), operation varchar(10) not null, note_key varchar(17) not null, "
                                   "note_number varchar(21), changes blob sub_type text, "
                                   "constraint pk_shd_note_log primary key (id))"),
                    QStringLiteral("create sequence shd_note_log_id"),
                    // Newest first is every list's order; a note's rows are read by its key.
                    QStringLiteral("create descending index ix_shd_note_log_id_desc on shd_note_log (id)"),
                    QStringLiteral("create index ix_shd_note_log_note_key on shd_note_log (note_key)"),
                    QStringLiteral("create index ix_shd_note_log_logged_at on shd_note_log (logged_at)"),
                    QStringLiteral("create exception shd_note_log_read_only '修改记录不能更改或删除'"),
                    QStringLiteral("create trigger shd_note_log_bi for shd_note_log active before insert position 0 as "
                                   "begin if (new.id is null) then new.id = next value for shd_note_log_id; end"),
                    QStringLiteral("create trigger shd_note_log_bud for shd_note_log active before update or delete "
                                   "position 0 as begin exception shd_note_log_read_only; end"),
                    // Whoever manages the operators may read the log from now on, as a new set's
                    // first operator may.
                    QStringLiteral("update ygzl set qx = substring(rpad(qx, 38, '0') from 1 for 38) || '1' || "
                                   "substring(qx from 40) where substring(qx from 4 for 1) = '1'")},
                   reason);
}

} // namespace

const QVector<TUpgradeStep> &UpgradeSteps()
{
    // Add a step at the end; never change one that has shipped.
    static const QVector<TUpgradeStep> steps{
        {2, QStringLiteral("网络同步表"), addBroadcastTable},
        {3, QStringLiteral("页缓存"), raisePageBuffers},
        {4, QStringLiteral("统计合计表"), addTotals},
        {5, QStringLiteral("计算统计合计"), fillTotals},
        {6, QStringLiteral("操作员密码"), widenPasswordColumn},
        {7, QStringLiteral("单据修改记录"), addNoteLog},
        {8, QStringLiteral("历史价格索引"), AddPriceHistoryColumns, FillPriceHistoryColumns},
        {9, QStringLiteral("有效单据统计合计"), addValidTotals},
    };
    return steps;
}

int NewestSchemaVersion()
{
    return UpgradeSteps().last().version;
}

bool ReadSchemaVersion(QSqlDatabase db, int &version, QString *reason)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = ") + QuotedStr(VersionTable))
        || !q.next()) {
        if (reason)
            *reason = SqlErrorText(q.lastError());
        return false;
    }
    if (q.value(0).toInt() == 0) {
        // Version 1 is books without the table; a database without the notes is no books at all.
        version = relationExists(db, QStringLiteral("SHDZB")) ? 1 : 0;
        return true;
    }
    if (!q.exec(QStringLiteral("select max(version) from ") + VersionTable) || !q.next()) {
        if (reason)
            *reason = SqlErrorText(q.lastError());
        return false;
    }
    version = q.value(0).isNull() ? 1 : q.value(0).toInt();
    return true;
}

namespace {

// Version 1 has no table to record its version in. Made in a transaction of its own: a table
// cannot be written in the transaction that creates it. Two computers doing this at once end up
// with the one table and the one row (the second fails on the key and finds them there).
bool ensureVersionTable(QSqlDatabase db, QString *reason)
{
    if (relationExists(db, VersionTable))
        return true;
    {
        TransactionGuard tx(db);
        if (!exec(db, QStringLiteral("create table %1 (id integer not null primary key, version integer not null)").arg(VersionTable), reason)
            || !tx.commit(reason))
            return relationExists(db, VersionTable);
    }
    TransactionGuard tx(db);
    QString ignored;
    if (!exec(db, QStringLiteral("insert into %1 (id, version) values (1, 1)").arg(VersionTable), &ignored)
        || !tx.commit(&ignored)) {
        int version = 0;
        return ReadSchemaVersion(db, version, reason);
    }
    return true;
}

bool isConflict(const QString &reason)
{
    const QString r = reason.toLower();
    return r.contains(QLatin1String("update conflicts")) || r.contains(QLatin1String("deadlock"))
           || r.contains(QLatin1String("lock conflict")) || r.contains(QLatin1String("concurrent"));
}

} // namespace

bool RunUpgradeSteps(QSqlDatabase db, int from, const TBusyNotice &busy, QString *reason, int failAt)
{
    if (!ensureVersionTable(db, reason))
        return false;
    const QVector<TUpgradeStep> &steps = UpgradeSteps();
    int total = 0;
    for (const TUpgradeStep &s : steps)
        total += s.version > from ? 1 : 0;
    int number = 0;
    // The version a step starts from is the one the step before it left: numbers may skip.
    int previous = from;
    for (const TUpgradeStep &step : steps) {
        if (step.version <= from)
            continue;
        ++number;
        const QString head = QStringLiteral("正在升级账套数据库（%1/%2）：%3").arg(number).arg(total).arg(step.what);
        if (busy)
            busy(head + QStringLiteral("。。。"));
        // Claims the version row first: a second computer upgrading the same books waits here
        // and then finds the step done.
        const auto claim = [&] {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("update %1 set version = version where version = %2").arg(VersionTable).arg(previous))) {
                if (reason)
                    *reason = SqlErrorText(q.lastError());
                return false;
            }
            if (q.numRowsAffected() == 0) {
                if (reason)
                    *reason = QStringLiteral("账套数据库已被另一台电脑升级");
                return false;
            }
            return true;
        };
        const TStepProgress progress = [&](qint64 done, qint64 all) {
            if (busy && all > 0)
                busy(head + QStringLiteral("。。。%1%").arg(done * 100 / all));
        };
        TransactionGuard tx(db);
        if (!claim())
            return false;
        if (step.version == failAt) {
            if (reason)
                *reason = QStringLiteral("升级步骤 %1 出错（测试）").arg(step.version);
            return false;
        }
        if (!step.run(db, progress, reason))
            return false;
        if (step.fill) {
            if (!tx.commit(reason))
                return false;
            TransactionGuard second(db);
            if (!claim() || !step.fill(db, progress, reason)
                || !exec(db, QStringLiteral("update %1 set version = %2").arg(VersionTable).arg(step.version), reason)
                || !second.commit(reason))
                return false;
            previous = step.version;
            continue;
        }
        if (!exec(db, QStringLiteral("update %1 set version = %2").arg(VersionTable).arg(step.version), reason)
            || !tx.commit(reason))
            return false;
        previous = step.version;
    }
    return true;
}

QString UpgradeBackupName(const QString &dataFile)
{
    const QFileInfo fi(dataFile);
    return fi.dir().filePath(fi.completeBaseName() + FormatDateTime(QStringLiteral("-yyyymmdd-hhnnss."), Clock::Now())
                             + QLatin1String(BackupSuffix));
}

namespace {

TSchemaCheck failed(const QString &text, const QString &detail)
{
    ShowError(text, detail, AppInfo.LogFile, ErrUpgrade);
    return TSchemaCheck::Failed;
}

// On a server: no file to copy. Each step is a transaction; another computer that upgrades at the
// same time makes this one wait and read the version again.
TSchemaCheck upgradeOnServer(TDm1 &dm, int version, const TBusyNotice &busy, int failAt)
{
    QSqlDatabase db = dm.SqlConZt();
    for (int attempt = 0; attempt < 600; ++attempt) {
        QString reason;
        if (RunUpgradeSteps(db, version, busy, &reason, failAt))
            return TSchemaCheck::Upgraded;
        if (!ReadSchemaVersion(db, version, &reason))
            return failed(QStringLiteral("账套数据库升级失败！"), reason);
        if (version >= NewestSchemaVersion())
            return TSchemaCheck::Upgraded;
        if (!isConflict(reason) && !reason.contains(QStringLiteral("另一台电脑")) && !reason.contains(QLatin1String("already exists")))
            return failed(QStringLiteral("账套数据库升级失败！"), reason);
        if (busy)
            busy(QStringLiteral("另一台电脑正在升级账套数据库，请稍候。。。"));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(1000);
    }
    return failed(QStringLiteral("账套数据库升级失败！"), QStringLiteral("等待另一台电脑升级账套数据库超时"));
}

} // namespace

TSchemaCheck UpgradeAccountSet(TDm1 &dm, const QString &dataFile, const TBusyNotice &busy, int failAt)
{
    auto say = [&busy](const QString &text) {
        if (busy)
            busy(text);
    };
    QString reason;
    int version = 0;
    if (!ReadSchemaVersion(dm.SqlConZt(), version, &reason))
        return failed(QStringLiteral("读取账套数据库版本失败！"), reason);
    if (version == 0)
        return TSchemaCheck::NotBooks;
    if (version == NewestSchemaVersion())
        return TSchemaCheck::Current;
    if (version > NewestSchemaVersion()) {
        dm.CloseSqlConZt();
        ShowTiShi(QStringLiteral("此账套由更新版本的程序建立（数据库版本 %1，本程序支持到版本 %2），"
                                 "请使用新版程序打开！账套没有被改动。")
                      .arg(version)
                      .arg(NewestSchemaVersion()));
        return TSchemaCheck::TooNew;
    }
    TSchemaCheck result = TSchemaCheck::Upgraded;
    if (dm.IsWangLuo) {
        result = upgradeOnServer(dm, version, busy, failAt);
    } else {
        // The copy is taken while nothing has the file open, so it is a consistent database.
        const QString backup = UpgradeBackupName(dataFile);
        dm.CloseSqlConZt();
        const bool copied = CopyWholeFile(dataFile, backup, [&](int percent) {
            say(QStringLiteral("正在备份账套数据库。。。%1%").arg(percent));
        }, &reason);
        if (!copied) {
            say(QString());
            QFile::remove(backup);
            return failed(QStringLiteral("升级前备份账套数据库失败，账套没有被改动！"), reason);
        }
        if (!dm.OpenSqlConZt(dataFile, &reason)) {
            say(QString());
            return failed(QStringLiteral("账套数据库升级失败！"), reason);
        }
        if (!RunUpgradeSteps(dm.SqlConZt(), version, busy, &reason, failAt)) {
            // A rolled-back step still leaves traces in the file (transaction counters, freed
            // pages): the copy taken before goes back in its place.
            dm.CloseSqlConZt();
            QString restoreReason;
            const bool restored = CopyWholeFile(backup, dataFile, {}, &restoreReason);
            say(QString());
            if (!restored)
                return failed(QStringLiteral("账套数据库升级失败，请用备份文件 %1 恢复账套！").arg(QFileInfo(backup).fileName()),
                              reason + QStringLiteral("；") + restoreReason);
            return failed(QStringLiteral("账套数据库升级失败，账套保持升级前的样子（备份文件 %1）！")
                              .arg(QFileInfo(backup).fileName()),
                          reason);
        }
    }
    say(QString());
    return result;
}
