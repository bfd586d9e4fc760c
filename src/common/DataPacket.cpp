/*
 * Turns query results into TDataPacket tables. FieldsOf maps each column's driver type to a
 * TFieldType_yq. FromQuery reads the query's remaining rows and converts every value to its
 * column's type; lookups by field name ignore case. TFieldCache keeps field lists keyed by
 * StatementShape, so statements that differ only in quoted literals or rows ranges share one
 * entry. FromQuery with given fields matches those fields to the query's columns by position.
 */
#include "common/DataPacket.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>

Decimal NumericValue(const QVariant &value)
{
    // Decimal's own conversion is tried first. Only a string is then parsed as a double, and
    // anything else gives a default Decimal.
    if (const std::optional<Decimal> d = Decimal::fromVariant(value))
        return *d;
    // The driver writes the smallest magnitudes in exponent form ("-1e-04").
    bool ok = false;
    const double number = value.metaType().id() == QMetaType::QString ? value.toString().toDouble(&ok) : 0;
    return ok ? Decimal::fromDouble(number) : Decimal();
}

namespace {

TFieldType_yq typeOf(const QSqlField &f)
{
    switch (f.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return TFieldType_yq::ftInteger;
    case QMetaType::Double:
    case QMetaType::Float:
        // The driver reports NUMERIC and DOUBLE alike; a scale marks NUMERIC. Amounts are NUMERIC.
        return f.precision() > 0 || f.precision() < 0 ? TFieldType_yq::ftDecimal : TFieldType_yq::ftFloat;
    case QMetaType::QDate:
        return TFieldType_yq::ftDate;
    case QMetaType::QDateTime:
        return TFieldType_yq::ftDateTime;
    case QMetaType::QTime:
        return TFieldType_yq::ftTime;
    case QMetaType::Bool:
        return TFieldType_yq::ftBoolean;
    case QMetaType::QByteArray:
        return TFieldType_yq::ftBlob;
    default:
        return TFieldType_yq::ftString;
    }
}

QVariant convert(const QVariant &v, TFieldType_yq type)
{
    // A NULL stays a null QVariant whatever the type, so it stays distinct from 0 or "".
    if (v.isNull())
        return {};
    switch (type) {
    // Every integer width is widened to long long. Dates, times, booleans and blobs pass through
    // unchanged.
    case TFieldType_yq::ftInteger: return QVariant(v.toLongLong());
    case TFieldType_yq::ftDecimal: return QVariant::fromValue(NumericValue(v));
    case TFieldType_yq::ftFloat: return QVariant(v.toDouble());
    case TFieldType_yq::ftString: return QVariant(v.toString());
    default: return v;
    }
}

} // namespace

TDataPacket::TDataPacket(QVector<TFieldDef_yq> fields, QVector<QVariantList> rows)
    : fFields(std::move(fields)), fRows(std::move(rows))
{
}

QVector<TFieldDef_yq> TDataPacket::FieldsOf(QSqlQuery &query)
{
    QVector<TFieldDef_yq> fields;
    const QSqlRecord rec = query.record();
    for (int i = 0; i < rec.count(); ++i) {
        const QSqlField f = rec.field(i);
        TFieldDef_yq def;
        def.Name = f.name();
        def.Type = typeOf(f);
        // Size is kept only for strings and is 0 for every other type.
        def.Size = def.Type == TFieldType_yq::ftString ? int(f.length()) : 0;
        fields.append(def);
    }
    return fields;
}

TDataPacket TDataPacket::FromQuery(QSqlQuery &query)
{
    return FromQuery(query, FieldsOf(query));
}

TDataPacket TDataPacket::FromQuery(QSqlQuery &query, QVector<TFieldDef_yq> fields)
{
    TDataPacket p;
    p.fFields = std::move(fields);
    const int n = int(p.fFields.size());
    // Reading starts from the query's current position, so rows already stepped past are not
    // included.
    while (query.next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row.append(convert(query.value(i), p.fFields[i].Type));
        p.fRows.append(std::move(row));
    }
    return p;
}

int TDataPacket::FieldIndex(const QString &name) const
{
    // A linear search that returns the first name matching without regard to case, or -1.
    for (int i = 0; i < fFields.size(); ++i)
        if (fFields[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant TDataPacket::Value(int row, const QString &field) const
{
    const int c = FieldIndex(field);
    // An unknown field or a row outside the range gives an invalid QVariant rather than an error.
    if (c < 0 || row < 0 || row >= fRows.size())
        return {};
    return fRows[row][c];
}

bool TDataPacket::SameShape(const TDataPacket &other) const
{
    // Shapes match on field count, and on each position's type and case-insensitive name. Sizes
    // are not compared.
    if (fFields.size() != other.fFields.size())
        return false;
    for (int i = 0; i < fFields.size(); ++i)
        if (fFields[i].Type != other.fFields[i].Type
            || fFields[i].Name.compare(other.fFields[i].Name, Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

bool TDataPacket::Append(const TDataPacket &other)
{
    // On a mismatch the packet is left unchanged.
    if (!SameShape(other))
        return false;
    fRows += other.fRows;
    return true;
}

QString StatementShape(const QString &sql)
{
    // Matches a quoted literal, including doubled quotes inside it. "name = 'O''Brien' rows 1 to
    // 20" becomes "name = '' rows 0 to 0".
    static const QRegularExpression text(QStringLiteral("'(?:[^']|'')*'"));
    static const QRegularExpression rows(QStringLiteral("\\brows\\s+\\d+\\s+to\\s+\\d+"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString shape = sql;
    shape.replace(text, QStringLiteral("''"));
    shape.replace(rows, QStringLiteral("rows 0 to 0"));
    return shape;
}

const QVector<TFieldDef_yq> &TFieldCache::FieldsOf(QSqlQuery &q, const QString &sql)
{
    const QString shape = StatementShape(sql);
    auto it = fFields.constFind(shape);
    if (it != fFields.constEnd())
        return *it;
    // Searches make shapes of their own; a long session keeps only the recent ones.
    if (fFields.size() >= 256)
        fFields.clear();
    // The field list comes from q, so q must already have been run with this sql.
    return *fFields.insert(shape, TDataPacket::FieldsOf(q));
}
