/*
 * Checks the fixed-point Decimal type and the text built from it. The tests cover parsing,
 * conversion from doubles and variants, arithmetic that stops at both ends of its range, rounding
 * half away from zero, the capital-character amounts written by JinEDaXie and ShuZiDaXie, and
 * Md5Text's hex digest. Every literal goes through the helper D, so a literal that fails to parse
 * is reported by itself instead of as a puzzling wrong result. Cases sit in tables walked by loops
 * or fed to a parameterised suite, and each failure message carries the input that produced it.
 */
#include "common/Common.h"
#include "common/Decimal.h"

#include <QDate>
#include <limits>

#include <gtest/gtest.h>

namespace {

// Parses a literal for a test. An unparsable literal records a non-fatal failure naming it and
// yields the default Decimal, so the test goes on and also reports the comparison that depended on
// it.
Decimal D(const char *text)
{
    const auto d = Decimal::parse(QString::fromLatin1(text));
    EXPECT_TRUE(d.has_value()) << text;
    return d.value_or(Decimal());
}

// One row of the capitals table: the amount as text for D and the exact UTF-8 text JinEDaXie must
// return.
struct DaXieCase
{
    const char *amount;
    const char *expected;
};

// Lets gtest name a failing parameter by its amount instead of printing the struct as raw bytes.
void PrintTo(const DaXieCase &c, std::ostream *os)
{
    *os << c.amount;
}

class JinEDaXieTest : public ::testing::TestWithParam<DaXieCase> {};

TEST_P(JinEDaXieTest, WritesCapitals)
{
    // Compared as std::string so that a mismatch prints both UTF-8 texts.
    EXPECT_EQ(JinEDaXie(D(GetParam().amount)).toStdString(), std::string(GetParam().expected));
}

// A run of zeros followed by a non-zero digit is written as a single 零, and trailing zeros in a
// group are dropped: 100005 becomes 壹拾万零伍元, but 100000 becomes 壹拾万元. Amounts are rounded to the
// fen before writing (9.999 gives 壹拾元). Amounts under one yuan start at their first non-zero unit.
// The name generator numbers the cases because amounts contain '.' and '-', which gtest does not
// allow in test names.
INSTANTIATE_TEST_SUITE_P(Amounts, JinEDaXieTest, ::testing::Values(
    DaXieCase{"12.30", "壹拾贰元叁角整"},
    DaXieCase{"100.50", "壹佰元零伍角整"},
    DaXieCase{"10.05", "壹拾元零伍分整"},
    DaXieCase{"1.05", "壹元零伍分整"},
    DaXieCase{"0.50", "伍角整"},
    DaXieCase{"100005", "壹拾万零伍元整"},
    DaXieCase{"10010000", "壹仟零壹万元整"},
    DaXieCase{"1234567.89", "壹佰贰拾叁万肆仟伍佰陆拾柒元捌角玖分整"},
    DaXieCase{"-1", "负壹元整"},
    DaXieCase{"9.999", "壹拾元整"},
    DaXieCase{"0", "零元整"},
    DaXieCase{"0.004", "零元整"},
    DaXieCase{"0.05", "伍分整"},
    DaXieCase{"10", "壹拾元整"},
    DaXieCase{"10000", "壹万元整"},
    DaXieCase{"10001", "壹万零壹元整"},
    DaXieCase{"99999.99", "玖万玖仟玖佰玖拾玖元玖角玖分整"},
    DaXieCase{"100000", "壹拾万元整"},
    DaXieCase{"1000000", "壹佰万元整"},
    DaXieCase{"1010000", "壹佰零壹万元整"},
    DaXieCase{"100000000", "壹亿元整"},
    DaXieCase{"100000001", "壹亿零壹元整"},
    DaXieCase{"1000000000", "壹拾亿元整"},
    DaXieCase{"120000000", "壹亿贰仟万元整"},
    // Ten billion yuan and more: the 亿 counted in hundreds, thousands and ten thousands.
    DaXieCase{"10000000000", "壹佰亿元整"},
    DaXieCase{"12345678901.23", "壹佰贰拾叁亿肆仟伍佰陆拾柒万捌仟玖佰零壹元贰角叁分整"},
    DaXieCase{"100500000000", "壹仟零伍亿元整"},
    DaXieCase{"1000000000000", "壹万亿元整"},
    DaXieCase{"1000500000000", "壹万零伍亿元整"},
    DaXieCase{"1000000010000", "壹万亿零壹万元整"},
    DaXieCase{"99999999999999.99", "玖拾玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分整"},
    // An amount exactly half a fen is rounded like every printed amount: away from zero.
    DaXieCase{"0.125", "壹角叁分整"},
    DaXieCase{"-0.005", "负壹分整"}),
    [](const auto &info) { return std::to_string(info.index); });

TEST(FormatXiaoSu, RoundsHalfAwayFromZeroWithoutGrouping)
{
    // Each row is places, decimal text and expected text. The negative value that rounds to zero
    // prints without a sign, and no group separators are inserted into large whole parts.
    struct { int places; const char *value; const char *expected; } cases[] = {
        {2, "2.675", "2.68"},   // a double would give 2.67
        {2, "-2.675", "-2.68"},
        {2, "1.005", "1.01"},
        {0, "0.5", "1"},
        {0, "-0.5", "-1"},
        {0, "2.4999", "2"},
        {3, "1234567.1", "1234567.100"},
        {4, "0.0001", "0.0001"},
        {2, "-0.004", "0.00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatXiaoSu(c.places, D(c.value)).toStdString(), std::string(c.expected))
            << c.places << " " << c.value;
}

TEST(Decimal, ParsesOnlyNumbersAndRoundsExtraPlaces)
{
    // Parsing keeps four places. A fifth digit of 5 rounds the fourth away from zero for either
    // sign, so 2.67505 becomes 2.6751.
    EXPECT_EQ(D("2.67505").toString(), QStringLiteral("2.6751"));
    EXPECT_EQ(D("-2.67505").toString(), QStringLiteral("-2.6751"));
    // Surrounding spaces, a plus sign, a trailing point and a missing leading zero are accepted,
    // and toString drops trailing zeros.
    EXPECT_EQ(D(" +3. ").toString(), QStringLiteral("3"));
    EXPECT_EQ(D(".5").toString(), QStringLiteral("0.5"));
    // The refused texts are: empty, letters, a grouping comma, an exponent, a second point, a bare
    // sign or point, trailing letters and full-width digits.
    for (const char *bad : {"", "abc", "1,000", "1e5", "1.2.3", "-", ".", "12a", "１２"})
        EXPECT_FALSE(Decimal::parse(QString::fromUtf8(bad)).has_value()) << bad;
    // The driver hands NUMERIC(18,4) columns over as double.
    EXPECT_EQ(Decimal::fromDouble(2.6750000000000003), D("2.675"));
    EXPECT_EQ(Decimal::fromDouble(99999999999.9999), D("99999999999.9999"));
    // Products and quotients are rounded to four places: 1/3 gives 0.3333, and 2/3 rounds up to
    // 0.6667.
    EXPECT_EQ(D("3") * D("2.675"), D("8.025"));
    EXPECT_EQ(D("1") / D("3"), D("0.3333"));
    EXPECT_EQ(D("2") / D("3"), D("0.6667"));
}

TEST(Decimal, EveryHeldValueBecomesADecimalOrNothing)
{
    // MaxWhole is the largest whole part held. Raw values are scaled by Scale, so max * Scale is
    // the largest whole amount.
    const qint64 max = Decimal::MaxWhole;
    struct Case
    {
        QVariant value;
        std::optional<Decimal> expected;
    };
    // fromVariant accepts a Decimal, integers, booleans, finite doubles and number text. It
    // returns nothing for an integer beyond MaxWhole in either direction, an unsigned value above
    // qint64, a double too large to scale, NaN, exponent text, a date, an invalid variant and a
    // typed null, which does not become zero.
    const Case cases[] = {
        {QVariant::fromValue(D("2.675")), D("2.675")},
        {QVariant(5), Decimal(5)},
        {QVariant(qlonglong(max)), Decimal::fromRaw(max * Decimal::Scale)},
        {QVariant(qlonglong(max + 1)), std::nullopt}, // would wrap round
        {QVariant(qlonglong(-max - 1)), std::nullopt},
        {QVariant(qulonglong(1) << 63), std::nullopt},
        {QVariant(2.6750000000000003), D("2.675")},
        {QVariant(1e300), std::nullopt},
        {QVariant(std::numeric_limits<double>::quiet_NaN()), std::nullopt},
        {QVariant(true), Decimal(1)},
        {QVariant(QStringLiteral(" -12.5 ")), D("-12.5")},
        {QVariant(QStringLiteral("1e5")), std::nullopt},
        {QVariant(QDate(2011, 2, 27)), std::nullopt},
        {QVariant(), std::nullopt},
        {QVariant(QMetaType::fromType<int>()), std::nullopt}, // a null integer
    };
    for (const Case &c : cases)
        EXPECT_EQ(Decimal::fromVariant(c.value), c.expected) << c.value.toString().toStdString();
    // Text with as many digits as the type holds, and one more.
    EXPECT_TRUE(Decimal::parse(QString::number(max)).has_value());
    EXPECT_FALSE(Decimal::parse(QString::number(max + 1)).has_value());
    EXPECT_FALSE(Decimal::parse(QStringLiteral("-999999999999999")).has_value());
    // Leading zeros do not count towards the digits.
    EXPECT_EQ(D("0000000000000000"), Decimal());
    EXPECT_EQ(D("-00000000000000000000012.50"), D("-12.5"));
    // Any number of leading zeros is skipped before the significant digits are counted.
    EXPECT_EQ(D("0000000000000000000922337203685477"), Decimal::fromRaw(max * Decimal::Scale));
    // After its three leading zeros, sixteen significant digits remain, which exceed MaxWhole's
    // fifteen.
    EXPECT_FALSE(Decimal::parse(QStringLiteral("0001000000000000000")).has_value());
}

// Arithmetic saturates: a result beyond qint64's raw range stays at the nearest end instead of
// wrapping. This includes negating the lowest value and taking its absolute value, whose true
// result is one past the highest.
TEST(Decimal, StopsAtEitherEndOfItsRange)
{
    const qint64 hi = std::numeric_limits<qint64>::max();
    const qint64 lo = std::numeric_limits<qint64>::min();
    const Decimal highest = Decimal::fromRaw(hi), lowest = Decimal::fromRaw(lo);
    // The compound assignments are checked apart from the binary operators.
    Decimal added = highest, taken = lowest;
    added += Decimal(1);
    taken -= Decimal(1);
    // Rounding the highest raw value to whole units would give 922337203685478 units, one past the
    // range, so rounded(0) yields 922337203685477 instead. For lowest, rounded(2) stays inside by
    // ordinary rounding.
    struct
    {
        const char *what;
        Decimal result;
        qint64 expected;
    } cases[] = {
        {"-lowest", -lowest, hi},
        {"lowest.abs()", lowest.abs(), hi},
        {"highest + 1", highest + Decimal(1), hi},
        {"highest - -1", highest - Decimal(-1), hi},
        {"0 - lowest", Decimal() - lowest, hi},
        {"lowest - 1", lowest - Decimal(1), lo},
        {"lowest + -1", lowest + Decimal(-1), lo},
        {"highest += 1", added, hi},
        {"lowest -= 1", taken, lo},
        {"highest - 1", highest - Decimal(1), hi - Decimal::Scale},
        // Rounding to whole units would step past the end: the nearest multiple inside.
        {"highest.rounded(0)", highest.rounded(0), 922337203685477LL * Decimal::Scale},
        {"lowest.rounded(0)", lowest.rounded(0), -922337203685477LL * Decimal::Scale},
        {"lowest.rounded(2)", lowest.rounded(2), -92233720368547758LL * 100},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.result.raw(), c.expected) << c.what;
    // Formatting the ends must not overflow either. The highest value printed at zero places keeps
    // its whole part, instead of rounding up past the range.
    EXPECT_EQ(highest.toString(0), QStringLiteral("922337203685477"));
    EXPECT_EQ(lowest.toString(2), QStringLiteral("-922337203685477.58"));
    // Even for the lowest value, JinEDaXie writes the minus sign and does not fail while taking
    // the magnitude.
    EXPECT_TRUE(JinEDaXie(lowest).startsWith(QStringLiteral("负")));
}

TEST(ShuZiDaXie, DigitsAndTheirAbsoluteValue)
{
    // Each single digit maps to its capital, and a negative digit is written as its magnitude.
    EXPECT_EQ(ShuZiDaXie(0), QStringLiteral("零"));
    EXPECT_EQ(ShuZiDaXie(9), QStringLiteral("玖"));
    EXPECT_EQ(ShuZiDaXie(-3), QStringLiteral("叁"));
}

TEST(Md5Text, HashesGbkBytes)
{
    // Md5Text gives lower-case hex. Empty and ASCII text are the same bytes in any
    // ASCII-compatible encoding, so only the Chinese case checks that the text is encoded to GBK
    // before hashing.
    EXPECT_EQ(Md5Text(QStringLiteral("密码")), QStringLiteral("d2293e30f0c964c5f6242486aa8a483c"));
    EXPECT_EQ(Md5Text(QString()), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(Md5Text(QStringLiteral("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
}

} // namespace
