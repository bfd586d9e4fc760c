/*
 * Tests the note list's pure helpers and the batch settlement routines. Most tests are tables of
 * cases compared with EXPECT_EQ against exact text: the where part built from a TNoteFilter, the
 * year range and tree nodes, typed amounts and their update statements, the date presets, and the
 * settlement checks, statements and splitting of typed numbers. BatchSettlementDb then runs the
 * settlement statements against six notes in the account set that AccountSetFixture provides, and
 * reads back every received amount to show which rows moved.
 */
#include "AccountSetFixture.h"

#include "common/Common.h"
#include "common/Periods.h"
#include "documents/NoteList.h"
#include "documents/PiLiangJieZang.h"

#include <gtest/gtest.h>

namespace {

// Clearing ZuoFei is what turns the default filter's " where  (yx  = 1)" into an empty where part,
// so each case starts from no condition at all.
TNoteFilter none()
{
    TNoteFilter f;
    f.ZuoFei = false;
    return f;
}

// Leaves byName at its default, which selects by name text. The O'Brien case below shows the quote
// doubled in the SQL.
TNameOrCategory byName(const QString &name)
{
    TNameOrCategory x;
    x.checked = true;
    x.name.text = name;
    return x;
}

// When sub is true the already quoted ids list is used with in(...). When it is false only the
// single id is compared, as the K1 and Y1 cases show.
TNameOrCategory byCategory(const QString &id, const QString &ids, bool sub)
{
    TNameOrCategory x;
    x.checked = true;
    x.byName = false;
    x.categoryId = id;
    x.categoryIds = ids;
    x.subCategories = sub;
    return x;
}

TEST(NoteListRoutines, ConditionText)
{
    // Builds each case from none() and applies only the flags it names, so a case states just what
    // it changes.
    const auto make = [](auto change) {
        TNoteFilter f = none();
        change(f);
        return f;
    };
    // Expected texts keep the doubled blanks of the generated SQL, since the comparison is exact
    // text.
    const struct
    {
        TNoteFilter filter;
        const char *where;
    } cases[] = {
        {none(), ""},
        // The default: valid notes only.
        {TNoteFilter(), " where  (yx  = 1)"},
        // Not audited, valid, March 2011.
        {make([](TNoteFilter &f) {
             f.ShenHe = true;
             f.YiShenHe = false;
             f.ZuoFei = true;
             f.Year = 2011;
             f.Month = 3;
         }),
         " where  (coalesce(sh, '')  = '') and  (yx  = 1) and (extract(year from ywrq) = 2011 and extract(month from ywrq) = 3)"},
        {make([](TNoteFilter &f) {
             // YiShenHe left at its default gives <> '', YiJieQin false gives yjq = 0, and
             // YiZuoFei gives yx = 0. Year without Month writes "extract (year" with a blank that
             // the year-and-month form lacks.
             f.ShenHe = true;
             f.ZangKuan = true;
             f.YiJieQin = false;
             f.ZuoFei = true;
             f.YiZuoFei = true;
             f.Year = 2010;
         }),
         " where  (coalesce(sh, '')  <> '') and  (yjq  = 0) and  (yx  = 0) and (extract (year from ywrq) = 2010)"},
        {make([](TNoteFilter &f) {
             // ZangKuan with YiJieQin at its default selects yjq = 1.
             f.ZangKuan = true;
             f.KeHu = byName(QStringLiteral("O'Brien"));
         }),
         " where  (yjq  = 1) and (khmc = 'O''Brien')"},
        {make([](TNoteFilter &f) {
             // A customer category with sub-categories matches wldwlbbh against the list. A
             // handler category without them matches yglbbh against the single id.
             f.KeHu = byCategory(QStringLiteral("K1"), QStringLiteral("'K1','K2'"), true);
             f.JinSouRen = byCategory(QStringLiteral("Y1"), QStringLiteral("'Y1'"), false);
         }),
         " where (wldwlbbh in('K1','K2')) and (yglbbh = 'Y1')"},
        {make([](TNoteFilter &f) {
             f.JinSouRen = byName(QStringLiteral("张三"));
             f.JinSouRen.subCategories = true; // counts only by category
         }),
         " where (jsr = '张三')"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NoteFilterWhere(c.filter), QString::fromUtf8(c.where));
}

// NoteYearRange takes the newest and oldest note dates and the current year 2011. The range
// reaches back to the oldest year and forward to whichever is later, the newest year or 2011. Null
// dates give 2011 alone. An oldest date of 1899-12-31 does not widen the range.
TEST(NoteListRoutines, DateTreeYears)
{
    const struct
    {
        QVariant max, min;
        int first, last;
    } cases[] = {
        {QVariant(), QVariant(), 2011, 2011},                         // no notes
        {QDate(2009, 5, 1), QDate(2007, 1, 9), 2007, 2011},           // old notes: up to this year
        {QDate(2012, 1, 1), QDate(2010, 1, 1), 2010, 2012},           // a note dated ahead
        {QDate(2011, 1, 1), QDate(1899, 12, 31), 2011, 2011},         // nonsense dates: one year
    };
    for (const auto &c : cases) {
        // Zeroed first so that a call which writes nothing fails the comparison.
        int first = 0, last = 0;
        NoteYearRange(c.max, c.min, 2011, first, last);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }
    // The years from 2009 to 2011 are covered already. A target of 2006 adds the years below 2009,
    // newest first; 2013 adds the years above 2011. A target of 2010, inside the range, adds
    // nothing above, and 0 adds nothing below.
    const TYearNodes older = NoteYearNodes(2011, 2009, 2006);
    EXPECT_EQ(older.After, (QVector<int>{2008, 2007, 2006}));
    EXPECT_TRUE(older.Before.isEmpty());
    const TYearNodes newer = NoteYearNodes(2011, 2009, 2013);
    EXPECT_EQ(newer.Before, (QVector<int>{2013, 2012}));
    EXPECT_TRUE(newer.After.isEmpty());
    EXPECT_TRUE(NoteYearNodes(2011, 2009, 2010).Before.isEmpty());
    EXPECT_TRUE(NoteYearNodes(2011, 2009, 0).After.isEmpty());
}

// NoteAmountInput formats to 2 decimals after trimming blanks and rounds 2.675 up to 2.68.
// Exponents, a second point, a 15-digit integer part and trailing statement text are all refused
// with the same message.
TEST(NoteListRoutines, AmountCommands)
{
    const struct
    {
        const char *typed;
        const char *value; // nullptr: refused
    } cases[] = {
        {" 12.5 ", "12.50"}, {"-3", "-3.00"}, {"2.675", "2.68"}, {"abc", nullptr}, {"", nullptr},
        {"1.2.3", nullptr},  {"1e3", nullptr}, {"100000000000000", nullptr}, {"1;delete from shdzb", nullptr},
    };
    for (const auto &c : cases) {
        QString value, message;
        const bool ok = NoteAmountInput(QString::fromUtf8(c.typed), 2, value, message);
        EXPECT_EQ(ok, c.value != nullptr) << c.typed;
        if (c.value)
            EXPECT_EQ(value, c.value);
        else
            EXPECT_EQ(message, "请输入正确的数字类型！");
    }
    // The value goes into the statement unquoted, so these take the text NoteAmountInput produced.
    // The discount statement also recomputes YINSJE from djje.
    EXPECT_EQ(NoteReceivedSql(QStringLiteral("shdzb"), QStringLiteral("L1"), QStringLiteral("5.00")),
              "update shdzb set yisje = 5.00 where lsh = 'L1'");
    EXPECT_EQ(NoteDiscountSql(QStringLiteral("shdzb"), QStringLiteral("L1"), QStringLiteral("5.00")),
              "update shdzb set yhje = 5.00, YINSJE = djje - 5.00 where lsh = 'L1'");
}

// Each preset is resolved against a given today. The cases cover leap days, the lengths of
// February, a month that crosses the year, and weeks starting on Sunday. 今年 and 本周 end on today
// rather than at the period's end.
TEST(PiLiangJieZang, DatePresets)
{
    const struct
    {
        QDate today;
        const char *item;
        QDate first, last;
    } cases[] = {
        {QDate(2012, 3, 1), "今天", QDate(2012, 3, 1), QDate(2012, 3, 1)},
        {QDate(2012, 3, 1), "昨天", QDate(2012, 2, 29), QDate(2012, 2, 29)},   // leap day
        {QDate(2012, 3, 15), "上月", QDate(2012, 2, 1), QDate(2012, 2, 29)},
        {QDate(2011, 3, 15), "上月", QDate(2011, 2, 1), QDate(2011, 2, 28)},
        {QDate(2012, 1, 10), "上月", QDate(2011, 12, 1), QDate(2011, 12, 31)}, // across the year
        {QDate(2012, 2, 29), "本月", QDate(2012, 2, 1), QDate(2012, 2, 29)},
        {QDate(2013, 6, 1), "去年", QDate(2012, 1, 1), QDate(2012, 12, 31)},   // 366 days
        {QDate(2012, 6, 1), "今年", QDate(2012, 1, 1), QDate(2012, 6, 1)},
        // Weeks start on Sunday. 2012-01-01 was a Sunday, 2011-12-31 a Saturday.
        {QDate(2012, 1, 1), "本周", QDate(2012, 1, 1), QDate(2012, 1, 1)},
        {QDate(2011, 12, 31), "本周", QDate(2011, 12, 25), QDate(2011, 12, 31)},
        {QDate(2012, 1, 3), "本周", QDate(2012, 1, 1), QDate(2012, 1, 3)},
        {QDate(2012, 1, 3), "上周", QDate(2011, 12, 25), QDate(2011, 12, 31)},
        {QDate(2013, 1, 2), "上周", QDate(2012, 12, 23), QDate(2012, 12, 29)},
    };
    for (const auto &c : cases) {
        QDate first, last;
        // ASSERT stops a case whose item is unknown before its untouched dates are compared.
        ASSERT_TRUE(PeriodRange(TPeriodList::Presets, QString::fromUtf8(c.item), c.today, first, last)) << c.item;
        EXPECT_EQ(first, c.first) << c.item << " " << c.today.toString().toStdString();
        EXPECT_EQ(last, c.last) << c.item << " " << c.today.toString().toStdString();
    }
    QDate first, last;
    // An item outside the presets returns false, while every entry of kDateRangeItems must
    // resolve.
    EXPECT_FALSE(PeriodRange(TPeriodList::Presets, QStringLiteral("明年"), QDate(2012, 1, 1), first, last));
    for (const QString &item : kDateRangeItems)
        EXPECT_TRUE(PeriodRange(TPeriodList::Presets, item, QDate(2012, 1, 1), first, last)) << item.toStdString();
    PeriodRange(TPeriodList::Presets, QStringLiteral("去年"), QDate(2013, 6, 1), first, last);
    // daysTo counts one end only, so adding 1 counts both: 2012-01-01 to 2012-12-31 is 365 + 1 =
    // 366.
    EXPECT_EQ(first.daysTo(last) + 1, 366);
}

// CheckSettlement checks by mode. Mode 1 needs numbers and ignores customer and dates, so reversed
// dates pass. Mode 2 needs a customer and first not after last, and a single day passes. Mode 0 is
// refused. An accepted case leaves the message empty.
TEST(PiLiangJieZang, ChecksAndStatements)
{
    const QDate a(2011, 3, 1), b(2011, 3, 31);
    const struct
    {
        int mode;
        const char *numbers, *khmc;
        QDate first, last;
        const char *message;
    } cases[] = {
        {1, "", "甲", a, b, "单据编号不能为空！"},
        {2, "1", "", a, b, "客户名称不能为空！"},
        {2, "", "甲", b, a, "止日应该大于等于起日！"},
        {0, "1", "甲", a, b, "请选择一个批量结账方式！"},
        {1, "1", "", b, a, ""},
        {2, "", "甲", a, a, ""},
    };
    for (const auto &c : cases) {
        QString message;
        EXPECT_EQ(CheckSettlement(c.mode, QString::fromUtf8(c.numbers), QString::fromUtf8(c.khmc), c.first, c.last,
                                      message),
                  *c.message == 0);
        EXPECT_EQ(message, QString::fromUtf8(c.message));
    }
    // Two blanks between numbers still split into A1 and B'2, with the quote doubled. Only rows
    // with yx = 1 and received below receivable get received set to receivable.
    EXPECT_EQ(SettlementSqlByNumbers(QStringLiteral("shdzb"), QStringLiteral("A1  B'2")),
              "update shdzb set yisje = yinsje where djbh in('A1','B''2') and yx = 1 and yisje < yinsje");
    // Every usual separator, repeated or mixed, and a number typed twice.
    const struct
    {
        const char *typed;
        QStringList numbers;
    } splits[] = {
        {"No.001,,No.002,No.006", {"No.001", "No.002", "No.006"}},
        {"A，B；C;D、E", {"A", "B", "C", "D", "E"}},
        {" A\n B\r\n\tC\u3000D A ", {"A", "B", "C", "D"}},
        {" , ;", {}},
    };
    // Empty pieces are dropped, a repeated number is kept once at its first place, and separators
    // alone give an empty list.
    for (const auto &c : splits)
        EXPECT_EQ(SplitNoteNumbers(QString::fromUtf8(c.typed)), c.numbers) << c.typed;
    // Dates are written without zero padding, and both ends are inclusive through >= and <=.
    EXPECT_EQ(SettlementSqlByCustomer(QStringLiteral("shdzb"), QStringLiteral("甲"), QDate(2011, 3, 1),
                                          QDate(2011, 12, 31)),
              "update shdzb set yisje = yinsje where khmc = '甲' and ywrq >= '2011-3-1' and ywrq <= '2011-12-31' "
              "and yx = 1 and yisje < yinsje");
}

// The statements against real notes.
class BatchSettlementDb : public AccountSetFixture
{
protected:
    // Returns on a fatal failure in the fixture's SetUp, so the inserts are not tried after it.
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        if (HasFatalFailure())
            return;
        exec({QStringLiteral("insert into ygzl (id, ygxm) values ('e1', '张三')"),
              QStringLiteral("insert into wldwzl (id, dwmc) values ('w1', '甲')"),
              QStringLiteral("insert into wldwzl (id, dwmc) values ('w2', '乙')")});
        // number, customer, date, receivable, received, valid
        note("N1", "甲", "2011-3-1", 100, 0, 1);
        // Dated on the period's last day and partly received, so the by-period test shows that the
        // end date is inclusive.
        note("N2", "甲", "2011-3-31", 100, 40, 1);
        note("N3", "甲", "2011-4-1", 100, 0, 1);   // after the period
        note("N4", "甲", "2011-3-10", 100, 0, 0);  // void
        note("N5", "甲", "2011-3-12", 100, 150, 1); // overpaid
        note("N6", "乙", "2011-3-12", 100, 0, 1);  // another customer
    }
    // The number fills both lsh and djbh, and the receivable fills both djje and yinsje through
    // the repeated %4. The handler is always the employee inserted above.
    void note(const char *djbh, const char *khmc, const char *ywrq, int yinsje, int yisje, int yx)
    {
        exec({QStringLiteral("insert into shdzb (lsh, djbh, khmc, jsr, ywrq, djje, yinsje, yisje, yx) values "
                             "('%1', '%1', '%2', '张三', '%3', %4, %4, %5, %6)")
                  .arg(QLatin1String(djbh), QString::fromUtf8(khmc), QLatin1String(ywrq))
                  .arg(yinsje)
                  .arg(yisje)
                  .arg(yx)});
    }
    // Returns "djbh=yisje" pairs ordered by djbh and joined by blanks, so one comparison covers
    // every row.
    QString received()
    {
        const TDataPacket p = query(QStringLiteral("select djbh, yisje from shdzb order by djbh"));
        QStringList out;
        for (int r = 0; r < p.RecordCount(); ++r)
            out << p.Value(r, QStringLiteral("djbh")).toString() + u'=' + p.Value(r, QStringLiteral("yisje")).toString();
        return out.join(u' ');
    }
};

TEST_F(BatchSettlementDb, ByNumbers)
{
    // Two blanks between numbers and a void one: the valid notes are settled, nothing else moves.
    exec({SettlementSqlByNumbers(QStringLiteral("shdzb"), QStringLiteral("N1  N4 N5 N9"))});
    // N4 is void and N5 already has received above receivable, so only N1 reaches 100. N9 matches
    // no row and changes nothing.
    EXPECT_EQ(received(), "N1=100 N2=40 N3=0 N4=0 N5=150 N6=0");
}

TEST_F(BatchSettlementDb, ByNumbersTellsWhatHappenedToEachNumber)
{
    const QString typed = QStringLiteral("N1,,N4，N5;N9\nN2");
    // The state is read before the update, when N1 and N2 are the two that can be settled.
    const TDataPacket state = query(SettlementStateSqlByNumbers(QStringLiteral("shdzb"), typed));
    EXPECT_EQ(SettlementCount(state), 2);
    exec({SettlementSqlByNumbers(QStringLiteral("shdzb"), typed)});
    EXPECT_EQ(received(), "N1=100 N2=100 N3=0 N4=0 N5=150 N6=0");
    // Numbers not settled are listed in typed order with their reason. N5, overpaid, counts as
    // 已结清.
    EXPECT_EQ(SettlementResultText(2, SplitNoteNumbers(typed), &state),
              "批量结账成功！共结清2张单据。\n以下单据未结账：\nN4（已作废）\nN5（已结清）\nN9（不存在）");

    // Nothing to settle: no success is told.
    const TDataPacket again = query(SettlementStateSqlByNumbers(QStringLiteral("shdzb"), typed));
    EXPECT_EQ(SettlementCount(again), 0);
    EXPECT_EQ(SettlementResultText(0, SplitNoteNumbers(QStringLiteral("N1 N9")), &again),
              "没有单据被结账。\n以下单据未结账：\nN1（已结清）\nN9（不存在）");
    // Customer 乙 has N6 unsettled in March, so the state by customer counts one.
    const TDataPacket customer = query(SettlementStateSqlByCustomer(QStringLiteral("shdzb"), QStringLiteral("乙"),
                                                                        QDate(2011, 3, 1), QDate(2011, 3, 31)));
    EXPECT_EQ(SettlementCount(customer), 1);
    // Without a state packet the text reports only that no unsettled note matched.
    EXPECT_EQ(SettlementResultText(0), "没有单据被结账。没有符合条件的未结清单据。");
}

TEST_F(BatchSettlementDb, ByCustomerAndPeriod)
{
    exec({SettlementSqlByCustomer(QStringLiteral("shdzb"), QStringLiteral("甲"), QDate(2011, 3, 1),
                                      QDate(2011, 3, 31))});
    // N3 lies after the period, N4 is void, N5 is overpaid and N6 belongs to another customer.
    EXPECT_EQ(received(), "N1=100 N2=100 N3=0 N4=0 N5=150 N6=0");
    // Of the six rows only N1, N2 and N5 hold received at least equal to receivable, and the count
    // is three.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from shdzbst where yjq = 1")), "3");
}

TEST_F(BatchSettlementDb, DiscountMayBeNegative)
{
    // A discount of -5.00 makes the receivable djje - (-5) = 105.
    exec({NoteDiscountSql(QStringLiteral("shdzb"), QStringLiteral("N1"), QStringLiteral("-5.00"))});
    EXPECT_EQ(scalar(QStringLiteral("select yinsje from shdzb where lsh = 'N1'")), "105");
}

} // namespace
