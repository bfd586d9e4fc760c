#pragma once

#include "common/Decimal.h"

#include <QHash>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVector>
#include <algorithm>

// A NUMERIC column's value as the driver gives it: the text of a double ("2.6750000000000003",
// "-1e-04" for the smallest magnitudes), read exactly to four places; 0 for null or no number.
Decimal NumericValue(const QVariant &value);

class QSqlQuery;

// The field types a packet distinguishes. Values are held as:
//   ftString QString, ftInteger qlonglong, ftDecimal Decimal, ftFloat double, ftDate QDate,
//   ftDateTime QDateTime, ftTime QTime, ftBoolean bool, ftBlob QByteArray; SQL NULL is an
//   invalid QVariant.
enum class TFieldType_yq { ftString, ftInteger, ftDecimal, ftFloat, ftDate, ftDateTime, ftTime, ftBoolean, ftBlob };

struct TFieldDef_yq
{
    QString Name;            // as the database reports it (usually upper case)
    TFieldType_yq Type = TFieldType_yq::ftString;
    int Size = 0;            // bytes the driver reports for strings (4 per character in UTF-8), 0 otherwise
};

// The result of one query: its fields, then every row. Self-describing and cheap to copy (the row
// storage is shared until written). Field names are looked up without regard to case.
class TDataPacket
{
public:
    TDataPacket() = default;
    TDataPacket(QVector<TFieldDef_yq> fields, QVector<QVariantList> rows = {});

    // Runs nothing: reads every remaining row of an executed query. Amounts (NUMERIC columns) are
    // read exactly, rounded to four places.
    static TDataPacket FromQuery(QSqlQuery &query);
    // The same with the result's fields already known (see FieldsOf).
    static TDataPacket FromQuery(QSqlQuery &query, QVector<TFieldDef_yq> fields);
    // The fields of an executed query's result. The Firebird driver answers this with one
    // catalogue query per NUMERIC column.
    static QVector<TFieldDef_yq> FieldsOf(QSqlQuery &query);

    // A packet without fields stands for "no result" (a skipped refresh query, a failed read).
    bool IsNull() const { return fFields.isEmpty(); }

    const QVector<TFieldDef_yq> &Fields() const { return fFields; }
    const QVector<QVariantList> &Rows() const { return fRows; }
    int FieldCount() const { return int(fFields.size()); }
    int RecordCount() const { return int(fRows.size()); }

    int FieldIndex(const QString &name) const;           // -1 when absent
    QVariant Value(int row, const QString &field) const; // invalid when absent

    // Same field names (ignoring case) in the same order with the same types.
    bool SameShape(const TDataPacket &other) const;
    // Appends the other packet's rows; false (and nothing appended) when the shapes differ.
    bool Append(const TDataPacket &other);
    // The rows in the opposite order.
    void ReverseRows() { std::reverse(fRows.begin(), fRows.end()); }

private:
    QVector<TFieldDef_yq> fFields;
    QVector<QVariantList> fRows;
};

// The fields of results, kept per statement shape. Asking the driver for them costs a catalogue
// query per NUMERIC column, more than a page of notes takes to read; statements that differ only
// in their text values and row range give results with the same fields, so they ask once.
class TFieldCache
{
public:
    const QVector<TFieldDef_yq> &FieldsOf(QSqlQuery &q, const QString &sql);
    void Clear() { fFields.clear(); }

private:
    QHash<QString, QVector<TFieldDef_yq>> fFields;
};

// A statement with every text value emptied and the numbers of its row range zeroed.
QString StatementShape(const QString &sql);

Q_DECLARE_METATYPE(TDataPacket)
