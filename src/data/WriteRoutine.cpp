#include "data/WriteRoutine.h"

#include "common/Common.h"
#include "data/SqlTransaction.h"
#include "data/SuJuMuKuai.h"
#include "data/YqClasses.h"

#include <QSqlQuery>

const QString RefreshFailedText = QStringLiteral("数据已正常写入，但在执行数据同步时失败，并不影响正常使用！");

bool NoteWriteHook(QSqlDatabase db, const TWrite &write, QString &reason)
{
    Q_UNUSED(db);
    Q_UNUSED(write);
    Q_UNUSED(reason);
    return true;
}

namespace {

bool readKeys(QSqlDatabase db, const QString &sql, QStringList &keys, QString &reason)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (q.exec(sql)) {
        while (q.next())
            keys << q.value(0).toString();
        if (!q.lastError().isValid())
            return true;
    }
    reason = SqlErrorText(q.lastError());
    return false;
}

} // namespace

bool TDm1::RunWrite(TWrite &write, TCommandInfo &Cmd, const std::optional<QStringList> &OpenSql, QString &ReStr)
{
    const auto fail = [&](const QString &error) {
        ReStr = write.FailText + (write.WithReason ? error : QString());
        WriteErrLog(error, AppInfo.LogFile, write.ErrNo);
        return false;
    };
    QString error;
    // A connection closed by a backup, say, is opened again.
    const bool open = EnsureZtOpen(&error);
    {
        TransactionGuard tx(SqlConZt());
        if (!open || !tx.isOpen())
            return fail(open ? SqlErrorText(SqlConZt().lastError()) : error);
        QSqlDatabase db = SqlConZt();
        if (!write.NoteKeysSql.isEmpty() && !readKeys(db, write.NoteKeysSql, write.NoteKeys, error)) {
            CheckConnection(error);
            fail(error);
            WriteErrLog(QStringLiteral("sql:") + write.NoteKeysSql, AppInfo.LogFile, write.ErrNo);
            return false;
        }
        if (write.Steps && !write.Steps(db, ReStr)) {
            CheckConnection(ReStr);
            return false;
        }
        if (write.Operation != NoteOperation::None && !NoteWriteHook(db, write, error)) {
            CheckConnection(error);
            return fail(error);
        }
        bool published = PublishCommand(db, Cmd, OpenSql, &error);
        for (const TExtraCommand &e : write.Extra)
            published = published && PublishCommand(db, e.Cmd, e.OpenSql, &error);
        if (!published || !tx.commit(&error)) {
            CheckConnection(error);
            return fail(error);
        }
    }
    // Committed: the change counts as done whatever the refresh does. A command whose rows could
    // not be read still goes out (as one nobody acts on), and the user learns that the lists may
    // lag behind until they are loaded again.
    bool refreshed = true;
    const auto refresh = [&](TCommandInfo &cmd, const std::optional<QStringList> &openSql) {
        if (!fCuLiCmd(cmd, openSql, &error)) {
            if (write.RefreshErrNo)
                WriteErrLog(error, AppInfo.LogFile, write.RefreshErrNo);
            refreshed = false;
        }
        fCmdList.AddCommand(cmd);
    };
    refresh(Cmd, OpenSql);
    for (TExtraCommand &e : write.Extra)
        refresh(e.Cmd, e.OpenSql);
    if (!refreshed) {
        ReStr = RefreshFailedText;
        ShowTiShi(RefreshFailedText);
    }
    return true;
}
