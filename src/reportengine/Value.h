#pragma once

#include "common/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

#include <optional>
#include <variant>

namespace rpt {

// A value inside a report expression: text, whole number, fixed-point number, date, date and
// time, time of day, yes/no, or empty (a database NULL, a padding row). Money stays in the
// fixed-point type from the data set to the printed text.
class Value
{
public:
    enum class Type { Empty, Text, Integer, Number, Date, DateTime, Time, Boolean };

    Value() = default;
    static Value text(const QString &s) { return Value(s); }
    static Value integer(qint64 n) { return Value(n); }
    static Value number(Decimal d) { return Value(d); }
    static Value date(const QDate &d) { return d.isValid() ? Value(d) : Value(); }
    static Value dateTime(const QDateTime &d) { return d.isValid() ? Value(d) : Value(); }
    static Value time(const QTime &t) { return t.isValid() ? Value(t) : Value(); }
    static Value boolean(bool b) { return Value(b); }
    // Values of data packets and JSON: QString, integers, Decimal, double (rounded to four places),
    // QDate, QDateTime, QTime, bool; a null or invalid variant is empty.
    static Value fromVariant(const QVariant &v);

    Type type() const { return Type(fV.index()); }
    bool isEmpty() const { return type() == Type::Empty; }
    bool isNumeric() const { return type() == Type::Integer || type() == Type::Number; }

    const QString &asText() const { return std::get<QString>(fV); }
    qint64 asInteger() const { return std::get<qint64>(fV); }
    Decimal asNumber() const { return std::get<Decimal>(fV); }
    QDate asDate() const { return std::get<QDate>(fV); }
    QDateTime asDateTime() const { return std::get<QDateTime>(fV); }
    QTime asTime() const { return std::get<QTime>(fV); }
    bool asBoolean() const { return std::get<bool>(fV); }

    // Integers and numbers as the fixed-point type; nothing for other types or an integer too big.
    std::optional<Decimal> toDecimal() const;
    // The text shown when no display format applies: numbers as short as exact ("12.5"), dates
    // "yyyy-mm-dd", date and time "yyyy-mm-dd hh:nn:ss", yes/no as 是/否, empty as "".
    QString toText() const;
    // Conditions: yes/no as it is, numbers true unless zero, text true unless empty; empty false.
    bool isTrue() const;

    friend bool operator==(const Value &, const Value &) = default;

private:
    explicit Value(const QString &s) : fV(s) {}
    explicit Value(qint64 n) : fV(n) {}
    explicit Value(Decimal d) : fV(d) {}
    explicit Value(const QDate &d) : fV(d) {}
    explicit Value(const QDateTime &d) : fV(d) {}
    explicit Value(const QTime &t) : fV(t) {}
    explicit Value(bool b) : fV(b) {}

    std::variant<std::monostate, QString, qint64, Decimal, QDate, QDateTime, QTime, bool> fV;
};

// A display format applied to a value. Number patterns: "0", "0.00", "#,##0.00", "0.##",
// with literal text around them ("¥#,##0.00", "0.00元"); rounding is half away from zero on the
// exact value. Date patterns use the program's notation (y, m month, d, h, n minutes, s). A
// pattern that does not fit the value's type leaves the default text. Empty stays "".
QString formatValue(const Value &value, const QString &pattern);
// True when the pattern is a number pattern formatValue understands.
bool isNumberPattern(const QString &pattern);

} // namespace rpt
