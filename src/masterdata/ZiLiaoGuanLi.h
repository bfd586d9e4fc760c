#pragma once

#include "columns/ColInfo.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

// The master-data list windows' text building: paging, the status line, search conditions per
// column type and the sort order of title clicks. No widgets here.

// A title click under a sort type a hand-edited column file made up is reported under this number.
constexpr qint64 ErrPaiXuLeiXin = 201010091033;

// Rows per page when nothing sensible is stored.
constexpr int kMoRenMeiYeJiLuShu = 50;

// Pages of recordCount records, perPage to a page: rounded up, 0 without records.
int ZiLiaoPagesCount(int recordCount, int perPage);

// " rows first to last" of a page (pages count from 1).
QString ZiLiaoRowsClause(int currentPage, int perPage);

// The order of a column set: "SortField SortValue" for single sorting, otherwise every entry of
// SortFields with its direction, joined by ",". Empty when the set names no sort column.
QString ZiLiaoOrderText(const TCols_yq &cols);

// The row query of a source and condition, and the count query over the same.
QString ZiLiaoRowSql(const TCols_yq &cols, const QString &ZlSt, const QString &where);
QString ZiLiaoCountSql(const QString &ZlSt, const QString &where);

// The order of a page query: the set's order with the key column last, in the direction of the
// last term, so rows with equal values keep one order from page to page.
QString ZiLiaoPageOrder(const TCols_yq &cols, const QString &key);
// The same order the other way round (asc and desc swapped).
QString ZiLiaoReverseOrder(const QString &order);

// The query of one page: rowSql + " order by " + order + the page's rows. A page in the back half
// of recordCount rows is read from the end in the reverse order (Reversed), since the database
// has to step over every row before a page; its rows then come in reverse and are turned back
// by the caller. Pass recordCount 0 when it is not known.
struct TZiLiaoPageQuery
{
    QString Sql;
    bool Reversed = false;
};
TZiLiaoPageQuery ZiLiaoPageSql(const QString &rowSql, const TCols_yq &cols, const QString &key, int currentPage,
                               int perPage, int recordCount);

// The five figures of the status line, in the order they appear.
struct TZiLiaoFenYe
{
    int RecordCount = 0;
    int RecordInAPage = kMoRenMeiYeJiLuShu;
    int PagesCount = 0;
    int CurrentPage = 1;
    int RowsOnPage = 0;
};

// "共120条. 50条/页.共3页第1页.当前页：50条"
QString ZiLiaoFenYeText(const TZiLiaoFenYe &f);
// Where each of the five figures stands in that text (start, length), each searched from the end
// of the one before, so equal figures are still found in their own places.
QVector<QPair<int, int>> ZiLiaoFenYeNumbers(const TZiLiaoFenYe &f);

// The operators offered for a column type, and the one preselected.
QStringList ZiLiaoSearchOperators(TSuJuLeiXin_yq sjlx, QString *selected = nullptr);
// Dates search with the picker; every other type types its value.
inline bool ZiLiaoSearchByDate(TSuJuLeiXin_yq sjlx) { return sjlx == sjlxRq || sjlx == sjlxRqsj; }

// The search condition " where F op value" for a column. `value` is the typed text (numbers are
// trimmed by the caller), `when` the picker's value. False with the message to show when a
// number column gets something that is no number, or the operator does not belong to the type.
bool ZiLiaoSearchWhere(const TColInfo_yq &col, const QString &op, const QString &value, const QDateTime &when,
                       QString &where, QString &message);

// What a title click does to the sort state.
enum TZiLiaoTitleClick { tcReload, tcIgnore, tcSortTypeError };
// Single sorting: another column sorts ascending, the sort column flips. Multi sorting: a column in
// the list flips, any other is ignored. Field names compare without regard to case.
TZiLiaoTitleClick ZiLiaoTitleClick(TCols_yq &cols, const QString &field);

// A typed page number: an integer from 1 to pagesCount.
bool ZiLiaoPageNumber(const QString &text, int pagesCount, int &page);
// A typed page size: a positive integer.
bool ZiLiaoPageSize(const QString &text, int &size);
