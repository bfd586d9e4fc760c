/*
 * Checks PeriodRange, which turns a named period from one of the TPeriodList lists into an
 * inclusive first and last date counted from a given day. The tests also check the item names each
 * list offers and the month and year edge helpers. Weeks run from Sunday to Saturday. In Presets
 * the current period ends on the given day, while the Months and Years lists run to the end of the
 * current month or year. A name a list does not know makes PeriodRange return false without
 * changing the first date.
 */
#include "common/Periods.h"

#include <gtest/gtest.h>

namespace {

// One expectation: the list, the item as UTF-16 text, the day counted from, and the expected
// inclusive range.
struct Case
{
    TPeriodList list;
    const char16_t *item;
    QDate today, first, last;
};

QDate d(int y, int m, int day)
{
    return QDate(y, m, day);
}

// 前N names the whole calendar month, week or year N back. 近N月 names N months ending with the
// current one, so 近6月 counted from a February starts in the previous September. 近N年 names N years
// ending with the current one.
TEST(Periods, EveryListFromItsDay)
{
    using enum TPeriodList;
    // 2011-03-15 is a Tuesday, 2011-03-13 a Sunday, 2011-01-05 a Wednesday.
    const Case cases[] = {
        {Presets, u"前1月", d(2011, 3, 15), d(2011, 2, 1), d(2011, 2, 28)},
        {Presets, u"前1月", d(2012, 3, 15), d(2012, 2, 1), d(2012, 2, 29)},
        {Presets, u"前3月", d(2011, 2, 10), d(2010, 11, 1), d(2010, 11, 30)},
        {Presets, u"本月", d(2011, 3, 15), d(2011, 3, 1), d(2011, 3, 15)},
        {Presets, u"今天", d(2011, 3, 15), d(2011, 3, 15), d(2011, 3, 15)},
        {Presets, u"昨天", d(2011, 3, 1), d(2011, 2, 28), d(2011, 2, 28)},
        {Presets, u"前天", d(2012, 3, 1), d(2012, 2, 28), d(2012, 2, 28)},
        {Presets, u"本周", d(2011, 3, 13), d(2011, 3, 13), d(2011, 3, 13)},
        {Presets, u"本周", d(2011, 3, 16), d(2011, 3, 13), d(2011, 3, 16)},
        {Presets, u"本周", d(2011, 3, 19), d(2011, 3, 13), d(2011, 3, 19)},
        {Presets, u"前1周", d(2011, 3, 13), d(2011, 3, 6), d(2011, 3, 12)},
        {Presets, u"前1周", d(2011, 1, 5), d(2010, 12, 26), d(2011, 1, 1)},
        {Presets, u"前3周", d(2011, 3, 15), d(2011, 2, 20), d(2011, 2, 26)},
        {Presets, u"今年", d(2011, 3, 15), d(2011, 1, 1), d(2011, 3, 15)},
        {Presets, u"前2年", d(2011, 3, 15), d(2009, 1, 1), d(2009, 12, 31)},
        // The batch settlement's names for one back.
        {Presets, u"上周", d(2011, 1, 5), d(2010, 12, 26), d(2011, 1, 1)},
        {Presets, u"上月", d(2011, 1, 31), d(2010, 12, 1), d(2010, 12, 31)},
        {Presets, u"去年", d(2011, 3, 15), d(2010, 1, 1), d(2010, 12, 31)},
        {Months, u"近3月", d(2011, 8, 20), d(2011, 6, 1), d(2011, 8, 31)},
        {Months, u"近6月", d(2011, 8, 20), d(2011, 3, 1), d(2011, 8, 31)},
        {Months, u"近6月", d(2011, 2, 20), d(2010, 9, 1), d(2011, 2, 28)},
        {Months, u"今年", d(2011, 8, 20), d(2011, 1, 1), d(2011, 8, 31)},
        {Months, u"近2年", d(2012, 2, 3), d(2011, 1, 1), d(2012, 2, 29)},
        {Months, u"近3年", d(2011, 8, 20), d(2009, 1, 1), d(2011, 8, 31)},
        {Years, u"近3年", d(2011, 8, 20), d(2009, 1, 1), d(2011, 12, 31)},
        {Years, u"近7年", d(2011, 8, 20), d(2005, 1, 1), d(2011, 12, 31)},
    };
    for (const Case &c : cases) {
        const QString item = QString::fromUtf16(c.item);
        QDate first, last;
        // ASSERT stops at the first unknown item, because its dates would be meaningless.
        ASSERT_TRUE(PeriodRange(c.list, item, c.today, first, last)) << item.toStdString();
        EXPECT_EQ(first, c.first) << item.toStdString() << " from " << c.today.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(last, c.last) << item.toStdString() << " from " << c.today.toString(Qt::ISODate).toStdString();
    }
}

// Every item a list offers must resolve to a first date no later than the last. Items of another
// list, a zero count and empty text must not resolve.
TEST(Periods, EveryOfferedItemIsKnownAndOthersAreNot)
{
    for (TPeriodList list : {TPeriodList::Presets, TPeriodList::Months, TPeriodList::Years}) {
        for (const QString &item : PeriodItems(list)) {
            QDate first, last;
            EXPECT_TRUE(PeriodRange(list, item, QDate(2011, 3, 15), first, last)) << item.toStdString();
            EXPECT_LE(first, last) << item.toStdString();
        }
    }
    EXPECT_EQ(PeriodItems(TPeriodList::Presets).size(), 15);
    // The first date is seeded so that the check after the loop proves failed lookups leave it as
    // it was.
    QDate first(2000, 1, 1), last(2000, 1, 2);
    for (const auto &[list, item] : {std::pair{TPeriodList::Presets, u"近3月"}, {TPeriodList::Years, u"今年"},
                                     {TPeriodList::Years, u"近3月"}, {TPeriodList::Months, u"前1月"},
                                     {TPeriodList::Presets, u"前0周"}, {TPeriodList::Presets, u""}})
        EXPECT_FALSE(PeriodRange(list, QString::fromUtf16(item), QDate(2011, 3, 15), first, last));
    EXPECT_EQ(first, QDate(2000, 1, 1));
}

TEST(Periods, MonthAndYearEdges)
{
    // MonthEnd follows leap years: February ends on the 29th or the 28th.
    EXPECT_EQ(MonthEnd(QDate(2012, 2, 17)), QDate(2012, 2, 29));
    EXPECT_EQ(MonthEnd(QDate(2011, 2, 17)), QDate(2011, 2, 28));
    EXPECT_EQ(MonthStart(QDate(2011, 5, 17)), QDate(2011, 5, 1));
    EXPECT_EQ(YearStart(QDate(2011, 5, 17)), QDate(2011, 1, 1));
    EXPECT_EQ(YearEnd(QDate(2011, 5, 17)), QDate(2011, 12, 31));
}

} // namespace
