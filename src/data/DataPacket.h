#pragma once

#include "common/Decimal.h"

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVector>
#include <algorithm>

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

Q_DECLARE_METATYPE(TDataPacket)
