#include "data/WriteRoutine.h"

#include "common/Common.h"
#include "data/NoteLog.h"
#include "data/SqlTransaction.h"
#include "data/SuJuMuKuai.h"
#include "data/YqClasses.h"

#include <QSqlQuery>

const QString RefreshFailedText = QStringLiteral("数据已正常写入，但在执行数据同步时失败，并不影响正常使用！");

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
    bool refreshed = true;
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
        // The change log reads the notes before the steps and adds its rows after them; a row
        // that cannot be added fails the write.
        const bool logged = write.Operation != NoteOperation::None;
        TNoteLogWrite log(write.Operation);
        const QStringList keysBefore = write.NoteKeys;
        if (logged && !log.before(db, keysBefore, &error)) {
            CheckConnection(error);
            return fail(error);
        }
        if (write.Steps && !write.Steps(db, ReStr)) {
            CheckConnection(ReStr);
            return false;
        }
        QStringList newKeys; // a new note's key, known only after its steps
        for (const QString &key : std::as_const(write.NoteKeys))
            if (!keysBefore.contains(key))
                newKeys << key;
        if (write.SavedNote)
            log.saved(*write.SavedNote);
        if (logged && !log.write(db, newKeys, &error)) {
            CheckConnection(error);
            WriteErrLog(error, AppInfo.LogFile, write.ErrNo);
            ReStr = QStringLiteral("写入单据修改记录失败，本次操作没有执行！") + error;
            return false;
        }
        bool published = PublishCommand(db, Cmd, OpenSql, &error);
        for (const TExtraCommand &e : write.Extra)
            published = published && PublishCommand(db, e.Cmd, e.OpenSql, &error);
        if (!published) {
            CheckConnection(error);
            return fail(error);
        }
        // The lists' rows are read inside the write's own transaction, which sees what its steps
        // wrote, rather than in one of their own after the commit. A read that fails leaves the
        // write as it is: it still commits, and its command goes out as one nobody acts on.
        const auto refresh = [&](TCommandInfo &cmd, const std::optional<QStringList> &openSql) {
            QString refreshError;
            if (!fCuLiCmd(cmd, openSql, &refreshError)) {
                if (write.RefreshErrNo)
                    WriteErrLog(refreshError, AppInfo.LogFile, write.RefreshErrNo);
                refreshed = false;
            }
        };
        refresh(Cmd, OpenSql);
        for (TExtraCommand &e : write.Extra)
            refresh(e.Cmd, e.OpenSql);
        if (!tx.commit(&error)) {
            CheckConnection(error);
            return fail(error);
        }
    }
    // Committed: the change counts as done whatever the refresh did, and the user learns that the
    // lists may lag behind until they are loaded again.
    fCmdList.AddCommand(Cmd);
    for (const TExtraCommand &e : write.Extra)
        fCmdList.AddCommand(e.Cmd);
    if (!refreshed) {
        ReStr = RefreshFailedText;
        ShowTiShi(RefreshFailedText);
    }
    return true;
}
