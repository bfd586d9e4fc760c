/*
 * Tests the report-condition code end to end: ConditionWhere turns a filled TConditions into the
 * where clause of each window family, CheckConditions reports the first rule a TConditions breaks,
 * ConditionPacket turns it into a one-record packet of printed conditions, and ConditionsForPrint,
 * ConditionAliases and ReportPrintInfo narrow and caption that packet per print template. Every
 * case starts from february() and fills sections with byName or byCategory, so the expected
 * strings all share the same date part. The last two tests check the SQL that ReconciliationSql
 * and StatisticSql build around a given where clause.
 */
#include "columns/DefaultColInfos.h"
#include "reports/Statistics.h"
#include "reports/Conditions.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Every case starts here; the expected clauses write these days without zero padding, as
// '2011-2-1' and '2011-2-28'.
TConditions february()
{
    TConditions t;
    t.fromDay = QDate(2011, 2, 1);
    t.toDay = QDate(2011, 2, 28);
    return t;
}

// Ticks the section and selects its name comparison; judging by the expected clauses, 包含 gives
// like '%text%', 不包含 not like, 等于 = and 不等于 <>.
void byName(TNameOrCategory &s, const QString &relation, const QString &text)
{
    s.checked = true;
    s.byName = true;
    s.name.relation = relation;
    s.name.text = text;
}

// The id list repeats the first id, and the expected in-lists keep it verbatim. With sub set, the
// clause is "in (list)"; without it, "= 'id'" on categoryId alone.
void byCategory(TNameOrCategory &s, bool sub)
{
    s.checked = true;
    s.byName = false;
    s.categoryId = QStringLiteral("20110101000000001");
    s.categoryPath = QStringLiteral("(所有)\\五金\\螺丝");
    s.categoryIds = QStringLiteral("'20110101000000001','20110101000000002','20110101000000003','20110101000000001'");
    s.subCategories = sub;
}

// One table row: a label printed when the row fails, the window style, the setter applied to the
// February conditions, and the expected clause as a UTF-16 literal.
struct WhereCase
{
    const char *name;
    TConditionStyle style;
    std::function<void(TConditions &)> set;
    const char16_t *where;
};

TEST(ConditionWhere, EachWindowFamilyWritesItsConditions)
{
    using enum TConditionStyle;
    // Notes put "yx = 1" before the dates and Lines and Overall after them, so the two orders are
    // pinned separately.
    const WhereCase cases[] = {
        {"notes, dates only", Notes, [](TConditions &) {},
         u" where yx = 1 and ywrq >= '2011-2-1' and ywrq <='2011-2-28'"},
        {"lines, dates only", Lines, [](TConditions &) {},
         u" where ywrq >= '2011-2-1' and ywrq <='2011-2-28' and yx = 1"},
        {"notes, states and customer contains", Notes,
         [](TConditions &t) {
             // bySettlement with no settlementText still writes "yjq = 1", while settlementText
             // 未结清 in the next case gives "yjq = 0"; auditText 未审核 gives "sh is null" and an empty
             // one "sh is not null".
             t.bySettlement = true;
             t.byAudit = true;
             t.auditText = QStringLiteral("未审核");
             byName(t.customer, QStringLiteral("包含"), QStringLiteral("五金"));
         },
         u" where yx = 1 and ywrq >= '2011-2-1' and ywrq <='2011-2-28' and yjq = 1 and sh is null and khmc  like '%五金%'"},
        {"notes, unsettled, audited, handler category with sub-categories", Notes,
         [](TConditions &t) {
             // The handler's category becomes YGLBBH, while the customer and product categories
             // become WLDWLBBH and SPLBBH in the cases below.
             t.bySettlement = true;
             t.settlementText = QStringLiteral("未结清");
             t.byAudit = true;
             byCategory(t.handler, true);
         },
         u" where yx = 1 and ywrq >= '2011-2-1' and ywrq <='2011-2-28' and yjq = 0 and sh is not null and YGLBBH in "
         u"('20110101000000001','20110101000000002','20110101000000003','20110101000000001')"},
        {"notes ignore a product section", Notes,
         [](TConditions &t) { byName(t.product, QStringLiteral("等于"), QStringLiteral("螺丝")); },
         u" where yx = 1 and ywrq >= '2011-2-1' and ywrq <='2011-2-28'"},
        {"lines, customer category, handler not equal, product name and model", Lines,
         [](TConditions &t) {
             // Two spaces follow the column before "like" and "not like" but not before "=" or
             // "<>", and the expected strings keep that spacing exactly.
             byCategory(t.customer, false);
             byName(t.handler, QStringLiteral("不等于"), QStringLiteral("张三"));
             byName(t.product, QStringLiteral("包含"), QStringLiteral("螺丝"));
             t.product.model = {true, QStringLiteral("不包含"), QStringLiteral("M8")};
         },
         u" where ywrq >= '2011-2-1' and ywrq <='2011-2-28' and yx = 1 and WLDWLBBH = '20110101000000001' and jsr "
         u"<>'张三' and spmc  like '%螺丝%' and xhgg  not like '%M8%'"},
        {"lines, model alone", Lines,
         [](TConditions &t) {
             byName(t.product, QStringLiteral("包含"), QStringLiteral("螺丝"));
             // byName left byName true, so switching off only the name box leaves the model
             // condition alone in the clause.
             t.product.name.on = false;
             t.product.model = {true, QStringLiteral("等于"), QStringLiteral("M8")};
         },
         u" where ywrq >= '2011-2-1' and ywrq <='2011-2-28' and yx = 1 and xhgg ='M8'"},
        {"lines, product category", Lines,
         [](TConditions &t) { byCategory(t.product, false); },
         u" where ywrq >= '2011-2-1' and ywrq <='2011-2-28' and yx = 1 and SPLBBH = '20110101000000001'"},
        {"lines, a product section switched off keeps nothing", Lines,
         [](TConditions &t) {
             byName(t.product, QStringLiteral("等于"), QStringLiteral("螺丝"));
             // A filled section that is unticked adds nothing, unlike the Notes case above, where
             // a ticked product section is ignored because of the style.
             t.product.checked = false;
         },
         u" where ywrq >= '2011-2-1' and ywrq <='2011-2-28' and yx = 1"},
        {"overall, names upper-cased", Overall,
         [](TConditions &t) {
             // Overall compares upper(column) with upper-cased text, so "abc五金" becomes 'ABC五金';
             // its product section is not written at all.
             byName(t.customer, QStringLiteral("等于"), QStringLiteral("abc五金"));
             byName(t.handler, QStringLiteral("不包含"), QStringLiteral("li"));
             byName(t.product, QStringLiteral("等于"), QStringLiteral("螺丝"));
         },
         u" where ywrq >= '2011-2-1' and ywrq <='2011-2-28' and yx = 1 and upper(khmc) ='ABC五金' and upper(jsr)  not "
         u"like '%LI%'"},
        {"overall, customer category with sub-categories", Overall,
         [](TConditions &t) { byCategory(t.customer, true); },
         u" where ywrq >= '2011-2-1' and ywrq <='2011-2-28' and yx = 1 and WLDWLBBH in "
         u"('20110101000000001','20110101000000002','20110101000000003','20110101000000001')"},
        {"a hidden section counts for nothing", Lines,
         [](TConditions &t) {
             // visible false overrides a ticked, filled section.
             byName(t.customer, QStringLiteral("等于"), QStringLiteral("甲"));
             t.customer.visible = false;
         },
         u" where ywrq >= '2011-2-1' and ywrq <='2011-2-28' and yx = 1"},
        {"quotes doubled, wildcards taken literally", Lines,
         [](TConditions &t) {
             // A single quote is doubled for every relation. For like, %, _ and backslash are each
             // prefixed with a backslash and " escape '\'" is appended; the 五金 case above shows
             // that a plain text gets no escape clause.
             byName(t.customer, QStringLiteral("等于"), QStringLiteral("O'Brien"));
             byName(t.handler, QStringLiteral("包含"), QStringLiteral("50%_a\\b"));
         },
         u" where ywrq >= '2011-2-1' and ywrq <='2011-2-28' and yx = 1 and khmc ='O''Brien' and jsr  like "
         u"'%50\\%\\_a\\\\b%' escape '\\'"},
    };
    for (const WhereCase &c : cases) {
        // A fresh copy per case keeps one setter's changes out of the next case.
        TConditions t = february();
        c.set(t);
        EXPECT_EQ(ConditionWhere(t, c.style), QString::fromUtf16(c.where)) << c.name;
    }
}

TEST(CheckConditions, MessagesInTheirOrder)
{
    // Each case breaks one rule, and the first two also break a later one, so the expected message
    // shows which check runs first: the dates, then the customer name, customer category, handler
    // name, handler category, product name and product category.
    const std::pair<std::function<void(TConditions &)>, const char16_t *> cases[] = {
        {[](TConditions &t) {
             // The start day one day after the end day fails even though an empty customer name
             // would fail too.
             t.fromDay = t.toDay.addDays(1);
             byName(t.customer, QStringLiteral("等于"), QString());
         },
         u"统计时间段中止日应该大于等于起日！"},
        {[](TConditions &t) {
             byName(t.customer, QStringLiteral("等于"), QString());
             byName(t.handler, QStringLiteral("等于"), QString());
         },
         u"选择了按往来单位名统计，则单位名称不能为空！"},
        {[](TConditions &t) {
             byCategory(t.customer, false);
             // Clearing categoryId alone is enough to fail, although the path and the id list are
             // still filled.
             t.customer.categoryId.clear();
         },
         u"选择了按往来单位分类统计，则必须指定往来单位分类！"},
        {[](TConditions &t) { byName(t.handler, QStringLiteral("包含"), QString()); },
         u"选择了按经手人名统计，则经手人姓名不能为空！"},
        {[](TConditions &t) {
             byCategory(t.handler, true);
             t.handler.categoryId.clear();
         },
         u"选择了按经手人分类统计，则必须指定经手人分类！"},
        // The product name is required by the radio, whether or not its box is ticked.
        {[](TConditions &t) {
             byName(t.product, QStringLiteral("等于"), QString());
             t.product.name.on = false;
             t.product.model = {true, QStringLiteral("等于"), QStringLiteral("M8")};
         },
         u"选择了按商品名统计，则商品名不能为空！"},
        {[](TConditions &t) {
             byCategory(t.product, false);
             t.product.categoryId.clear();
         },
         u"选择了按商品分类统计，则必须指定商品分类！"},
    };
    for (const auto &[set, message] : cases) {
        TConditions t = february();
        set(t);
        QString m;
        // The message goes out through the reference argument; the function returns false when a
        // rule is broken.
        EXPECT_FALSE(CheckConditions(t, m));
        EXPECT_EQ(m, QString::fromUtf16(message));
    }

    // Same start and end day, empty names of switched-off or hidden sections: fine.
    TConditions t = february();
    // Equal start and end days pass, so the date rule is "end not before start".
    t.fromDay = t.toDay;
    byName(t.customer, QStringLiteral("等于"), QString());
    // Unticking the section exempts its empty name from the check, as hiding it does below.
    t.customer.checked = false;
    byName(t.product, QStringLiteral("等于"), QString());
    t.product.visible = false;
    QString m;
    EXPECT_TRUE(CheckConditions(t, m)) << m.toStdString();
}

// An invalid QVariant is shown as "<null>", so a field the packet does not hold, or holds no value
// for, is told apart from the text 不限.
QString text(const TDataPacket &p, const char *field)
{
    const QVariant v = p.Value(0, QLatin1String(field));
    return v.isValid() ? v.toString() : QStringLiteral("<null>");
}

TEST(ConditionPacket, NotLimitedOrTheConditionInForce)
{
    TConditions t = february();
    // The second argument decides whether the product fields exist; with true the packet has 18
    // fields and exactly one record.
    TDataPacket p = ConditionPacket(t, true);
    ASSERT_EQ(p.RecordCount(), 1);
    EXPECT_EQ(p.FieldCount(), 18);
    EXPECT_EQ(p.Value(0, QStringLiteral("qiri")).toDate(), QDate(2011, 2, 1));
    EXPECT_EQ(p.Value(0, QStringLiteral("ZhiRi")).toDate(), QDate(2011, 2, 28));
    // Every condition left unset prints 不限, and every unused relation prints 无.
    for (const char *f : {"ZangKuanZuangTai", "SenHeZuangTai", "WangLaiDanWeiMin", "WangLaiDanWeiFenLei", "JinSouRenMin",
                          "JinSouRenFenLei", "PinMin", "XinHao", "SangPinFenLei"})
        EXPECT_EQ(text(p, f), QStringLiteral("不限")) << f;
    for (const char *f : {"WangLaiDanWeiMinGx", "JinSouRenMinGx", "PinMinGx", "XinHaoGx"})
        EXPECT_EQ(text(p, f), QStringLiteral("无")) << f;
    EXPECT_EQ(p.Value(0, QStringLiteral("WangLaiDanWeiHanZiLei")).toBool(), false);

    t.bySettlement = true;
    t.settlementText = QStringLiteral("未结清");
    byName(t.customer, QStringLiteral("包含"), QStringLiteral("五金"));
    // A category section prints its path instead of its name, leaves the name at 不限 and sets its
    // HanZiLei flag from subCategories.
    byCategory(t.handler, true);
    byName(t.product, QStringLiteral("等于"), QStringLiteral("螺丝"));
    // A model whose box is off prints as unset even though its relation and text are filled in.
    t.product.model = {false, QStringLiteral("包含"), QStringLiteral("M8")};
    p = ConditionPacket(t, true);
    EXPECT_EQ(text(p, "ZangKuanZuangTai"), QStringLiteral("未结清"));
    EXPECT_EQ(text(p, "WangLaiDanWeiMinGx"), QStringLiteral("包含"));
    EXPECT_EQ(text(p, "WangLaiDanWeiMin"), QStringLiteral("五金"));
    EXPECT_EQ(text(p, "JinSouRenMin"), QStringLiteral("不限"));
    EXPECT_EQ(text(p, "JinSouRenFenLei"), QStringLiteral("(所有)\\五金\\螺丝"));
    EXPECT_EQ(p.Value(0, QStringLiteral("JinSouRenHanZiLei")).toBool(), true);
    EXPECT_EQ(text(p, "PinMin"), QStringLiteral("螺丝"));
    EXPECT_EQ(text(p, "XinHao"), QStringLiteral("不限"));
    EXPECT_EQ(text(p, "XinHaoGx"), QStringLiteral("无"));

    // Unchecking the product section after filling it in takes it out of the printed conditions.
    t.product.checked = false;
    EXPECT_EQ(text(ConditionPacket(t, true), "PinMin"), QStringLiteral("不限"));

    // A hidden section writes nothing; a window without products has no product fields.
    t.customer.visible = false;
    // Without products the packet drops six fields, 18 to 12; the hidden customer section leaves
    // its fields empty rather than 不限.
    p = ConditionPacket(t, false);
    EXPECT_EQ(p.FieldCount(), 12);
    EXPECT_EQ(p.FieldIndex(QStringLiteral("PinMin")), -1);
    EXPECT_EQ(text(p, "WangLaiDanWeiMin"), QStringLiteral("<null>"));
}

TEST(ConditionsForPrint, KeepsTheWindowsGroupsWithTheirAliases)
{
    TConditions t = february();
    byName(t.handler, QStringLiteral("等于"), QStringLiteral("张三"));
    // The full packet with products is built once and narrowed below per print window.
    const TDataPacket all = ConditionPacket(t, true);

    // The detail-by-handler print window has no handler fields even when the user filtered by one.
    const TReportPrintInfo *byHandler = ReportPrintInfo(QStringLiteral("XsMxtjAnJsrMb"));
    ASSERT_TRUE(byHandler);
    // The fields are picked by the window's groups flags, not by what the user filled in, so the
    // handler name set above is dropped.
    const TDataPacket p = ConditionsForPrint(all, byHandler->groups);
    EXPECT_EQ(p.FieldIndex(QStringLiteral("JinSouRenMin")), -1);
    EXPECT_EQ(p.FieldCount(), 14);
    EXPECT_EQ(p.Value(0, QStringLiteral("PinMin")).toString(), QStringLiteral("不限"));

    // Fields the window keeps but the caller never had stay empty.
    const TDataPacket noProducts = ConditionsForPrint(ConditionPacket(t, false), tjgDates | tjgProduct);
    EXPECT_EQ(noProducts.FieldCount(), 10);
    EXPECT_FALSE(noProducts.Value(0, QStringLiteral("PinMin")).isValid());

    const TReportPrintInfo *overall = ReportPrintInfo(QStringLiteral("XstjAnYMb"));
    ASSERT_TRUE(overall);
    // The second argument picks the caption text of the customer fields: the overall window's
    // captions differ from the default captions in the last check of this group.
    const QStringList aliases = ConditionAliases(overall->groups, overall->otherCustomerTexts);
    EXPECT_TRUE(aliases.contains(QStringLiteral("WangLaiDanWeiFenLei=往来单单位分类")));
    EXPECT_TRUE(aliases.contains(QStringLiteral("WangLaiDanWeiHanZiLei=往来单位含子类")));
    EXPECT_FALSE(aliases.contains(QStringLiteral("PinMin=商品名称")));
    EXPECT_TRUE(ConditionAliases(tjgDates | tjgCustomer, false).contains(QStringLiteral("WangLaiDanWeiFenLei=往来单位分类")));

    // Each print info names the data set it lists; an unknown template kind gives nullptr, and 13
    // kinds are registered.
    EXPECT_EQ(ReportPrintInfo(QStringLiteral("ShMxTjMb"))->listName, QStringLiteral("明细表"));
    EXPECT_EQ(ReportPrintInfo(QStringLiteral("ShdjTjMb"))->listName, QStringLiteral("主表"));
    EXPECT_EQ(ReportPrintInfo(QStringLiteral("ShdMb")), nullptr);
    EXPECT_EQ(ReportTemplateKinds().size(), 13);
}

TEST(ReconciliationSql, SelectListViewConditionAndSort)
{
    TCols_yq cols;
    // Fills the column set, including its default single-field sort on LSH DESC that the first
    // check expects.
    SonHuoMinXiZbzdSetPro(cols);
    const QString where = QStringLiteral(" where yx = 1");
    const QString sql = ReconciliationSql(cols, QStringLiteral("shdMxSt"), where);
    EXPECT_TRUE(sql.startsWith(QStringLiteral("select LSH,DJBH,")));
    // The select list comes from the column set, the view name follows "from", and the where text,
    // which starts with a space, follows one more space.
    EXPECT_TRUE(sql.endsWith(QStringLiteral(",ysh from shdMxSt  where yx = 1 order by LSH DESC"))) << sql.toStdString();

    cols.SortType = MuiltFieldSort;
    // SortFields and SortValues are paired by index into "field direction" items joined by commas.
    cols.SortFields = QStringList{QStringLiteral("KHMC"), QStringLiteral("YWRQ")};
    cols.SortValues = QStringList{QStringLiteral("asc"), QStringLiteral("desc")};
    EXPECT_TRUE(ReconciliationSql(cols, QStringLiteral("shdMxSt"), where).endsWith(QStringLiteral(" order by KHMC asc,YWRQ desc")));

    // A set without any sort gives no order clause rather than a broken one.
    cols.SortType = SingleFieldSort;
    // SingleFieldSort with an empty field writes no order by.
    cols.SortField.clear();
    EXPECT_TRUE(ReconciliationSql(cols, QStringLiteral("shdMxSt"), where).endsWith(QStringLiteral("where yx = 1")));
}

TEST(StatisticSql, StatementsOfTheWindows)
{
    const QString w = QStringLiteral(" where yx = 1");
    // nullif makes the average price null rather than a division by zero when the quantity sums to
    // zero.
    EXPECT_EQ(StatisticSql(TStatisticKind::MxAnRi, w),
              QStringLiteral("select ywrq rq, sum(sl) zsl, sum(je) / nullif(sum(sl), 0) pjj, sum(je) zje  from shdmxst  "
                             "where yx = 1 group by ywrq order by ywrq asc"));
    // The month label is built by concatenating the year, 年, the month and 月, and the grouping and
    // ordering use the two extract expressions.
    EXPECT_EQ(StatisticSql(TStatisticKind::MxAnYue, w),
              QStringLiteral("select cast(extract(year from ywrq) as varchar(4)) || '年' || cast(extract(month from ywrq) "
                             "as varchar(2)) || '月' rq, sum(sl) zsl, sum(je) / nullif(sum(sl), 0) pjj, sum(je) zje  from "
                             "shdmxst  where yx = 1 group by extract(year from ywrq), extract(month from ywrq) order by "
                             "extract(year from ywrq), extract(month from ywrq) asc"));
    EXPECT_EQ(StatisticSql(TStatisticKind::MxAnSangPin, w),
              QStringLiteral("select upper(spmc) ||' ' || upper(xhgg) rq, sum(sl) zsl, sum(je) / nullif(sum(sl), 0) pjj, "
                             "sum(je) zje  from shdmxst  where yx = 1 group by upper(spmc), upper(xhgg) order by "
                             "upper(spmc), upper(xhgg) asc"));
    EXPECT_EQ(StatisticSql(TStatisticKind::ZtAnYue, w),
              QStringLiteral("select cast(extract(year from ywrq) as varchar(4)) ||'年' || cast(extract(month from ywrq) "
                             "as varchar(2)) ||'月' rq, sum(djje) djze, sum(yhje) yhze, sum(yinsje) yinsze, sum(yisje) "
                             "yisze, sum(ysye) YSZYE, sum(ysfy) yfze from  shdzbst  where yx = 1 group by extract(year "
                             "from ywrq), extract(month from ywrq)  order by extract(year from ywrq), extract(month from "
                             "ywrq) asc"));
    EXPECT_EQ(StatisticSql(TStatisticKind::ZtAnJinSouRen, w),
              QStringLiteral("select upper(jsr) rq, sum(djje) djze, sum(yhje) yhze, sum(yinsje) yinsze, sum(yisje) "
                             "yisze, sum(ysye) YSZYE, sum(ysfy) yfze from  shdzbst  where yx = 1 group by upper(jsr)  "
                             "order by upper(jsr) asc"));
    // For every kind, the detail flag must match whether its SQL reads shdmxst, and its template
    // kind must be registered with the same columns as the kind.
    for (TStatisticKind k : AllStatisticKinds()) {
        const TStatisticKindInfo &info = StatisticKindInfo(k);
        EXPECT_EQ(info.kind, k);
        EXPECT_EQ(StatisticSql(k, w).contains(QStringLiteral("shdmxst")), info.detail) << info.caption.toStdString();
        ASSERT_TRUE(ReportPrintInfo(info.templateKind)) << info.templateKind.toStdString();
        EXPECT_EQ(ReportPrintInfo(info.templateKind)->columns, info.columns) << info.caption.toStdString();
    }
}

} // namespace
