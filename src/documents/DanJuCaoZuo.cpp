#include "documents/DanJuCaoZuo.h"

#include "data/SqlTransaction.h"
#include "data/SuJuMuKuai.h"
#include "data/YqClasses.h"
#include "documents/BianHao.h"
#include "common/Clock.h"
#include "common/Common.h"
#include "users/User.h"

#include <QSqlQuery>

namespace {

const QString DjbhPlaceholder = QStringLiteral("||D|J|B|H||");
const QString LshPlaceholder = QStringLiteral("||L|S|H||");

const QString BuCunZai = QStringLiteral("此单据不存在！");
const QString YiZuoFei = QStringLiteral("此单据已作废！");
const QString CaoZuoShiBai = QStringLiteral("数据库操作失败！");

struct DjZt
{
    bool CunZai = false; // exactly one row
    int yx = 0;
    int ysh = 0;
};

// Reads yx and ysh of the note inside the running transaction.
bool readDjZt(QSqlDatabase db, const QString &table, const QString &lsh, DjZt &zt, QString &ReStr)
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
            zt.yx = q.value(0).toInt();
            zt.ysh = q.value(1).toInt();
        }
    }
    zt.CunZai = rows == 1;
    return true;
}

// Reads the note's state and refuses a missing note, and a void one where `mustBeValid`.
bool readExistingDj(QSqlDatabase db, const QString &table, const QString &lsh, bool mustBeValid, DjZt &zt,
                    QString &ReStr)
{
    if (!readDjZt(db, table, lsh, zt, ReStr))
        return false;
    if (!zt.CunZai) {
        ReStr = BuCunZai;
        return false;
    }
    if (mustBeValid && zt.yx != 1) {
        ReStr = YiZuoFei;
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
        ReStr = CaoZuoShiBai;
        WriteErrLog(SqlErrorText(q.lastError()) + QStringLiteral(" sql: ") + sql, AppInfo.LogFile, ErrDjCz);
        return false;
    }
    return true;
}

// After the commit: refresh into the command and queue it. The change is in the database whatever
// happens here, so it still counts as done.
void tongBu(TDm1 &dm, TCommandInfo &Cmd, const std::optional<QStringList> &OpenSql, QString &ReStr)
{
    QString error;
    if (!dm.fCuLiCmd(Cmd, OpenSql, &error)) {
        WriteErrLog(error, AppInfo.LogFile, ErrDjTongBu);
        ReStr = QStringLiteral("数据已正常写入，但在执行数据同步时失败，并不影响正常使用！");
    }
    dm.CmdList().AddCommand(Cmd);
}

// The transaction could not be started, or not committed: nothing of the operation remains.
bool failTx(const QString &error, const QString &reason, qint64 errNo, QString &ReStr)
{
    ReStr = reason.isEmpty() ? error : reason;
    WriteErrLog(error, AppInfo.LogFile, errNo);
    return false;
}

QString updateSql(const QString &table, const QString &set, const QString &lsh)
{
    return QStringLiteral("update ") + table + QStringLiteral(" set ") + set + QStringLiteral(" where lsh = ") +
           QuotedStr(lsh);
}

} // namespace

bool dmDjbcA(TDm1 &dm, const QStringList &Sqls, const std::optional<QStringList> &OpenSql, const QString &StName,
                   TCommandInfo Cmd, QString &Lsh, QString &ReStr)
{
    QString error;
    const bool open = dm.EnsureZtOpen(&error);
    TransactionGuard tx(dm.SqlConZt());
    if (!open || !tx.isOpen())
        return failTx(open ? SqlErrorText(dm.SqlConZt().lastError()) : error, {}, ErrDjBc, ReStr);

    // The number is made inside the transaction that stores it; the one the editor showed was
    // only provisional.
    TBianHaoGuiZeInfo rule;
    if (!GetBianHaoGuiZe(dm.SqlConZt(), StName, rule)) {
        ReStr = QStringLiteral("取得编号规则失败！");
        return false;
    }
    const QString djbh = MakeNewBianHao(dm.SqlConZt(), rule, StName);
    if (djbh.isEmpty()) {
        ReStr = QStringLiteral("取得新编号失败！");
        return false;
    }
    Lsh = Clock::NewKey();

    QStringList sqls;
    sqls.reserve(Sqls.size());
    for (const QString &sql : Sqls)
        sqls.append(sql.trimmed().replace(DjbhPlaceholder, djbh).replace(LshPlaceholder, Lsh));
    if (!execSave(dm.SqlConZt(), sqls, ReStr))
        return false;
    if (!tx.commit(&error))
        return failTx(error, {}, ErrDjBc, ReStr);

    std::optional<QStringList> openSql = OpenSql;
    if (openSql)
        for (QString &sql : *openSql)
            sql.replace(LshPlaceholder, Lsh);
    tongBu(dm, Cmd, openSql, ReStr);
    return true;
}

bool dmDjBcU(TDm1 &dm, const QStringList &Sqls, const std::optional<QStringList> &OpenSql, const QString &Lsh,
                   const QString &StName, TCommandInfo Cmd, QString &ReStr)
{
    QString error;
    const bool open = dm.EnsureZtOpen(&error);
    TransactionGuard tx(dm.SqlConZt());
    if (!open || !tx.isOpen())
        return failTx(open ? SqlErrorText(dm.SqlConZt().lastError()) : error, {}, ErrDjBc, ReStr);

    DjZt zt;
    if (!readExistingDj(dm.SqlConZt(), StName, Lsh, true, zt, ReStr))
        return false;
    if (zt.ysh == 1) {
        ReStr = QStringLiteral("此单据已审核，如需修改请先反审本单！");
        return false;
    }
    QStringList sqls;
    sqls.reserve(Sqls.size());
    for (const QString &sql : Sqls)
        sqls.append(sql.trimmed());
    if (!execSave(dm.SqlConZt(), sqls, ReStr))
        return false;
    if (!tx.commit(&error))
        return failTx(error, {}, ErrDjBc, ReStr);
    tongBu(dm, Cmd, OpenSql, ReStr);
    return true;
}

bool dmDjsh(TDm1 &dm, const std::optional<QStringList> &OpenSql, bool ShenHe, TCommandInfo Cmd, const QString &TbName,
                  const QString &Lsh, QString &ReStr)
{
    QString error;
    const bool open = dm.EnsureZtOpen(&error);
    TransactionGuard tx(dm.SqlConZt());
    if (!open || !tx.isOpen())
        return failTx(open ? SqlErrorText(dm.SqlConZt().lastError()) : error, CaoZuoShiBai, ErrDjCz, ReStr);

    DjZt zt;
    if (!readExistingDj(dm.SqlConZt(), TbName, Lsh, true, zt, ReStr))
        return false;
    // Already in the wanted state: nothing to write, but the command still goes out.
    QString sql;
    if (ShenHe && zt.ysh != 1)
        sql = updateSql(TbName,
                        QStringLiteral("sh = ") + QuotedStr(User.Name) +
                            QStringLiteral(", shsj = current_timestamp, ysh = 1"),
                        Lsh);
    else if (!ShenHe && zt.ysh != 0)
        sql = updateSql(TbName, QStringLiteral("sh = null, shsj = null, ysh = 0"), Lsh);
    if (!execChange(dm.SqlConZt(), sql, ReStr))
        return false;
    if (!tx.commit(&error))
        return failTx(error, CaoZuoShiBai, ErrDjCz, ReStr);
    tongBu(dm, Cmd, OpenSql, ReStr);
    return true;
}

bool dmDjZfHf(TDm1 &dm, const std::optional<QStringList> &OpenSql, bool HuiFu, TCommandInfo Cmd,
                    const QString &TbName, const QString &Lsh, QString &ReStr)
{
    QString error;
    const bool open = dm.EnsureZtOpen(&error);
    TransactionGuard tx(dm.SqlConZt());
    if (!open || !tx.isOpen())
        return failTx(open ? SqlErrorText(dm.SqlConZt().lastError()) : error, CaoZuoShiBai, ErrDjCz, ReStr);

    DjZt zt;
    if (!readExistingDj(dm.SqlConZt(), TbName, Lsh, false, zt, ReStr))
        return false;
    QString sql;
    if (!HuiFu) {
        if (zt.ysh == 1) {
            ReStr = QStringLiteral("此单据已审核，如需作废请先反审本单！");
            return false;
        }
        if (zt.yx != 0)
            sql = updateSql(TbName, QStringLiteral("yx = 0"), Lsh);
    } else if (zt.yx != 1) {
        sql = updateSql(TbName, QStringLiteral("yx = 1"), Lsh);
    }
    if (!execChange(dm.SqlConZt(), sql, ReStr))
        return false;
    if (!tx.commit(&error))
        return failTx(error, CaoZuoShiBai, ErrDjCz, ReStr);
    tongBu(dm, Cmd, OpenSql, ReStr);
    return true;
}

bool dmDjSc(TDm1 &dm, TCommandInfo Cmd, const QString &TbName, const QString &Lsh, QString &ReStr)
{
    QString error;
    const bool open = dm.EnsureZtOpen(&error);
    TransactionGuard tx(dm.SqlConZt());
    if (!open || !tx.isOpen())
        return failTx(open ? SqlErrorText(dm.SqlConZt().lastError()) : error, CaoZuoShiBai, ErrDjCz, ReStr);

    DjZt zt;
    if (!readDjZt(dm.SqlConZt(), TbName, Lsh, zt, ReStr))
        return false;
    // A note someone else already deleted is deleted all the same: the command still goes out,
    // so lists that show it drop it.
    if (zt.CunZai) {
        if (zt.ysh == 1) {
            ReStr = QStringLiteral("此单据已审核，如需删除请先反审本单！");
            return false;
        }
        // The lines go with the header (the database cascades).
        const QString sql = QStringLiteral("delete from ") + TbName + QStringLiteral(" where lsh = ") + QuotedStr(Lsh);
        if (!execChange(dm.SqlConZt(), sql, ReStr))
            return false;
    }
    if (!tx.commit(&error))
        return failTx(error, CaoZuoShiBai, ErrDjCz, ReStr);
    tongBu(dm, Cmd, std::nullopt, ReStr);
    return true;
}
