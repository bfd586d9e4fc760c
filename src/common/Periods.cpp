/*
 * Turns the items of the period lists into a first and last date seen from a given day.
 * PeriodItems gives the texts a list offers, and PeriodRange parses one of them. Presets are
 * matched against a fixed table or the "前n" pattern and then computed by Back(); the Months and
 * Years lists parse "近n" themselves. The month and year helpers at the end supply the boundaries.
 */
#include "common/Periods.h"

#include <QRegularExpression>

namespace {

enum class Unit { Day, Week, Month, Year };

// Qt counts Monday 1 to Sunday 7: the Sunday on or before the date.
QDate WeekStart(const QDate &date)
{
    // dayOfWeek() % 7 maps Sunday (7) to 0 and Monday to Saturday to 1–6, so a Wednesday (3) goes
    // back three days and a Sunday stays put.
    return date.addDays(-(date.dayOfWeek() % 7));
}

// n = 0: the current unit up to today; n > 0: the whole unit n back.
void Back(Unit unit, int n, const QDate &today, QDate &first, QDate &last)
{
    switch (unit) {
    case Unit::Day:
        first = last = today.addDays(-n);
        return;
    case Unit::Week:
        // The day 7n days back picks the week, and WeekStart then moves to its Sunday; for n = 0
        // the range ends today, otherwise on the following Saturday.
        first = WeekStart(today.addDays(-7 * n));
        last = n == 0 ? today : first.addDays(6);
        return;
    case Unit::Month:
        // Stepping back from the 1st of the month avoids addMonths clipping a day such as the
        // 31st; n = 1 gives the whole previous month.
        first = MonthStart(today).addMonths(-n);
        last = n == 0 ? today : MonthEnd(first);
        return;
    case Unit::Year:
        first = QDate(today.year() - n, 1, 1);
        last = n == 0 ? today : YearEnd(first);
        return;
    }
}

bool Preset(const QString &item, const QDate &today, QDate &first, QDate &last)
{
    static const struct
    {
        const char16_t *text;
        Unit unit;
        int n;
    } fixed[] = {{u"今天", Unit::Day, 0},   {u"昨天", Unit::Day, 1},   {u"前天", Unit::Day, 2},
                 {u"本周", Unit::Week, 0},  {u"上周", Unit::Week, 1},  {u"本月", Unit::Month, 0},
                 {u"上月", Unit::Month, 1}, {u"今年", Unit::Year, 0},  {u"去年", Unit::Year, 1}};
    for (const auto &f : fixed) {
        // The fixed names are tried first; only the "前n" forms for weeks, months and years reach
        // the pattern below, which accepts n from 1 to 99 with no leading zero.
        if (item == QString::fromUtf16(f.text)) {
            Back(f.unit, f.n, today, first, last);
            return true;
        }
    }
    static const QRegularExpression back(QStringLiteral("^前([1-9][0-9]?)(周|月|年)$"));
    const QRegularExpressionMatch m = back.match(item);
    if (!m.hasMatch())
        return false;
    const QString u = m.captured(2);
    // The capture is exactly one of the three units, so anything other than week or month is the
    // year.
    Back(u == QStringLiteral("周") ? Unit::Week : u == QStringLiteral("月") ? Unit::Month : Unit::Year,
         m.captured(1).toInt(), today, first, last);
    return true;
}

} // namespace

QStringList PeriodItems(TPeriodList list)
{
    switch (list) {
    case TPeriodList::Presets:
        return {QStringLiteral("今天"), QStringLiteral("昨天"), QStringLiteral("前天"), QStringLiteral("本月"),
                QStringLiteral("前1月"), QStringLiteral("前2月"), QStringLiteral("前3月"), QStringLiteral("本周"),
                QStringLiteral("前1周"), QStringLiteral("前2周"), QStringLiteral("前3周"), QStringLiteral("今年"),
                QStringLiteral("前1年"), QStringLiteral("前2年"), QStringLiteral("前3年")};
    case TPeriodList::Months:
        return {QStringLiteral("近3月"), QStringLiteral("近6月"), QStringLiteral("今年"), QStringLiteral("近2年"),
                QStringLiteral("近3年")};
    case TPeriodList::Years:
        return {QStringLiteral("近3年"), QStringLiteral("近4年"), QStringLiteral("近5年"), QStringLiteral("近6年"),
                QStringLiteral("近7年")};
    }
    // Reached only for a value outside the enumerators; it offers no items.
    return {};
}

bool PeriodRange(TPeriodList list, const QString &item, const QDate &today, QDate &first, QDate &last)
{
    if (list == TPeriodList::Presets)
        return Preset(item, today, first, last);

    // "近n月" / "近n年" count the current month or year as the first of the n.
    static const QRegularExpression recent(QStringLiteral("^近([1-9][0-9]?)(月|年)$"));
    const QRegularExpressionMatch m = recent.match(item);
    // months and n are read once for both lists; with no match n stays 0 and is never used.
    const bool months = m.hasMatch() && m.captured(2) == QStringLiteral("月");
    const int n = m.hasMatch() ? m.captured(1).toInt() : 0;
    if (list == TPeriodList::Months) {
        if (item == QStringLiteral("今年"))
            first = YearStart(today);
        else if (m.hasMatch())
            first = months ? MonthStart(today).addMonths(1 - n) : QDate(today.year() + 1 - n, 1, 1);
        else
            return false;
        last = MonthEnd(today);
        return true;
    }
    // Only "近n年" belongs to the Years list, so "近n月" and "今年" return false here with the dates
    // untouched.
    if (!m.hasMatch() || months)
        return false;
    first = QDate(today.year() + 1 - n, 1, 1);
    last = YearEnd(today);
    return true;
}

QDate MonthStart(const QDate &date)
{
    return QDate(date.year(), date.month(), 1);
}

QDate MonthEnd(const QDate &date)
{
    return QDate(date.year(), date.month(), date.daysInMonth());
}

QDate YearStart(const QDate &date)
{
    return QDate(date.year(), 1, 1);
}

QDate YearEnd(const QDate &date)
{
    return QDate(date.year(), 12, 31);
}
