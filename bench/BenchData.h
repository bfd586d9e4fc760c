#pragma once

// Names the benchmarks filter by, read from the filled books by position, so they hold for any
// fill of the generator (data/DemoData.h) whatever its names are.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace {

// The name in `field` of the n-th row (from 1) of `table` in key order; empty when there is none.
inline QString nthName(const QSqlDatabase &db, const char *table, const char *field, int n)
{
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("select %1 from %2 order by id rows %3 to %3")
                   .arg(QLatin1String(field), QLatin1String(table))
                   .arg(n))
        && q.next())
        return q.value(0).toString();
    return QString();
}

} // namespace
