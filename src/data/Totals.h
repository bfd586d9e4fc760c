#pragma once

#include "data/SchemaVersion.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class TDm1;

// Running totals of the notes, kept by the database itself so that no write can miss them.
//
// Every change to a note or a line makes its note triggers add delta rows to the journal TJ_RZ:
// plus the new contribution, minus the old one, with every key a statistic filters or groups by
// (day, valid, audited, settled, customer, handler, product). Writers only ever insert, so two
// computers saving on the same day never wait for each other. Folding (TJ_ZL) moves the journal
// into TJ_HZ, which holds one row per dimension and key:
//   dimension 0  day                         (the date statistics, the note count)
//   dimension 1  month and customer          (the customer statistics)
//   dimension 2  month and handler           (the handler statistics)
//   dimension 3  month and product and model (the product statistic)
//   dimension 4  year and product and model  (the product statistic over whole years)
//   dimensions 14, 15, 16  ten days (1-10, 11-20, 21 to the month's end) and customer, handler,
//                          or product and model
// and, for the statistics that filter by no state, valid notes only with the audited and settled
// states added together (a name has one row per period instead of one per state combination),
// by ten days, month and year:
//   dimensions 5, 6, 7     customer
//   dimensions 8, 9, 10    handler
//   dimensions 11, 12, 13  product and model
// A period's row carries its first day in ywrq. Measures: notes (bs) with their amounts,
// lines (hs) with quantity and amount, and how many lines have a quantity (csl) and an amount
// (cje), so that a sum over nothing but empty values stays empty as the statements have it.
// A statistic reads TJ_HZ plus the journal, which are both needed until the next fold.

enum TTotalsDimension {
    tdDay = 0, tdCustomer = 1, tdHandler = 2, tdProduct = 3, tdProductYear = 4,
    tdValidCustomerTenDays = 5, tdValidCustomerMonth = 6, tdValidCustomerYear = 7,
    tdValidHandlerTenDays = 8, tdValidHandlerMonth = 9, tdValidHandlerYear = 10,
    tdValidProductTenDays = 11, tdValidProductMonth = 12, tdValidProductYear = 13,
    tdCustomerTenDays = 14, tdHandlerTenDays = 15, tdProductTenDays = 16,
};

// The statements that make the tables, triggers and procedures (an upgrade step).
QStringList TotalsSchemaSql();

// The statement that makes the fold procedure of today's dimensions in place of an older one.
QStringList TotalsFoldSql();

// Recomputes the totals from the notes in the transaction open on db: empties the journal and
// TJ_HZ and fills TJ_HZ again, one dimension after another.
bool RebuildTotals(QSqlDatabase db, const TStepProgress &progress, QString *reason);

// Folds the journal into TJ_HZ in a transaction of its own. Rows written meanwhile by others stay
// in the journal for the next fold.
bool FoldTotals(QSqlDatabase db, QString *reason = nullptr);

// The number of notes in the set (valid or not), from the totals.
QString NoteCountSql();

// 系统维护 › 重建统计数据: checks the permission, asks, and rebuilds the totals in one transaction
// with the busy notice. True when they were rebuilt.
constexpr qint64 ErrRebuildTotals = 202612131610;
bool dmRebuildTotals(TDm1 &dm, const TBusyNotice &busy = {});
