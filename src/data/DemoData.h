#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <functional>

// Believable books for a newcomer to look at, and the same books at any size for the benchmarks:
// products under a category tree, customers, carriers and suppliers, employees in departments,
// the company's own data, and delivery notes spread evenly over a period with audits, voids,
// discounts, freight and payments in the proportions a small trading business sees.
//
// Everything is derived from the row's position, so two fills of the same volume are identical.
// Master records get keys shaped like the program's own (yyyymmddhhnnsszzz), notes get numbers of
// the shipped rule ("No." + yyyymmdd + a daily sequence) and serial numbers of their own day.
struct TDemoVolume
{
    int products = 300;
    int partners = 60; // customers and the few carriers and suppliers among them
    int employees = 12;
    int notes = 2400;
    int linesPerNote = 0; // 0: one to six lines, varying
    QDate firstDay;       // empty: two years up to lastDay
    QDate lastDay;        // empty: today
    QString operatorName = QStringLiteral("默认员工"); // who entered and audited the notes
};

// Fills an account-set database that holds no data yet. Master data go in one transaction, notes in
// chunks of their own; progress (notes done, notes in all) is called after each chunk. False with
// the database's reason when a statement failed (the chunks before it stay committed, and counted in
// the statistics totals).
bool FillDemoData(QSqlDatabase db, const TDemoVolume &volume, QString *reason,
                  const std::function<void(int done, int total)> &progress = {});
