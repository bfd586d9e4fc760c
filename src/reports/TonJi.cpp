/*
 * Builds the statements and fixed settings behind the reconciliation lists and the eleven sales
 * statistics. Each statistic kind indexes two parallel tables, its settings and its statement
 * parts, by the enum's value, so both tables must stay in the enum's order. A statement is the
 * select text, then the caller's condition, then the grouping and order. Detail kinds sum note
 * lines from shdmxst and overall kinds sum whole notes from shdzbst; each group has its own totals
 * fields and chart series. Template kinds map to one of nine print settings, and several kinds
 * share one.
 */
#include "reports/TonJi.h"

#include "columns/DefaultColInfos.h"

// A multi-field sort pairs each field with the direction at the same position, and a missing
// direction leaves the field bare: fields {ywrq, khmc} with directions {desc} give "order by ywrq
// desc,khmc ".
QString DuiZangSql(const TCols_yq &cols, const QString &view, const QString &where)
{
    QStringList sort;
    if (cols.SortType == MuiltFieldSort) {
        for (int i = 0; i < cols.SortFields.size(); ++i)
            sort.append(cols.SortFields[i] + u' ' + cols.SortValues.value(i));
    } else if (!cols.SortField.isEmpty()) {
        sort.append(cols.SortField + u' ' + cols.SortValue);
    }
    // The condition text goes in as given, right after the view name, so it must be a clause valid
    // there or empty.
    QString sql = cols.GetSql() + QStringLiteral(" from ") + view + u' ' + where;
    if (!sort.isEmpty())
        sql += QStringLiteral(" order by ") + sort.join(u',');
    return sql;
}

QStringList DuiZangSumFields(bool lines)
{
    // Note lines total quantity and amount, while notes total their six money columns.
    if (lines)
        return {QStringLiteral("sl"), QStringLiteral("je")};
    return {QStringLiteral("djje"), QStringLiteral("yhje"), QStringLiteral("yinsje"),
            QStringLiteral("yisje"), QStringLiteral("ysfy"), QStringLiteral("ysye")};
}

namespace {

// Indexed directly by int(kind) with no lookup, so an entry out of the enum's order gives a kind
// another kind's settings.
const TTonJiKindInfo Kinds[] = {
    {TTonJiKind::MxAnRi, true, QStringLiteral("销售明细情况日报表"), QStringLiteral("XsMxtjAnRSName"),
     QStringLiteral("XsMxtjAnRMb"), XiaoSouMinXiAnRiQiZbzdSetPro, TPeriodList::Presets, QStringLiteral("前1月"),
     false, false, false},
    {TTonJiKind::MxAnYue, true, QStringLiteral("销售明细情况月报表"), QStringLiteral("XsMxtjAnYSName"),
     QStringLiteral("XsMxtjAnYMb"), XiaoSouMinXiAnRiQiZbzdSetPro, TPeriodList::Months, QStringLiteral("今年"),
     false, false, false},
    {TTonJiKind::MxAnNian, true, QStringLiteral("销售明细情况年报表"), QStringLiteral("XsMxtjAnNSName"),
     QStringLiteral("XsMxtjAnNMb"), XiaoSouMinXiAnRiQiZbzdSetPro, TPeriodList::Years, QStringLiteral("近3年"),
     false, false, false},
    {TTonJiKind::MxAnKeHu, true, QStringLiteral("销售明细情况客户报表"), QStringLiteral("XsMxtjAnKhSName"),
     QStringLiteral("XsMxtjAnKhMb"), XiaoSouMinXiAnKeHuZbzdSetPro, TPeriodList::Presets, QStringLiteral("前1月"),
     true, false, false},
    {TTonJiKind::MxAnJinSouRen, true, QStringLiteral("销售明细情况经手人报表"), QStringLiteral("XsMxtjAnJsrSName"),
     QStringLiteral("XsMxtjAnJsrMb"), XiaoSouMinXiAnJinSouRenZbzdSetPro, TPeriodList::Presets,
     QStringLiteral("前1月"), false, false, false},
    {TTonJiKind::MxAnSangPin, true, QStringLiteral("销售明细统计商品报表"), QStringLiteral("XsMxtjAnSpSName"),
     QStringLiteral("XsMxtjAnSpMb"), XiaoSouMinXiAnSangPinZbzdSetPro, TPeriodList::Presets, QStringLiteral("前1月"),
     false, false, true},
    {TTonJiKind::ZtAnRi, false, QStringLiteral("销售整体情况日报表"), QStringLiteral("XstjAnRSName"),
     QStringLiteral("XstjAnRMb"), XiaoSouZenTiAnRiQiZbzdSetPro, TPeriodList::Presets, QStringLiteral("前1月"),
     false, false, true},
    {TTonJiKind::ZtAnYue, false, QStringLiteral("销售整体情况月报表"), QStringLiteral("XstjAnYSName"),
     QStringLiteral("XstjAnYMb"), XiaoSouZenTiAnRiQiZbzdSetPro, TPeriodList::Months, QStringLiteral("近6月"),
     false, false, true},
    {TTonJiKind::ZtAnNian, false, QStringLiteral("销售整体情况年报表"), QStringLiteral("XstjAnNSName"),
     QStringLiteral("XstjAnNMb"), XiaoSouZenTiAnRiQiZbzdSetPro, TPeriodList::Years, QStringLiteral("近3年"),
     false, false, true},
    {TTonJiKind::ZtAnKeHu, false, QStringLiteral("销售整体情况客户报表"), QStringLiteral("XstjAnKhSName"),
     QStringLiteral("XstjAnKhMb"), XiaoSouZenTiAnKeHuZbzdSetPro, TPeriodList::Presets, QStringLiteral("前1月"),
     true, false, true},
    {TTonJiKind::ZtAnJinSouRen, false, QStringLiteral("销售整体情况经手人报表"), QStringLiteral("XstjAnJsrSName"),
     QStringLiteral("XstjAnJsrMb"), XiaoSouZenTiAnJinSouRenZbzdSetPro, TPeriodList::Presets,
     QStringLiteral("前1月"), false, true, true},
};

// The three parts of each statement: select text, group-and-order text (the condition goes
// between them).
struct SqlParts
{
    TTonJiKind kind;
    // Both texts are static literals that TonJiSql reads through QString::fromUtf16.
    const char16_t *select;
    const char16_t *groupOrder;
};

// The measures of every detail statistic. A group whose quantities cancel out (a return against a
// sale) has no average price rather than failing the whole statistic with a division by zero.
#define MX_MEASURES u" sum(sl) zsl, sum(je) / nullif(sum(sl), 0) pjj, sum(je) zje  from shdmxst "
// Ends at "from", and each overall entry appends shdzbst itself, while MX_MEASURES already names
// shdmxst.
#define ZT_MEASURES u" sum(djje) djze, sum(yhje) yhze, sum(yinsje) yinsze, sum(yisje) yisze, sum(ysye) YSZYE, sum(ysfy) yfze from "
// YEAR_KEY and MONTH_KEY build the text label: the year, 年, the month without zero padding, then
// 月. Groups still order by the numeric year and month, so the tenth month follows the ninth rather
// than the first.
#define YEAR_KEY u"cast(extract(year from ywrq) as varchar(4)) ||"
#define MONTH_KEY u" || cast(extract(month from ywrq) as varchar(2)) ||"

// Same order as Kinds, and every select ends with a table name so the condition can follow it
// directly. Name groups use upper(), so names that differ only in letter case fall into one row,
// shown upper-cased. Product rows key on name and spec together.
const SqlParts Sqls[] = {
    {TTonJiKind::MxAnRi, u"select ywrq rq," MX_MEASURES, u" group by ywrq order by ywrq asc"},
    {TTonJiKind::MxAnYue, u"select " YEAR_KEY u" '年'" MONTH_KEY u" '月' rq," MX_MEASURES,
     u" group by extract(year from ywrq), extract(month from ywrq) order by extract(year from ywrq), "
     u"extract(month from ywrq) asc"},
    {TTonJiKind::MxAnNian, u"select " YEAR_KEY u" '年'  rq," MX_MEASURES,
     u" group by extract(year from ywrq) order by extract(year from ywrq) asc"},
    {TTonJiKind::MxAnKeHu, u"select upper(khmc)  rq," MX_MEASURES, u" group by upper(khmc) order by upper(khmc) asc"},
    {TTonJiKind::MxAnJinSouRen, u"select upper(jsr)  rq," MX_MEASURES, u" group by upper(jsr) order by upper(jsr) asc"},
    {TTonJiKind::MxAnSangPin, u"select upper(spmc) ||' ' || upper(xhgg) rq," MX_MEASURES,
     u" group by upper(spmc), upper(xhgg) order by upper(spmc), upper(xhgg) asc"},
    {TTonJiKind::ZtAnRi, u"select ywrq rq," ZT_MEASURES u" shdzbst ", u" group by ywrq order by ywrq asc"},
    {TTonJiKind::ZtAnYue, u"select " YEAR_KEY u"'年'" MONTH_KEY u"'月' rq," ZT_MEASURES u" shdzbst ",
     u" group by extract(year from ywrq), extract(month from ywrq)  order by extract(year from ywrq), "
     u"extract(month from ywrq) asc"},
    {TTonJiKind::ZtAnNian, u"select " YEAR_KEY u"'年' rq," ZT_MEASURES u" shdzbst ",
     u" group by extract(year from ywrq) order by extract(year from ywrq) asc"},
    {TTonJiKind::ZtAnKeHu, u"select upper(khmc) rq," ZT_MEASURES u" shdzbst ",
     u" group by upper(khmc)  order by upper(khmc) asc"},
    {TTonJiKind::ZtAnJinSouRen, u"select upper(jsr) rq," ZT_MEASURES u" shdzbst ",
     u" group by upper(jsr)  order by upper(jsr) asc"},
};

#undef MX_MEASURES
#undef ZT_MEASURES
#undef YEAR_KEY
#undef MONTH_KEY

// Builds its table once, on first call, and returns a pointer into it that stays valid for the
// program's run. The index is not checked, so only the indices 0 to 8 from PrintWindows may reach
// it.
const TBaoBiaoDaYinInfo *PrintInfo(int index)
{
    // The day, month and year statistics of one family share a window (indices 2 and 6) and differ
    // only by template kind.
    static const TBaoBiaoDaYinInfo infos[] = {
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

const TTonJiKindInfo &TonJiKindInfo(TTonJiKind kind)
{
    // No range check: kind must be one of the eleven enum values.
    return Kinds[int(kind)];
}

QVector<TTonJiKind> AllTonJiKinds()
{
    // Follows the table order, which is the enum order.
    QVector<TTonJiKind> all;
    for (const TTonJiKindInfo &k : Kinds)
        all.append(k.kind);
    return all;
}

QString TonJiSql(TTonJiKind kind, const QString &where)
{
    // The condition sits between the table name and the group-by text. An empty condition covers
    // every row of the table.
    const SqlParts &p = Sqls[int(kind)];
    return QString::fromUtf16(p.select) + where + QString::fromUtf16(p.groupOrder);
}

QStringList TonJiSumFields(bool detail)
{
    // These are the aliases the statements give their sums. pjj is not summed, because adding
    // averages does not give an average.
    if (detail)
        return {QStringLiteral("zsl"), QStringLiteral("zje")};
    return {QStringLiteral("djze"), QStringLiteral("yhze"), QStringLiteral("yinsze"),
            QStringLiteral("yisze"), QStringLiteral("yszye"), QStringLiteral("yfze")};
}

const QVector<TTonJiSeries> &TonJiSeries(bool detail)
{
    // Built on first call and returned by reference, so callers may keep the reference. Each
    // series' field is the alias of a measure in the statements, pjj included.
    static const QVector<TTonJiSeries> mx{
        {QStringLiteral("LineSZonSuLiang"), QStringLiteral("总数量"), QStringLiteral("zsl"),
         QStringLiteral("ChkZonSuLiang"), QStringLiteral("ColorBoxZonSuLiang"), QStringLiteral("clRed")},
        {QStringLiteral("LineSJunJia"), QStringLiteral("均价"), QStringLiteral("pjj"), QStringLiteral("ChkJunJia"),
         QStringLiteral("ColorBoxJunJia"), QStringLiteral("clGreen")},
        {QStringLiteral("LineSZonJinE"), QStringLiteral("总金额"), QStringLiteral("zje"),
         QStringLiteral("ChkZonJinE"), QStringLiteral("ColorBoxZonJinE"), QStringLiteral("clYellow")},
    };
    static const QVector<TTonJiSeries> zt{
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

const TBaoBiaoDaYinInfo *BaoBiaoDaYinInfo(const QString &templateKind)
{
    // Exact, case-sensitive match on the kind: the first match wins, and an unknown kind gives
    // nullptr.
    for (const auto &[kind, index] : PrintWindows)
        if (templateKind == QLatin1String(kind))
            return PrintInfo(index);
    return nullptr;
}

QStringList BaoBiaoTemplateKinds()
{
    // Thirteen kinds in PrintWindows order, each listed once.
    QStringList kinds;
    for (const auto &p : PrintWindows)
        kinds.append(QLatin1String(p.first));
    return kinds;
}
