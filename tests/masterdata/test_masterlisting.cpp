/*
 * Checks two helpers behind the column headers of a master list. SearchWhere turns a column, an
 * operator and a typed value into a where clause, or refuses the input and fills a message.
 * ListTitleClick changes the column set's sort when a header is clicked and tells the caller
 * whether to reload. Every search case runs against the same fixed moment, so the date columns,
 * whose typed value is empty, are compared with that moment.
 */
#include "columns/DefaultColInfos.h"
#include "columns/MasterListing.h"

#include <gtest/gtest.h>

namespace {

TEST(MasterLists, SearchConditionPerType)
{
    const auto col = [](const char *f, TSuJuLeiXin_yq t) {
        TColInfo_yq c;
        c.DbZdm = QString::fromLatin1(f);
        c.Sjlx = t;
        return c;
    };
    // Fixed moment handed to every case. The sjlxRq and sjlxRqsj cases take their compared value
    // from it, as date only or as date and time, not from the empty typed text.
    const QDateTime when(QDate(2010, 3, 5), QTime(8, 7, 6));
    struct Case
    {
        TColInfo_yq col;
        const char *op;
        const char *value;
        const char *where; // nullptr: refused
    };
    // Single quotes in quoted values are doubled, even inside a like pattern. Numbers are trimmed
    // and refused unless they are plain decimals within range, so exponent form, trailing text,
    // empty input and the ten-digit negative are refused. For sjlxLj the 1 or 0 comes from the
    // operator itself.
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
        const bool ok = SearchWhere(c.col, QString::fromUtf8(c.op), QString::fromUtf8(c.value), when, where,
                                          message);
        // A refused case only needs some message; the exact wording is checked once, after the
        // loop.
        if (c.where) {
            EXPECT_TRUE(ok) << c.value;
            EXPECT_EQ(where, QString::fromUtf8(c.where));
        } else {
            EXPECT_FALSE(ok) << c.value;
            EXPECT_FALSE(message.isEmpty());
        }
    }
    QString where, message;
    SearchWhere(col("DJ", sjlxXs), QStringLiteral("="), QStringLiteral("x"), when, where, message);
    EXPECT_EQ(message, "请输入正确的“数字”");
}

TEST(MasterLists, TitleClicksSortAndFlip)
{
    TCols_yq cols;
    // SangPinLbzdSetPro leaves a single-field sort, so a click on a new column selects it and
    // sorts it ascending.
    SangPinLbzdSetPro(cols); // SPMC DESC
    EXPECT_EQ(ListTitleClick(cols, QStringLiteral("DJ")), tcReload);
    EXPECT_EQ(cols.SortField + u' ' + cols.SortValue, "DJ asc");
    // The second click matches the column without regard to case and flips the direction to
    // descending.
    EXPECT_EQ(ListTitleClick(cols, QStringLiteral("dj")), tcReload);
    EXPECT_EQ(cols.SortField + u' ' + cols.SortValue, "DJ desc");

    // Under MuiltFieldSort only a column already among SortFields is flipped. A click on any other
    // column is ignored and leaves the directions untouched. The flip writes lowercase "desc" even
    // when the stored value was "ASC".
    cols.SortType = MuiltFieldSort;
    cols.SortFields = {QStringLiteral("DW")};
    cols.SortValues = {QStringLiteral("ASC")};
    EXPECT_EQ(ListTitleClick(cols, QStringLiteral("SPMC")), tcIgnore);
    EXPECT_EQ(cols.SortValues, QStringList({"ASC"}));
    EXPECT_EQ(ListTitleClick(cols, QStringLiteral("dw")), tcReload);
    EXPECT_EQ(cols.SortValues, QStringList({"desc"}));

    cols.SortType = TSortType(7); // from a hand-edited column file
    // An unknown sort type is reported, not handled as one of the known kinds.
    EXPECT_EQ(ListTitleClick(cols, QStringLiteral("DW")), tcSortTypeError);
}

} // namespace
