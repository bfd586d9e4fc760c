#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// Batch settlement without widgets: its period list and the statement the note list runs.

// The period presets, in the order the dialog lists them (dates from PeriodRange, common/Periods.h).
inline const QStringList kDateRangeItems{QStringLiteral("今天"), QStringLiteral("昨天"), QStringLiteral("本月"),
                                          QStringLiteral("上月"), QStringLiteral("本周"), QStringLiteral("上周"),
                                          QStringLiteral("今年"), QStringLiteral("去年")};

// The note numbers typed for mode 1: separated by commas (also Chinese ones), semicolons, blanks or
// new lines, in any number; each number once, in the order typed.
QStringList SplitNoteNumbers(const QString &numbers);
// Mode 1: the notes whose numbers are listed (as SplitNoteNumbers reads them).
QString SettlementSqlByNumbers(const QString &table, const QString &numbers);
// The lsh of the notes each mode settles, read in its transaction before it settles them.
QString PiLiangJieZangKeysSqlByNumbers(const QString &table, const QString &numbers);
QString PiLiangJieZangKeysSqlByCustomer(const QString &table, const QString &khmc, const QDate &first, const QDate &last);
// The state of the listed notes, read before settling so the user can be told what happened.
QString SettlementStateSqlByNumbers(const QString &table, const QString &numbers);
// The notes mode 2 settles (djbh), read before settling to count them.
QString SettlementStateSqlByCustomer(const QString &table, const QString &khmc, const QDate &first,
                                         const QDate &last);

class TDataPacket;
// What a batch settlement tells at its end. settled: how many notes changed; for mode 1 `state`
// is what SettlementStateSqlByNumbers read, and every number that was not settled is named
// with its reason (not found, void, already settled).
QString SettlementResultText(int settled, const QStringList &numbers = {}, const TDataPacket *state = nullptr);
// How many notes of a state read (either mode) the settlement changes.
int SettlementCount(const TDataPacket &state);
// Mode 2: one customer's notes with a business date in [first, last].
QString SettlementSqlByCustomer(const QString &table, const QString &khmc, const QDate &first, const QDate &last);

// The checks of the dialog's confirm button, on trimmed texts. mode 0 means none chosen.
// False with the message to show.
bool CheckSettlement(int mode, const QString &numbers, const QString &khmc, const QDate &first,
                         const QDate &last, QString &message);
