#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// Periods picked from a list ("本月", "前2周", "近6月" ...) instead of typed. Weeks run from Sunday
// to Saturday. Every period list of the program is answered here, so the date arithmetic exists
// once.

enum class TPeriodList {
    // 今天 昨天 前天, 本周 前n周, 本月 前n月, 今年 前n年 (also 上周, 上月, 去年 for one back): the
    // current day, week, month or year up to today, or a whole one n back.
    Presets,
    // 近n月, 今年, 近n年: whole months up to the end of the current month.
    Months,
    // 近n年: whole years up to the end of the current year.
    Years,
};

// The items a list offers, in order: Presets the fifteen of the reconciliation and statistics
// windows, Months "近3月" … "近3年", Years "近3年" … "近7年".
QStringList PeriodItems(TPeriodList list);

// The first and last day of an item seen from `today`. False (dates untouched) for a text that is
// no item of the list.
bool PeriodRange(TPeriodList list, const QString &item, const QDate &today, QDate &first, QDate &last);

QDate MonthStart(const QDate &date);
QDate MonthEnd(const QDate &date);
QDate YearStart(const QDate &date);
QDate YearEnd(const QDate &date);
