/*
 * Builds the SQL of reconciliations and sales statistics and holds the per-kind tables the windows
 * read. Kinds and Sqls are indexed by int(TStatisticKind), so their entries must stay in the
 * enum's order. StatisticStatement first checks whether the totals can answer the conditions; if
 * they cannot, it runs the plain per-kind statement. Otherwise Cover splits the dates into periods
 * read from the totals and days read from the lines, and Part writes one query per piece. The
 * pieces are then summed into the columns the plain statement returns.
 */
#include "reports/Statistics.h"

#include "columns/DefaultColInfos.h"
#include "data/Totals.h"

#include <algorithm>

// The sort comes from the column set. With MuiltFieldSort each SortFields entry pairs with the
// SortValues entry of the same index, or with an empty direction when there is none; otherwise the
// single SortField is used.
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

// These are the fields a reconciliation sums: two for lines, six for notes.
QStringList ReconciliationSumFields(bool lines)
{
    if (lines)
        return {QStringLiteral("sl"), QStringLiteral("je")};
    return {QStringLiteral("djje"), QStringLiteral("yhje"), QStringLiteral("yinsje"),
            QStringLiteral("yisje"), QStringLiteral("ysfy"), QStringLiteral("ysye")};
}

namespace {

// StatisticKindInfo looks entries up by int(kind), so each entry's position must equal its kind's
// value. The second member is true for the six Mx kinds only. Each template kind is one that
// PrintWindows maps to a print window.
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
// This ends at "from", and each overall select names shdzbst after it; MX_MEASURES already ends
// with its view.
#define ZT_MEASURES u" sum(djje) djze, sum(yhje) yhze, sum(yinsje) yinsze, sum(yisje) yisze, sum(ysye) YSZYE, sum(ysfy) yfze from "
// With MONTH_KEY this builds a month's label: a date of 2024-03-05 gives "2024年3月", with the month
// not zero-padded.
#define YEAR_KEY u"cast(extract(year from ywrq) as varchar(4)) ||"
#define MONTH_KEY u" || cast(extract(month from ywrq) as varchar(2)) ||"

// StatisticSql puts the condition between select and groupOrder, so each select must end after its
// table. Months and years are ordered by the extracted numbers, since the label "2024年10月" would
// sort before "2024年3月".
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

// The index is not checked; it comes only from PrintWindows, 0 to 8. Each window's groups leave
// out the dimension it groups by: the customer statistics have no customer fields, the handler
// ones no handler fields, and the product one no product fields.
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

// These names match the aliases of the statistics' result columns.
QStringList StatisticSumFields(bool detail)
{
    if (detail)
        return {QStringLiteral("zsl"), QStringLiteral("zje")};
    return {QStringLiteral("djze"), QStringLiteral("yhze"), QStringLiteral("yinsze"),
            QStringLiteral("yisze"), QStringLiteral("yszye"), QStringLiteral("yfze")};
}

// Built once, on the first call. Each entry names a series, its title, the result column it plots,
// a check box, a colour box and a colour.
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
    // This is a linear search, and an unknown template kind gives nullptr.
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
    // rq is the SQL of the label, and k1 and k2 are the SQL keys the result is ordered by. A key
    // that is not used is the text "0", and StatisticStatement leaves it out of its grouping.
    QString rq, k1, k2;
};

// The labels and keys repeat the expressions of Sqls, so the totals path labels and orders rows as
// the plain statement does. The day, month and year kinds all read the day totals.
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
        // For 2024-03-05 the label is "2024年3月" and the keys are 2024 and 3.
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
    // This is reached only for a value outside the enum, and falls back to the day grouping.
    return {tdDay, QStringLiteral("ywrq"), zero, zero};
}

// Whether the totals of the dimension carry every condition in force.
bool TotalsAnswer(TTotalsDimension dimension, const TConditions &t, bool detail)
{
    // Any category condition in force rules the totals out. The product conditions count only for
    // detail statistics.
    if (t.customer.CategoryInForce() || t.handler.CategoryInForce() || (detail && t.product.CategoryInForce()))
        return false;
    const bool customer = t.customer.NameInForce();
    const bool handler = t.handler.NameInForce();
    // A product name condition counts only when its name or its model part is on.
    const bool product = detail && t.product.NameInForce() && (t.product.name.on || t.product.model.on);
    // A name condition is allowed only on the dimension's own column, which its totals rows carry
    // through RawKeys. The day totals allow no name condition at all.
    switch (dimension) {
    case tdDay: return !customer && !handler && !product;
    case tdCustomer: return !handler && !product;
    case tdHandler: return !customer && !product;
    case tdProduct: return !customer && !handler;
    default: return false;
    }
}

// The columns a statistic's label is made from.
QString RawKeys(TTotalsDimension dimension)
{
    // These are also the leading columns of every Part. For products there are two, so the union's
    // column list names both.
    switch (dimension) {
    case tdCustomer: return QStringLiteral("khmc");
    case tdHandler: return QStringLiteral("jsr");
    case tdProduct: return QStringLiteral("spmc, xhgg");
    default: return QStringLiteral("ywrq");
    }
}

// One part of the union: the rows of a source under a condition with their measures as the totals
// keep them, subtracted when negative.
QString Part(TTotalsDimension dimension, bool detail, const QString &source, const QString &where, bool fromTotals,
             bool negative = false)
{
    // Every part has the same layout, so the parts join with union all. Detail parts carry sl, je,
    // a row count and the counts of non-null sl and je: the lines compute them, and the totals
    // store them as hs, csl and cje. Overall parts carry five amounts and a count (bs in the
    // totals).
    QStringList measures;
    if (detail)
        measures = fromTotals ? QStringList{QStringLiteral("sl"), QStringLiteral("je"), QStringLiteral("hs"),
                                            QStringLiteral("csl"), QStringLiteral("cje")}
                              : QStringList{QStringLiteral("sl"), QStringLiteral("je"), QStringLiteral("1"),
                                            QStringLiteral("iif(sl is null, 0, 1)"), QStringLiteral("iif(je is null, 0, 1)")};
    else
        measures = QStringList{QStringLiteral("djje"), QStringLiteral("yhje"), QStringLiteral("yinsje"),
                               QStringLiteral("yisje"), QStringLiteral("ysfy"),
                               fromTotals ? QStringLiteral("bs") : QStringLiteral("1")};
    // Every measure is negated, counts included: "1" becomes "-(1)", so a subtracted row also
    // takes one off the row count.
    if (negative)
        for (QString &m : measures)
            m = QStringLiteral("-(%1)").arg(m);
    // where is appended with no space, so it must begin with one, as " where" does.
    return QStringLiteral("select %1, %2 from %3%4").arg(RawKeys(dimension), measures.join(QStringLiteral(", ")), source, where);
}

// The periods the totals keep, and a level of them: the dimension holding its rows.
enum class TSpan { Day, TenDays, Month, Year };
struct TLevel
{
    // dimension is the wd value of the totals rows holding this level, and span is their period.
    int dimension;
    TSpan span;
};

QDate SpanStart(TSpan span, const QDate &d)
{
    switch (span) {
    case TSpan::Day: return d;
    // Ten-day periods start on the 1st, 11th and 21st: 15 March gives 11 March, and 25 March gives
    // 21 March.
    case TSpan::TenDays: return QDate(d.year(), d.month(), d.day() > 20 ? 21 : d.day() > 10 ? 11 : 1);
    case TSpan::Month: return QDate(d.year(), d.month(), 1);
    case TSpan::Year: return QDate(d.year(), 1, 1);
    }
    return d;
}

QDate SpanEnd(TSpan span, const QDate &d)
{
    switch (span) {
    case TSpan::Day: return d;
    // The third ten-day period runs to the month's end, so 2024-02-25 gives 2024-02-29. The others
    // end nine days after their start: 2024-02-15 gives 2024-02-20.
    case TSpan::TenDays: return d.day() > 20 ? QDate(d.year(), d.month(), d.daysInMonth()) : SpanStart(span, d).addDays(9);
    case TSpan::Month: return QDate(d.year(), d.month(), d.daysInMonth());
    case TSpan::Year: return QDate(d.year(), 12, 31);
    }
    return d;
}

// A period read from the rows of one dimension (or from the lines: dimension -1), added or
// subtracted.
struct TPiece
{
    // A dimension of -1 marks days read from the lines; any other value is the totals' wd.
    int dimension;
    QDate from, to;
    bool negative;
};

// How a period is read: its pieces and what they cost. A total row of any period costs about the
// same (nearly every name has one), a day of lines about two: each line is joined to its note.
struct TCover
{
    QVector<TPiece> pieces;
    qint64 cost = 0;

    TCover &operator+=(const TCover &o)
    {
        pieces += o.pieces;
        cost += o.cost;
        return *this;
    }
};

TCover Cover(const QVector<TLevel> &levels, int level, const QDate &from, const QDate &to, bool negative);

// [from, to] inside one period of the level: read finer, or the whole period less the rest of it,
// whichever reads less.
TCover PartOfSpan(const QVector<TLevel> &levels, int level, const QDate &from, const QDate &to, bool negative)
{
    // This keeps whichever of two covers is cheaper, and a tie goes to finer. Take the levels
    // Month then TenDays, reading 2024-03-02 to 03-31. Read finer, it costs 5: 2 for the tens from
    // the 11th, plus 1 + 2 for the first ten days less the lines of the 1st. Read whole, March
    // less the lines of the 1st costs 1 + 2 = 3, so whole is chosen.
    const TCover finer = Cover(levels, level + 1, from, to, negative);
    const TLevel &l = levels[level];
    const QDate start = SpanStart(l.span, from), end = SpanEnd(l.span, from);
    TCover whole;
    whole.pieces << TPiece{l.dimension, start, end, negative};
    whole.cost = 1;
    // The days of the period before and after [from, to] are read with the opposite sign, so the
    // whole period less them leaves [from, to].
    whole += Cover(levels, level + 1, start, from.addDays(-1), !negative);
    whole += Cover(levels, level + 1, to.addDays(1), end, !negative);
    return whole.cost < finer.cost ? whole : finer;
}

// The pieces that read [from, to] from the levels from `level` on (coarsest first), then the lines.
TCover Cover(const QVector<TLevel> &levels, int level, const QDate &from, const QDate &to, bool negative)
{
    TCover c;
    // No date is no period (the old statement then reports it as it always has).
    if (!from.isValid() || !to.isValid() || from > to)
        return c;
    // Past the finest level only the lines remain, costing 2 a day, so ten days cost 20.
    if (level == levels.size()) {
        c.pieces << TPiece{-1, from, to, negative};
        c.cost = 2 * (from.daysTo(to) + 1);
        return c;
    }
    const TLevel &l = levels[level];
    // first and last bound the whole periods of this level inside [from, to]. At Month, 2024-03-15
    // to 06-10 gives April and May, and the edges 03-15..03-31 and 06-01..06-10 go to PartOfSpan.
    const QDate first = SpanStart(l.span, from) == from ? from : SpanEnd(l.span, from).addDays(1);
    const QDate last = SpanEnd(l.span, to) == to ? to : SpanStart(l.span, to).addDays(-1);
    if (first <= last) {
        c.pieces << TPiece{l.dimension, first, last, negative};
        // Counts the periods one by one, each step jumping to the day after a period's end.
        for (QDate d = first; d <= last; d = SpanEnd(l.span, d).addDays(1))
            ++c.cost;
        if (from < first)
            c += PartOfSpan(levels, level, from, first.addDays(-1), negative);
        if (last < to)
            c += PartOfSpan(levels, level, last.addDays(1), to, negative);
        return c;
    }
    // Both ends lie in one period, which has no whole period inside.
    if (SpanStart(l.span, from) == SpanStart(l.span, to))
        return PartOfSpan(levels, level, from, to, negative);
    // The ends of two neighbouring periods.
    c += PartOfSpan(levels, level, from, SpanEnd(l.span, from), negative);
    c += PartOfSpan(levels, level, SpanStart(l.span, to), to, negative);
    return c;
}

// The levels of totals that answer a statistic, coarsest first. The statistics that filter by no
// state read the valid notes' totals; the others the totals by state.
QVector<TLevel> LevelsOf(TTotalsDimension dimension, const TConditions &t)
{
    // A statistic filtered by settlement or audit state needs the totals by state. The customer
    // and handler totals by state start at months, since they have no year level.
    const bool byState = t.bySettlement || t.byAudit;
    switch (dimension) {
    case tdDay: return {{tdDay, TSpan::Day}};
    case tdCustomer:
        if (byState)
            return {{tdCustomer, TSpan::Month}, {tdCustomerTenDays, TSpan::TenDays}};
        return {{tdValidCustomerYear, TSpan::Year}, {tdValidCustomerMonth, TSpan::Month}, {tdValidCustomerTenDays, TSpan::TenDays}};
    case tdHandler:
        if (byState)
            return {{tdHandler, TSpan::Month}, {tdHandlerTenDays, TSpan::TenDays}};
        return {{tdValidHandlerYear, TSpan::Year}, {tdValidHandlerMonth, TSpan::Month}, {tdValidHandlerTenDays, TSpan::TenDays}};
    case tdProduct:
        if (byState)
            return {{tdProductYear, TSpan::Year}, {tdProduct, TSpan::Month}, {tdProductTenDays, TSpan::TenDays}};
        return {{tdValidProductYear, TSpan::Year}, {tdValidProductMonth, TSpan::Month}, {tdValidProductTenDays, TSpan::TenDays}};
    // With no level, Cover reads the whole range from the lines.
    default: return {};
    }
}

} // namespace

// The result's second member is true only when the totals cannot answer the conditions.
TStatisticStatement StatisticStatement(TStatisticKind kind, const TConditions &t)
{
    const bool detail = StatisticKindInfo(kind).detail;
    const TConditionStyle style = detail ? TConditionStyle::Lines : TConditionStyle::Overall;
    const TGrouping g = GroupingOf(kind);
    if (!TotalsAnswer(g.dimension, t, detail))
        return {StatisticSql(kind, ConditionWhere(t, style)), true};

    // Whole periods come from the totals, the days around them from the lines; a period may also
    // be read as a longer one less its other days, where that reads fewer rows.
    const TCover cover = Cover(LevelsOf(g.dimension, t), 0, t.fromDay, t.toDay, false);
    // If the cover chose the lines for every day, the union would only add cost, so the plain
    // statement is used.
    const bool totals = std::any_of(cover.pieces.begin(), cover.pieces.end(), [](const TPiece &p) { return p.dimension >= 0; });
    if (!totals)
        return {StatisticSql(kind, ConditionWhere(t, style)), false};
    // The conditions with only the dates replaced, written in the statistic's style.
    auto within = [&t, style](const QDate &from, const QDate &to) {
        TConditions part = t;
        part.fromDay = from;
        part.toDay = to;
        return ConditionWhere(part, style);
    };
    const QString view = detail ? QStringLiteral("shdmxst") : QStringLiteral("shdzbst");
    // The journal holds what the totals have not folded yet: read for the periods the totals
    // answer, which are the whole period less what the lines answer.
    const QString journal = QStringLiteral("tj_rz");
    const TTotalsDimension d = g.dimension;
    QStringList parts{Part(d, detail, journal, within(t.fromDay, t.toDay), true)};
    for (const TPiece &p : cover.pieces) {
        if (p.dimension < 0) {
            // Each lines piece takes the journal of its days at the opposite sign. Against the
            // first part, this leaves the journal weighted exactly as the totals pieces, so each
            // totals piece is completed by its own days' journal.
            parts << Part(d, detail, view, within(p.from, p.to), false, p.negative);
            parts << Part(d, detail, journal, within(p.from, p.to), true, !p.negative);
        } else {
            // The rows of one totals level are picked by wd, the piece's dimension.
            parts << Part(d, detail, QStringLiteral("tj_hz"),
                          within(p.from, p.to) + QStringLiteral(" and wd = %1").arg(p.dimension), true, p.negative);
        }
    }

    // All parts are added up by the raw columns in one grouping, and the labels (upper-cased names,
    // month texts) made of the few groups afterwards: one sort of the rows instead of one per part.
    const int count = detail ? 5 : 6;
    QStringList names, sums;
    for (int i = 1; i <= count; ++i) {
        names << QStringLiteral("m%1").arg(i);
        sums << QStringLiteral("sum(m%1) m%1").arg(i);
    }
    const QString raw = RawKeys(d);
    // The derived table's column list renames the union's columns to the raw keys and then m1..mN.
    // For a customer detail statistic this gives "select khmc, sum(m1) m1, … from (…) u (khmc, m1,
    // …, m5) group by khmc".
    const QString byRaw = QStringLiteral("select %1, %2 from (%3) u (%1, %4) group by %1")
                              .arg(raw, sums.join(QStringLiteral(", ")), parts.join(QStringLiteral(" union all ")),
                                   names.join(QStringLiteral(", ")));
    // The labels regroup the raw groups, so customers "abc" and "ABC" are two raw rows but one row
    // "ABC". k1 and k2 join the grouping only when they are not the literal "0".
    QStringList group{g.rq};
    for (const QString &k : {g.k1, g.k2})
        if (k != QLatin1String("0"))
            group << k;
    // A sum is given only where some row had a non-null value (m4 and m5 count them), so an
    // all-null group gives null as SQL's sum does. The balance is m3 less m4.
    const QString measures =
        detail ? QStringLiteral("case when sum(m4) > 0 then sum(m1) end zsl, case when sum(m5) > 0 then sum(m2) end zje")
               : QStringLiteral("sum(m1) djze, sum(m2) yhze, sum(m3) yinsze, sum(m4) yisze, sum(m3) - sum(m4) YSZYE, "
                                "sum(m5) yfze");
    // having drops groups with no rows left, counted by m3 for detail and m6 for overall. For
    // example, a customer who bought only on days a totals period subtracts nets to zero rows and
    // is left out.
    const QString byLabel = QStringLiteral("select %1 rq, %2 k1, %3 k2, %4 from (%5) r group by %6 having sum(m%7) > 0")
                                .arg(g.rq, g.k1, g.k2, measures, byRaw, group.join(QStringLiteral(", ")),
                                     QString::number(detail ? 3 : 6));
    if (detail)
        return {QStringLiteral("select rq, zsl, zje / nullif(zsl, 0) pjj, zje from (%1) order by k1, k2, rq").arg(byLabel), false};
    return {QStringLiteral("select rq, djze, yhze, yinsze, yisze, YSZYE, yfze from (%1) order by k1, k2, rq").arg(byLabel), false};
}
