#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>

// The one clock the program reads for timestamp keys, today's date and period presets. Tests set
// it; the program leaves it on the system time.
namespace Clock {

QDateTime Now();
QDate Today();

// Replaces the clock (tests); an empty function goes back to the system time.
void SetNow(std::function<QDateTime()> now);

// A 17-digit key "yyyymmddhhnnsszzz" of the current time. A key is never repeated within the
// process: a key asked for in the same millisecond as the previous one is one higher.
QString NewKey();

} // namespace Clock

// Date and time formats written in the notation used throughout this program: y year, m month,
// d day, h hour, n minutes, s seconds, zzz milliseconds (yyyy, yy, m, mm, d, dd, h, hh, n, nn, s, ss,
// z, zzz). Text in single or double quotes is copied as it stands; any other character is literal.
QString FormatDateTime(const QString &format, const QDateTime &value);
QString FormatDate(const QString &format, const QDate &value);

// The three formats every caller needs.
QString KeyText(const QDateTime &value);        // "yyyymmddhhnnsszzz"
QString SqlDateText(const QDate &value);         // "yyyy-m-d", for SQL literals
QString DisplayDateTimeText(const QDateTime &value); // "yyyy-mm-dd hh:nn:ss"
