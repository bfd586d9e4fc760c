/*
 * Fixed-point arithmetic on a raw count of ten-thousandths, with intermediate products and
 * quotients carried in 128-bit integers so they cannot overflow before rounding. Text parsing is
 * the base that doubles and strings read through. The plain operators clamp a result that leaves
 * the 64-bit range to its nearest end, while the checked ones return nothing instead. It also
 * registers text and double converters for Decimal inside a QVariant, and classifies text typed
 * into a number field.
 */
#include "common/Decimal.h"

#include <QRegularExpression>

#include <limits>

namespace {

// Divides with rounding half away from zero.
__int128 divRound(__int128 num, __int128 den)
{
    // Making the divisor positive lets the remainder's sign follow the numerator alone. Example:
    // -7 / 2 gives q = -3 and r = -1, taken as 1; since 2 >= 2, q becomes -4.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    __int128 q = num / den;
    __int128 r = num % den;
    if (r < 0)
        r = -r;
    if (2 * r >= den)
        q += (num < 0 ? -1 : 1);
    return q;
}

// Narrows a wide result to a Decimal, or nothing when it falls outside the 64-bit raw range.
std::optional<Decimal> fitting(__int128 v)
{
    if (v > std::numeric_limits<qint64>::max() || v < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return Decimal::fromRaw(qint64(v));
}

// The saturating counterpart of fitting, used by the plain * and / operators.
qint64 clampToRaw(__int128 v)
{
    if (v > std::numeric_limits<qint64>::max())
        return std::numeric_limits<qint64>::max();
    if (v < std::numeric_limits<qint64>::min())
        return std::numeric_limits<qint64>::min();
    return qint64(v);
}

} // namespace

std::optional<Decimal> Decimal::parse(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    int i = 0;
    bool neg = false;
    if (t[0] == u'-' || t[0] == u'+') {
        neg = t[0] == u'-';
        ++i;
    }
    __int128 whole = 0;
    int wholeDigits = 0;
    int significant = 0; // leading zeros take no room in the value
    // Only ASCII digits count, so other Unicode digits end the number and the text is rejected.
    for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i) {
        whole = whole * 10 + (t[i].unicode() - '0');
        ++wholeDigits;
        // More than 15 significant whole digits can never fit; fewer can still overflow, which
        // fitting catches.
        if (whole != 0 && ++significant > 15)
            return std::nullopt;
    }
    __int128 frac = 0; // digits after the point, scaled to five places for rounding
    int fracDigits = 0;
    // Only the fifth decimal decides the rounding; digits after it are read but ignored.
    bool roundUp = false;
    if (i < t.size() && t[i] == u'.') {
        ++i;
        for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i) {
            const int d = t[i].unicode() - '0';
            if (fracDigits < Places)
                frac = frac * 10 + d;
            else if (fracDigits == Places)
                roundUp = d >= 5;
            ++fracDigits;
        }
        if (fracDigits == 0 && wholeDigits == 0)
            return std::nullopt;
    }
    if (i != t.size() || (wholeDigits == 0 && fracDigits == 0))
        return std::nullopt;
    // Pads a short fraction to four places, so ".5" gives 5000.
    for (int k = std::min(fracDigits, int(Places)); k < Places; ++k)
        frac *= 10;
    // Rounding is applied to the magnitude before the sign, which makes it half away from zero:
    // "-0.00005" gives raw 1, then -1.
    const __int128 raw = whole * Scale + frac + (roundUp ? 1 : 0);
    return fitting(neg ? -raw : raw);
}

namespace {

// 17 significant digits reproduce the double; rounding that text to four places gives the value
// the database meant for every amount below 10^11. Nothing for NaN, infinity or out of range.
std::optional<Decimal> decimalOfDouble(double value)
{
    // The double is written with ten fixed decimals, and parse then rounds that text to four
    // places.
    return Decimal::parse(QString::number(value, 'f', 10));
}

} // namespace

Decimal Decimal::fromDouble(double value)
{
    return decimalOfDouble(value).value_or(Decimal());
}

std::optional<Decimal> Decimal::fromVariant(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>();
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Char:
    case QMetaType::SChar: {
        const qlonglong n = v.toLongLong();
        // The range check keeps n * Scale within qint64.
        if (n > MaxWhole || n < -MaxWhole)
            return std::nullopt;
        return fromRaw(n * Scale);
    }
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar: {
        const qulonglong n = v.toULongLong();
        if (n > qulonglong(MaxWhole))
            return std::nullopt;
        return fromRaw(qint64(n) * Scale);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return decimalOfDouble(v.toDouble());
    case QMetaType::Bool:
        return Decimal(v.toBool() ? 1 : 0);
    case QMetaType::QString:
        return parse(v.toString());
    default:
        return std::nullopt;
    }
}

Decimal Decimal::rounded(int places) const
{
    if (places >= Places)
        return *this;
    if (places < 0)
        places = 0;
    qint64 unit = 1;
    for (int k = places; k < Places; ++k)
        unit *= 10;
    // Near either end of the range the nearest multiple may lie outside it: then the one inside.
    __int128 v = divRound(fRaw, unit) * unit;
    if (v > std::numeric_limits<qint64>::max())
        v -= unit;
    else if (v < std::numeric_limits<qint64>::min())
        v += unit;
    return fromRaw(qint64(v));
}

QString Decimal::toString(int places) const
{
    if (places < 0)
        places = 0;
    const Decimal r = rounded(places);
    const qint64 v = r.fRaw;
    // The magnitude is taken without negating qint64's lowest value, which has no positive
    // counterpart.
    const quint64 a = v < 0 ? quint64(-(v + 1)) + 1 : quint64(v);
    QString s = QString::number(a / Scale);
    if (places > 0) {
        // Example: raw -25000 at 2 places gives a = 25000, whole "2", fraction "5000" cut to "50",
        // so the text is "-2.50".
        QString frac = QString::number(a % Scale).rightJustified(Places, u'0');
        if (places < Places)
            frac.truncate(places);
        else
            frac += QString(places - Places, u'0');
        s += u'.' + frac;
    }
    if (v < 0)
        s.prepend(u'-');
    return s;
}

QString Decimal::toString() const
{
    QString s = toString(Places);
    while (s.endsWith(u'0') && s.contains(u'.'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    return s;
}

Decimal Decimal::operator*(Decimal o) const
{
    return fromRaw(clampToRaw(divRound(__int128(fRaw) * o.fRaw, Scale)));
}

Decimal Decimal::operator/(Decimal o) const
{
    if (o.fRaw == 0)
        return Decimal();
    return fromRaw(clampToRaw(divRound(__int128(fRaw) * Scale, o.fRaw)));
}

std::optional<Decimal> Decimal::checkedAdd(Decimal a, Decimal b)
{
    return fitting(__int128(a.fRaw) + b.fRaw);
}

std::optional<Decimal> Decimal::checkedSub(Decimal a, Decimal b)
{
    return fitting(__int128(a.fRaw) - b.fRaw);
}

std::optional<Decimal> Decimal::checkedMul(Decimal a, Decimal b)
{
    return fitting(divRound(__int128(a.fRaw) * b.fRaw, Scale));
}

std::optional<Decimal> Decimal::checkedDiv(Decimal a, Decimal b)
{
    if (b.fRaw == 0)
        return std::nullopt;
    return fitting(divRound(__int128(a.fRaw) * Scale, b.fRaw));
}

TNumberInput CheckNumberInput(const QString &text)
{
    static const QRegularExpression partial(QStringLiteral("^-?0*\\d{0,14}(\\.\\d{0,4})?$"));
    if (!partial.match(text).hasMatch())
        return TNumberInput::Invalid;
    // Text that matches the pattern but does not parse, such as "", "-" or ".", counts as
    // Intermediate.
    return Decimal::parse(text) ? TNumberInput::Acceptable : TNumberInput::Intermediate;
}

namespace {
// Lets a Decimal inside a QVariant convert to text and double like any number.
const bool decimalConvertersRegistered = [] {
    QMetaType::registerConverter<Decimal, QString>([](const Decimal &d) { return d.toString(); });
    QMetaType::registerConverter<Decimal, double>([](const Decimal &d) { return d.toDouble(); });
    return true;
}();
} // namespace
