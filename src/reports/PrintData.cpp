/*
 * Supplies what the print windows give their templates: the two base and two document script
 * functions, the answers of the base ones, aliases from a column set, report data sets made from
 * in-memory data sets, and the company settings record with its aliases. The Add functions only
 * register each function's name, declaration, description and category. BaseFunctionResult
 * computes the answers and takes its number through numberArgument. The settings aliases and the
 * settings packet's fields come in the same order, nine of each.
 */
#include "reports/PrintData.h"

#include "common/Common.h"
#include "data/ClientDataSet.h"

namespace {

// Reads the first script argument as a fixed-point number. No argument, or an empty one, reads as
// a default Decimal. A text argument is parsed. Any other value that toDecimal cannot convert
// gives nothing.
std::optional<Decimal> numberArgument(const QVector<rpt::Value> &args)
{
    if (args.isEmpty() || args[0].isEmpty())
        return Decimal();
    if (const auto d = args[0].toDecimal())
        return d;
    if (args[0].type() == rpt::Value::Type::Text)
        return Decimal::parse(args[0].asText());
    return std::nullopt;
}

} // namespace

void AddBaseFunctions(rpt::Functions &functions)
{
    functions.add({QStringLiteral("f数字转大写金额"), QStringLiteral("function f数字转大写金额(xx: extended): string;"),
                   QStringLiteral("数字到大写金额"), FunctionCategory});
    functions.add({QStringLiteral("f单个整数转中文数"), QStringLiteral("function f单个整数转中文数(xx: Integer): Integer;"),
                   QStringLiteral("单个阿拉伯数字转为中文数字"), FunctionCategory});
}

void AddDocumentFunctions(rpt::Functions &functions)
{
    functions.add({QStringLiteral("f细项记录数"), QStringLiteral("function f细项记录数(): Integer;"),
                   QStringLiteral("当前单据明细记录数"), FunctionCategory});
    functions.add({QStringLiteral("f最少打印行"), QStringLiteral("function f最少打印行(): Integer;"),
                   QStringLiteral("欲打印最少行数(不足则用空行补上)"), FunctionCategory});
}

std::optional<rpt::Value> BaseFunctionResult(const QString &upperName, const QVector<rpt::Value> &args)
{
    // Amounts stay exact: the capitals are written from the fixed-point value.
    if (upperName == QStringLiteral("f数字转大写金额").toUpper())
        return rpt::Value::text(JinEDaXie(numberArgument(args).value_or(Decimal())));
    if (upperName == QStringLiteral("f单个整数转中文数").toUpper()) {
        // Rounds to a whole number and keeps its last digit. For 12.6, rounding gives 13, raw() /
        // Scale gives 13, and % 10 gives 3, so the answer is the text of 3.
        const Decimal d = numberArgument(args).value_or(Decimal()).rounded(0);
        return rpt::Value::text(ShuZiDaXie(int(d.raw() / Decimal::Scale % 10)));
    }
    return std::nullopt;
}

QStringList FieldAliases(const TCols_yq &cols)
{
    QStringList aliases;
    for (const TColInfo_yq &c : cols.ColInfos)
        if (c.XSFS != lxsBiYin)
            aliases.append(c.DbZdm + u'=' + c.CxXsm);
    return aliases;
}

rpt::DataSet ReportDataSet(const QString &name, const TClientDataSet &cds, const QStringList &aliases)
{
    rpt::DataSet set(name, cds.ToPacket(), aliases);
    // Only fields that have a display format get one on the set, keyed by the field's name.
    for (int f = 0; f < cds.FieldCount(); ++f)
        if (!cds.DisplayFormat(f).isEmpty())
            set.setDisplayFormat(cds.Fields()[f].Name, cds.DisplayFormat(f));
    return set;
}

QStringList XiTonSeZhiAliases()
{
    return {QStringLiteral("GSM=公司名称"), QStringLiteral("GSDZ=公司地址"), QStringLiteral("LXR=联系人"),
            QStringLiteral("DH=电话"),      QStringLiteral("CZ=传真"),       QStringLiteral("YB=邮编"),
            QStringLiteral("WZ=网站"),      QStringLiteral("YJ=邮件"),       QStringLiteral("Dlyh=当前操作员")};
}

TDataPacket XiTonSeZhiPacket(const TXtszInfo &settings)
{
    const std::pair<const char *, int> fields[] = {{"gsm", 50}, {"GSDZ", 50}, {"LXR", 10}, {"DH", 20}, {"CZ", 20},
                                                   {"YB", 20},  {"WZ", 50},   {"YJ", 20},  {"Dlyh", 20}};
    QVector<TFieldDef_yq> defs;
    // Each field is a string four times the listed width. The values of the row below must follow
    // this array's order.
    for (const auto &f : fields)
        defs.append({QString::fromLatin1(f.first), TFieldType_yq::ftString, f.second * 4});
    // The current operator stays empty, as the settings record has no such field.
    const QVariantList row{settings.GonSiMin, settings.GonSiDiZhi, settings.LianXiRen, settings.DianHua,
                           settings.CuanZen,  settings.YouBian,    settings.WangZan,   settings.YouJian,
                           QString()};
    return TDataPacket(defs, {row});
}
