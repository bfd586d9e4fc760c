#pragma once
#include "platform/PlatformLayer.h"

#include "columns/ColInfo.h"

#include <QString>
#include <QStringList>

class QTableWidget;
class TDbGridEh;

// What a column set does with the grids that show it.

// A column's alignment as Qt writes it (horizontal part only).
Qt::Alignment ToAlignment(TAlignment dqfs);

// Replaces the list grid's columns: title, field, width, alignment, shown or not, check boxes for
// logical columns, and the frozen-column count. Given the default set, the columns whose width is
// still the default one fit their content instead.
void FillDbgrdCol(const TCols_yq &cols, TDbGridEh *DbGrd, TLbzdSetProcedure defaults = nullptr);
// Takes the order the user dragged the columns into and their widths back into the set.
void SetColSortandWidthFromDbGrd(TCols_yq &cols, const TDbGridEh *aDbGrd);

// Lays out the titles of the document entry grid: "序号" (30 wide), then every column that is
// filled in, in the set's order. The titles are the grid's horizontal header; rows are all data.
void FillStrGrdCol(const TCols_yq &cols, QTableWidget *StrGrd1);
// Takes the entry grid's column widths back into the set, matching columns by title.
void SetColSortAndWidthFromStrGrd(TCols_yq &cols, const QTableWidget *aStrGrd);

// Sort marks in the titles: every "↑" and "↓" removed, then "↑" appended to each ascending sort
// column and "↓" to each descending one (by field name, exactly), the same in every list. Single
// sort marks SortField, multi sort every entry of SortFields.
void SetSortMarks(TDbGridEh *grid, const TCols_yq &cols);

// The totals row: the columns of the named fields (any case) show their sums, the first other
// visible column shows `text` centred.
void SetSumFooter(TDbGridEh *grid, const QStringList &sumFields, const QString &text = QStringLiteral("合计"));

// A list window's grid and its column file: the default set overlaid with the file, laid out in the
// grid; columns the user never sized fit their content.
void LoadDbGrdCols(TCols_yq &cols, TLbzdSetProcedure defaults, const QString &file, TDbGridEh *grid);
// The order and widths the user gave the grid's columns, written back to the column file; a file
// that cannot be written is logged under errorNumber.
void SaveDbGrdCols(TCols_yq &cols, const TDbGridEh *grid, const QString &file, qint64 errorNumber);

// "保存Excel": the export command (ExportToExcel of columns/) on the grid's rows and its visible
// columns in display order.
// `name` is the file name offered, saying what the rows are.
bool SaveDbGrdToExcel(TDbGridEh *grid, qint64 errorNumber, const QString &name = {});
