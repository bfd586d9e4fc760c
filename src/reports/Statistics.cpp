#include "reports/Statistics.h"

#include "columns/DefaultColInfos.h"
#include "data/Totals.h"

QString ReconciliationSql(const TCols_yq &cols, const QString &view, const QString &where)
{
    QStringList sort;
    if (cols.SortType == MuiltFieldSort) {
        for (int i = 0; i < cols.SortFields.size(); ++i)
            sort.append(cols.SortFields[i] + u' ' + cols.SortValues.value(i));
    } else if (!cols.SortField.isEmpty()) {
        sort.append(cols.SortField + u' ' + cols.SortValue);
    }
    QString sql = cols.GetSql() + QStringLiteral(" from ") + view + u' ' + where;
    if (!sort.isEmpty())
        sql += QStringLiteral(" order by ") + sort.join(u',');
    return sql;
}

QStringList ReconciliationSumFields(bool lines)
{
    if (lines)
        return {QStringLiteral("sl"), QStringLiteral("je")};
    return {QStringLiteral("djje"), QStringLiteral("yhje"), QStringLiteral("yinsje"),
            QStringLiteral("yisje"), QStringLiteral("ysfy"), QStringLiteral("ysye")};
}

namespace {

const TStatisticKindInfo Kinds[] = {
    {TStatisticKind::MxAnRi, true, QStringLiteral("销售明细情况日报表"), QStringLiteral("XsMxtjAnRSName"),
     QStringLiteral("XsMxtjAnRMb"), XiaoSouMinXiAnRiQiZbzdSetPro, TPeriodList::Presets, QStringLiteral("前1月"),
     false, false, false},
    {TStatisticKind::MxAnYue, true, QStringLiteral("销售明细情况月报表"), QStringLiteral("XsMxtjAnYSName"),
     QStringLiteral("XsMxtjAnYMb"), XiaoSouMinXiAnRiQiZbzdSetPro, TPeriodList::Months, QStringLiteral("今年"),
     false, false, false},
    {TStatisticKind::MxAnNian, true, QStringLiteral("销售明细情况年报表"), QStringLiteral("XsMxtjAnNSName"),
     QStringLiteral("XsMxtjAnNMb"), XiaoSouMinXiAnRiQiZbzdSetPro, TPeriodList::Years, QStringLiteral("近3年"),
     false, false, false},
    {TStatisticKind::MxAnKeHu, true, QStringLiteral("销售明细情况客户报表"), QStringLiteral("XsMxtjAnKhSName"),
     QStringLiteral("XsMxtjAnKhMb"), XiaoSouMinXiAnKeHuZbzdSetPro, TPeriodList::Presets, QStringLiteral("前1月"),
     true, false, false},
    {TStatisticKind::MxAnJinSouRen, true, QStringLiteral("销售明细情况经手人报表"), QStringLiteral("XsMxtjAnJsrSName"),
     QStringLiteral("XsMxtjAnJsrMb"), XiaoSouMinXiAnJinSouRenZbzdSetPro, TPeriodList::Presets,
     QStringLiteral("前1月"), false, false, false},
    {TStatisticKind::MxAnSangPin, true, QStringLiteral("销售明细统计商品报表"), QStringLiteral("XsMxtjAnSpSName"),
     QStringLiteral("XsMxtjAnSpMb"), XiaoSouMinXiAnSangPinZbzdSetPro, TPeriodList::Presets, QStringLiteral("前1月"),
     false, false, true},
    {TStatisticKind::ZtAnRi, false, QStringLiteral("销售整体情况日报表"), QStringLiteral("XstjAnRSName"),
     QStringLiteral("XstjAnRMb"), XiaoSouZenTiAnRiQiZbzdSetPro, TPeriodList::Presets, QStringLiteral("前1月"),
     false, false, true},
    {TStatisticKind::ZtAnYue, false, QStringLiteral("销售整体情况月报表"), QStringLiteral("XstjAnYSName"),
     QStringLiteral("XstjAnYMb"), XiaoSouZenTiAnRiQiZbzdSetPro, TPeriodList::Months, QStringLiteral("近6月"),
     false, false, true},
    {TStatisticKind::ZtAnNian, false, QStringLiteral("销售整体情况年报表"), QStringLiteral("XstjAnNSName"),
     QStringLiteral("XstjAnNMb"), XiaoSouZenTiAnRiQiZbzdSetPro, TPeriodList::Years, QStringLiteral("近3年"),
     false, false, true},
    {TStatisticKind::ZtAnKeHu, false, QStringLiteral("销售整体情况客户报表"), QStringLiteral("XstjAnKhSName"),
     QStringLiteral("XstjAnKhMb"), XiaoSouZenTiAnKeHuZbzdSetPro, TPeriodList::Presets, QStringLiteral("前1月"),
     true, false, true},
    {TStatisticKind::ZtAnJinSouRen, false, QStringLiteral("销售整体情况经手人报表"), QStringLiteral("XstjAnJsrSName"),
     QStringLiteral("XstjAnJsrMb"), XiaoSouZenTiAnJinSouRenZbzdSetPro, TPeriodList::Presets,
     QStringLiteral("前1月"), false, true, true},
};

// The three parts of each statement: select text, group-and-order text (the condition goes
// between them).
struct SqlParts
{
    TStatisticKind kind;
    const char16_t *select;
    const char16_t *groupOrder;
};

// The measures of every detail statistic. A group whose quantities cancel out (a return against a
// sale) has no average price rather than failing the whole statistic with a division by zero.
#define MX_MEASURES u" sum(sl) zsl, sum(je) / nullif(sum(sl), 0) pjj, sum(je) zje  from shdmxst "
#define ZT_MEASURES u" sum(djje) djze, sum(yhje) yhze, sum(yinsje) yinsze, sum(yisje) yisze, sum(ysye) YSZYE, sum(ysfy) yfze from "
#define YEAR_KEY u"cast(extract(year from ywrq) as varchar(4)) ||"
#define MONTH_KEY u" || cast(extract(month from ywrq) as varchar(2)) ||"

const SqlParts Sqls[] = {
    {TStatisticKind::MxAnRi, u"select ywrq rq," MX_MEASURES, u" group by ywrq order by ywrq asc"},
    {TStatisticKind::MxAnYue, u"select " YEAR_KEY u" '年'" MONTH_KEY u" '月' rq," MX_MEASURES,
     u" group by extract(year from ywrq), extract(month from ywrq) order by extract(year from ywrq), "
     u"extract(month from ywrq) asc"},
    {TStatisticKind::MxAnNian, u"select " YEAR_KEY u" '年'  rq," MX_MEASURES,
     u" group by extract(year from ywrq) order by extract(year from ywrq) asc"},
    {TStatisticKind::MxAnKeHu, u"select upper(khmc)  rq," MX_MEASURES, u" group by upper(khmc) order by upper(khmc) asc"},
    {TStatisticKind::MxAnJinSouRen, u"select upper(jsr)  rq," MX_MEASURES, u" group by upper(jsr) order by upper(jsr) asc"},
    {TStatisticKind::MxAnSangPin, u"select upper(spmc) ||' ' || upper(xhgg) rq," MX_MEASURES,
     u" group by upper(spmc), upper(xhgg) order by upper(spmc), upper(xhgg) asc"},
    {TStatisticKind::ZtAnRi, u"select ywrq rq," ZT_MEASURES u" shdzbst ", u" group by ywrq order by ywrq asc"},
    {TStatisticKind::ZtAnYue, u"select " YEAR_KEY u"'年'" MONTH_KEY u"'月' rq," ZT_MEASURES u" shdzbst ",
     u" group by extract(year from ywrq), extract(month from ywrq)  order by extract(year from ywrq), "
     u"extract(month from ywrq) asc"},
    {TStatisticKind::ZtAnNian, u"select " YEAR_KEY u"'年' rq," ZT_MEASURES u" shdzbst ",
     u" group by extract(year from ywrq) order by extract(year from ywrq) asc"},
    {TStatisticKind::ZtAnKeHu, u"select upper(khmc) rq," ZT_MEASURES u" shdzbst ",
     u" group by upper(khmc)  order by upper(khmc) asc"},
    {TStatisticKind::ZtAnJinSouRen, u"select upper(jsr) rq," ZT_MEASURES u" shdzbst ",
     u" group by upper(jsr)  order by upper(jsr) asc"},
};

#undef MX_MEASURES
#undef ZT_MEASURES
#undef YEAR_KEY
#undef MONTH_KEY

const TReportPrintInfo *PrintInfo(int index)
{
    static const TReportPrintInfo infos[] = {
        {QStringLiteral("送货单对账打印"), QStringLiteral("主表"), SonHuoDanZbzdSetPro,
         tjgDates | tjgCustomer | tjgHandler, false, true},
        {QStringLiteral("送货明细打印"), QStringLiteral("明细表"), SonHuoMinXiZbzdSetPro,
         tjgDates | tjgCustomer | tjgHandler | tjgProduct, false, true},
        {QStringLiteral("销售明细情况报表打印"), QStringLiteral("主表"), XiaoSouMinXiAnRiQiZbzdSetPro,
         tjgDates | tjgCustomer | tjgHandler | tjgProduct, false},
        {QStringLiteral("销售明细情况客户报表"), QStringLiteral("主表"), XiaoSouMinXiAnKeHuZbzdSetPro,
         tjgDates | tjgHandler | tjgProduct, false},
        {QStringLiteral("销售明细情况报表打印"), QStringLiteral("主表"), XiaoSouMinXiAnJinSouRenZbzdSetPro,
         tjgDates | tjgCustomer | tjgProduct, false},
        {QStringLiteral("销售明细情况报表打印"), QStringLiteral("主表"), XiaoSouMinXiAnSangPinZbzdSetPro,
         tjgDates | tjgCustomer | tjgHandler, false},
        {QStringLiteral("销售整体情况报表打印"), QStringLiteral("主表"), XiaoSouZenTiAnRiQiZbzdSetPro,
         tjgDates | tjgCustomer | tjgHandler, true},
        {QStringLiteral("销售整体情况报表打印"), QStringLiteral("主表"), XiaoSouZenTiAnKeHuZbzdSetPro,
         tjgDates | tjgHandler, false},
        {QStringLiteral("销售整体情况报表打印"), QStringLiteral("主表"), XiaoSouZenTiAnJinSouRenZbzdSetPro,
         tjgDates | tjgCustomer, true},
    };
    return &infos[index];
}

// Template kind and the print window (index above) that prints it.
const std::pair<const char *, int> PrintWindows[] = {
    {"ShdjTjMb", 0},   {"ShMxTjMb", 1},   {"XsMxtjAnRMb", 2},   {"XsMxtjAnYMb", 2},  {"XsMxtjAnNMb", 2},
    {"XsMxtjAnKhMb", 3}, {"XsMxtjAnJsrMb", 4}, {"XsMxtjAnSpMb", 5}, {"XstjAnRMb", 6}, {"XstjAnYMb", 6},
    {"XstjAnNMb", 6},  {"XstjAnKhMb", 7}, {"XstjAnJsrMb", 8},
};

} // namespace

const TStatisticKindInfo &StatisticKindInfo(TStatisticKind kind)
{
    return Kinds[int(kind)];
}

QVector<TStatisticKind> AllStatisticKinds()
{
    QVector<TStatisticKind> all;
    for (const TStatisticKindInfo &k : Kinds)
        all.append(k.kind);
    return all;
}

QString StatisticSql(TStatisticKind kind, const QString &where)
{
    const SqlParts &p = Sqls[int(kind)];
    return QString::fromUtf16(p.select) + where + QString::fromUtf16(p.groupOrder);
}

QStringList StatisticSumFields(bool detail)
{
    if (detail)
        return {QStringLiteral("zsl"), QStringLiteral("zje")};
    return {QStringLiteral("djze"), QStringLiteral("yhze"), QStringLiteral("yinsze"),
            QStringLiteral("yisze"), QStringLiteral("yszye"), QStringLiteral("yfze")};
}

const QVector<TStatisticSeries> &StatisticSeries(bool detail)
{
    static const QVector<TStatisticSeries> mx{
        {QStringLiteral("LineSZonSuLiang"), QStringLiteral("总数量"), QStringLiteral("zsl"),
         QStringLiteral("ChkZonSuLiang"), QStringLiteral("ColorBoxZonSuLiang"), QStringLiteral("clRed")},
        {QStringLiteral("LineSJunJia"), QStringLiteral("均价"), QStringLiteral("pjj"), QStringLiteral("ChkJunJia"),
         QStringLiteral("ColorBoxJunJia"), QStringLiteral("clGreen")},
        {QStringLiteral("LineSZonJinE"), QStringLiteral("总金额"), QStringLiteral("zje"),
         QStringLiteral("ChkZonJinE"), QStringLiteral("ColorBoxZonJinE"), QStringLiteral("clYellow")},
    };
    static const QVector<TStatisticSeries> zt{
        {QStringLiteral("LineSDanJuZonE"), QStringLiteral("单据总额"), QStringLiteral("djze"),
         QStringLiteral("ChkDanJuZonE"), QStringLiteral("ColorBoxDanJuZonE"), QStringLiteral("clRed")},
        {QStringLiteral("LineSYouHuiZonE"), QStringLiteral("优惠总额"), QStringLiteral("yhze"),
         QStringLiteral("ChkYouHuiZonE"), QStringLiteral("ColorBoxYouHuiZonE"), QStringLiteral("clGreen")},
        {QStringLiteral("LineSYinSouZonE"), QStringLiteral("应收总额"), QStringLiteral("yinsze"),
         QStringLiteral("ChkYinSouZonE"), QStringLiteral("ColorBoxYinSouZonE"), QStringLiteral("clYellow")},
        {QStringLiteral("LineSYiSouZonE"), QStringLiteral("已收总额"), QStringLiteral("yisze"),
         QStringLiteral("ChkYiSouZonE"), QStringLiteral("ColorBoxYiSouZonE"), QStringLiteral("clBlue")},
        {QStringLiteral("LineSYinSouZonYuE"), QStringLiteral("应收总余额"), QStringLiteral("yszye"),
         QStringLiteral("ChkYinSouZonYuE"), QStringLiteral("ColorBoxYinSouZonYuE"), QStringLiteral("clMaroon")},
        {QStringLiteral("LineSYunFeiZonE"), QStringLiteral("运费总额"), QStringLiteral("yfze"),
         QStringLiteral("ChkYunFeiZonE"), QStringLiteral("ColorBoxYunFeiZonE"), QStringLiteral("clPurple")},
    };
    return detail ? mx : zt;
}

const TReportPrintInfo *ReportPrintInfo(const QString &templateKind)
{
    for (const auto &[kind, index] : PrintWindows)
        if (templateKind == QLatin1String(kind))
            return PrintInfo(index);
    return nullptr;
}

QStringList ReportTemplateKinds()
{
    QStringList kinds;
    for (const auto &p : PrintWindows)
        kinds.append(QLatin1String(p.first));
    return kinds;
}

namespace {

// How a statistic groups: its label, and the keys that order it (0 when it has none).
struct TGrouping
{
    TTotalsDimension dimension;
    QString rq, k1, k2;
};

TGrouping GroupingOf(TStatisticKind kind)
{
    const QString year = QStringLiteral("extract(year from ywrq)"), month = QStringLiteral("extract(month from ywrq)");
    const QString yearText = QStringLiteral("cast(extract(year from ywrq) as varchar(4)) || '年'");
    const QString zero = QStringLiteral("0");
    switch (kind) {
    case TStatisticKind::MxAnRi:
    case TStatisticKind::ZtAnRi: return {tdDay, QStringLiteral("ywrq"), zero, zero};
    case TStatisticKind::MxAnYue:
    case TStatisticKind::ZtAnYue:
        return {tdDay, yearText + QStringLiteral(" || cast(extract(month from ywrq) as varchar(2)) || '月'"), year, month};
    case TStatisticKind::MxAnNian:
    case TStatisticKind::ZtAnNian: return {tdDay, yearText, year, zero};
    case TStatisticKind::MxAnKeHu:
    case TStatisticKind::ZtAnKeHu: return {tdCustomer, QStringLiteral("upper(khmc)"), zero, zero};
    case TStatisticKind::MxAnJinSouRen:
    case TStatisticKind::ZtAnJinSouRen: return {tdHandler, QStringLiteral("upper(jsr)"), zero, zero};
    case TStatisticKind::MxAnSangPin:
        return {tdProduct, QStringLiteral("upper(spmc) ||' ' || upper(xhgg)"), QStringLiteral("upper(spmc)"),
                QStringLiteral("upper(xhgg)")};
    }
    return {tdDay, QStringLiteral("ywrq"), zero, zero};
}

// Whether the totals of the dimension carry every condition in force.
bool TotalsAnswer(TTotalsDimension dimension, const TConditions &t, bool detail)
{
    if (t.customer.CategoryInForce() || t.handler.CategoryInForce() || (detail && t.product.CategoryInForce()))
        return false;
    const bool customer = t.customer.NameInForce();
    const bool handler = t.handler.NameInForce();
    const bool product = detail && t.product.NameInForce() && (t.product.name.on || t.product.model.on);
    switch (dimension) {
    case tdDay: return !customer && !handler && !product;
    case tdCustomer: return !handler && !product;
    case tdHandler: return !customer && !product;
    case tdProduct: return !customer && !handler;
    }
    return false;
}

// The columns a statistic's label is made from.
QString RawKeys(TTotalsDimension dimension)
{
    switch (dimension) {
    case tdDay: return QStringLiteral("ywrq");
    case tdCustomer: return QStringLiteral("khmc");
    case tdHandler: return QStringLiteral("jsr");
    case tdProduct:
    case tdProductYear: return QStringLiteral("spmc, xhgg");
    }
    return QStringLiteral("ywrq");
}

// One part of the union: the grouped measures of a source under a condition. It groups by the
// raw columns first and makes the labels (upper-cased names, month texts) of the few groups
// afterwards, which gives the same groups at a fraction of the cost.
QString Part(const TGrouping &g, bool detail, const QString &source, const QString &where, bool fromTotals)
{
    QStringList group{g.rq};
    for (const QString &k : {g.k1, g.k2})
        if (k != QLatin1String("0"))
            group << k;
    QString measures;
    int count = 0;
    if (detail) {
        measures = fromTotals ? QStringLiteral("sum(sl), sum(je), sum(hs), sum(csl), sum(cje)")
                              : QStringLiteral("sum(sl), sum(je), count(*), count(sl), count(je)");
        count = 5;
    } else {
        measures = QStringLiteral("sum(djje), sum(yhje), sum(yinsje), sum(yisje), sum(ysfy), ") +
                   (fromTotals ? QStringLiteral("sum(bs)") : QStringLiteral("count(*)"));
        count = 6;
    }
    QStringList names, sums;
    for (int i = 1; i <= count; ++i) {
        names << QStringLiteral("m%1").arg(i);
        sums << QStringLiteral("sum(m%1)").arg(i);
    }
    const QString raw = RawKeys(g.dimension);
    return QStringLiteral("select %1, %2, %3, %4 from (select %5, %6 from %7%8 group by %5) r (%5, %9) group by %10")
        .arg(g.rq, g.k1, g.k2, sums.join(QStringLiteral(", ")), raw, measures, source, where,
             names.join(QStringLiteral(", ")), group.join(QStringLiteral(", ")));
}

} // namespace

TStatisticStatement StatisticStatement(TStatisticKind kind, const TConditions &t)
{
    const bool detail = StatisticKindInfo(kind).detail;
    const TConditionStyle style = detail ? TConditionStyle::Lines : TConditionStyle::Overall;
    const TGrouping g = GroupingOf(kind);
    if (!TotalsAnswer(g.dimension, t, detail))
        return {StatisticSql(kind, ConditionWhere(t, style)), true};

    // The totals keep days, or whole months: the days before the first whole month and after the
    // last come from the lines.
    QDate first = t.fromDay, last = t.toDay;
    if (g.dimension != tdDay) {
        if (first.day() != 1)
            first = QDate(first.year(), first.month(), 1).addMonths(1);
        if (last.day() != last.daysInMonth())
            last = QDate(last.year(), last.month(), 1).addDays(-1);
    }
    if (first > last)
        return {StatisticSql(kind, ConditionWhere(t, style)), false};
    auto within = [&t, style](const QDate &from, const QDate &to) {
        TConditions part = t;
        part.fromDay = from;
        part.toDay = to;
        return ConditionWhere(part, style);
    };
    const QString view = detail ? QStringLiteral("shdmxst") : QStringLiteral("shdzbst");
    auto totals = [&](int dimension, const QDate &from, const QDate &to) {
        return Part(g, detail, QStringLiteral("tj_hz"), within(from, to) + QStringLiteral(" and wd = %1").arg(dimension), true);
    };
    QStringList parts{Part(g, detail, QStringLiteral("tj_rz"), within(first, last), true)};
    // Products are many: whole years come from their yearly rows, the other months from the monthly.
    QDate yearFirst = first, yearLast = last;
    if (g.dimension == tdProduct) {
        if (yearFirst.dayOfYear() != 1)
            yearFirst = QDate(yearFirst.year() + 1, 1, 1);
        if (yearLast.month() != 12 || yearLast.day() != 31)
            yearLast = QDate(yearLast.year() - 1, 12, 31);
    }
    if (g.dimension == tdProduct && yearFirst <= yearLast) {
        parts << totals(tdProductYear, yearFirst, yearLast);
        if (first < yearFirst)
            parts << totals(tdProduct, first, yearFirst.addDays(-1));
        if (yearLast < last)
            parts << totals(tdProduct, yearLast.addDays(1), last);
    } else {
        parts << totals(g.dimension, first, last);
    }
    if (t.fromDay < first)
        parts << Part(g, detail, view, within(t.fromDay, first.addDays(-1)), false);
    if (last < t.toDay)
        parts << Part(g, detail, view, within(last.addDays(1), t.toDay), false);

    const QString names = detail ? QStringLiteral("rq, k1, k2, zsl, zje, n, nsl, nje")
                                 : QStringLiteral("rq, k1, k2, djze, yhze, yinsze, yisze, yfze, n");
    QString sql;
    if (detail)
        sql = QStringLiteral(
            "select rq, zsl, zje / nullif(zsl, 0) pjj, zje from ("
            "select rq, k1, k2, case when sum(nsl) > 0 then sum(zsl) end zsl, case when sum(nje) > 0 then sum(zje) end zje "
            "from (%1) u (%2) group by rq, k1, k2 having sum(n) > 0) order by k1, k2, rq");
    else
        sql = QStringLiteral(
            "select rq, djze, yhze, yinsze, yisze, YSZYE, yfze from ("
            "select rq, k1, k2, sum(djze) djze, sum(yhze) yhze, sum(yinsze) yinsze, sum(yisze) yisze, "
            "sum(yinsze) - sum(yisze) YSZYE, sum(yfze) yfze "
            "from (%1) u (%2) group by rq, k1, k2 having sum(n) > 0) order by k1, k2, rq");
    return {sql.arg(parts.join(QStringLiteral(" union all ")), names), false};
}
