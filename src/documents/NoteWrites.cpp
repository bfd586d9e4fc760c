#include "documents/NoteWrites.h"

#include "columns/DefaultColInfos.h"
#include "data/DeliveryNote.h"
#include "data/SqlTransaction.h"
#include "data/SuJuMuKuai.h"
#include "data/YqClasses.h"
#include "documents/Numbering.h"
#include "data/NoteLog.h"
#include "common/Clock.h"
#include "common/Common.h"
#include "data/User.h"

#include <QSqlQuery>
#include <functional>
#include <iterator>

namespace {

const QString NoteMissing = QStringLiteral("此单据不存在！");
const QString NoteVoid = QStringLiteral("此单据已作废！");
const QString WriteFailed = QStringLiteral("数据库操作失败！");

struct NoteState
{
    bool Exists = false; // exactly one row
    int yx = 0;
    int ysh = 0;
};

// Reads yx and ysh of the note inside the running transaction.
bool readNoteState(QSqlDatabase db, const QString &table, const QString &lsh, NoteState &state, QString &ReStr)
{
    const QString sql =
        QStringLiteral("select yx, ysh from ") + table + QStringLiteral(" where lsh = ") + QuotedStr(lsh);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        ReStr = QStringLiteral("在查询这张单据时失败！");
        WriteErrLog(SqlErrorText(q.lastError()) + QStringLiteral(" sql:") + sql, AppInfo.LogFile, ErrDjZtCx);
        return false;
    }
    int rows = 0;
    while (q.next()) {
        if (++rows == 1) {
            state.yx = q.value(0).toInt();
            state.ysh = q.value(1).toInt();
        }
    }
    state.Exists = rows == 1;
    return true;
}

// Reads the note's state and refuses a missing note, and a void one where `mustBeValid`.
bool readExistingNote(QSqlDatabase db, const QString &table, const QString &lsh, bool mustBeValid,
                      NoteState &state, QString &ReStr)
{
    if (!readNoteState(db, table, lsh, state, ReStr))
        return false;
    if (!state.Exists) {
        ReStr = NoteMissing;
        return false;
    }
    if (mustBeValid && state.yx != 1) {
        ReStr = NoteVoid;
        return false;
    }
    return true;
}

// Runs the statements of a save in order. On a failure the reason is the database's own
// text, which the editor searches for the violated key.
bool execSave(QSqlDatabase db, const QStringList &sqls, QString &ReStr)
{
    QSqlQuery q(db);
    for (const QString &sql : sqls) {
        if (!q.exec(sql)) {
            ReStr = SqlErrorText(q.lastError());
            WriteErrLog(ReStr + QStringLiteral(" sql: ") + sql, AppInfo.LogFile, ErrDjBc);
            return false;
        }
    }
    return true;
}

// The one statement of an audit, void, restore or delete; none when the note is already there.
bool execChange(QSqlDatabase db, const QString &sql, QString &ReStr)
{
    if (sql.isEmpty())
        return true;
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        ReStr = WriteFailed;
        WriteErrLog(SqlErrorText(q.lastError()) + QStringLiteral(" sql: ") + sql, AppInfo.LogFile, ErrDjCz);
        return false;
    }
    return true;
}

// The master tables a note's save may add to (remembered names), with their lists' columns.
struct RememberedTable
{
    const char *table;
    void (*columns)(TCols_yq &);
};
const RememberedTable rememberedTables[] = {
    {"wldwzl", WangLaiDanWeiLbzdSetPro},
    {"ygzl", YuanGonLbzdSetPro},
    {"spzl", SangPinLbzdSetPro},
};

// A key below every id the save's triggers can give a remembered record (they are made from the
// database's clock; a minute back leaves room for its steps).
const QString RememberedFromSql = QStringLiteral("select bh from sj_bh(dateadd(-1 minute to current_timestamp))");

// Before a save's statements: that key.
bool rememberedFrom(QSqlDatabase db, QString &key, QString &ReStr)
{
    QSqlQuery q(db);
    if (!q.exec(RememberedFromSql) || !q.next()) {
        ReStr = SqlErrorText(q.lastError());
        return false;
    }
    key = q.value(0).toString();
    return true;
}

// Before a new note's statements, in one read: its numbering rule (as GetBianHaoGuiZe reads it) and
// the key below remembered records (as rememberedFrom reads it).
bool newNoteStart(QSqlDatabase db, const QString &ruleKey, TBianHaoGuiZeInfo &rule, QString &from, QString &ReStr)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const QString sql = QStringLiteral("select b.stm, b.qz, b.bhw, b.gzm, (") + RememberedFromSql
                        + QStringLiteral(") from rdb$database left join bhgz b on b.stm = ") + QuotedStr(ruleKey);
    if (!q.exec(sql) || !q.next()) {
        WriteErrLog(SqlErrorText(q.lastError()) + QStringLiteral(" sql:") + sql, AppInfo.LogFile, ErrGetBianHaoGuiZe);
        ReStr = QStringLiteral("取得编号规则失败！");
        return false;
    }
    rule = q.value(0).isNull() ? DefaultNumberingRule(ruleKey)
                               : NumberingRuleFromRow(q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
    from = q.value(4).toString();
    return true;
}

// After a save's statements, in its transaction: one RecordAdded per master table it added to,
// refreshed by the new records' ids, so the open lists of partners, employees and products show
// them as they show records added there. One query asks all three tables.
bool rememberedCommands(QSqlDatabase db, const QString &from, QVector<TExtraCommand> &extra, QString &ReStr)
{
    QStringList parts;
    for (int i = 0; i < int(std::size(rememberedTables)); ++i)
        // Written by this transaction: the record's version is the transaction's own number.
        parts << QStringLiteral("select %1, id from %2 where id >= %3 and rdb$record_version = current_transaction")
                     .arg(i)
                     .arg(QLatin1String(rememberedTables[i].table), QuotedStr(from));
    const QString sql = parts.join(QStringLiteral(" union all "));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const auto failed = [&] {
        ReStr = SqlErrorText(q.lastError());
        WriteErrLog(ReStr + QStringLiteral(" sql: ") + sql, AppInfo.LogFile, ErrDjBc);
        return false;
    };
    if (!q.exec(sql))
        return failed();
    QStringList ids[std::size(rememberedTables)];
    while (q.next())
        ids[q.value(0).toInt()] << QuotedStr(q.value(1).toString());
    if (q.lastError().isValid())
        return failed();
    for (int i = 0; i < int(std::size(rememberedTables)); ++i) {
        if (ids[i].isEmpty())
            continue;
        const QString table = QLatin1String(rememberedTables[i].table);
        TCols_yq cols;
        rememberedTables[i].columns(cols);
        TExtraCommand e;
        e.Cmd.MessageID = Msg::RecordAdded;
        e.Cmd.Par1 = table;
        e.OpenSql = {cols.GetSql() + QStringLiteral(" from ") + table + QStringLiteral(" where id in (")
                     + ids[i].join(u',') + u')'};
        extra.append(e);
    }
    return true;
}

// A write of notes through the data module's one write routine. Failures to start or commit are
// logged under errNo and told as failText, or as the database's own words when failText is empty.
TWrite noteWrite(NoteOperation operation, const QString &lsh, qint64 errNo, const QString &failText)
{
    TWrite write;
    write.Operation = operation;
    if (!lsh.isEmpty())
        write.NoteKeys << lsh;
    write.ErrNo = errNo;
    write.FailText = failText;
    write.WithReason = failText.isEmpty();
    write.RefreshErrNo = ErrDjTongBu;
    return write;
}

QString updateSql(const QString &table, const QString &set, const QString &lsh)
{
    return QStringLiteral("update ") + table + QStringLiteral(" set ") + set + QStringLiteral(" where lsh = ") +
           QuotedStr(lsh);
}

// Whether a failed save of a new note collided with another computer's save at the same moment:
// on the number or the serial number the save made itself, on the key the database gives a
// customer, carrier, handler or product it remembers (made from the time of day, so two saves in
// the same millisecond make the same), on a new name both remember at once, or on the other's
// unfinished insert.
bool collidedOnOwnKeys(const QString &reason)
{
    const QString r = reason.toUpper();
    static const QLatin1String ownKeys[] = {
        QLatin1String("UQ_SHDZB_DJBH"), QLatin1String("\"PK_SHDZB\""),   QLatin1String("\"PK_WLDWZL\""),
        QLatin1String("\"PK_SPZL\""),   QLatin1String("\"PK_YGZL\""),    QLatin1String("UQ_WLDWZL_DWMC"),
        QLatin1String("UQ_SPZL_SPMC_XHGG"),
    };
    for (const QLatin1String &key : ownKeys)
        if (r.contains(key))
            return true;
    return r.contains(QLatin1String("LOCK CONFLICT"))
           || r.contains(QLatin1String("DEADLOCK")) || r.contains(QLatin1String("UPDATE CONFLICTS"));
}

} // namespace

bool SaveNewNoteIn(QSqlDatabase db, const QStringList &Sqls, std::optional<QStringList> &OpenSql,
                   const TBianHaoGuiZeInfo &rule, const QString &StName, QString &Lsh, QString &ReStr, QString *Djbh)
{
    // The number is made inside the transaction that stores it; one shown before was only
    // provisional.
    const QString djbh = MakeNewBianHao(db, rule, StName);
    if (djbh.isEmpty()) {
        ReStr = QStringLiteral("取得新编号失败！");
        return false;
    }
    Lsh = Clock::NewKey();
    if (Djbh)
        *Djbh = djbh;
    // The placeholders stand inside quoted texts, and a number made from a prefix with a quote in
    // it must not end its text early.
    const QString djbhInText = QuotedStr(djbh).mid(1).chopped(1);
    QStringList sqls;
    sqls.reserve(Sqls.size());
    for (const QString &sql : Sqls)
        sqls.append(sql.trimmed().replace(kDjbhPlaceholder, djbhInText).replace(kLshPlaceholder, Lsh));
    if (OpenSql)
        for (QString &sql : *OpenSql)
            sql.replace(kLshPlaceholder, Lsh);
    return execSave(db, sqls, ReStr);
}

namespace {

// note: the value the statements save, when they come from one (for the change log).
bool saveNew(TDm1 &dm, const QStringList &Sqls, const std::optional<QStringList> &OpenSql, const QString &StName,
             TCommandInfo Cmd, QString &Lsh, QString &ReStr, QString *Djbh, const DeliveryNote *note = nullptr)
{
    // The number and the serial number are ours, so a collision on them is never the user's
    // business: the save starts again with fresh ones, which then follow the other's.
    constexpr int attempts = 20;
    for (int attempt = 1;; ++attempt) {
        std::optional<QStringList> openSql = OpenSql;
        TWrite write = noteWrite(NoteOperation::SaveNew, {}, ErrDjBc, {});
        write.Steps = [&](QSqlDatabase db, QString &reason) {
            TBianHaoGuiZeInfo rule;
            QString from, number;
            if (!newNoteStart(db, StName, rule, from, reason) || !SaveNewNoteIn(db, Sqls, openSql, rule, StName, Lsh, reason, &number)
                || !rememberedCommands(db, from, write.Extra, reason))
                return false;
            if (Djbh)
                *Djbh = number;
            write.NoteKeys = QStringList{Lsh};
            if (note) {
                write.SavedNote = *note;
                write.SavedNote->Lsh = Lsh;
                write.SavedNote->Number = number;
            }
            return true;
        };
        TCommandInfo cmd = Cmd;
        const bool ok = dm.RunWrite(write, cmd, openSql, ReStr);
        if (ok || attempt == attempts || !collidedOnOwnKeys(ReStr))
            return ok;
    }
}

bool saveChanged(TDm1 &dm, const QStringList &Sqls, const std::optional<QStringList> &OpenSql, const QString &Lsh,
                 const QString &StName, TCommandInfo Cmd, QString &ReStr, const DeliveryNote *note = nullptr)
{
    TWrite write = noteWrite(NoteOperation::SaveChanged, Lsh, ErrDjBc, {});
    if (note)
        write.SavedNote = *note;
    write.Steps = [&](QSqlDatabase db, QString &reason) {
        NoteState state;
        if (!readExistingNote(db, StName, Lsh, true, state, reason))
            return false;
        if (state.ysh == 1) {
            reason = QStringLiteral("此单据已审核，如需修改请先反审本单！");
            return false;
        }
        QStringList sqls;
        sqls.reserve(Sqls.size());
        for (const QString &sql : Sqls)
            sqls.append(sql.trimmed());
        QString from;
        return rememberedFrom(db, from, reason) && execSave(db, sqls, reason)
               && rememberedCommands(db, from, write.Extra, reason);
    };
    return dm.RunWrite(write, Cmd, OpenSql, ReStr);
}

} // namespace

bool dmDjbcA(TDm1 &dm, const QStringList &Sqls, const std::optional<QStringList> &OpenSql, const QString &StName,
             TCommandInfo Cmd, QString &Lsh, QString &ReStr)
{
    return saveNew(dm, Sqls, OpenSql, StName, Cmd, Lsh, ReStr, nullptr);
}

bool SaveNote(TDm1 &dm, DeliveryNote &note, const std::optional<QStringList> &OpenSql, const QString &StName,
              TCommandInfo Cmd, QString &ReStr)
{
    const QStringList sqls = NoteSaveSql(note, User.Name);
    if (!note.Lsh.isEmpty())
        return saveChanged(dm, sqls, OpenSql, note.Lsh, StName, Cmd, ReStr, &note);
    QString lsh, number;
    if (!saveNew(dm, sqls, OpenSql, StName, Cmd, lsh, ReStr, &number, &note))
        return false;
    note.Lsh = lsh;
    note.Number = number;
    return true;
}

bool dmDjBcU(TDm1 &dm, const QStringList &Sqls, const std::optional<QStringList> &OpenSql, const QString &Lsh,
             const QString &StName, TCommandInfo Cmd, QString &ReStr)
{
    return saveChanged(dm, Sqls, OpenSql, Lsh, StName, Cmd, ReStr);
}

bool dmDjsh(TDm1 &dm, const std::optional<QStringList> &OpenSql, bool ShenHe, TCommandInfo Cmd, const QString &TbName,
            const QString &Lsh, QString &ReStr)
{
    TWrite write = noteWrite(ShenHe ? NoteOperation::Audit : NoteOperation::UndoAudit, Lsh, ErrDjCz, WriteFailed);
    write.Steps = [&](QSqlDatabase db, QString &ReStr) {
        NoteState state;
        if (!readExistingNote(db, TbName, Lsh, true, state, ReStr))
            return false;
        // Already in the wanted state: nothing to write, but the command still goes out.
        QString sql;
        if (ShenHe && state.ysh != 1)
            sql = updateSql(TbName,
                            QStringLiteral("sh = ") + QuotedStr(User.Name) +
                                QStringLiteral(", shsj = current_timestamp, ysh = 1"),
                            Lsh);
        else if (!ShenHe && state.ysh != 0)
            sql = updateSql(TbName, QStringLiteral("sh = null, shsj = null, ysh = 0"), Lsh);
        return execChange(db, sql, ReStr);
    };
    return dm.RunWrite(write, Cmd, OpenSql, ReStr);
}

bool dmDjZfHf(TDm1 &dm, const std::optional<QStringList> &OpenSql, bool HuiFu, TCommandInfo Cmd,
              const QString &TbName, const QString &Lsh, QString &ReStr)
{
    TWrite write = noteWrite(HuiFu ? NoteOperation::Restore : NoteOperation::Void, Lsh, ErrDjCz, WriteFailed);
    write.Steps = [&](QSqlDatabase db, QString &ReStr) {
        NoteState state;
        if (!readExistingNote(db, TbName, Lsh, false, state, ReStr))
            return false;
        QString sql;
        if (!HuiFu) {
            if (state.ysh == 1) {
                ReStr = QStringLiteral("此单据已审核，如需作废请先反审本单！");
                return false;
            }
            if (state.yx != 0)
                sql = updateSql(TbName, QStringLiteral("yx = 0"), Lsh);
        } else if (state.yx != 1) {
            sql = updateSql(TbName, QStringLiteral("yx = 1"), Lsh);
        }
        return execChange(db, sql, ReStr);
    };
    return dm.RunWrite(write, Cmd, OpenSql, ReStr);
}

bool dmDjSc(TDm1 &dm, TCommandInfo Cmd, const QString &TbName, const QString &Lsh, QString &ReStr)
{
    TWrite write = noteWrite(NoteOperation::Delete, Lsh, ErrDjCz, WriteFailed);
    write.Steps = [&](QSqlDatabase db, QString &ReStr) {
        NoteState state;
        if (!readNoteState(db, TbName, Lsh, state, ReStr))
            return false;
        // A note someone else already deleted is deleted all the same: the command still goes
        // out, so lists that show it drop it.
        if (!state.Exists)
            return true;
        if (state.ysh == 1) {
            ReStr = QStringLiteral("此单据已审核，如需删除请先反审本单！");
            return false;
        }
        // The lines go with the header (the database cascades).
        return execChange(db,
                          QStringLiteral("delete from ") + TbName + QStringLiteral(" where lsh = ") + QuotedStr(Lsh),
                          ReStr);
    };
    return dm.RunWrite(write, Cmd, std::nullopt, ReStr);
}
