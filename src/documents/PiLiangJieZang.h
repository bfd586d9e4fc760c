#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// Batch settlement without widgets: its period list and the statement the note list runs.

// The period presets, in the order the dialog lists them (dates from PeriodRange, common/Periods.h).
inline const QStringList kRiQiFanWeiItems{QStringLiteral("今天"), QStringLiteral("昨天"), QStringLiteral("本月"),
                                          QStringLiteral("上月"), QStringLiteral("本周"), QStringLiteral("上周"),
                                          QStringLiteral("今年"), QStringLiteral("去年")};

// Mode 1: the notes whose numbers are listed, separated by single blanks. Every part is quoted as
// it stands, so two blanks in a row give an empty number that matches nothing.
QString PiLiangJieZangSqlByNumbers(const QString &table, const QString &numbers);
// Mode 2: one customer's notes with a business date in [first, last].
QString PiLiangJieZangSqlByCustomer(const QString &table, const QString &khmc, const QDate &first, const QDate &last);

// The checks of the dialog's confirm button, on trimmed texts. mode 0 means none chosen.
// False with the message to show.
bool CheckPiLiangJieZang(int mode, const QString &numbers, const QString &khmc, const QDate &first,
                         const QDate &last, QString &message);
