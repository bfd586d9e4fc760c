/*
 * Tests the expression parser and evaluator on one note record, plus parsing of template text and
 * loading of data sets. RecordEnv answers field reads from a one-row data set, answers function
 * calls through a callback, and refuses every aggregate. Each ExpressionTable case parses one
 * expression and evaluates it in a fresh RecordEnv under a pinned clock. The case then compares
 * either the value's text or the error message prefix and its position. Separate tests cover
 * nesting and length limits, how template text splits into literals and expressions, field lookup
 * by name or alias, and JSON data sets, including bad JSON input.
 */
#include "common/Clock.h"
#include "reportengine/DataSet.h"
#include "reportengine/Expression.h"

#include <gtest/gtest.h>

using namespace rpt;

namespace {

// One record of a note, read the way the fill reads it: by field name or alias, any case.
class RecordEnv : public Environment
{
public:
    RecordEnv()
    {
        // One row. KONG is null, to exercise an empty value in arithmetic, text and comparisons.
        TDataPacket p({{QStringLiteral("DJBH"), TFieldType_yq::ftString},
                       {QStringLiteral("JE"), TFieldType_yq::ftDecimal},
                       {QStringLiteral("SL"), TFieldType_yq::ftInteger},
                       {QStringLiteral("RQ"), TFieldType_yq::ftDate},
                       {QStringLiteral("KONG"), TFieldType_yq::ftDecimal}},
                      {{QStringLiteral("SHD-1"), QVariant::fromValue(*Decimal::parse(QStringLiteral("12.5"))),
                        qlonglong(3), QDate(2024, 3, 15), QVariant()}});
        // Aliases are written FIELD=alias, so 单据编号 and 金额 also reach DJBH and JE.
        fData.setDataSet(DataSet(QStringLiteral("主表"), p, {QStringLiteral("DJBH=单据编号"), QStringLiteral("JE=金额")}));
        fData.functions.add({QStringLiteral("fDouble"), {}, {}, {}});
        fData.functions.add({QStringLiteral("fUnanswered"), {}, {}, {}});
        // The name arrives upper-cased. fDouble doubles its first argument, and any other function
        // answers 0.
        fData.functions.setCallback([](const QString &upper, const QVector<Value> &args) {
            if (upper == u"FDOUBLE" && !args.isEmpty())
                return Value::integer(args[0].asInteger() * 2);
            return Value::integer(0);
        });
    }

    // Reads always come from row 0, the only row. The error texts are the ones the Errors cases
    // below expect.
    bool field(const QString &set, const QString &field, Value &out, QString &error) override
    {
        const DataSet *s = fData.find(set);
        if (!s) {
            error = QStringLiteral("没有数据集“%1”").arg(set);
            return false;
        }
        const int f = s->fieldIndex(field);
        if (f < 0) {
            error = QStringLiteral("没有字段“%1”").arg(field);
            return false;
        }
        out = s->value(0, f);
        return true;
    }
    bool call(const QString &name, const QString &upper, const QVector<Value> &args, Value &out, QString &error) override
    {
        if (!fData.functions.contains(name)) {
            error = QStringLiteral("没有函数或变量“%1”").arg(name);
            return false;
        }
        // The callback is called with the upper-cased name.
        out = fData.functions.call(upper, args);
        return true;
    }
    // Refusing every aggregate keeps this table to parsing checks for SUM.
    bool aggregate(const Node &, Value &, QString &error) override
    {
        error = QStringLiteral("no totals here");
        return false;
    }

private:
    ReportData fData;
};

struct ExprCase
{
    const char *expression;
    const char *expected; // the value's text, or the start of the error message
    // A negative value means the case expects a value; otherwise it is the zero-based position in
    // the expression.
    int errorPos = -1;    // -1: no error expected
};

// gtest uses this to show the expression when a case fails.
void PrintTo(const ExprCase &c, std::ostream *os)
{
    *os << c.expression;
}

class ExpressionTable : public ::testing::TestWithParam<ExprCase>
{
protected:
    void SetUp() override
    {
        // Pinned so DATE and TIME give fixed results; TearDown clears it with an empty function.
        Clock::SetNow([] { return QDateTime(QDate(2024, 3, 20), QTime(8, 5, 9)); });
    }
    void TearDown() override { Clock::SetNow({}); }
};

TEST_P(ExpressionTable, Evaluates)
{
    const ExprCase &c = GetParam();
    ParseError pe;
    const NodePtr n = parseExpression(QString::fromUtf8(c.expression), &pe);
    QString text;
    int pos = -1;
    // Parse errors and evaluation errors both give a message and a position, and both are checked
    // the same way.
    if (!n) {
        text = pe.message;
        pos = pe.pos;
    } else {
        RecordEnv env;
        const EvalResult r = evaluate(*n, env);
        if (r.ok()) {
            text = r.value.toText();
        } else {
            text = r.error->message;
            pos = r.error->pos;
        }
    }
    // A value case needs no position and the exact text. An error case needs the message prefix
    // and the exact position.
    if (c.errorPos < 0) {
        EXPECT_EQ(pos, -1) << text.toStdString();
        EXPECT_EQ(text, QString::fromUtf8(c.expected));
    } else {
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.expected))) << text.toStdString();
        EXPECT_EQ(pos, c.errorPos);
    }
}

// True prints as 是. & binds more loosely than +, so 'a' & 1 + 2 gives a3. Square brackets group
// like parentheses.
INSTANTIATE_TEST_SUITE_P(Precedence, ExpressionTable, ::testing::Values(
    ExprCase{"1 + 2 * 3", "7"},
    ExprCase{"(1 + 2) * 3", "9"},
    ExprCase{"10 - 4 - 3", "3"},
    ExprCase{"2 - -1", "3"},
    ExprCase{"1 + 2 = 3 and not 2 > 3", "是"},
    ExprCase{"1 > 2 or 2 > 1", "是"},
    ExprCase{"'a' & 1 + 2", "a3"},
    ExprCase{"[1 + 1] * 2", "4"}));

// Fixed-point arithmetic: never the binary floating point of money.
INSTANTIATE_TEST_SUITE_P(Decimals, ExpressionTable, ::testing::Values(
    ExprCase{"0.1 + 0.2", "0.3"},
    ExprCase{"7 / 2", "3.5"},
    ExprCase{"1 / 3", "0.3333"},
    ExprCase{"2 / 3", "0.6667"},
    ExprCase{"1.005 * 100", "100.5"},
    ExprCase{"ROUND(2.675, 2)", "2.68"},
    ExprCase{"ROUND(-2.675, 2)", "-2.68"},
    ExprCase{"主表.JE * 主表.SL", "37.5"},
    ExprCase{"ABS(-3.25)", "3.25"},
    ExprCase{"1 = 1.0", "是"},
    ExprCase{"FORMAT(1234567.891, '#,##0.00')", "1,234,567.89"},
    ExprCase{"FORMAT(-0.004, '0.00')", "0.00"},
    ExprCase{"FORMAT(2.5, '0')", "3"},
    ExprCase{"FORMAT(1.5, '0.##')", "1.5"},
    ExprCase{"FORMAT(12, '¥#,##0.00元')", "¥12.00元"},
    ExprCase{"FORMAT(-1234.5, '#,##0.00')", "-1,234.50"}));

// Fields match by name or by a quoted alias, in any case. The empty KONG acts as 0 in arithmetic
// and as an empty text with &. IIF never evaluates the branch it does not take, so 1 / 0 raises no
// error.
INSTANTIATE_TEST_SUITE_P(TextAndFields, ExpressionTable, ::testing::Values(
    ExprCase{"'A' + 'B'", "AB"},
    ExprCase{"'It''s'", "It's"},
    ExprCase{"[主表.DJBH] & '号'", "SHD-1号"},
    ExprCase{"主表.\"单据编号\"", "SHD-1"},
    ExprCase{"[主表.djbh]", "SHD-1"},
    ExprCase{"[主表.\"金额\"]", "12.5"},
    ExprCase{"主表.KONG + 1", "1"},
    ExprCase{"主表.KONG & 'x'", "x"},
    ExprCase{"主表.KONG = 0", "是"},
    ExprCase{"'b' > 'a'", "是"},
    ExprCase{"IIF(主表.SL > 2, '多', '少')", "多"},
    ExprCase{"IIF(1 = 1, 1, 1 / 0)", "1"},
    ExprCase{"fDouble(21)", "42"},
    ExprCase{"fUnanswered", "0"}));

// Adding an integer adds days. A date minus a date gives days, here five from the record date to
// the pinned clock.
INSTANTIATE_TEST_SUITE_P(Dates, ExpressionTable, ::testing::Values(
    ExprCase{"主表.RQ", "2024-03-15"},
    ExprCase{"主表.RQ + 17", "2024-04-01"},
    ExprCase{"DATE - 主表.RQ", "5"},
    ExprCase{"FORMAT(主表.RQ, 'yyyy年m月d日')", "2024年3月15日"},
    ExprCase{"FORMAT(TIME, 'hh:nn:ss')", "08:05:09"},
    ExprCase{"DATE > 主表.RQ", "是"}));

// The position is where the fault is, so the designer can point at it.
INSTANTIATE_TEST_SUITE_P(Errors, ExpressionTable, ::testing::Values(
    ExprCase{"1 / 0", "除数为零", 2},
    ExprCase{"主表.JE / (主表.SL - 3)", "除数为零", 6},
    ExprCase{"'a' > 1", "不能比较文字和数字", 4},
    ExprCase{"'a' - 1", "“-”不能用于文字和数字", 4},
    ExprCase{"没有.字段", "没有数据集“没有”", 0},
    ExprCase{"主表.NOPE", "没有字段“NOPE”", 0},
    ExprCase{"1 + NOFUNC(1)", "没有函数或变量“NOFUNC”", 4},
    ExprCase{"1 +", "表达式不完整", 3},
    ExprCase{"(1 + 2", "缺少“)”", 6},
    ExprCase{"SUM(1, weekly)", "范围只能是", 7},
    ExprCase{"SUM(SUM(1))", "合计函数里不能再用合计函数", 0},
    ExprCase{"900000000000000 * 900000000000000", "数值超出范围", 16},
    ExprCase{"900000000000000.5 * 2", "数值超出范围", 18},
    ExprCase{"'abc", "文字缺少结尾的引号", 0},
    ExprCase{"1 $ 2", "不认识的符号“$”", 2}));

// Texts that would run the parser or the evaluator out of stack: refused with a message.
TEST(ParseExpression, DeepOrLongTextsAreRefusedNotFollowedIntoTheStack)
{
    // Five cases nest one construct 50000 or 100000 deep, and one chains 50000 additions. Each
    // must be refused by parseExpression, and also inside brackets by parseText.
    const struct
    {
        QString text;
        const char *message;
    } cases[] = {
        {QString(100000, u'(') + u'1', "表达式嵌套太深"},
        {QString(100000, u'[') + u'1', "表达式嵌套太深"},
        {QString(100000, u'-') + u'1', "表达式嵌套太深"},
        {QStringLiteral("not ").repeated(50000) + u'1', "表达式嵌套太深"},
        {QStringLiteral("IIF(").repeated(50000) + u'1', "表达式嵌套太深"},
        {QStringLiteral("1+").repeated(50000) + u'1', "表达式中的运算太多"},
    };
    for (const auto &c : cases) {
        ParseError pe;
        EXPECT_FALSE(parseExpression(c.text, &pe)) << c.message;
        EXPECT_EQ(pe.message, QString::fromUtf8(c.message));
        EXPECT_FALSE(parseText(u'[' + c.text + u']').error->message.isEmpty());
    }
    // Ordinary nesting and lengths stay well inside.
    RecordEnv env;
    ParseError pe;
    // Thirty parentheses and 500 additions are accepted: 1 + 2 plus 500 ones gives 503.
    const NodePtr n =
        parseExpression(QString(30, u'(') + QStringLiteral("1+2") + QString(30, u')') + QStringLiteral("+1").repeated(500), &pe);
    ASSERT_TRUE(n) << pe.message.toStdString();
    EXPECT_EQ(evaluate(*n, env).value.toText(), QStringLiteral("503"));
}

TEST(ParseText, SplitsLiteralsAndExpressions)
{
    // Three parts: the leading literal, the SUM expression with page scope, and the trailing " 元".
    const ParsedText p = parseText(QStringLiteral("合计：[SUM([从表.JE], page)] 元"));
    ASSERT_FALSE(p.error);
    ASSERT_EQ(p.parts.size(), 3);
    EXPECT_EQ(p.parts[0].literal, QStringLiteral("合计："));
    ASSERT_TRUE(p.parts[1].expr);
    EXPECT_EQ(p.parts[1].expr->kind, Node::Kind::Aggregate);
    EXPECT_EQ(p.parts[1].expr->scope, Scope::Page);
    EXPECT_FALSE(p.singleExpression());
    // Surrounding spaces do not stop text from counting as a single expression.
    EXPECT_TRUE(parseText(QStringLiteral(" [主表.JE] ")).singleExpression());

    // Positions point into the whole text.
    const ParsedText bad = parseText(QStringLiteral("金额 [1 +]"));
    ASSERT_TRUE(bad.error);
    // Position 7 is the closing bracket in the whole text, where the inner "1 +" ends.
    EXPECT_EQ(bad.error->pos, 7);
    const ParsedText open = parseText(QStringLiteral("abc [主表.JE"));
    ASSERT_TRUE(open.error);
    // Position 4 points at the '[' that is never closed.
    EXPECT_EQ(open.error->pos, 4);
}

TEST(DataSetFields, NamesAndAliasesIgnoreCase)
{
    TDataPacket p({{QStringLiteral("SPMC"), TFieldType_yq::ftString}, {QStringLiteral("lsh"), TFieldType_yq::ftString}}, {});
    // The alias for the unknown field XX and the entry without '=' are both ignored.
    const DataSet s(QStringLiteral("从表"), p, {QStringLiteral("SPMC=商品名称"), QStringLiteral("XX=不存在"), QStringLiteral("坏的")});
    EXPECT_EQ(s.fieldIndex(QStringLiteral("spmc")), 0);
    EXPECT_EQ(s.fieldIndex(QStringLiteral("商品名称")), 0);
    EXPECT_EQ(s.fieldIndex(QStringLiteral("LSH")), 1);
    EXPECT_EQ(s.fieldIndex(QStringLiteral("不存在")), -1);
    EXPECT_EQ(s.alias(0), QStringLiteral("商品名称"));
    EXPECT_EQ(s.alias(1), QString());
}

TEST(DataSetJson, TypesFormatsAndBadInput)
{
    DataSet s;
    QString reason;
    // A field is either a bare name or an object with a type. An untyped field holds 3 as an
    // Integer, a decimal from text stays exactly 2.675, and a date parses without zero padding.
    ASSERT_TRUE(dataSetFromJson(QStringLiteral("从表"),
                                R"({"fields": ["SPMC", "SL", {"name": "JE", "type": "decimal"}, {"name": "RQ", "type": "date"}],
                                    "aliases": ["JE=金额"], "formats": ["JE=0.00"],
                                    "rows": [["笔", 3, "2.675", "2024-3-5"], [null, 4, 1, null]]})",
                                s, &reason))
        << reason.toStdString();
    EXPECT_EQ(s.rowCount(), 2);
    EXPECT_EQ(s.value(0, 1).type(), Value::Type::Integer);
    EXPECT_EQ(s.value(0, 2).asNumber(), *Decimal::parse(QStringLiteral("2.675")));
    EXPECT_EQ(s.value(0, 3).asDate(), QDate(2024, 3, 5));
    EXPECT_TRUE(s.value(1, 0).isEmpty());
    EXPECT_EQ(s.displayFormat(s.fieldIndex(QStringLiteral("金额"))), QStringLiteral("0.00"));

    // Each input must fail with a reason: empty text, a top-level array, no fields, a row longer
    // than its fields, an unknown type, and a date that does not parse.
    for (const char *bad : {"", "[1, 2]", "{\"rows\": []}", "{\"fields\": [\"A\"], \"rows\": [[1, 2]]}",
                            "{\"fields\": [{\"name\": \"A\", \"type\": \"money\"}]}",
                            "{\"fields\": [{\"name\": \"A\", \"type\": \"date\"}], \"rows\": [[\"soon\"]]}"}) {
        QString why;
        EXPECT_FALSE(dataSetFromJson(QStringLiteral("x"), bad, s, &why)) << bad;
        EXPECT_FALSE(why.isEmpty()) << bad;
    }
}

} // namespace
