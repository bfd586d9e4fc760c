#pragma once

#include <QString>
#include <QMetaType>
#include <QVariant>
#include <QtGlobal>
#include <compare>
#include <limits>
#include <optional>

// A fixed-point number with four decimal places, stored as a scaled 64-bit integer. Prices,
// quantities and amounts live in this type so rounding never goes through binary floating point.
class Decimal
{
public:
    static constexpr int Places = 4;
    static constexpr qint64 Scale = 10000;

    constexpr Decimal() = default;
    constexpr Decimal(int whole) : fRaw(qint64(whole) * Scale) {}

    static constexpr Decimal fromRaw(qint64 raw) { Decimal d; d.fRaw = raw; return d; }
    // The largest whole part a Decimal holds (about 9.2e14).
    static constexpr qint64 MaxWhole = std::numeric_limits<qint64>::max() / Scale;

    // Reads "123", "-1.5", "+0.00005", " 2.675 ". Digits past the fourth place are rounded half
    // away from zero. Returns nothing for anything else (letters, exponents, empty text, overflow).
    static std::optional<Decimal> parse(const QString &text);
    // For values that arrive as double from the driver: rounded to four places through the
    // shortest text of the double, so 2.6750000000000003 becomes exactly 2.675. Zero when the
    // double is out of range.
    static Decimal fromDouble(double value);
    // The one way a held value becomes a Decimal (data sets, packets, grids, sums): a Decimal as
    // it is, an integer, a double as fromDouble reads it, true and false as 1 and 0, text as
    // parse reads it. Nothing for null, for any other type and for a number out of range.
    static std::optional<Decimal> fromVariant(const QVariant &value);

    qint64 raw() const { return fRaw; }
    bool isZero() const { return fRaw == 0; }
    bool isNegative() const { return fRaw < 0; }
    // The lowest raw value has no positive counterpart: its negation and magnitude stop at the
    // highest, as every other operation does at either end.
    Decimal abs() const { return fRaw < 0 ? -*this : *this; }

    // Rounded to the given number of places (0 to 4), half away from zero.
    Decimal rounded(int places) const;
    // Exactly `places` decimals, no digit grouping; places above 4 pad with zeros.
    QString toString(int places) const;
    // The shortest text that gives back the same value ("2.5", "3", "-0.0001").
    QString toString() const;
    double toDouble() const { return double(fRaw) / Scale; }

    // Sums and differences stop at either end of the range instead of wrapping round.
    Decimal operator-() const { return fromRaw(fRaw == Lowest ? Highest : -fRaw); }
    Decimal operator+(Decimal o) const { return fromRaw(saturated(fRaw, o.fRaw, false)); }
    Decimal operator-(Decimal o) const { return fromRaw(saturated(fRaw, o.fRaw, true)); }
    // Products and quotients are rounded to four places, half away from zero.
    Decimal operator*(Decimal o) const;
    Decimal operator/(Decimal o) const; // division by zero gives zero
    Decimal &operator+=(Decimal o) { return *this = *this + o; }
    // The same operations reporting overflow (and division by zero) as nothing instead of
    // clamping, for code that must tell the user.
    static std::optional<Decimal> checkedAdd(Decimal a, Decimal b);
    static std::optional<Decimal> checkedSub(Decimal a, Decimal b);
    static std::optional<Decimal> checkedMul(Decimal a, Decimal b);
    static std::optional<Decimal> checkedDiv(Decimal a, Decimal b);
    Decimal &operator-=(Decimal o) { return *this = *this - o; }

    friend constexpr auto operator<=>(Decimal a, Decimal b) = default;
    friend constexpr bool operator==(Decimal a, Decimal b) = default;

private:
    static constexpr qint64 Highest = std::numeric_limits<qint64>::max();
    static constexpr qint64 Lowest = std::numeric_limits<qint64>::min();
    static qint64 saturated(qint64 a, qint64 b, bool subtract)
    {
        qint64 r;
        if (!(subtract ? __builtin_sub_overflow(a, b, &r) : __builtin_add_overflow(a, b, &r)))
            return r;
        // Overflow goes the way of the first operand's sign (a - b with b < 0 overflows upwards).
        return a < 0 ? Lowest : Highest;
    }

    qint64 fRaw = 0;
};

Q_DECLARE_METATYPE(Decimal)

// What a number field accepts while the user types: an optional leading minus, at most 14 digits,
// at most one point and at most 4 digits after it. "", "-", "." and "1." are fine on the way.
enum class TNumberInput { Invalid, Intermediate, Acceptable };
TNumberInput CheckNumberInput(const QString &text);
