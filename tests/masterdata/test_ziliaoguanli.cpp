/*
 * Tests the paging, sorting and search helpers with the ZiLiao names. They cover page counts, the
 * status line and the positions of its numbers, the count, row and page queries, reading back-half
 * pages from the end, where clauses per column type, header clicks, and typed page numbers and
 * sizes. Each helper is called with plain values and a TCols_yq filled by SangPinLbzdSetPro, which
 * sorts by SPMC descending. No database is involved.
 */
#include "columns/DefaultColInfos.h"
#include "masterdata/ZiLiaoGuanLi.h"

#include <gtest/gtest.h>

namespace {

TEST(ZiLiaoGuanLi, PagesAndTheStatusLine)
{
    struct Case
    {
        int records, perPage, pages;
    };
    // Pages round up, so 51 records at 50 a page need 2 pages. No records give 0 pages, not 1.
    for (const Case &c : {Case{120, 50, 3}, Case{100, 50, 2}, Case{0, 50, 0}, Case{1, 50, 1}, Case{51, 50, 2}})
        EXPECT_EQ(ZiLiaoPagesCount(c.records, c.perPage), c.pages) << c.records << "/" << c.perPage;

    // In order, the figures are the record count, the page size, the page count, the current page
    // and the rows on the current page, matching the text below.
    TZiLiaoFenYe f{120, 50, 3, 1, 50};
    EXPECT_EQ(ZiLiaoFenYeText(f), "共120条. 50条/页.共3页第1页.当前页：50条");
    // Each figure is found after the one before: the second 50 is the rows on the page, not the
    // page size again.
    const QString text = ZiLiaoFenYeText(f);
    // Each pair is a start index and a length into the text. The leading character sits at 0, so
    // 120 spans indexes 1 to 3, and the page size 50 starts at 7, after "条. ".
    QStringList bold;
    for (const auto &[at, len] : ZiLiaoFenYeNumbers(f))
        bold << QString::number(at) + u':' + text.mid(at, len);
    EXPECT_EQ(bold, QStringList({"1:120", "7:50", "14:3", "17:1", "24:50"}));
}

TEST(ZiLiaoGuanLi, PageQueryCutsTheRowsOfThePage)
{
    TCols_yq cols;
    SangPinLbzdSetPro(cols);
    // The count query names its result jls. The row query lists the column set's fields in order
    // with ID last, then appends the given where text unchanged.
    const QString rowSql = ZiLiaoRowSql(cols, QStringLiteral("spzl"), QStringLiteral(" where lbbh = 'A'"));
    EXPECT_EQ(ZiLiaoCountSql(QStringLiteral("spzl"), QStringLiteral(" where lbbh = 'A'")),
              "select count(*) as jls from spzl where lbbh = 'A'");
    // With count 0 the page is read forward: page 3 at 50 a page runs from row 2*50+1 = 101 to
    // 3*50 = 150.
    const QString key = QStringLiteral("ID");
    // The key comes last so equal names keep one order from page to page.
    EXPECT_EQ(ZiLiaoPageSql(rowSql, cols, key, 3, 50, 0).Sql,
              "select SPMC,XHGG,DW,DJ,BZ,LBBH,JM,ID from spzl where lbbh = 'A' order by SPMC DESC,ID DESC rows 101 to 150");

    // Under multi-field sort the order comes pairwise from SortFields and SortValues, and the key
    // follows with a lowercase direction.
    cols.SortType = MuiltFieldSort;
    cols.SortFields = {QStringLiteral("DW"), QStringLiteral("DJ")};
    cols.SortValues = {QStringLiteral("asc"), QStringLiteral("desc")};
    EXPECT_EQ(ZiLiaoPageSql(QStringLiteral("select ID from spzl"), cols, key, 1, 20, 0).Sql,
              "select ID from spzl order by DW asc,DJ desc,ID desc rows 1 to 20");
    // A key already among the sort fields, matched without regard to case, is not appended again.
    cols.SortFields = {QStringLiteral("id"), QStringLiteral("DJ")};
    EXPECT_EQ(ZiLiaoPageOrder(cols, key), "id asc,DJ desc");
}

TEST(ZiLiaoGuanLi, PagesInTheBackHalfAreReadFromTheEnd)
{
    TCols_yq cols;
    SangPinLbzdSetPro(cols);
    const QString sql = QStringLiteral("select ID from spzl");
    struct
    {
        int page, perPage, count;
        bool reversed;
        const char *tail;
    } cases[] = {
        {1, 50, 121, false, " order by SPMC DESC,ID DESC rows 1 to 50"},
        {2, 50, 121, false, " order by SPMC DESC,ID DESC rows 51 to 100"}, // row 51 of 121: not past the middle
        {3, 50, 121, true, " order by SPMC asc,ID asc rows 1 to 21"},
        {2, 50, 100, true, " order by SPMC asc,ID asc rows 1 to 50"},
        {3, 50, 120, true, " order by SPMC asc,ID asc rows 1 to 20"},
        {2000, 50, 100000, true, " order by SPMC asc,ID asc rows 1 to 50"},
        {3, 50, 0, false, " order by SPMC DESC,ID DESC rows 101 to 150"},   // count unknown
        {4, 50, 121, false, " order by SPMC DESC,ID DESC rows 151 to 200"}, // past the end
    };
    // Only with a known count, and only when the page starts past the middle, is the page read
    // reversed. Then every direction flips and the rows are counted from the end. Page 2 of 100
    // starts at row 51, past 50, so it is read as rows 1 to 50 reversed. Page 3 of 121 takes the
    // last 121 - 100 = 21 rows. Page 4 of 121 lies past the end and stays forward.
    for (const auto &c : cases) {
        const TZiLiaoPageQuery q = ZiLiaoPageSql(sql, cols, QStringLiteral("ID"), c.page, c.perPage, c.count);
        EXPECT_EQ(q.Reversed, c.reversed) << c.page << "/" << c.count;
        EXPECT_EQ(q.Sql, sql + QString::fromLatin1(c.tail)) << c.page << "/" << c.count;
    }
}

TEST(ZiLiaoGuanLi, SearchConditionPerType)
{
    // Builds a column carrying only a field name and a sjlx value, which is enough for the cases
    // below.
    const auto col = [](const char *f, TSuJuLeiXin_yq t) {
        TColInfo_yq c;
        c.DbZdm = QString::fromLatin1(f);
        c.Sjlx = t;
        return c;
    };
    const QDateTime when(QDate(2010, 3, 5), QTime(8, 7, 6));
    struct Case
    {
        TColInfo_yq col;
        const char *op;
        const char *value;
        const char *where; // nullptr: refused
    };
    // Quotes are doubled, including inside like patterns. Numeric values are trimmed, and anything
    // but a plain in-range decimal is refused. sjlxLj takes 1 or 0 from the operator, and the date
    // types take their value from when.
    const Case cases[] = {
        {col("SPMC", sjlxWb), "等于", "O'Brien", " where  SPMC = 'O''Brien'"},
        {col("SPMC", sjlxWb), "包含", "50%'", " where  SPMC like '%50%''%'"},
        {col("SPMC", sjlxWb), "不包含", "a", " where  SPMC not like '%a%'"},
        {col("SPMC", sjlxWb), "不等于", "", " where  SPMC <> ''"},
        {col("DJ", sjlxXs), "=", " 12.5 ", " where  DJ = 12.5"},
        {col("DJ", sjlxXs), "<", "-3", " where  DJ < -3"},
        {col("DJ", sjlxXs), ">", "abc", nullptr},
        {col("DJ", sjlxXs), ">", "1e5", nullptr},
        {col("DJ", sjlxXs), ">", "1; delete from spzl", nullptr},
        {col("DJ", sjlxXs), "=", "", nullptr},
        {col("DJ", sjlxXs), "=", "-9987567899", nullptr},
        {col("DJ", sjlxXs), "like", "1", nullptr},
        {col("CSRQ", sjlxRq), ">", "", " where  CSRQ > '2010-03-05'"},
        {col("ZDRQ", sjlxRqsj), "<", "", " where  ZDRQ < '2010-03-05 08:07:06'"},
        {col("YX", sjlxLj), "=真", "", " where  YX = 1"},
        {col("YX", sjlxLj), "=假", "", " where  YX = 0"},
    };
    for (const Case &c : cases) {
        QString where, message;
        const bool ok = ZiLiaoSearchWhere(c.col, QString::fromUtf8(c.op), QString::fromUtf8(c.value), when, where,
                                          message);
        if (c.where) {
            EXPECT_TRUE(ok) << c.value;
            EXPECT_EQ(where, QString::fromUtf8(c.where));
        } else {
            EXPECT_FALSE(ok) << c.value;
            EXPECT_FALSE(message.isEmpty());
        }
    }
    // The message for a value that is not a number is checked for its exact wording.
    QString where, message;
    ZiLiaoSearchWhere(col("DJ", sjlxXs), QStringLiteral("="), QStringLiteral("x"), when, where, message);
    EXPECT_EQ(message, "请输入正确的“数字”");
}

TEST(ZiLiaoGuanLi, TitleClicksSortAndFlip)
{
    TCols_yq cols;
    SangPinLbzdSetPro(cols); // SPMC DESC
    // A click on a new column sorts it ascending, and a second click, matched without regard to
    // case, flips it to descending.
    EXPECT_EQ(ZiLiaoTitleClick(cols, QStringLiteral("DJ")), tcReload);
    EXPECT_EQ(cols.SortField + u' ' + cols.SortValue, "DJ asc");
    EXPECT_EQ(ZiLiaoTitleClick(cols, QStringLiteral("dj")), tcReload);
    EXPECT_EQ(cols.SortField + u' ' + cols.SortValue, "DJ desc");

    // Under MuiltFieldSort a column not among SortFields is ignored, while one among them flips to
    // lowercase "desc".
    cols.SortType = MuiltFieldSort;
    cols.SortFields = {QStringLiteral("DW")};
    cols.SortValues = {QStringLiteral("ASC")};
    EXPECT_EQ(ZiLiaoTitleClick(cols, QStringLiteral("SPMC")), tcIgnore);
    EXPECT_EQ(cols.SortValues, QStringList({"ASC"}));
    EXPECT_EQ(ZiLiaoTitleClick(cols, QStringLiteral("dw")), tcReload);
    EXPECT_EQ(cols.SortValues, QStringList({"desc"}));

    cols.SortType = TSortType(7); // from a hand-edited column file
    EXPECT_EQ(ZiLiaoTitleClick(cols, QStringLiteral("DW")), tcSortTypeError);
    // Even after the click is refused, the order text is read from SortFields and SortValues as
    // under multi-field sort.
    EXPECT_EQ(ZiLiaoOrderText(cols), "DW desc");
}

TEST(ZiLiaoGuanLi, TypedPageNumbersAndSizes)
{
    // Page numbers are trimmed and must be whole numbers from 1 up to the page count. Sizes must
    // be whole numbers above zero.
    int n = 0;
    EXPECT_TRUE(ZiLiaoPageNumber(QStringLiteral(" 3 "), 3, n));
    EXPECT_EQ(n, 3);
    for (const char *bad : {"0", "4", "-1", "2.5", "abc", ""})
        EXPECT_FALSE(ZiLiaoPageNumber(QString::fromLatin1(bad), 3, n)) << bad;
    EXPECT_TRUE(ZiLiaoPageSize(QStringLiteral("1000"), n));
    EXPECT_EQ(n, 1000);
    for (const char *bad : {"0", "-5", "x"})
        EXPECT_FALSE(ZiLiaoPageSize(QString::fromLatin1(bad), n)) << bad;
}

} // namespace
