/*
 * Converts variants into Value, gives each value its default text and truthiness, and applies
 * display formats. formatValue chooses by the value's type. Numbers go through parseNumberPattern
 * and formatNumber on the exact Decimal. Dates and times go to the program's date formatter.
 * Whenever the pattern does not fit the type, the result falls back to toText. Integers join the
 * number path through toDecimal, which refuses any integer whose scaled raw value would overflow
 * qint64.
 */
#include "reportengine/Value.h"

#include "common/Clock.h"

#include <limits>

namespace rpt {

namespace {

// Only the integer meta types count here. Bool, double and the date types are handled separately
// by fromVariant.
bool isIntegral(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// The parts of a number pattern: literal text around a core of 0 # , . characters.
struct NumberPattern
{
    QString prefix, suffix;
    bool grouping = false;
    int minInteger = 0;
    int fixedPlaces = 0;
    int optionalPlaces = 0;
};

// Splits a pattern into prefix, core and suffix. Example: "¥#,##0.00" gives prefix "¥", no suffix,
// grouping on, minInteger 1, fixedPlaces 2 and optionalPlaces 0. A pattern without any 0 or # is
// no number pattern.
std::optional<NumberPattern> parseNumberPattern(const QString &pattern)
{
    auto isCore = [](QChar c) { return c == u'0' || c == u'#' || c == u',' || c == u'.'; };
    int start = -1;
    for (int i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == u'0' || pattern[i] == u'#') {
            start = i;
            break;
        }
    }
    if (start < 0)
        return std::nullopt;
    // A point or comma right before the first digit belongs to the core (".00").
    while (start > 0 && (pattern[start - 1] == u'.' || pattern[start - 1] == u','))
        --start;
    int end = start;
    while (end < pattern.size() && isCore(pattern[end]))
        ++end;
    NumberPattern p;
    p.prefix = pattern.left(start);
    p.suffix = pattern.mid(end);
    // Letters of a date pattern next to the core mean this is no number pattern ("yyyy0").
    for (const QString &lit : {p.prefix, p.suffix})
        for (QChar c : lit)
            if (QStringLiteral("ymdhnsYMDHNSz").contains(c))
                return std::nullopt;
    const QString core = pattern.mid(start, end - start);
    // A second point in the core, as in "0.0.0", rejects the pattern.
    const int point = int(core.indexOf(u'.'));
    if (point >= 0 && core.indexOf(u'.', point + 1) >= 0)
        return std::nullopt;
    const QString whole = point < 0 ? core : core.left(point);
    const QString frac = point < 0 ? QString() : core.mid(point + 1);
    p.grouping = whole.contains(u',');
    // Only zeros before the point set a minimum digit count; # and commas do not. "#,##0" demands
    // one digit and "00" demands two.
    p.minInteger = int(whole.count(u'0'));
    bool seenHash = false;
    for (QChar c : frac) {
        if (c == u'0') {
            if (seenHash)
                return std::nullopt; // "0.#0" has no sensible reading
            ++p.fixedPlaces;
        } else if (c == u'#') {
            seenHash = true;
            ++p.optionalPlaces;
        } else {
            return std::nullopt;
        }
    }
    return p;
}

// Puts a comma before each group of three digits counted from the right: "1234567" becomes
// "1,234,567". Three digits or fewer come back unchanged.
QString groupDigits(const QString &digits)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return out;
}

QString formatNumber(Decimal value, const NumberPattern &p)
{
    const int places = p.fixedPlaces + p.optionalPlaces;
    // Rounding uses all the places the pattern names, but never more than Decimal::Places, the
    // precision the fixed-point type holds.
    const Decimal r = value.rounded(std::min(places, int(Decimal::Places)));
    QString text = r.abs().toString(places);
    // Optional places drop their trailing zeros.
    if (p.optionalPlaces > 0) {
        int keep = int(text.size());
        // minKeep is the index just past the fixed places. "0.##" on 12.00: the point is at 2, so
        // minKeep is 3. The zeros of "12.00" are trimmed to "12.", and the point is then chopped,
        // giving "12".
        const int minKeep = int(text.indexOf(u'.')) + 1 + p.fixedPlaces;
        while (keep > minKeep && text[keep - 1] == u'0')
            --keep;
        text.truncate(keep);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    const int point = int(text.indexOf(u'.'));
    QString whole = point < 0 ? text : text.left(point);
    const QString frac = point < 0 ? QString() : text.mid(point);
    // With no zero before the point, a zero whole part disappears: 0.5 with "#.00" gives ".50".
    if (whole == u"0" && p.minInteger == 0)
        whole.clear();
    while (whole.size() < p.minInteger)
        whole.prepend(u'0');
    if (p.grouping)
        whole = groupDigits(whole);
    QString body = whole + frac;
    // Keeps a digit when nothing is left, as when zero is formatted with "#".
    if (body.isEmpty())
        body = QStringLiteral("0");
    // The sign comes from the rounded value and sits between the prefix and the digits: -1234.5
    // with "¥#,##0.00" gives "¥-1,234.50".
    const bool negative = r.isNegative();
    return p.prefix + (negative ? QStringLiteral("-") : QString()) + body + p.suffix;
}

} // namespace

Value Value::fromVariant(const QVariant &v)
{
    // Invalid and null variants, such as a database NULL, both become Empty.
    if (!v.isValid() || v.isNull())
        return {};
    // Decimal is checked before the integer and double cases, so a fixed-point amount never passes
    // through a double.
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return number(v.value<Decimal>());
    if (isIntegral(v))
        return integer(v.toLongLong());
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return number(Decimal::fromDouble(v.toDouble()));
    case QMetaType::Bool:
        return boolean(v.toBool());
    case QMetaType::QDate:
        return date(v.toDate());
    case QMetaType::QDateTime:
        return dateTime(v.toDateTime());
    case QMetaType::QTime:
        return time(v.toTime());
    // Byte arrays are read as UTF-8 text instead of going through toString.
    case QMetaType::QByteArray:
        return text(QString::fromUtf8(v.toByteArray()));
    default:
        return text(v.toString());
    }
}

std::optional<Decimal> Value::toDecimal() const
{
    if (type() == Type::Number)
        return asNumber();
    if (type() == Type::Integer) {
        // An integer becomes raw fixed-point by multiplying by Scale. limit is the largest
        // magnitude whose product still fits in qint64. Beyond it nothing is returned, and
        // formatValue falls back to toText.
        constexpr qint64 limit = std::numeric_limits<qint64>::max() / Decimal::Scale;
        const qint64 n = asInteger();
        if (n > limit || n < -limit)
            return std::nullopt;
        return Decimal::fromRaw(n * Decimal::Scale);
    }
    return std::nullopt;
}

QString Value::toText() const
{
    switch (type()) {
    case Type::Empty: return {};
    case Type::Text: return asText();
    case Type::Integer: return QString::number(asInteger());
    case Type::Number: return asNumber().toString();
    case Type::Date: return FormatDate(QStringLiteral("yyyy-mm-dd"), asDate());
    case Type::DateTime: return DisplayDateTimeText(asDateTime());
    // The formatter takes a date-time, so a time is set on a fixed day and printed with a
    // time-only pattern.
    case Type::Time: return FormatDateTime(QStringLiteral("hh:nn:ss"), QDateTime(QDate(2000, 1, 1), asTime()));
    case Type::Boolean: return asBoolean() ? QStringLiteral("是") : QStringLiteral("否");
    }
    return {};
}

bool Value::isTrue() const
{
    switch (type()) {
    case Type::Empty: return false;
    case Type::Text: return !asText().isEmpty();
    case Type::Integer: return asInteger() != 0;
    case Type::Number: return !asNumber().isZero();
    case Type::Boolean: return asBoolean();
    // Dates, date-times and times are always true here. The factories have already turned invalid
    // ones into Empty.
    default: return true;
    }
}

bool isNumberPattern(const QString &pattern)
{
    return parseNumberPattern(pattern).has_value();
}

QString formatValue(const Value &value, const QString &pattern)
{
    if (pattern.isEmpty() || value.isEmpty())
        return value.toText();
    if (value.isNumeric()) {
        const auto p = parseNumberPattern(pattern);
        const auto d = value.toDecimal();
        if (p && d)
            return formatNumber(*d, *p);
        return value.toText();
    }
    // A number pattern on a non-numeric value is never handed to the date formatter; the default
    // text is kept instead.
    if (isNumberPattern(pattern))
        return value.toText();
    switch (value.type()) {
    case Value::Type::Date: return FormatDate(pattern, value.asDate());
    case Value::Type::DateTime: return FormatDateTime(pattern, value.asDateTime());
    case Value::Type::Time: return FormatDateTime(pattern, QDateTime(QDate(2000, 1, 1), value.asTime()));
    // Text and yes/no ignore the pattern and print their default text.
    default: return value.toText();
    }
}

} // namespace rpt
