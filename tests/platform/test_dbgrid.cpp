/*
 * Exercises TDbGridEh and the helpers that move column settings between a TCols_yq and a grid.
 * These cover filling columns, reading back drag order and widths, saving and loading, frozen
 * columns, the sum footer, sort marks, workbook export and the Excel command with its prompts. The
 * Grid fixture builds eight columns over a three-row data set, and FittingGrid builds three
 * columns through LoadDbGrdCols to check width fitting. A separate test covers FillStrGrdCol on a
 * QTableWidget. Both fixtures show the grid and wait for it to be exposed, so the header positions
 * and sizes used by the clicks are real.
 */
#include "columns/ColInfo.h"
#include "columns/DefaultColInfos.h"
#include "data/ClientDataSet.h"
#include "data/YqClasses.h"
#include "platform/ColsGrid.h"
#include "platform/DbGridEh.h"

#include "ColumnDefs.h"
#include "ScriptedUi.h"
#include "XlsxSheet.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHeaderView>
#include <QMap>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

using T = TFieldType_yq;

// Builds an exact decimal from a literal; the tests pass only well-formed numbers, so the parse
// result is used directly.
Decimal Dec(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

// A note list in miniature: a hidden column first, text, an amount, dates, a logical column.
class Grid : public ::testing::Test
{
protected:
    // Holds the saved column files and the exported workbooks, and is removed with the fixture.
    QTemporaryDir dir;
    TClientDataSet cds;
    TCols_yq cols;
    // Declared after cds, so it is destroyed first, while the data set it shows still exists.
    TDbGridEh grid;

    void SetUp() override
    {
        // The first column is lxsBiYin and the last is lxsYinCang, and both end up hidden in the
        // grid. DJJE is displayed with two places, so 12.345 shows as 12.35.
        cols.ColInfos = {Col("WLDWLBBH", "往来单位类别编号", sjlxWb, lxsBiYin),
                         Col("LSH", "流水号", sjlxWb),
                         Col("KHMC", "客户名称", sjlxWb),
                         Col("DJJE", "单据金额", sjlxXs, lxsXianShi, 2),
                         Col("YWRQ", "业务日期", sjlxRq),
                         Col("LRSJ", "录入时间", sjlxRqsj),
                         Col("YX", "有效", sjlxLj),
                         Col("XH", "序号", sjlxZs, lxsYinCang)};
        // Indexes follow the list above: 1 is LSH, 2 is KHMC and 3 is DJJE. KHMC keeps its default
        // alignment, which the grid shows centred.
        cols.ColInfos[1].Dqfs = taLeftJustify;
        cols.ColInfos[3].Dqfs = taRightJustify;
        // KHMC gets 150, and the other columns keep a width of 80, as the frozen-width and
        // hidden-width checks rely on.
        cols.ColInfos[2].Lk = 150;
        // The third row has an empty name and a null amount and dates, which must produce no cells
        // on export. YX holds "1"/"0" strings, and the second name contains characters that XML
        // must escape.
        cds.LoadFromPacket(TDataPacket(
            {{"WLDWLBBH", T::ftString}, {"LSH", T::ftString}, {"KHMC", T::ftString}, {"DJJE", T::ftDecimal},
             {"YWRQ", T::ftDate}, {"LRSJ", T::ftDateTime}, {"YX", T::ftString}, {"XH", T::ftInteger}},
            {{"x1", "L1", "甲公司", QVariant::fromValue(Dec("12.345")), QDate(2011, 2, 27),
              QDateTime(QDate(2011, 2, 27), QTime(9, 5, 3)), "1", 1LL},
             {"x2", "L2", "乙 & <丙>", QVariant::fromValue(Dec("0.5")), QDate(2011, 3, 1),
              QDateTime(QDate(2011, 3, 1), QTime(23, 59, 59)), "0", 2LL},
             {"x3", "L3", "", QVariant(), QVariant(), QVariant(), "1", 3LL}}));
        // Formats the set's fields from the column list, giving the 12.35 and 2011-02-27 texts
        // checked later.
        cols.FormatCds(cds);
        grid.SetDataSet(&cds);
        FillDbgrdCol(cols, &grid);
        grid.resize(640, 300);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    // Maps a field name to the grid's logical column. The drag tests convert to visual positions
    // separately through the header.
    int col(const char *field) const { return grid.ColumnOfField(QString::fromLatin1(field)); }
    QModelIndex cell(int row, const char *field) const { return grid.model()->index(row, col(field)); }
};

TEST_F(Grid, ColumnsComeFromTheSet)
{
    // All eight fields are columns, hidden ones included; hiding is a header flag, not a removal.
    ASSERT_EQ(grid.ColumnCount(), 8);
    QHeaderView *h = grid.horizontalHeader();
    EXPECT_TRUE(h->isSectionHidden(col("WLDWLBBH")));
    EXPECT_TRUE(h->isSectionHidden(col("XH")));
    EXPECT_EQ(h->sectionSize(col("KHMC")), 150);
    EXPECT_EQ(grid.model()->headerData(col("DJJE"), Qt::Horizontal).toString(), QStringLiteral("单据金额"));
    EXPECT_EQ(cell(0, "DJJE").data().toString(), QStringLiteral("12.35"));
    EXPECT_EQ(cell(0, "YWRQ").data().toString(), QStringLiteral("2011-02-27"));
    // Only the horizontal bits are compared, so any vertical alignment is ignored.
    EXPECT_EQ(cell(0, "DJJE").data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    EXPECT_EQ(cell(0, "KHMC").data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    // Logical columns are check boxes: "1" checked, "0" not.
    EXPECT_EQ(cell(0, "YX").data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(cell(1, "YX").data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // Non-logical columns return no check state at all, so no check box is drawn there.
    EXPECT_FALSE(cell(0, "KHMC").data(Qt::CheckStateRole).isValid());
    // Read-only, whole rows.
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(grid.selectionBehavior(), QAbstractItemView::SelectRows);
}

TEST_F(Grid, TitleClickIsASignalAlsoOnFrozenTitles)
{
    // With one frozen column, LSH, the first shown one, sits in the frozen view's header. The
    // second click therefore goes through a different header, yet it must report the logical index
    // in the same way.
    grid.SetFrozenCols(1);
    QSignalSpy spy(&grid, &TDbGridEh::TitleClick);
    const auto clickTitle = [](QHeaderView *h, int logical) {
        // Clicks the middle of the section in viewport coordinates; sectionViewportPosition
        // already accounts for scrolling and moved sections.
        const QPoint at(h->sectionViewportPosition(logical) + h->sectionSize(logical) / 2, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
    };
    clickTitle(grid.horizontalHeader(), col("DJJE"));
    clickTitle(grid.FrozenView()->horizontalHeader(), col("LSH"));
    ASSERT_EQ(spy.count(), 2);
    // The signal carries the logical column, not the visual position.
    EXPECT_EQ(spy[0][0].toInt(), col("DJJE"));
    EXPECT_EQ(spy[1][0].toInt(), col("LSH"));
}

TEST_F(Grid, RowFollowsTheCursorBothWays)
{
    // Selecting a row moves the data set's record, and moving the data set with First or Locate
    // moves and selects the grid's current row.
    grid.selectRow(2);
    EXPECT_EQ(cds.RecNo(), 2);
    cds.First();
    EXPECT_EQ(grid.CurrentRow(), 0);
    // The field name is given in lower case, so the lookup by name must not depend on case.
    cds.Locate(QStringLiteral("lsh"), QStringLiteral("L2"));
    EXPECT_EQ(grid.CurrentRow(), 1);
    EXPECT_TRUE(grid.selectionModel()->isRowSelected(1, {}));
    QSignalSpy activated(&grid, &TDbGridEh::RowActivated);
    // Return emits RowActivated with the current row.
    QTest::keyClick(&grid, Qt::Key_Return);
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated[0][0].toInt(), 1);
}

TEST_F(Grid, DraggedAndWidenedColumnSurvivesSaveAndLoad)
{
    // What the user's drag and resize do to the header.
    QHeaderView *h = grid.horizontalHeader();
    // Moves DJJE to visual position 0; its logical index stays 3, and only the header's visual
    // order changes.
    h->moveSection(h->visualIndex(col("DJJE")), 0);
    h->resizeSection(col("DJJE"), 120);
    // Reads the visual order and widths back into cols, reordering ColInfos so that DJJE becomes
    // entry 0.
    SetColSortandWidthFromDbGrd(cols, &grid);
    EXPECT_EQ(cols.ColInfos[0].DbZdm, QStringLiteral("DJJE"));
    EXPECT_EQ(cols.ColInfos[0].Lk, 120);
    // Hidden columns keep their widths, they do not come back as 0.
    EXPECT_EQ(cols.ColInfos[cols.IndexOfDbZdm(QStringLiteral("XH"))].Lk, 80);
    const QString file = dir.filePath(QStringLiteral("ShdGlSname_db1.db"));
    ASSERT_TRUE(cols.SaveToFile(file));

    // Starts from a list with a different order and a changed width, so the values that come out
    // can only come from the file.
    TCols_yq again;
    again.ColInfos = cols.ColInfos;
    again.SetSortFromStrLst({QStringLiteral("WLDWLBBH")}); // some other default order
    again.ColInfos[1].Lk = 80;
    again.SetFromFile(file);
    TDbGridEh other;
    other.SetDataSet(&cds);
    FillDbgrdCol(again, &other);
    // ColumnLayout lists the columns in display order with their widths.
    const QVector<TGridColWidth_yq> layout = other.ColumnLayout();
    ASSERT_EQ(layout.size(), 8);
    EXPECT_EQ(layout[0].Name, QStringLiteral("DJJE"));
    EXPECT_EQ(layout[0].Width, 120);
    // DisplayOrder()[0] is a logical index, so this checks the real header section, not only the
    // reported layout.
    EXPECT_EQ(other.horizontalHeader()->sectionSize(other.DisplayOrder()[0]), 120);
}

TEST_F(Grid, RefillShowsTheSetsOrderNotTheOldDrag)
{
    QHeaderView *h = grid.horizontalHeader();
    h->moveSection(h->visualIndex(col("YX")), 1);
    // FillDbgrdCol puts the columns back in the set's order, undoing a drag that was never read
    // back into cols.
    FillDbgrdCol(cols, &grid);
    QStringList names;
    for (const TGridColWidth_yq &c : grid.ColumnLayout())
        names << c.Name;
    EXPECT_EQ(names, (QStringList{"WLDWLBBH", "LSH", "KHMC", "DJJE", "YWRQ", "LRSJ", "YX", "XH"}));
    // Detaching the data set for a load keeps the user's order.
    h->moveSection(h->visualIndex(col("YX")), 1);
    // Detaching and reattaching the same set must not refill the columns from cols, so YX stays at
    // position 1.
    grid.SetDataSet(nullptr);
    grid.SetDataSet(&cds);
    EXPECT_EQ(grid.ColumnLayout()[1].Name, QStringLiteral("YX"));
}

TEST_F(Grid, FrozenColumnsStayWhileTheRestScrolls)
{
    // Two locked columns; the hidden WLDWLBBH is skipped, so the frozen pair is LSH and KHMC.
    cols.SetSuoDinLieSu(2);
    FillDbgrdCol(cols, &grid);
    grid.resize(400, 200);
    QTableView *frozen = grid.FrozenView();
    ASSERT_TRUE(frozen->isVisible());
    // The first two shown columns (the hidden first one does not count).
    QHeaderView *fh = frozen->horizontalHeader();
    // Collects the logical indexes the frozen header shows, in visual order, skipping hidden ones.
    QVector<int> shown;
    for (int v = 0; v < fh->count(); ++v)
        if (!fh->isSectionHidden(fh->logicalIndex(v)))
            shown << fh->logicalIndex(v);
    EXPECT_EQ(shown, (QVector<int>{col("LSH"), col("KHMC")}));
    // The frozen view is exactly as wide as its columns: LSH at the default 80 plus KHMC at 150.
    EXPECT_EQ(frozen->width(), 80 + 150);

    // Scrolling the main view fully right must leave the frozen view over the viewport's left edge
    // and unscrolled itself.
    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    ASSERT_GT(grid.horizontalScrollBar()->value(), 0);
    EXPECT_EQ(frozen->geometry().left(), grid.viewport()->geometry().left());
    EXPECT_EQ(frozen->horizontalScrollBar()->value(), 0);
    // Rows scroll together.
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    EXPECT_EQ(frozen->verticalScrollBar()->value(), grid.verticalScrollBar()->value());

    // Widening a frozen column widens the frozen part.
    grid.horizontalHeader()->resizeSection(col("LSH"), 100);
    EXPECT_EQ(frozen->width(), 100 + 150);
    // Zero frozen columns hides the frozen view rather than leaving an empty strip.
    grid.SetFrozenCols(0);
    EXPECT_FALSE(frozen->isVisible());
}

TEST_F(Grid, FooterSumsExactlyAndShowsItsText)
{
    // Field names are matched regardless of case, as "djje" shows.
    SetSumFooter(&grid, {QStringLiteral("djje"), QStringLiteral("XH")});
    // 12.345 + 0.5 = 12.845, two places: 12.85 (a binary double would give 12.84).
    EXPECT_EQ(grid.FooterText(col("DJJE")), QStringLiteral("12.85"));
    // XH is summed as an integer, 1 + 2 + 3 = 6, without decimals, even though its column is
    // hidden.
    EXPECT_EQ(grid.FooterText(col("XH")), QStringLiteral("6"));
    // The first shown column that is not summed: the hidden first column is skipped.
    EXPECT_EQ(grid.FooterText(col("LSH")), QStringLiteral("合计"));
    // Columns that are neither summed nor chosen for the label give an empty text.
    EXPECT_EQ(grid.FooterText(col("WLDWLBBH")), QString());
    EXPECT_EQ(grid.FooterText(col("KHMC")), QString());

    // The appended row, which becomes row 3, adds 1 to make 13.85, so the footer follows each
    // post.
    cds.Append();
    cds.FieldByName(QStringLiteral("DJJE")).SetAsDecimal(Dec("1"));
    cds.Post();
    EXPECT_EQ(grid.FooterText(col("DJJE")), QStringLiteral("13.85"));
    // Switching the sums off clears the footer texts.
    grid.SetSumListActive(false);
    EXPECT_EQ(grid.FooterText(col("DJJE")), QString());

    // The footer sits under the rows, and the last row can still be scrolled into view above it.
    QWidget *footer = grid.Footer();
    ASSERT_TRUE(footer->isVisible());
    // The footer starts at the first pixel below the viewport.
    EXPECT_EQ(footer->geometry().top(), grid.viewport()->geometry().bottom() + 1);
    // At 120 pixels high only a few rows fit, so scrolling to the bottom must keep row 3 above the
    // footer and not behind it.
    grid.resize(640, 120);
    QCoreApplication::processEvents();
    grid.scrollToBottom();
    EXPECT_EQ(footer->geometry().top(), grid.viewport()->geometry().bottom() + 1);
    EXPECT_LE(grid.visualRect(cell(3, "LSH")).bottom(), grid.viewport()->height());
}

TEST_F(Grid, SortMarksFollowTheSortState)
{
    // Single-field sort: SortValue is matched regardless of case, with ASC giving ↑ and desc
    // giving ↓.
    cols.SortType = SingleFieldSort;
    cols.SortField = QStringLiteral("DJJE");
    cols.SortValue = QStringLiteral("ASC");
    SetSortMarks(&grid, cols);
    EXPECT_EQ(grid.ColumnTitle(col("DJJE")), QStringLiteral("单据金额↑"));
    cols.SortValue = QStringLiteral("desc");
    SetSortMarks(&grid, cols);
    EXPECT_EQ(grid.ColumnTitle(col("DJJE")), QStringLiteral("单据金额↓"));

    // Multi-field sort pairs SortFields with SortValues, and DJJE's earlier mark must disappear.
    // Both the title and the model's header data carry the marks.
    cols.SortType = MuiltFieldSort;
    cols.SortFields = {QStringLiteral("LSH"), QStringLiteral("KHMC")};
    cols.SortValues = {QStringLiteral("desc"), QStringLiteral("asc")};
    SetSortMarks(&grid, cols);
    EXPECT_EQ(grid.ColumnTitle(col("DJJE")), QStringLiteral("单据金额"));
    EXPECT_EQ(grid.ColumnTitle(col("LSH")), QStringLiteral("流水号↓"));
    EXPECT_EQ(grid.model()->headerData(col("KHMC"), Qt::Horizontal).toString(), QStringLiteral("客户名称↑"));
}

TEST_F(Grid, ExportedWorkbookHoldsTheShownColumnsCellByCell)
{
    // The user put the customer first; the two hidden columns stay out.
    QHeaderView *h = grid.horizontalHeader();
    // The export follows the header's visual order, so KHMC becomes column A.
    h->moveSection(h->visualIndex(col("KHMC")), 0);
    cols.SortField = QStringLiteral("KHMC");
    cols.SortValue = QStringLiteral("asc");
    // The workbook titles must come out without the ↑ added here.
    SetSortMarks(&grid, cols); // titles carry a sort mark on screen
    ASSERT_EQ(grid.ColumnTitle(col("KHMC")), QStringLiteral("客户名称↑"));
    const QString file = dir.filePath(QStringLiteral("导出.xlsx"));
    QString reason;
    ASSERT_TRUE(grid.SaveToXlsx(file, &reason)) << reason.toStdString();

    // ReadSheet maps each cell reference to its type, value and number format.
    const QMap<QString, Cell> cells = ReadSheet(file);
    struct Want
    {
        const char *ref, *type, *value, *format;
    };
    // Type "s" is a shared string, and an empty type is a number. Dates are Excel serial day
    // numbers: 2011-02-27 is 40601, and 09:05:03 adds 32703/86400 ≈ 0.378506944. Amounts are
    // written unrounded, such as 12.345, with a 0.00 format, and row 4 has cells only for its
    // non-empty values.
    const Want want[] = {
        {"A1", "s", "客户名称", ""}, {"B1", "s", "流水号", ""}, {"C1", "s", "单据金额", ""},
        {"D1", "s", "业务日期", ""}, {"E1", "s", "录入时间", ""}, {"F1", "s", "有效", ""},
        {"A2", "s", "甲公司", ""}, {"B2", "s", "L1", ""}, {"C2", "", "12.345", "0.00"},
        {"D2", "", "40601", "yyyy-mm-dd"}, {"E2", "", "40601.378506944", "yyyy-mm-dd hh:mm:ss"},
        {"F2", "s", "1", ""},
        {"A3", "s", "乙 & <丙>", ""}, {"B3", "s", "L2", ""}, {"C3", "", "0.5", "0.00"}, {"D3", "", "40603", "yyyy-mm-dd"},
        {"E3", "", "40603.999988426", "yyyy-mm-dd hh:mm:ss"}, {"F3", "s", "0", ""},
        {"B4", "s", "L3", ""}, {"F4", "s", "1", ""},
    };
    for (const Want &w : want) {
        SCOPED_TRACE(w.ref);
        ASSERT_TRUE(cells.contains(QString::fromLatin1(w.ref)));
        const Cell c = cells[QString::fromLatin1(w.ref)];
        EXPECT_EQ(c.type, QString::fromLatin1(w.type));
        // Numbers are compared within 1e-8, since the written text may carry a different count of
        // digits.
        if (c.type.isEmpty())
            EXPECT_NEAR(c.value.toDouble(), QString::fromLatin1(w.value).toDouble(), 1e-8);
        else
            EXPECT_EQ(c.value, QString::fromUtf8(w.value));
        EXPECT_EQ(c.format, QString::fromLatin1(w.format));
    }
    // Nothing else: no hidden column, no cell for empty values, no seventh column.
    EXPECT_EQ(cells.size(), int(std::size(want))) << cells.keys().join(u' ').toStdString();
}

TEST_F(Grid, ExcelCommandAsksAndForcesTheExtension)
{
    // Places the log file in the temporary directory.
    AppInfo.LogFile = dir.filePath(QStringLiteral("Log.txt"));
    // ScriptedUi supplies queued answers for the file dialog and the confirmations, and records
    // what was shown; allAnswersUsed at the end checks that none is left over.
    ScriptedUi ui;
    ui.answerSaveFile(dir.filePath(QStringLiteral("单据.xls")));
    // The chosen .xls name is changed to .xlsx, and no .xls file is created.
    EXPECT_TRUE(SaveDbGrdToExcel(&grid, 201101010101));
    const QString written = dir.filePath(QStringLiteral("单据.xlsx"));
    EXPECT_TRUE(QFile::exists(written));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("单据.xls"))));

    // Replacing asks first; "no" leaves the file alone.
    QFile::resize(written, 3);
    ui.answerSaveFile(written);
    ui.answerQueRen(false);
    EXPECT_FALSE(SaveDbGrdToExcel(&grid, 201101010101));
    EXPECT_EQ(QFileInfo(written).size(), 3);
    ui.answerSaveFile(written);
    ui.answerQueRen(true);
    EXPECT_TRUE(SaveDbGrdToExcel(&grid, 201101010101));
    EXPECT_GT(QFileInfo(written).size(), 3);
    // The overwrite prompt appeared once for each of the two saves onto the existing file.
    EXPECT_EQ(ui.shown.filter(QStringLiteral("目标文件已存在，确认覆盖目标文件吗？")).size(), 2);

    // A folder that cannot take the file: an error box, and the old file is untouched.
    ui.answerSaveFile(dir.filePath(QStringLiteral("no/such/folder/x.xlsx")));
    EXPECT_FALSE(SaveDbGrdToExcel(&grid, 201101010101));
    EXPECT_EQ(ui.errors.size(), 1);

    // With no records, the command stops with a notice and asks for no file, which is why no
    // answer is queued for it.
    cds.EmptyDataSet();
    EXPECT_FALSE(SaveDbGrdToExcel(&grid, 201101010101));
    EXPECT_EQ(ui.tiShi.last(), QStringLiteral("当前没有可供操作的记录！"));
    EXPECT_TRUE(ui.allAnswersUsed());
    // Restores the globals, such as AppInfo.LogFile, for later tests.
    ResetGlobals();
}

// ---------------------------------------------------------------------------------------------
// The entry grid's titles.

TEST(StrGrid, TitlesOfTheFilledColumnsAndWidthsBack)
{
    // Clears any globals a previous test may have changed.
    ResetGlobals();
    TCols_yq cols;
    // Fills the entry columns. BZ is then turned off, so it is not among the titles.
    SonHuoDanCbzdSetPro(cols);
    cols.ColInfos[cols.IndexOfDbZdm(QStringLiteral("BZ"))].TXfs = ltxBuTian; // switched off by the user
    cols.ColInfos[cols.IndexOfDbZdm(QStringLiteral("DJ"))].Lk = 95;
    // Created with five columns; FillStrGrdCol sets its own count, here a row-number column
    // followed by six filled columns.
    QTableWidget grid(0, 5);
    FillStrGrdCol(cols, &grid);
    QStringList titles;
    for (int n = 0; n < grid.columnCount(); ++n)
        titles << grid.horizontalHeaderItem(n)->text();
    EXPECT_EQ(titles, (QStringList{"序号", "商品名称", "型号规格", "单位", "单价", "数量", "金额"}));
    // Column 0 is the row-number column at 30 wide, and column 4 is DJ with its Lk of 95.
    EXPECT_EQ(grid.columnWidth(0), 30);
    EXPECT_EQ(grid.columnWidth(4), 95);

    grid.setColumnWidth(0, 44);
    grid.setColumnWidth(1, 210);
    // Reading back gives SPMC in column 1 its 210, while the 44 on the row-number column goes to
    // no entry.
    SetColSortAndWidthFromStrGrd(cols, &grid);
    EXPECT_EQ(cols.ColInfos[cols.IndexOfDbZdm(QStringLiteral("SPMC"))].Lk, 210);
    // The row-number column is not the set's "序号" column.
    EXPECT_EQ(cols.ColInfos[cols.IndexOfDbZdm(QStringLiteral("XH"))].Lk, 80);

    // Nothing to fill: still two columns, the second without a title.
    for (TColInfo_yq &c : cols.ColInfos)
        c.TXfs = ltxBiBuTian;
    FillStrGrdCol(cols, &grid);
    ASSERT_EQ(grid.columnCount(), 2);
    EXPECT_EQ(grid.horizontalHeaderItem(1)->text(), QString());
}

} // namespace

namespace {

// A statistic in miniature: a product key with long names, an amount whose total is wider than
// any row, and a narrow remark column, all at the default widths of their set.
void FitDefaults(TCols_yq &cols)
{
    cols.ColInfos = {Col("SPMC", "商品名称", sjlxWb), Col("JE", "金额", sjlxXs, lxsXianShi, 2),
                     Col("BZ", "备注", sjlxWb)};
    // SPMC and JE default narrower than their content and BZ wider than needed, so fitting must
    // grow two columns and shrink one.
    cols.ColInfos[0].Lk = 40;
    cols.ColInfos[1].Lk = 50;
    cols.ColInfos[2].Lk = 60;
}

// Attaches the data set before any columns exist. Load then builds them through LoadDbGrdCols,
// formats the set and adds the JE sum, so widths fit the title, values and footer together.
class FittingGrid : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    TClientDataSet cds;
    TCols_yq cols;
    TDbGridEh grid;

    void SetUp() override
    {
        // The two names differ only partway through, so a cut-off column would hide the
        // difference. JE totals 1723406.55, which is wider than either row.
        cds.LoadFromPacket(TDataPacket({{"SPMC", T::ftString}, {"JE", T::ftDecimal}, {"BZ", T::ftString}},
                                       {{"得力A4复印纸 70克 500张/包", QVariant::fromValue(Dec("861703.25")), "x"},
                                        {"得力A4复印纸 80克 500张/包", QVariant::fromValue(Dec("861703.30")), ""}}));
        grid.SetDataSet(&cds);
        grid.resize(900, 300);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    // An empty file name loads only the defaults from FitDefaults, while a saved file's widths
    // replace them.
    void Load(const QString &file = {})
    {
        LoadDbGrdCols(cols, FitDefaults, file, &grid);
        cols.FormatCds(cds);
        SetSumFooter(&grid, {QStringLiteral("JE")});
        // Processes pending events so that the header sizes read next are settled.
        QCoreApplication::processEvents();
    }

    int col(const char *field) const { return grid.ColumnOfField(QString::fromLatin1(field)); }
    // Width actually shown, which may differ from the width kept in the column set.
    int shown(const char *field) const { return grid.horizontalHeader()->sectionSize(col(field)); }
    // Pixel width of a text in the grid's font, the yardstick for a value shown whole.
    int textWidth(const QString &text) const { return grid.fontMetrics().horizontalAdvance(text); }
};

TEST_F(FittingGrid, ColumnsAtTheirDefaultWidthFitTitleValuesAndFooter)
{
    Load();
    // Every value and the total are shown whole; the key tells the two products apart.
    EXPECT_GT(shown("SPMC"), textWidth(QStringLiteral("得力A4复印纸 80克 500张/包")));
    EXPECT_GT(shown("JE"), textWidth(QStringLiteral("1723406.55")));
    EXPECT_EQ(grid.FooterText(col("JE")), QStringLiteral("1723406.55"));
    // A column wider than its content gives the room back, down to its title.
    EXPECT_LT(shown("BZ"), 60);
    // Shrinking stops at the header's size hint, which covers the title.
    EXPECT_GE(shown("BZ"), grid.horizontalHeader()->sectionSizeHint(col("BZ")));
    // The column set keeps the default widths: a fitted width is not the user's.
    const QVector<TGridColWidth_yq> layout = grid.ColumnLayout();
    ASSERT_EQ(layout.size(), 3);
    EXPECT_EQ(layout[0].Width, 40);
    EXPECT_EQ(layout[1].Width, 50);

    // New rows refit; nothing grows past the limit.
    cds.Append();
    // 300 wide characters exceed any fitting width, so the column is capped at MaxFitWidth.
    cds.FieldByName(QStringLiteral("SPMC")).SetAsString(QString(300, u'长'));
    cds.Post();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown("SPMC"), TDbGridEh::MaxFitWidth);
}

TEST_F(FittingGrid, SavedAndDraggedWidthsStay)
{
    // A width the user saved is kept as it is.
    TCols_yq saved;
    FitDefaults(saved);
    // A saved width of 70 is used as it is, even though the name is wider.
    saved.ColInfos[0].Lk = 70;
    const QString file = dir.filePath(QStringLiteral("tj.db"));
    ASSERT_TRUE(saved.SaveToFile(file));
    Load(file);
    EXPECT_EQ(shown("SPMC"), 70);
    // JE was saved at its default 50 and is still fitted wider.
    EXPECT_GT(shown("JE"), 50);

    // Dragged by the user: the column stops fitting and the set takes the new width.
    grid.horizontalHeader()->resizeSection(col("JE"), 45);
    cds.Append();
    cds.FieldByName(QStringLiteral("JE")).SetAsDecimal(Dec("99999999.99"));
    cds.Post();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown("JE"), 45);
    SetColSortandWidthFromDbGrd(cols, &grid);
    EXPECT_EQ(cols.ColInfos[cols.IndexOfDbZdm(QStringLiteral("JE"))].Lk, 45);
}

TEST_F(FittingGrid, DoubleClickOnATitlesEdgeFitsThatColumn)
{
    TCols_yq saved;
    FitDefaults(saved);
    // Saved widths of 35 and 30 are kept as they are, so these columns do not fit until the
    // double-click.
    saved.ColInfos[0].Lk = 35;
    saved.ColInfos[1].Lk = 30;
    const QString file = dir.filePath(QStringLiteral("tj.db"));
    ASSERT_TRUE(saved.SaveToFile(file));
    Load(file);
    // SPMC becomes the frozen column for the second double-click.
    grid.SetFrozenCols(1);
    ASSERT_EQ(shown("JE"), 30);

    QHeaderView *h = grid.horizontalHeader();
    // One pixel inside JE's right edge, on the section's resize handle.
    const QPoint edge(h->sectionViewportPosition(col("JE")) + h->sectionSize(col("JE")) - 1, h->height() / 2);
    QTest::mouseDClick(h->viewport(), Qt::LeftButton, {}, edge);
    // The total in the footer decides, though no row is as wide.
    EXPECT_GT(shown("JE"), textWidth(QStringLiteral("1723406.55")));
    SetColSortandWidthFromDbGrd(cols, &grid);
    // The fitted width is read back into the set like a dragged one.
    EXPECT_EQ(cols.ColInfos[cols.IndexOfDbZdm(QStringLiteral("JE"))].Lk, shown("JE"));

    // The same on a frozen column's title.
    QHeaderView *fh = grid.FrozenView()->horizontalHeader();
    const QPoint frozenEdge(fh->sectionViewportPosition(col("SPMC")) + fh->sectionSize(col("SPMC")) - 1,
                            fh->height() / 2);
    // The frozen view has its own header, yet the double-click there widens SPMC in the main
    // header, which shown reads.
    QTest::mouseDClick(fh->viewport(), Qt::LeftButton, {}, frozenEdge);
    EXPECT_GT(shown("SPMC"), textWidth(QStringLiteral("得力A4复印纸 80克 500张/包")));
}

} // namespace
