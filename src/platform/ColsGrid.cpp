/*
 * Moves a column set into the grids that show it and back again. FillDbgrdCol and FillStrGrdCol
 * lay out a list grid or an entry grid from the set, and the two SetColSort functions read the
 * user's order and widths back into it. LoadDbGrdCols and SaveDbGrdCols wrap these steps with the
 * column file. SetSortMarks and SetSumFooter only retitle a grid or set its footer, so they work
 * on a grid that FillDbgrdCol has already filled.
 */
#include "platform/ColsGrid.h"

#include "columns/XlsxExport.h"
#include "data/ClientDataSet.h"
#include "data/YqClasses.h"
#include "platform/DbGridEh.h"
#include "common/UiHost.h"

#include <QDir>
#include <algorithm>
#include <QFileInfo>
#include <QHash>
#include <QHeaderView>
#include <QTableWidget>

Qt::Alignment ToAlignment(TAlignment dqfs)
{
    switch (dqfs) {
    case taRightJustify: return Qt::AlignRight;
    case taCenter: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}

namespace {

QString WithoutMarks(QString title)
{
    return title.remove(u'↑').remove(u'↓');
}

} // namespace

void FillDbgrdCol(const TCols_yq &cols, TDbGridEh *DbGrd, TLbzdSetProcedure defaults)
{
    // A column still at its default width was never sized by the user: it fits its content.
    QHash<QString, int> defaultWidths;
    // The defaults are built into a separate set only to learn each field's default width, keyed
    // by the upper-cased field name so that case does not matter.
    if (defaults) {
        TCols_yq d;
        defaults(d);
        for (const TColInfo_yq &c : std::as_const(d.ColInfos))
            defaultWidths.insert(c.DbZdm.toUpper(), c.Lk);
    }
    QVector<TColumnEh> columns;
    columns.reserve(cols.ColInfos.size());
    for (const TColInfo_yq &c : cols.ColInfos) {
        TColumnEh g;
        g.Title = c.CxXsm;
        g.FieldName = c.DbZdm;
        g.Width = c.Lk;
        g.Visible = c.XSFS == lxsXianShi || c.XSFS == lxsBiXian;
        g.Alignment = ToAlignment(c.Dqfs);
        g.CheckBox = c.Sjlx == sjlxLj;
        // With a default of 80, a stored width of 80 fits the content and a stored 120 stays 120;
        // a field absent from the defaults reads -1 and so keeps its stored width unless that is
        // -1 too.
        g.FitToContent = defaultWidths.value(c.DbZdm.toUpper(), -1) == c.Lk;
        columns.append(g);
    }
    DbGrd->SetColumns(columns);
    DbGrd->SetFrozenCols(cols.SuoDinLieSu());
}

void SetColSortandWidthFromDbGrd(TCols_yq &cols, const TDbGridEh *aDbGrd)
{
    cols.SetColSortandWidthFromDbGrd(aDbGrd->ColumnLayout());
}

void FillStrGrdCol(const TCols_yq &cols, QTableWidget *StrGrd1)
{
    const TColinfos_yq shown = StrGrdColumns(cols);
    // There are at least two columns even for an empty set, because headers 0 and 1 are always
    // written; with three shown columns the count is 4.
    StrGrd1->setColumnCount(std::max<int>(2, int(shown.size()) + 1));
    StrGrd1->setHorizontalHeaderItem(0, new QTableWidgetItem(QStringLiteral("序号")));
    StrGrd1->setHorizontalHeaderItem(1, new QTableWidgetItem(QString()));
    StrGrd1->setColumnWidth(0, 30);
    for (int i = 0; i < shown.size(); ++i) {
        StrGrd1->setHorizontalHeaderItem(i + 1, new QTableWidgetItem(shown[i].CxXsm));
        StrGrd1->setColumnWidth(i + 1, shown[i].Lk);
    }
}

void SetColSortAndWidthFromStrGrd(TCols_yq &cols, const QTableWidget *aStrGrd)
{
    // Column 0 is the row number, not a column of the set (the line set has its own "序号").
    QVector<TGridColWidth_yq> headers;
    for (int n = 1; n < aStrGrd->columnCount(); ++n) {
        const QTableWidgetItem *item = aStrGrd->horizontalHeaderItem(n);
        headers.append({item ? item->text() : QString(), aStrGrd->columnWidth(n)});
    }
    cols.SetColSortAndWidthFromStrGrd(headers);
}

void SetSortMarks(TDbGridEh *grid, const TCols_yq &cols)
{
    const auto mark = [](const QString &direction) {
        const bool ascending = direction.compare(QLatin1String("asc"), Qt::CaseInsensitive) == 0;
        return ascending ? QStringLiteral("↑") : QStringLiteral("↓");
    };
    for (int i = 0; i < grid->ColumnCount(); ++i) {
        const QString field = grid->Column(i).FieldName;
        QString title = WithoutMarks(grid->ColumnTitle(i));
        if (cols.SortType == SingleFieldSort) {
            if (field == cols.SortField)
                title += mark(cols.SortValue);
        } else if (cols.SortType == MuiltFieldSort) {
            const int at = cols.SortFields.indexOf(field);
            if (at >= 0)
                title += mark(cols.SortValues.value(at));
        }
        grid->SetColumnTitle(i, title);
    }
}

void SetSumFooter(TDbGridEh *grid, const QStringList &sumFields, const QString &text)
{
    // Summing is off while the footers are reassigned and is turned on again only after every
    // column has its footer.
    grid->SetSumListActive(false);
    grid->SetFooterRowCount(1);
    bool textPlaced = false;
    // The columns are walked in display order, so the text lands on the leftmost visible column
    // without a sum as the user sees the grid, not on the first one in the set.
    for (int i : grid->DisplayOrder()) {
        const TColumnEh c = grid->Column(i);
        if (sumFields.contains(c.FieldName, Qt::CaseInsensitive)) {
            grid->SetColumnFooter(i, fvtSum);
        } else if (!textPlaced && c.Visible) {
            grid->SetColumnFooter(i, fvtStaticText, text, Qt::AlignCenter);
            textPlaced = true;
        } else {
            grid->SetColumnFooter(i, fvtNon);
        }
    }
    grid->SetSumListActive(true);
}

void LoadDbGrdCols(TCols_yq &cols, TLbzdSetProcedure defaults, const QString &file, TDbGridEh *grid)
{
    // The defaults come first and the file is laid over them, so the set starts from the default
    // columns before the file is read.
    if (defaults)
        defaults(cols);
    cols.SetFromFile(file);
    FillDbgrdCol(cols, grid, defaults);
}

void SaveDbGrdCols(TCols_yq &cols, const TDbGridEh *grid, const QString &file, qint64 errorNumber)
{
    SetColSortandWidthFromDbGrd(cols, grid);
    QString reason;
    if (!cols.SaveToFile(file, &reason))
        WriteErrLog(file + QStringLiteral("：") + reason, AppInfo.LogFile, errorNumber);
}

bool SaveDbGrdToExcel(TDbGridEh *grid, qint64 errorNumber, const QString &name)
{
    return ExportToExcel(grid->DataSet(), grid->ShownColumns(), errorNumber, name);
}
