/*
 * Decides from the engine's own catalogue whether index statistics are stale, and recomputes them.
 * RefreshStatisticsIfGrown takes the current note count from the totals and the count at the last
 * refresh from the selectivity of SHDZB's primary-key index. It passes both to StatisticsOutdated,
 * and only when that returns true does it run RefreshIndexStatistics over every non-system index.
 */
#include "data/IndexStatistics.h"

#include "data/SqlTransaction.h"
#include "data/Totals.h"

#include <QSqlQuery>
#include <QStringList>
#include <cmath>

qint64 NotesAtLastStatistics(QSqlDatabase db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select i.rdb$statistics from rdb$relation_constraints c "
                               "join rdb$indices i on i.rdb$index_name = c.rdb$index_name "
                               "where c.rdb$relation_name = 'SHDZB' and c.rdb$constraint_type = 'PRIMARY KEY'"))
        || !q.next())
        return 0;
    const double selectivity = q.value(0).toDouble();
    // Selectivity 0.001 gives 1000 notes. A zero or null selectivity, or a failed query, gives 0,
    // which StatisticsOutdated treats as never computed.
    return selectivity > 0 ? qint64(std::llround(1.0 / selectivity)) : 0;
}

bool StatisticsOutdated(qint64 notesNow, qint64 notesAtLast)
{
    // Compared in whole numbers to avoid fractions. After 1000 notes, 1500 is outdated (3000 >=
    // 3000) and 1499 is not. With notesAtLast 0, any count of at least kStatisticsMinNotes is
    // outdated.
    return notesNow >= kStatisticsMinNotes && 2 * notesNow >= 3 * notesAtLast;
}

bool RefreshIndexStatistics(QSqlDatabase db, QString *reason)
{
    QStringList names;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("select trim(rdb$index_name) from rdb$indices "
                                   "where coalesce(rdb$system_flag, 0) = 0"))) {
            if (reason)
                *reason = SqlErrorText(q.lastError());
            return false;
        }
        while (q.next())
            names << q.value(0).toString();
    }
    TransactionGuard tx(db);
    if (!tx.isOpen()) {
        if (reason)
            *reason = SqlErrorText(db.lastError());
        return false;
    }
    QSqlQuery q(db);
    // Stops at the first failing index and does not commit, so either all statistics are refreshed
    // or the commit is never reached.
    for (const QString &name : names) {
        // The names come from the catalogue; quoted, as some may need it.
        if (!q.exec(QStringLiteral("set statistics index \"") + QString(name).replace(u'"', QStringLiteral("\"\""))
                    + u'"')) {
            if (reason)
                *reason = SqlErrorText(q.lastError());
            return false;
        }
    }
    // The statement is released before the commit.
    q.finish();
    return tx.commit(reason);
}

bool RefreshStatisticsIfGrown(QSqlDatabase db, bool &refreshed, QString *reason)
{
    refreshed = false;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // From the totals: counting the notes themselves reads every one of them.
    if (!q.exec(NoteCountSql()) || !q.next()) {
        if (reason)
            *reason = SqlErrorText(q.lastError());
        return false;
    }
    const qint64 now = q.value(0).toLongLong();
    // Finished before the catalogue query and the refresh run on the same connection.
    q.finish();
    if (!StatisticsOutdated(now, NotesAtLastStatistics(db)))
        return true;
    if (!RefreshIndexStatistics(db, reason))
        return false;
    refreshed = true;
    return true;
}
