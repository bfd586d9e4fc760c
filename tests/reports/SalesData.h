#pragma once

#include "common/Common.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

// Delivery notes written straight into an account set for the statistics tests.
namespace sales {

struct Line
{
    QString spmc;
    QString xhgg;
    QString sl;
    QString je;
};

struct Note
{
    QString lsh;
    QDate ywrq;
    QString khmc = QStringLiteral("甲公司");
    QString jsr = QStringLiteral("张三");
    QVector<Line> lines;
    int yx = 1;
    QString sh;                  // auditor; empty for none
    QString djje, yhje, yisje, ysfy; // empty: djje is the sum of the lines, the rest 0
};

inline Note MakeNote(const QString &lsh, QDate ywrq, const QString &khmc, const QString &jsr, QVector<Line> lines)
{
    Note n;
    n.lsh = lsh;
    n.ywrq = ywrq;
    n.khmc = khmc;
    n.jsr = jsr;
    n.lines = std::move(lines);
    return n;
}

inline QString num(const QString &v, const QString &def = QStringLiteral("0"))
{
    return v.isEmpty() ? def : v;
}

// The statements that write a note and its lines; yinsje = djje - yhje.
inline QStringList NoteSql(const Note &n)
{
    QStringList sqls;
    long double total = 0;
    for (const Line &l : n.lines)
        total += l.je.toDouble();
    const QString djje = num(n.djje, QString::number(double(total), 'f', 4));
    sqls << QStringLiteral("insert into shdzb (lsh, djbh, khmc, jsr, ywrq, djje, yhje, yinsje, yisje, ysfy, yx, sh) "
                           "values (%1, %2, %3, %4, %5, %6, %7, %6 - %7, %8, %9, %10, %11)")
                .arg(QuotedStr(n.lsh), QuotedStr(QStringLiteral("No.") + n.lsh), QuotedStr(n.khmc), QuotedStr(n.jsr),
                     QuotedStr(n.ywrq.toString(Qt::ISODate)), djje, num(n.yhje), num(n.yisje), num(n.ysfy))
                .arg(n.yx)
                .arg(n.sh.isEmpty() ? QStringLiteral("null") : QuotedStr(n.sh));
    int xh = 0;
    for (const Line &l : n.lines)
        sqls << QStringLiteral("insert into shdcb (lsh, xh, spmc, xhgg, sl, je) values (%1, %2, %3, %4, %5, %6)")
                    .arg(QuotedStr(n.lsh))
                    .arg(++xh)
                    .arg(QuotedStr(l.spmc), QuotedStr(l.xhgg), l.sl, l.je);
    return sqls;
}

// The employees the notes name as handlers must exist.
inline QStringList EmployeeSql(const QStringList &names)
{
    QStringList sqls;
    int i = 0;
    for (const QString &n : names)
        sqls << QStringLiteral("insert into ygzl (id, ygxm) values ('emp%1', %2)").arg(++i).arg(QuotedStr(n));
    return sqls;
}

} // namespace sales
