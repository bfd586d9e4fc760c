/*
 * Describes the statistics conditions record field by field. It turns a TConditions into SQL
 * filter text, a data packet, print aliases and a file name. The Fields table is the one list of
 * names, types, widths, groups and Chinese captions. ConditionPacket, ConditionsForPrint and
 * ConditionAliases all walk it in the same order, so columns and aliases line up. CheckConditions
 * reports the first missing input as a message. ConditionWhere assembles a where clause from the
 * dates, settlement, audit and the customer, handler and product sections, as the style asks.
 */
#include "reports/Conditions.h"

#include "common/Clock.h"
#include "common/Common.h"
#include "common/UserFiles.h"

namespace {

const QString NotLimited = QStringLiteral("不限");
const QString NoRelation = QStringLiteral("无");

struct FieldInfo
{
    const char *name;
    TFieldType_yq type;
    // Def stores four times this value as the field size, so 200 characters give 800.
    int width; // characters
    TConditionGroup group;
    const char16_t *alias;
};

// Every field of the conditions record, in its order.
const FieldInfo Fields[] = {
    {"QiRi", TFieldType_yq::ftDate, 0, tjgDates, u"起日"},
    {"ZhiRi", TFieldType_yq::ftDate, 0, tjgDates, u"止日"},
    {"ZangKuanZuangTai", TFieldType_yq::ftString, 6, tjgDates, u"账款状态"},
    {"SenHeZuangTai", TFieldType_yq::ftString, 6, tjgDates, u"审核状态"},
    {"WangLaiDanWeiMinGx", TFieldType_yq::ftString, 10, tjgCustomer, u"往来单位名称条件方式"},
    {"WangLaiDanWeiMin", TFieldType_yq::ftString, 200, tjgCustomer, u"往来单位名称"},
    {"WangLaiDanWeiFenLei", TFieldType_yq::ftString, 500, tjgCustomer, u"往来单位分类"},
    {"WangLaiDanWeiHanZiLei", TFieldType_yq::ftBoolean, 0, tjgCustomer, u"往来单位分类统计含子类"},
    {"JinSouRenMin", TFieldType_yq::ftString, 20, tjgHandler, u"经手人名"},
    {"JinSouRenMinGx", TFieldType_yq::ftString, 10, tjgHandler, u"经手人名条件方式"},
    {"JinSouRenFenLei", TFieldType_yq::ftString, 200, tjgHandler, u"经手人分类"},
    {"JinSouRenHanZiLei", TFieldType_yq::ftBoolean, 0, tjgHandler, u"经手人分类统计含子类"},
    {"PinMin", TFieldType_yq::ftString, 200, tjgProduct, u"商品名称"},
    {"PinMinGx", TFieldType_yq::ftString, 10, tjgProduct, u"商品名称条件方式"},
    {"XinHao", TFieldType_yq::ftString, 100, tjgProduct, u"商品型号"},
    {"XinHaoGx", TFieldType_yq::ftString, 10, tjgProduct, u"商品型号条件方式"},
    {"SangPinFenLei", TFieldType_yq::ftString, 500, tjgProduct, u"商品分类"},
    {"SangPinHanZiLei", TFieldType_yq::ftBoolean, 0, tjgProduct, u"商品分类统计含子类"},
};

TFieldDef_yq Def(const FieldInfo &f)
{
    return {QString::fromLatin1(f.name), f.type, f.width * 4};
}

QString DateText(const QDate &d)
{
    // Dates enter the SQL as quoted text produced by SqlDateText.
    return QuotedStr(SqlDateText(d));
}

// " and <field> in (list)" with sub-categories, else " and <field> = 'number'".
QString CategoryPart(const QString &field, const TNameOrCategory &s)
{
    // With sub-categories, the id list goes in as it is, unquoted, inside in(...). Without them,
    // only the single category id is compared, quoted.
    if (s.subCategories)
        return QStringLiteral(" and ") + field + QStringLiteral(" in (") + s.categoryIds + u')';
    return QStringLiteral(" and ") + field + QStringLiteral(" = ") + QuotedStr(s.categoryId);
}

// A customer or handler section: the name or the category condition.
QString SectionPart(const TNameOrCategory &s, const QString &nameColumn, const QString &categoryColumn, bool upper)
{
    // A name in force wins over a category; the category part is used only when no name applies.
    if (s.NameInForce()) {
        // The Overall style upper-cases both the column and the typed text, so the match ignores
        // letter case.
        if (upper)
            return QStringLiteral(" and upper(") + nameColumn + QStringLiteral(") ") +
                   RelationPart(s.name.relation, s.name.text.toUpper());
        return QStringLiteral(" and ") + nameColumn + u' ' + RelationPart(s.name.relation, s.name.text);
    }
    if (s.CategoryInForce())
        return CategoryPart(categoryColumn, s);
    return {};
}

} // namespace

bool CheckConditions(const TConditions &t, QString &message)
{
    const auto missingName = [](const TNameOrCategory &s) { return s.NameInForce() && s.name.text.isEmpty(); };
    const auto missingCategory = [](const TNameOrCategory &s) {
        return s.CategoryInForce() && s.categoryId.isEmpty();
    };
    // Checks run in this order and only the first failure is reported. Equal start and end days
    // pass.
    if (t.fromDay > t.toDay)
        message = QStringLiteral("统计时间段中止日应该大于等于起日！");
    else if (missingName(t.customer))
        message = QStringLiteral("选择了按往来单位名统计，则单位名称不能为空！");
    else if (missingCategory(t.customer))
        message = QStringLiteral("选择了按往来单位分类统计，则必须指定往来单位分类！");
    else if (missingName(t.handler))
        message = QStringLiteral("选择了按经手人名统计，则经手人姓名不能为空！");
    else if (missingCategory(t.handler))
        message = QStringLiteral("选择了按经手人分类统计，则必须指定经手人分类！");
    else if (missingName(t.product))
        message = QStringLiteral("选择了按商品名统计，则商品名不能为空！");
    else if (missingCategory(t.product))
        message = QStringLiteral("选择了按商品分类统计，则必须指定商品分类！");
    else
        return true;
    // Reached only when a branch above set the message; on success the message is left untouched.
    return false;
}

QString RelationPart(const QString &relation, const QString &value)
{
    // Only the exact words for contains, not contains and not equal are recognised. Any other
    // relation text, an empty one included, gives an equality test.
    if (relation == QStringLiteral("包含"))
        return QStringLiteral(" like ") + LikeLiteral(QStringLiteral("%"), value, QStringLiteral("%"));
    if (relation == QStringLiteral("不包含"))
        return QStringLiteral(" not like ") + LikeLiteral(QStringLiteral("%"), value, QStringLiteral("%"));
    if (relation == QStringLiteral("不等于"))
        return QStringLiteral("<>") + QuotedStr(value);
    return QStringLiteral("=") + QuotedStr(value);
}

QString ConditionWhere(const TConditions &t, TConditionStyle style)
{
    QString w;
    if (style == TConditionStyle::Notes)
        w = QStringLiteral(" where yx = 1 and ywrq >= ") + DateText(t.fromDay) + QStringLiteral(" and ywrq <=") +
            DateText(t.toDay);
    else
        w = QStringLiteral(" where ywrq >= ") + DateText(t.fromDay) + QStringLiteral(" and ywrq <=") +
            DateText(t.toDay) + QStringLiteral(" and yx = 1");
    if (t.bySettlement)
        w += QStringLiteral(" and yjq = ") + (t.settlementText == QStringLiteral("已结清") ? u'1' : u'0');
    if (t.byAudit)
        w += t.auditText == QStringLiteral("已审核") ? QStringLiteral(" and sh is not null")
                                                     : QStringLiteral(" and sh is null");
    const bool upper = style == TConditionStyle::Overall;
    w += SectionPart(t.customer, QStringLiteral("khmc"), QStringLiteral("WLDWLBBH"), upper);
    w += SectionPart(t.handler, QStringLiteral("jsr"), QStringLiteral("YGLBBH"), upper);
    // Product conditions apply only in the Lines style. The name and model filters can both apply
    // at once, each only when its own switch is on.
    if (style == TConditionStyle::Lines) {
        const TNameOrCategory &p = t.product;
        if (p.NameInForce()) {
            if (p.name.on)
                w += QStringLiteral(" and spmc ") + RelationPart(p.name.relation, p.name.text);
            if (p.model.on)
                w += QStringLiteral(" and xhgg ") + RelationPart(p.model.relation, p.model.text);
        } else if (p.CategoryInForce()) {
            w += CategoryPart(QStringLiteral("SPLBBH"), p);
        }
    }
    return w;
}

TDataPacket ConditionPacket(const TConditions &t, bool withProductFields)
{
    QVector<TFieldDef_yq> defs;
    // Without product fields, their columns are left out of the packet, not merely left empty.
    for (const FieldInfo &f : Fields)
        if (withProductFields || f.group != tjgProduct)
            defs.append(Def(f));
    // The row starts with one null per column. Sections that are not visible keep those nulls
    // instead of showing 不限.
    QVariantList row(defs.size());
    // Looks the column up by name, so a field that was left out of defs is quietly skipped.
    const auto set = [&](const char *field, const QVariant &v) {
        for (int i = 0; i < defs.size(); ++i)
            if (defs[i].Name == QLatin1String(field))
                row[i] = v;
    };
    // A filter shows its text only when its section filters by name and that filter is on;
    // otherwise it shows 不限, with 无 as its relation. A product filtered by name with the model
    // switch off prints the name, and 不限 for the model.
    const auto nameOr = [](const TNameOrCategory &s, const TNameFilter &f) {
        return s.NameInForce() && f.on ? f.text : NotLimited;
    };
    const auto relationOr = [](const TNameOrCategory &s, const TNameFilter &f) {
        return s.NameInForce() && f.on ? f.relation : NoRelation;
    };
    const auto categoryOr = [](const TNameOrCategory &s) {
        return s.CategoryInForce() ? s.categoryPath : NotLimited;
    };

    set("QiRi", t.fromDay);
    set("ZhiRi", t.toDay);
    set("ZangKuanZuangTai", t.bySettlement ? t.settlementText : NotLimited);
    set("SenHeZuangTai", t.byAudit ? t.auditText : NotLimited);
    if (t.customer.visible) {
        set("WangLaiDanWeiMinGx", relationOr(t.customer, t.customer.name));
        set("WangLaiDanWeiMin", nameOr(t.customer, t.customer.name));
        set("WangLaiDanWeiFenLei", categoryOr(t.customer));
        set("WangLaiDanWeiHanZiLei", t.customer.subCategories);
    }
    if (t.handler.visible) {
        set("JinSouRenMin", nameOr(t.handler, t.handler.name));
        set("JinSouRenMinGx", relationOr(t.handler, t.handler.name));
        set("JinSouRenFenLei", categoryOr(t.handler));
        set("JinSouRenHanZiLei", t.handler.subCategories);
    }
    if (withProductFields && t.product.visible) {
        set("PinMin", nameOr(t.product, t.product.name));
        set("PinMinGx", relationOr(t.product, t.product.name));
        set("XinHao", nameOr(t.product, t.product.model));
        set("XinHaoGx", relationOr(t.product, t.product.model));
        set("SangPinFenLei", categoryOr(t.product));
        set("SangPinHanZiLei", t.product.subCategories);
    }
    return TDataPacket(defs, {row});
}

// Keeps only the fields of the requested groups, in table order, copying their values from the
// first record. An empty record gives the same columns with a row of nulls.
TDataPacket ConditionsForPrint(const TDataPacket &record, TConditionGroups groups)
{
    QVector<TFieldDef_yq> defs;
    QVariantList row;
    for (const FieldInfo &f : Fields) {
        if (!groups.testFlag(f.group))
            continue;
        defs.append(Def(f));
        row.append(record.RecordCount() > 0 ? record.Value(0, QLatin1String(f.name)) : QVariant());
    }
    return TDataPacket(defs, {row});
}

QStringList ConditionAliases(TConditionGroups groups, bool otherCustomerTexts)
{
    QStringList aliases;
    for (const FieldInfo &f : Fields) {
        if (!groups.testFlag(f.group))
            continue;
        QString alias = QString::fromUtf16(f.alias);
        // With otherCustomerTexts, two customer captions are replaced. Each entry reads as field
        // name, then "=", then the caption.
        if (otherCustomerTexts && qstrcmp(f.name, "WangLaiDanWeiFenLei") == 0)
            alias = QStringLiteral("往来单单位分类");
        else if (otherCustomerTexts && qstrcmp(f.name, "WangLaiDanWeiHanZiLei") == 0)
            alias = QStringLiteral("往来单位含子类");
        aliases.append(QLatin1String(f.name) + u'=' + alias);
    }
    return aliases;
}

QString ConditionFileName(const QString &title, const TDataPacket &conditions)
{
    const QDate from = conditions.Value(0, QStringLiteral("QiRi")).toDate();
    const QDate to = conditions.Value(0, QStringLiteral("ZhiRi")).toDate();
    // Without two valid dates in the first record, the title alone names the file. Otherwise both
    // dates, as yyyy-MM-dd and joined by 至, follow the title after a space.
    if (!from.isValid() || !to.isValid())
        return FileNameFromText(title);
    return FileNameFromText(title + u' ' + from.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("至")
                            + to.toString(QStringLiteral("yyyy-MM-dd")));
}
