/*
 * Supplies the program's single clock and its date formatting. Now calls a replaceable function
 * held in a function-local static and uses the system time when that function is empty; Today,
 * NewKey and the three fixed-format helpers all read the time through it. NewKey remembers the
 * last key it issued, so keys only ever increase, and SetNow clears that memory. FormatDateTime
 * reads the format once from left to right and measures each run of one letter, ignoring case.
 */
#include "common/Clock.h"

namespace {

// Built on the first call, so the clock holder exists whenever Now is first used.
std::function<QDateTime()> &clockFunction()
{
    static std::function<QDateTime()> f;
    return f;
}

qint64 &lastKey()
{
    static qint64 k = 0;
    return k;
}

QString pad(int v, int width)
{
    return QString::number(v).rightJustified(width, u'0');
}

} // namespace

namespace Clock {

QDateTime Now()
{
    const auto &f = clockFunction();
    return f ? f() : QDateTime::currentDateTime();
}

QDate Today()
{
    return Now().date();
}

void SetNow(std::function<QDateTime()> now)
{
    clockFunction() = std::move(now);
    // Clearing the last key lets a newly set clock produce keys from its own time; otherwise a
    // clock set earlier would keep getting last key + 1.
    lastKey() = 0;
}

QString NewKey()
{
    // The 17-digit text fits in qint64. Two calls in one millisecond give K and K+1, and a third
    // call whose own text equals K+1 gets K+2.
    qint64 key = KeyText(Now()).toLongLong();
    if (key <= lastKey())
        key = lastKey() + 1;
    lastKey() = key;
    return QString::number(key);
}

} // namespace Clock

QString FormatDateTime(const QString &format, const QDateTime &value)
{
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    int i = 0;
    const int n = format.size();
    // Counts the characters from position i that equal c when lowered, so "yyyy" gives 4 and "mM"
    // gives 2.
    auto run = [&](QChar c) {
        int k = i;
        while (k < n && format[k].toLower() == c)
            ++k;
        return k - i;
    };
    while (i < n) {
        const QChar c = format[i].toLower();
        if (c == u'\'' || c == u'"') {
            // Quoted text is copied without its quotes. An unmatched quote copies the rest of the
            // format and ends the loop.
            const int end = format.indexOf(format[i], i + 1);
            const int stop = end < 0 ? n : end;
            out += format.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        const int len = run(c);
        switch (c.unicode()) {
        case 'y':
            // Three or more y give four digits. "y" or "yy" give the last two digits, so the year
            // 2007 prints 07.
            out += len >= 3 ? pad(d.year(), 4) : pad(d.year() % 100, 2);
            break;
        case 'm':
            out += len >= 2 ? pad(d.month(), 2) : QString::number(d.month());
            break;
        case 'd':
            out += len >= 2 ? pad(d.day(), 2) : QString::number(d.day());
            break;
        case 'h':
            out += len >= 2 ? pad(t.hour(), 2) : QString::number(t.hour());
            break;
        case 'n':
            out += len >= 2 ? pad(t.minute(), 2) : QString::number(t.minute());
            break;
        case 's':
            out += len >= 2 ? pad(t.second(), 2) : QString::number(t.second());
            break;
        case 'z':
            out += len >= 3 ? pad(t.msec(), 3) : QString::number(t.msec());
            break;
        default:
            // Any other run is copied as it stands, and continue skips the i += len below.
            out += format.mid(i, len > 0 ? len : 1);
            i += len > 0 ? len : 1;
            continue;
        }
        i += len;
    }
    return out;
}

QString FormatDate(const QString &format, const QDate &value)
{
    // A date alone is formatted at midnight, so h, n, s and z print zeros.
    return FormatDateTime(format, QDateTime(value, QTime(0, 0)));
}

QString KeyText(const QDateTime &value)
{
    return FormatDateTime(QStringLiteral("yyyymmddhhnnsszzz"), value);
}

QString SqlDateText(const QDate &value)
{
    return FormatDate(QStringLiteral("yyyy-m-d"), value);
}

QString DisplayDateTimeText(const QDateTime &value)
{
    return FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), value);
}
