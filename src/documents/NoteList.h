#pragma once

#include "documents/NameOrCategory.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// The note list's logic without widgets: the condition its filters make, the years of its date
// tree, and the statements of its two amount commands.

// Everything the list filters by. Year and month 0 mean "all dates" and "the whole year".
struct TNoteFilter
{
    bool ShenHe = false;   // audit state filter on
    bool YiShenHe = true;  // audited, else not audited
    bool ZangKuan = false; // settlement filter on
    bool YiJieQin = true;  // settled, else not settled
    bool ZuoFei = true;    // void filter on (by default: only valid notes)
    bool YiZuoFei = false; // void, else valid
    TNameOrCategory KeHu;      // customer
    TNameOrCategory JinSouRen; // handler
    int Year = 0;
    int Month = 0;
};

// The condition of the filters: empty, or " where " and the parts joined by " and ".
QString NoteFilterWhere(const TNoteFilter &f);

// The date tree's years from the latest and earliest business date (NoteYearRangeSql): both the
// current year without notes; never ending before the current year.
void NoteYearRange(const QVariant &maxVar, const QVariant &minVar, int currentYear, int &firstYear,
                     int &lastYear);
QString NoteYearRangeSql(const QString &view);

// The year nodes a note of year y adds to a tree that runs from `latest` down to `earliest`:
// before the first node (newest first, so that the years stay descending) and after the last.
struct TYearNodes
{
    QVector<int> Before; // to insert, in order, before the first year node
    QVector<int> After;  // to append, in order
};
TYearNodes NoteYearNodes(int latest, int earliest, int y);

// The amount commands: a typed amount is trimmed, must be a number the column holds, and is
// written with the amount places. False with the message otherwise.
bool NoteAmountInput(const QString &typed, int jePlaces, QString &value, QString &message);
QString NoteReceivedSql(const QString &table, const QString &lsh, const QString &value);
QString NoteDiscountSql(const QString &table, const QString &lsh, const QString &value);
