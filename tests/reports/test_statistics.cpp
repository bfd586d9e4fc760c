/*
 * Checks the SQL built by StatisticSql and ReconciliationSql against a real account set, comparing
 * the grouped rows it returns with hand-worked figures. Each test inserts notes through
 * sales::NoteSql and builds a TConditions with period(). It then calls run(), which chooses the
 * where style from whether the statistic kind is a detail one. rows() flattens every record into
 * one space-joined string, so a whole result compares as a QStringList. The cases cover grouping
 * keys, case folding, void and audit filters, cancelling quantities, empty periods, literal name
 * matching and every statistic under every kind of condition.
 */
#include "AccountSetFixture.h"
#include "SalesData.h"

#include "columns/DefaultColInfos.h"
#include "reports/Statistics.h"
#include "reports/Conditions.h"

namespace {

using sales::Line;
using sales::Note;

// The statistics and reconciliations run against a real account set.
class StatisticsDb : public AccountSetFixture
{
protected:
    // The base SetUp must run first so the account set exists for exec. The employees li and LI
    // differ only in case, which NamesDifferingInCaseFormOneGroup relies on.
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        exec(sales::EmployeeSql({QStringLiteral("张三"), QStringLiteral("li"), QStringLiteral("LI")}));
    }
    // Inserts a fully built Note, so tests can set fields such as sh, yx or djje before inserting.
    void add(const Note &n) { exec(sales::NoteSql(n)); }
    // Shorthand for the common case: MakeNote fills everything else, and the note goes in through
    // the overload above.
    void add(const QString &lsh, QDate day, const QString &khmc, const QString &jsr, const QVector<Line> &lines)
    {
        add(sales::MakeNote(lsh, day, khmc, jsr, lines));
    }

    // Only the day range is set; every filter section keeps its default, so the conditions add
    // nothing but the period.
    static TConditions period(QDate from, QDate to)
    {
        TConditions t;
        t.fromDay = from;
        t.toDay = to;
        return t;
    }
    // Detail kinds filter single lines (TConditionStyle::Lines) and overall kinds filter whole
    // notes (Overall). Passing the wrong style would filter on columns the statement does not
    // group by.
    TDataPacket run(TStatisticKind kind, const TConditions &t)
    {
        const bool detail = StatisticKindInfo(kind).detail;
        return query(StatisticSql(kind, ConditionWhere(t, detail ? TConditionStyle::Lines : TConditionStyle::Overall)));
    }
    // "key zsl pjj zje" per row (detail) with decimals as their shortest text, "-" for null.
    static QStringList rows(const TDataPacket &p, const QStringList &fields)
    {
        QStringList out;
        for (int r = 0; r < p.RecordCount(); ++r) {
            QStringList cells;
            for (const QString &f : fields) {
                const QVariant v = p.Value(r, f);
                // A null cell prints as "-". For example, pjj is null when a group's quantities
                // add up to zero.
                if (!v.isValid())
                    cells << QStringLiteral("-");
                else if (v.canConvert<Decimal>() && v.userType() == qMetaTypeId<Decimal>())
                    cells << v.value<Decimal>().toString();
                else if (v.userType() == QMetaType::QDate)
                    cells << v.toDate().toString(Qt::ISODate);
                else
                    cells << v.toString();
            }
            // A single space separates cells. A model and a name may hold spaces of their own, as
            // in "BOLT M8 2 20 40", where the key holds both.
            out << cells.join(u' ');
        }
        return out;
    }
    // The columns of every detail statistic: the group key in rq, then zsl, pjj and zje.
    const QStringList mx{QStringLiteral("rq"), QStringLiteral("zsl"), QStringLiteral("pjj"), QStringLiteral("zje")};
};

// 3 March: quantities 2 + 3 = 5 and amounts 20 + 45 = 65, so the average is 65 / 5 = 13. 4 March:
// 10 / 1.5 gives 6.6667, so the average keeps four places.
TEST_F(StatisticsDb, ByDayAddsTheLinesOfADay)
{
    add(QStringLiteral("a1"), QDate(2011, 3, 3), QStringLiteral("甲公司"), QStringLiteral("张三"),
         {{QStringLiteral("螺丝"), QStringLiteral("M8"), QStringLiteral("2"), QStringLiteral("20")}});
    add(QStringLiteral("a2"), QDate(2011, 3, 3), QStringLiteral("乙公司"), QStringLiteral("张三"),
         {{QStringLiteral("螺母"), QStringLiteral("M8"), QStringLiteral("3"), QStringLiteral("45")}});
    add(QStringLiteral("a3"), QDate(2011, 3, 4), QStringLiteral("乙公司"), QStringLiteral("张三"),
         {{QStringLiteral("螺母"), QString(), QStringLiteral("1.5"), QStringLiteral("10")}});
    // Both days fall inside March, so the result has exactly two rows, in date order.
    const TDataPacket p = run(TStatisticKind::MxAnRi, period(QDate(2011, 3, 1), QDate(2011, 3, 31)));
    EXPECT_EQ(rows(p, mx), (QStringList{QStringLiteral("2011-03-03 5 13 65"), QStringLiteral("2011-03-04 1.5 6.6667 10")}));
}

// Both notes share a day, and their customer, handler and product names differ only in case. Each
// grouping must fold them into one upper-cased key: quantity 1 + 1 = 2, amount 10 + 30 = 40,
// average 40 / 2 = 20.
TEST_F(StatisticsDb, NamesDifferingInCaseFormOneGroup)
{
    const QDate day(2011, 3, 3);
    add(QStringLiteral("b1"), day, QStringLiteral("ABC五金"), QStringLiteral("li"),
         {{QStringLiteral("Bolt"), QStringLiteral("m8"), QStringLiteral("1"), QStringLiteral("10")}});
    add(QStringLiteral("b2"), day, QStringLiteral("abc五金"), QStringLiteral("LI"),
         {{QStringLiteral("bolt"), QStringLiteral("M8"), QStringLiteral("1"), QStringLiteral("30")}});
    const TConditions t = period(day, day);
    EXPECT_EQ(rows(run(TStatisticKind::MxAnKeHu, t), mx), QStringList{QStringLiteral("ABC五金 2 20 40")});
    EXPECT_EQ(rows(run(TStatisticKind::MxAnJinSouRen, t), mx), QStringList{QStringLiteral("LI 2 20 40")});
    EXPECT_EQ(rows(run(TStatisticKind::MxAnSangPin, t), mx), QStringList{QStringLiteral("BOLT M8 2 20 40")});
    // The overall statistic by customer also puts its group key in rq.
    EXPECT_EQ(rows(run(TStatisticKind::ZtAnKeHu, t), {QStringLiteral("rq"), QStringLiteral("djze")}),
              QStringList{QStringLiteral("ABC五金 40")});

    // The overall statistics find a customer by its name in any case; the detail ones as stored.
    TConditions byName = t;
    // With the customer filter on, the overall ZtAnRi matches both notes (40). The detail MxAnRi
    // matches only the line stored as "abc五金" (30).
    byName.customer.checked = true;
    byName.customer.name.text = QStringLiteral("abc五金");
    EXPECT_EQ(rows(run(TStatisticKind::ZtAnRi, byName), {QStringLiteral("djze")}), QStringList{QStringLiteral("40")});
    EXPECT_EQ(rows(run(TStatisticKind::MxAnRi, byName), {QStringLiteral("zje")}), QStringList{QStringLiteral("30")});
}

// The notes go in out of order. The rows must come back in calendar order, and November has no row
// because it has no note.
TEST_F(StatisticsDb, MonthsInCalendarOrderAcrossAYearEnd)
{
    int i = 0;
    for (const QDate d : {QDate(2011, 2, 5), QDate(2010, 9, 30), QDate(2010, 12, 31), QDate(2011, 1, 1), QDate(2010, 10, 2)})
        add(QStringLiteral("m%1").arg(++i), d, QStringLiteral("甲公司"), QStringLiteral("张三"),
             {{QStringLiteral("螺丝"), QString(), QStringLiteral("1"), QStringLiteral("10")}});
    const TConditions t = period(QDate(2010, 9, 1), QDate(2011, 2, 28));
    const QStringList months{QStringLiteral("2010年9月"), QStringLiteral("2010年10月"), QStringLiteral("2010年12月"),
                             QStringLiteral("2011年1月"), QStringLiteral("2011年2月")};
    EXPECT_EQ(rows(run(TStatisticKind::MxAnYue, t), {QStringLiteral("rq")}), months);
    EXPECT_EQ(rows(run(TStatisticKind::ZtAnYue, t), {QStringLiteral("rq")}), months);
    // By year, 2010 holds three notes of 10 (30) and 2011 holds two (20).
    EXPECT_EQ(rows(run(TStatisticKind::ZtAnNian, t), {QStringLiteral("rq"), QStringLiteral("djze")}),
              (QStringList{QStringLiteral("2010年 30"), QStringLiteral("2011年 20")}));
    EXPECT_EQ(rows(run(TStatisticKind::MxAnNian, t), {QStringLiteral("rq")}),
              (QStringList{QStringLiteral("2010年"), QStringLiteral("2011年")}));
}

// The notes are a valid one (10), an audited one (20, sh set) and a voided one (yx = 0, 400). The
// 400 must never appear in any total.
TEST_F(StatisticsDb, VoidNotesNeverCountAndTheAuditFilterHolds)
{
    const QDate day(2011, 3, 3);
    const Line l{QStringLiteral("螺丝"), QString(), QStringLiteral("1"), QStringLiteral("10")};
    Note valid = sales::MakeNote(QStringLiteral("v1"), day, QStringLiteral("甲公司"), QStringLiteral("张三"), {l});
    Note audited = valid;
    audited.lsh = QStringLiteral("v2");
    audited.sh = QStringLiteral("李审核");
    audited.lines = {{QStringLiteral("螺丝"), QString(), QStringLiteral("2"), QStringLiteral("20")}};
    Note voided = valid;
    voided.lsh = QStringLiteral("v3");
    voided.yx = 0;
    voided.lines = {{QStringLiteral("螺丝"), QString(), QStringLiteral("4"), QStringLiteral("400")}};
    add(valid);
    add(audited);
    add(voided);

    TConditions t = period(day, day);
    // 10 + 20 = 30 in both the detail and the overall statistic, so the voided note is left out.
    EXPECT_EQ(rows(run(TStatisticKind::MxAnRi, t), {QStringLiteral("zje")}), QStringList{QStringLiteral("30")});
    EXPECT_EQ(rows(run(TStatisticKind::ZtAnRi, t), {QStringLiteral("djze")}), QStringList{QStringLiteral("30")});
    // The audit filter splits the two valid notes: 未审核 keeps only the note with empty sh (10), 已审核
    // only the audited one (20).
    t.byAudit = true;
    t.auditText = QStringLiteral("未审核");
    EXPECT_EQ(rows(run(TStatisticKind::MxAnRi, t), {QStringLiteral("zje")}), QStringList{QStringLiteral("10")});
    t.auditText = QStringLiteral("已审核");
    EXPECT_EQ(rows(run(TStatisticKind::ZtAnRi, t), {QStringLiteral("djze")}), QStringList{QStringLiteral("20")});

    // SonHuoDanZbzdSetPro fills cols with the note columns before ReconciliationSql reads them.
    // Further down, the same object is refilled with the line columns for the line reconciliation.
    TCols_yq cols;
    SonHuoDanZbzdSetPro(cols);
    // Two notes and, below, two lines: the voided note and its line are left out of both
    // reconciliations.
    EXPECT_EQ(query(ReconciliationSql(cols, QStringLiteral("shdzbst"), ConditionWhere(period(day, day), TConditionStyle::Notes)))
                  .RecordCount(),
              2);
    SonHuoMinXiZbzdSetPro(cols);
    EXPECT_EQ(query(ReconciliationSql(cols, QStringLiteral("shdMxSt"), ConditionWhere(period(day, day), TConditionStyle::Lines)))
                  .RecordCount(),
              2);
}

// z1's lines cancel: quantity 2 − 2 = 0 and amount 20 − 20 = 0. The average must come back null
// ("-"), not a division by zero. z2 gives 10 / 4 = 2.5.
TEST_F(StatisticsDb, AGroupWhoseQuantitiesCancelOutHasNoAveragePrice)
{
    add(QStringLiteral("z1"), QDate(2011, 3, 3), QStringLiteral("甲公司"), QStringLiteral("张三"),
         {{QStringLiteral("螺丝"), QString(), QStringLiteral("2"), QStringLiteral("20")},
          {QStringLiteral("螺丝"), QString(), QStringLiteral("-2"), QStringLiteral("-20")}});
    add(QStringLiteral("z2"), QDate(2011, 3, 4), QStringLiteral("甲公司"), QStringLiteral("张三"),
         {{QStringLiteral("螺丝"), QString(), QStringLiteral("4"), QStringLiteral("10")}});
    EXPECT_EQ(rows(run(TStatisticKind::MxAnRi, period(QDate(2011, 3, 1), QDate(2011, 3, 31))), mx),
              (QStringList{QStringLiteral("2011-03-03 0 - 0"), QStringLiteral("2011-03-04 4 2.5 10")}));
    // Restricting the period to 3 March leaves only the cancelling group for the customer
    // grouping.
    EXPECT_EQ(rows(run(TStatisticKind::MxAnKeHu, period(QDate(2011, 3, 3), QDate(2011, 3, 3))), mx),
              QStringList{QStringLiteral("甲公司 0 - 0")});
}

// a has djje 100, yhje 10, yisje 90 and ysfy 5; b has only djje 50. The expected row matches 100 +
// 50 = 150, then 150 − 10 = 140 and 140 − 90 = 50.
TEST_F(StatisticsDb, OverallSumsOfNotes)
{
    const QDate day(2011, 3, 3);
    Note a = sales::MakeNote(QStringLiteral("o1"), day, QStringLiteral("甲公司"), QStringLiteral("张三"), {});
    a.djje = QStringLiteral("100");
    a.yhje = QStringLiteral("10");
    a.yisje = QStringLiteral("90");
    a.ysfy = QStringLiteral("5");
    Note b = sales::MakeNote(QStringLiteral("o2"), day, QStringLiteral("乙公司"), QStringLiteral("张三"), {});
    b.djje = QStringLiteral("50");
    add(a);
    add(b);
    EXPECT_EQ(rows(run(TStatisticKind::ZtAnRi, period(day, day)),
                   {QStringLiteral("djze"), QStringLiteral("yhze"), QStringLiteral("yinsze"), QStringLiteral("yisze"),
                    QStringLiteral("yszye"), QStringLiteral("yfze")}),
              QStringList{QStringLiteral("150 10 140 90 50 5")});
}

// January 2012 has no notes. Every kind must still return a non-null packet with zero records; the
// caption names the failing kind.
TEST_F(StatisticsDb, AnEmptyPeriodGivesNoRowsInEveryStatistic)
{
    add(QStringLiteral("e1"), QDate(2011, 3, 3), QStringLiteral("甲公司"), QStringLiteral("张三"),
         {{QStringLiteral("螺丝"), QString(), QStringLiteral("1"), QStringLiteral("10")}});
    // Loops over AllStatisticKinds, so a newly added kind is covered here without editing the
    // test.
    for (TStatisticKind k : AllStatisticKinds()) {
        const TDataPacket p = run(k, period(QDate(2012, 1, 1), QDate(2012, 1, 31)));
        EXPECT_FALSE(p.IsNull()) << StatisticKindInfo(k).caption.toStdString();
        EXPECT_EQ(p.RecordCount(), 0) << StatisticKindInfo(k).caption.toStdString();
    }
}

// The names hold a quote, a percent sign and an underscore, which must reach the SQL as plain
// text. Each note gets its own product line 螺丝钉N of 10, which the product check below counts.
TEST_F(StatisticsDb, NameFiltersMatchLiterally)
{
    const QDate day(2011, 3, 3);
    int i = 0;
    for (const char16_t *name : {u"O'Brien", u"100%纯", u"100元纯", u"a_b", u"axb"})
        add(QStringLiteral("n%1").arg(++i), day, QString::fromUtf16(name), QStringLiteral("张三"),
             {{QStringLiteral("螺丝钉") + QString::number(i), QString(), QStringLiteral("1"), QStringLiteral("10")}});
    TConditions t = period(day, day);
    t.customer.checked = true;
    // "0%" must match 100%纯 but not 100元纯, "a_" must match a_b but not axb, and "不包含" "_" must
    // drop only a_b. The results come back upper-cased and sorted.
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        {u"等于", u"O'Brien"}, {u"包含", u"'B"}, {u"包含", u"0%"}, {u"包含", u"a_"}, {u"不包含", u"_"}};
    const QStringList expected[] = {{QStringLiteral("O'BRIEN")},
                                    {QStringLiteral("O'BRIEN")},
                                    {QStringLiteral("100%纯")},
                                    {QStringLiteral("A_B")},
                                    {QStringLiteral("100%纯"), QStringLiteral("100元纯"), QStringLiteral("AXB"),
                                     QStringLiteral("O'BRIEN")}};
    // The loop runs five times, once per pair of cases and expected.
    for (int c = 0; c < 5; ++c) {
        t.customer.name.relation = QString::fromUtf16(cases[c].first);
        t.customer.name.text = QString::fromUtf16(cases[c].second);
        EXPECT_EQ(rows(run(TStatisticKind::MxAnKeHu, t), {QStringLiteral("rq")}), expected[c])
            << QString::fromUtf16(cases[c].second).toStdString();
    }

    // A product filter "包含" 螺丝 counts only the lines whose name holds it.
    add(QStringLiteral("p1"), day, QStringLiteral("甲公司"), QStringLiteral("张三"),
         {{QStringLiteral("大螺丝"), QString(), QStringLiteral("1"), QStringLiteral("7")},
          {QStringLiteral("螺母"), QString(), QStringLiteral("1"), QStringLiteral("1000")}});
    // The five 螺丝钉N lines (5 × 10 = 50) plus 大螺丝 (7) give 57. The 螺母 line of 1000 on the same note
    // is left out, so the product filter acts per line.
    TConditions p = period(day, day);
    p.product.checked = true;
    p.product.name = {true, QStringLiteral("包含"), QStringLiteral("螺丝")};
    EXPECT_EQ(rows(run(TStatisticKind::MxAnRi, p), {QStringLiteral("zje")}), QStringList{QStringLiteral("57")});
}

// Links 甲公司, 张三 and 螺丝/M8 to one category each, so the single note below matches the name
// conditions and the category conditions alike.
TEST_F(StatisticsDb, EveryStatementRunsWithEveryCondition)
{
    exec({QStringLiteral("insert into wldwfl (lbbh, lbmc, flbh, cc) values ('w1', '五金', null, 1)"),
          QStringLiteral("insert into ygfl (lbbh, lbmc, flbh, cc) values ('y1', '销售', null, 1)"),
          QStringLiteral("insert into spfl (lbbh, lbmc, flbh, cc) values ('s1', '紧固件', null, 1)"),
          QStringLiteral("insert into wldwzl (id, dwmc, lbbh) values ('c1', '甲公司', 'w1')"),
          QStringLiteral("update ygzl set lbbh = 'y1' where ygxm = '张三'"),
          QStringLiteral("insert into spzl (id, spmc, xhgg, lbbh) values ('p1', '螺丝', 'M8', 's1')")});
    const QDate day(2011, 3, 3);
    add(QStringLiteral("c1"), day, QStringLiteral("甲公司"), QStringLiteral("张三"),
         {{QStringLiteral("螺丝"), QStringLiteral("M8"), QStringLiteral("2"), QStringLiteral("20")}});

    // Every name section is switched on together with the settlement and audit filters, each
    // chosen to match the one unsettled, unaudited note.
    TConditions names = period(day, day);
    names.bySettlement = names.byAudit = true;
    names.settlementText = QStringLiteral("未结清");
    names.auditText = QStringLiteral("未审核");
    for (TNameOrCategory *s : {&names.customer, &names.handler, &names.product}) {
        s->checked = true;
        s->name.relation = QStringLiteral("包含");
    }
    names.customer.name.text = QStringLiteral("甲");
    names.handler.name.text = QStringLiteral("张");
    names.product.name.text = QStringLiteral("螺");
    names.product.model = {true, QStringLiteral("等于"), QStringLiteral("M8")};

    // Each section filters by its category id. categoryIds is the quoted SQL list text, here the
    // id twice. Sub-categories are on for customers and products but off for handlers, so both
    // category paths get used.
    TConditions categories = period(day, day);
    const std::pair<TNameOrCategory *, const char *> sections[] = {
        {&categories.customer, "w1"}, {&categories.handler, "y1"}, {&categories.product, "s1"}};
    for (const auto &[s, id] : sections) {
        s->checked = true;
        s->byName = false;
        s->categoryId = QLatin1String(id);
        s->categoryIds = QStringLiteral("'%1','%1'").arg(QLatin1String(id));
        s->subCategories = s != &categories.handler;
    }

    // Under either set of conditions, every statistic and both reconciliations must find exactly
    // the one row.
    for (const TConditions &t : {names, categories}) {
        for (TStatisticKind k : AllStatisticKinds())
            EXPECT_EQ(run(k, t).RecordCount(), 1) << StatisticKindInfo(k).caption.toStdString();
        TCols_yq cols;
        SonHuoDanZbzdSetPro(cols);
        EXPECT_EQ(query(ReconciliationSql(cols, QStringLiteral("shdzbst"), ConditionWhere(t, TConditionStyle::Notes))).RecordCount(), 1);
        SonHuoMinXiZbzdSetPro(cols);
        EXPECT_EQ(query(ReconciliationSql(cols, QStringLiteral("shdMxSt"), ConditionWhere(t, TConditionStyle::Lines))).RecordCount(), 1);
    }
    // Any error the code reported through ui while running these statements fails the test.
    EXPECT_TRUE(ui->errors.isEmpty()) << ui->errors.join(u'\n').toStdString();
}

} // namespace
