/*
 * Backs the open account set's data.mdb up to a file the user picks, restores it from one, and
 * checks that a file is a whole account-set database. Both directions copy through CopyWholeFile,
 * which writes with QSaveFile so a target only appears once it is complete. Restore keeps a fixed
 * order: copy the backup beside data.mdb, check it on the scratch connection, rebuild its totals
 * when its schema is the newest, close the set's connection, give the copy the old file's mode and
 * owner, then rename it over data.mdb. Each failing step removes the copy and leaves data.mdb as
 * it was.
 */
#include "data/Backup.h"

#include "common/Common.h"
#include "common/UiHost.h"
#include "data/SqlTransaction.h"
#include "data/SchemaVersion.h"
#include "data/SuJuMuKuai.h"
#include "data/Totals.h"
#include "data/YqClasses.h"
#include "data/Permissions.h"
#include "data/User.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <filesystem>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Built from the UTF-16 text rather than a local 8-bit encoding, so names with Chinese characters
// reach std::filesystem as they are on every platform.
std::filesystem::path fsPath(const QString &file)
{
    return std::filesystem::path(file.toStdU16String());
}

// The restored file takes the place of the books: it keeps their mode and, where the process may
// give it, their owner (the server's user must still read and write them).
void takeModeAndOwner(const QString &from, const QString &to)
{
#ifdef Q_OS_UNIX
    struct stat st;
    const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
    // When the old books cannot be examined, for example because there is no data.mdb, the
    // restored file keeps the mode it was created with.
    if (::stat(source.constData(), &st) != 0)
        return;
    // Giving the owner away normally needs root; when that fails only the group is given, a uid of
    // -1 leaving the owner unchanged.
    if (::chown(target.constData(), st.st_uid, st.st_gid) != 0) {
        // Only the owner's group can be given without privileges; the mode matters more.
        (void)!::chown(target.constData(), uid_t(-1), st.st_gid);
    }
    ::chmod(target.constData(), st.st_mode & 07777);
#else
    // Elsewhere only the permission flags Qt reports are carried over; ownership is left alone.
    QFile::setPermissions(to, QFile::permissions(from));
#endif
}

void say(const TBusyNotice &busy, const QString &text)
{
    // Calling an empty std::function would throw std::bad_function_call, so callers may pass a
    // default TBusyNotice.
    if (busy)
        busy(text);
}

// Runs one query on the connection and returns the first column of its first row.
bool scalar(QSqlDatabase db, const QString &sql, QVariant &value, QString *reason)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // A failed statement and a statement with no row both count as failures; the reason then holds
    // the driver's error, or the query itself when the driver reports none.
    if (!q.exec(sql) || !q.next()) {
        if (reason)
            *reason = q.lastError().isValid() ? SqlErrorText(q.lastError()) : QStringLiteral("查询没有结果：") + sql;
        return false;
    }
    value = q.value(0);
    return true;
}

bool checkOpenFile(QSqlDatabase db, qint64 fileSize, QString *reason)
{
    auto fail = [reason](const QString &text) {
        if (reason)
            *reason = text;
        return false;
    };
    // A copy cut short loses pages at its end: its size is no longer a whole number of pages, or
    // pages the database refers to lie beyond it.
    QVariant pageSize, lastPage;
    if (!scalar(db, QStringLiteral("select mon$page_size from mon$database"), pageSize, reason)
        || !scalar(db, QStringLiteral("select max(rdb$page_number) from rdb$pages"), lastPage, reason))
        return false;
    const qint64 size = pageSize.toLongLong();
    // The page size and the highest page number the system tables list give the expected extent:
    // with 8192-byte pages a file of 81920 bytes holds pages 0 to 9, so a last page of 10 or more,
    // or a size of 81921, fails.
    if (size <= 0 || fileSize % size != 0 || lastPage.toLongLong() >= fileSize / size)
        return fail(QStringLiteral("文件不完整"));

    QSet<QString> tables;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // Only user tables (system flag 0); names are trimmed and upper-cased so the comparison
        // with AccountSetTables depends on neither padding nor case.
        if (!q.exec(QStringLiteral("select rdb$relation_name from rdb$relations where rdb$system_flag = 0")))
            return fail(SqlErrorText(q.lastError()));
        while (q.next())
            tables.insert(q.value(0).toString().trimmed().toUpper());
    }
    for (const QString &table : AccountSetTables()) {
        if (!tables.contains(table.toUpper()))
            return fail(QStringLiteral("没有表 ") + table);
        // Reads every data page of the table.
        QVariant rows;
        if (!scalar(db, QStringLiteral("select count(*) from ") + table, rows, reason))
            return false;
    }
    return true;
}

bool rebuildTotalsOf(TDm1 &dm, const QString &file, const TStepProgress &progress, QString *reason)
{
    // Works on a file that is not the open set, through the scratch connection, which is closed
    // again on every path once it has opened.
    if (!dm.OpenSqlConTemp(file, reason))
        return false;
    QSqlDatabase db = dm.SqlConTemp();
    int version = 0;
    bool ok = ReadSchemaVersion(db, version, reason);
    // A schema older than NewestSchemaVersion is left alone and still counts as success; only a
    // current schema has its totals rebuilt, in one transaction that is committed only when the
    // rebuild succeeded.
    if (ok && version == NewestSchemaVersion()) {
        TransactionGuard tx(db);
        ok = RebuildTotals(db, progress, reason) && tx.commit(reason);
    }
    db.close();
    return ok;
}

} // namespace

// Keeps the folder and everything before the last dot: "/bak/books.old.zip" becomes
// "/bak/books.old.YqBak" and "/bak/books" becomes "/bak/books.YqBak".
QString BackupFileName(const QString &chosen)
{
    const QFileInfo fi(chosen);
    return fi.dir().filePath(fi.completeBaseName() + u'.' + QLatin1String(BackupSuffix));
}

const QStringList &AccountSetTables()
{
    // Built once on first use; it holds ten tables, and checkOpenFile walks them in this order,
    // stopping at the first one that is missing or unreadable.
    static const QStringList tables{QStringLiteral("spfl"),  QStringLiteral("wldwfl"), QStringLiteral("ygfl"),
                                    QStringLiteral("spzl"),  QStringLiteral("wldwzl"), QStringLiteral("ygzl"),
                                    QStringLiteral("shdzb"), QStringLiteral("shdcb"),  QStringLiteral("xtsz"),
                                    QStringLiteral("bhgz")};
    return tables;
}

bool CheckAccountSetDataFile(TDm1 &dm, const QString &file, QString *reason)
{
    // The size is read from disk before the database is opened, for the page-count test in
    // checkOpenFile.
    const qint64 fileSize = QFileInfo(file).size();
    if (!dm.OpenSqlConTemp(file, reason))
        return false;
    const bool ok = checkOpenFile(dm.SqlConTemp(), fileSize, reason);
    dm.SqlConTemp().close();
    return ok;
}

bool CopyWholeFile(const QString &from, const QString &to, const std::function<void(int percent)> &progress,
                   QString *reason)
{
    auto fail = [reason](const QString &text) {
        if (reason)
            *reason = text;
        return false;
    };
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return fail(from + QStringLiteral("：") + in.errorString());
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly))
        return fail(to + QStringLiteral("：") + out.errorString());
    // The size at the start is the expected length, so a file that grows or shrinks while it is
    // read ends with done differing from total and fails.
    const qint64 total = in.size();
    qint64 done = 0;
    int shown = -1;
    // One mebibyte at a time, so a large database is never held whole in memory.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0)
            return fail(from + QStringLiteral("：") + in.errorString());
        if (n == 0)
            break;
        if (out.write(buffer.constData(), n) != n)
            return fail(to + QStringLiteral("：") + out.errorString());
        done += n;
        // Progress is reported only when the whole percentage changes, so at most 101 calls; an
        // empty source reads nothing and reports no progress at all.
        const int percent = total > 0 ? int(done * 100 / total) : 100;
        if (progress && percent != shown) {
            shown = percent;
            progress(percent);
        }
    }
    if (done != total)
        return fail(from + QStringLiteral("：文件读取不完整"));
    // Any return before this point leaves the QSaveFile uncommitted, and its destructor then
    // discards the temporary file, so the target is never left half written.
    if (!out.commit())
        return fail(to + QStringLiteral("：") + out.errorString());
    return true;
}

bool dmBakDb(TDm1 &dm, const TBusyNotice &busy)
{
    // The permission is checked before any question or file dialog appears.
    if (!User.GetQuanXian(Permission::Backup)) {
        ShowTiShi(QStringLiteral("当前用户没有数据备份权限！"));
        return false;
    }
    const QString chosen = CurrentUiHost().saveFileName(QStringLiteral("请输入备份文件名及备份位置"),
                                                        QString::fromUtf8(BackupFilter), QString());
    if (chosen.isEmpty())
        return false;
    const QString target = BackupFileName(chosen);
    if (QFileInfo::exists(target)) {
        if (!ShowQueRen(QStringLiteral("文件已存在，确认覆盖目标文件吗？")))
            return false;
        // The old file is removed up front, so a file another program holds open is reported here
        // rather than as a failed copy.
        if (!QFile::remove(target)) {
            ShowTiShi(QStringLiteral("目标文件被其他程序访问，不能被覆盖！"));
            return false;
        }
    }
    // The file is copied while nothing has it open, so the copy is a consistent database.
    dm.CloseSqlConZt();
    QString reason;
    const bool copied = CopyWholeFile(ZtInfo.Path + QStringLiteral("data.mdb"), target, [&busy](int percent) {
        say(busy, QStringLiteral("正在备份账套数据库。。。%1%").arg(percent));
    }, &reason);
    say(busy, QString());
    if (!copied) {
        ShowError(QStringLiteral("备份数据库失败！"), reason, AppInfo.LogFile, ErrBackupRestore);
        return false;
    }
    ShowTiShi(QStringLiteral("备份账套数据库成功！"));
    // Reopens the set's connection that was closed for the copy.
    dm.EnsureZtOpen(nullptr);
    return true;
}

bool dmRestoreDb(TDm1 &dm, const TBusyNotice &busy)
{
    if (!User.GetQuanXian(Permission::Restore)) {
        ShowTiShi(QStringLiteral("当前用户没有数据恢复权限！"));
        return false;
    }
    if (!ShowQueRen(QStringLiteral("此操作将会完全覆盖所选择的账套数据库，此操作不可挽回，请谨慎操作！")))
        return false;
    const QString source =
        CurrentUiHost().openFileName(QStringLiteral("请选择备份文件"), QString::fromUtf8(BackupFilter));
    // A cancelled dialog, or a path that is not a regular file, ends quietly without a message.
    if (source.isEmpty() || !QFileInfo(source).isFile())
        return false;
    const QString target = ZtInfo.Path + QStringLiteral("data.mdb");
    std::error_code ec;
    // Compares the files themselves, so another path or link to the live data.mdb is refused as
    // well; an error, such as a missing data.mdb, counts as not the same file.
    if (std::filesystem::equivalent(fsPath(source), fsPath(target), ec)) {
        ShowTiShi(QStringLiteral("所选文件是当前账套正在使用的数据库，不能用来恢复！"));
        return false;
    }

    // The backup goes beside data.mdb first; only a copy that proves to be a whole account-set
    // database replaces it, by a rename, so data.mdb is either the old file or the new one.
    const QString copy = ZtInfo.Path + QStringLiteral("data.restore.tmp");
    auto dropCopy = [&copy] { QFile::remove(copy); };
    QString reason;
    const bool copied = CopyWholeFile(source, copy, [&busy](int percent) {
        say(busy, QStringLiteral("正在读取备份文件。。。%1%").arg(percent));
    }, &reason);
    if (!copied) {
        say(busy, QString());
        dropCopy();
        ShowError(QStringLiteral("恢复数据库失败！"), reason, AppInfo.LogFile, ErrBackupRestore);
        return false;
    }
    say(busy, QStringLiteral("正在检查备份文件。。。"));
    // The check uses the scratch connection while the set's own connection still has data.mdb
    // open.
    const bool valid = CheckAccountSetDataFile(dm, copy, &reason);
    say(busy, QString());
    if (!valid) {
        dropCopy();
        ShowTiShi(QStringLiteral("所选文件不是合法的数据库文件！"));
        return false;
    }
    if (!ShowQueRen(QStringLiteral("请再次确认，您要将要使用备份数据覆盖当前登录账套！！"))) {
        dropCopy();
        return false;
    }
    // The statistics' totals are made again from the notes of the backup. A backup of an older
    // version gets them from its upgrade when it is next opened.
    const bool rebuilt = rebuildTotalsOf(dm, copy, [&busy](qint64 done, qint64 total) {
        say(busy, QStringLiteral("正在重建统计数据。。。%1%").arg(total > 0 ? done * 100 / total : 0));
    }, &reason);
    say(busy, QString());
    if (!rebuilt) {
        dropCopy();
        ShowError(QStringLiteral("恢复数据库失败！"), reason, AppInfo.LogFile, ErrBackupRestore);
        return false;
    }
    dm.CloseSqlConZt();
    // Done before the rename, while data.mdb still exists to take the mode and owner from.
    takeModeAndOwner(target, copy);
    // Errors land in ec instead of raising an exception; a failed rename removes the copy and
    // leaves data.mdb unchanged.
    std::filesystem::rename(fsPath(copy), fsPath(target), ec);
    if (ec) {
        dropCopy();
        ShowError(QStringLiteral("恢复数据库失败！"), QString::fromLocal8Bit(ec.message().c_str()), AppInfo.LogFile,
                  ErrBackupRestore);
        return false;
    }
    ShowTiShi(QStringLiteral("账套数据恢复成功！"));
    return true;
}
