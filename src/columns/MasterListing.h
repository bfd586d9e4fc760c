#pragma once

#include "columns/ColInfo.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The list windows' text building: search conditions per column type and the sort
// order of title clicks (paging is columns/PagedList.h). No widgets here.

// A title click under a sort type a hand-edited column file made up is reported under this number.
constexpr qint64 ErrSortType = 201010091033;

// The operators offered for a column type, and the one preselected.
QStringList SearchOperators(TSuJuLeiXin_yq sjlx, QString *selected = nullptr);
// Dates search with the picker; every other type types its value.
inline bool SearchByDate(TSuJuLeiXin_yq sjlx) { return sjlx == sjlxRq || sjlx == sjlxRqsj; }

// The search condition " where F op value" for a column. `value` is the typed text (numbers are
// trimmed by the caller), `when` the picker's value. False with the message to show when a
// number column gets something that is no number, or the operator does not belong to the type.
bool SearchWhere(const TColInfo_yq &col, const QString &op, const QString &value, const QDateTime &when,
                       QString &where, QString &message);

// What a title click does to the sort state.
enum TTitleClick { tcReload, tcIgnore, tcSortTypeError };
// Single sorting: another column sorts ascending, the sort column flips. Multi sorting: a column in
// the list flips, any other is ignored. Field names compare without regard to case.
TTitleClick ListTitleClick(TCols_yq &cols, const QString &field);
