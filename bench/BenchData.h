#pragma once

// Names the benchmarks filter by, read from the filled books by position, so they hold for any
// fill of the generator (data/DemoData.h) whatever its names are.

#include "common/Common.h"
#include "common/UiHost.h"
#include "data/Permissions.h"
#include "data/User.h"
#include "data/YqClasses.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <cstdio>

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

// The program's globals for the filled books in `dir` (DIR/data.mdb): messages to stderr, every
// question answered yes, an operator with every permission.
inline void UseBenchBooks(const QString &dir)
{
    UiHost host;
    host.error = [](const QString &t) { std::fprintf(stderr, "%s\n", qPrintable(t)); };
    host.tiShi = host.error;
    host.queRen = [](const QString &) { return true; };
    SetUiHost(host);
    SetAppInfo(dir);
    ZtInfo.Name = QStringLiteral("bench");
    ZtInfo.Path = dir + u'/';
    ZtInfo.IniFile = ZtInfo.Path + QStringLiteral("Set.Ini");
    User.Name = QStringLiteral("员工000");
    User.QuanXian = QString(PermissionLength, u'1');
}

} // namespace
