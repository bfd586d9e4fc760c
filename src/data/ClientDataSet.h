#pragma once

#include "common/DataPacket.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QDateTime>
#include <QFlags>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <optional>

class TClientDataSet;

enum TLocateOption : unsigned { loCaseInsensitive = 0x1, loPartialKey = 0x2 };
Q_DECLARE_FLAGS(TLocateOptions, TLocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TLocateOptions)

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// One field of a data set's current record. A small handle: copy it freely, but not past a reload
// of the data set. Reads see the edit buffer while the data set is editing or inserting; setters
// work only then and convert to the field's type, returning false (and changing nothing) when the
// value does not fit. An invalid handle (unknown field) reads as null and refuses every write.
class TField
{
public:
    TField() = default;

    bool IsValid() const; // also false once a reload took the field away
    explicit operator bool() const { return IsValid(); }
    int Index() const { return fIndex; }
    QString FieldName() const;
    TFieldType_yq DataType() const;

    QVariant Value() const;
    bool IsNull() const;
    QString AsString() const;
    qlonglong AsInteger() const;
    Decimal AsDecimal() const;
    double AsFloat() const;
    QDate AsDate() const;
    QDateTime AsDateTime() const;
    bool AsBoolean() const;
    QString DisplayText() const;

    bool SetValue(const QVariant &value);
    bool SetAsString(const QString &value) { return SetValue(value); }
    bool SetAsInteger(qlonglong value) { return SetValue(value); }
    bool SetAsDecimal(Decimal value) { return SetValue(QVariant::fromValue(value)); }
    bool SetAsDate(const QDate &value) { return SetValue(value); }
    bool SetAsDateTime(const QDateTime &value) { return SetValue(value); }
    bool SetAsBoolean(bool value) { return SetValue(value); }
    bool Clear() { return SetValue(QVariant()); }

    QString DisplayFormat() const;
    void SetDisplayFormat(const QString &format);

private:
    friend class TClientDataSet;
    TField(TClientDataSet *ds, int index) : fDs(ds), fIndex(index) {}

    TClientDataSet *fDs = nullptr;
    int fIndex = -1;
};

// The in-memory data set every window loads query results into: the fields and rows of one or more
// packets, a cursor, locate, editing through a record buffer, and display formats per field.
// Signals come in begin/end pairs around every change of the row list, so a table model can follow
// the rules of QAbstractItemModel.
class TClientDataSet : public QObject
{
    Q_OBJECT
public:
    explicit TClientDataSet(QObject *parent = nullptr);

    // Takes the packet's fields and rows; the cursor goes to the first row. Display formats are
    // cleared, since they belong to the old fields.
    void LoadFromPacket(const TDataPacket &packet);
    // Adds the rows of a packet of the same shape at the end; false and nothing changed otherwise.
    // A data set without fields takes the packet's shape as a load would.
    bool AppendPacket(const TDataPacket &packet);
    TDataPacket ToPacket() const;
    // Removes every row, keeps the fields.
    void EmptyDataSet();
    // Drops fields and rows.
    void Close();
    bool Active() const { return fActive; }

    const QVector<TFieldDef_yq> &Fields() const { return fFields; }
    int FieldCount() const { return int(fFields.size()); }
    int FieldIndex(const QString &name) const; // -1 when absent; case is ignored
    TField FindField(const QString &name);     // invalid handle when absent
    TField FieldByName(const QString &name);   // as FindField, and warns when absent
    TField Field(int index);

    void SetDisplayFormat(int field, const QString &format);
    bool SetDisplayFormat(const QString &field, const QString &format);
    QString DisplayFormat(int field) const;

    // Cursor.
    int RecNo() const { return fRecNo; } // 0-based, -1 when there is no row
    int RecordCount() const { return int(fRows.size()); }
    bool IsEmpty() const { return fRows.isEmpty(); }
    bool Bof() const { return fBof; }
    bool Eof() const { return fEof; }
    // Moving the cursor posts a pending edit first.
    void First();
    void Last();
    void Next();  // on the last row: stays, Eof becomes true
    void Prior(); // on the first row: stays, Bof becomes true
    bool MoveTo(int row);

    // Key fields are separated by ";", one value per key field. Decimals compare exactly; partial
    // keys match strings by their beginning. Locate moves the cursor to the first match.
    bool Locate(const QString &keyFields, const QVariantList &values, TLocateOptions options = {});
    bool Locate(const QString &keyField, const QVariant &value, TLocateOptions options = {})
    {
        return Locate(keyField, QVariantList{value}, options);
    }
    int FindRow(const QString &keyFields, const QVariantList &values, TLocateOptions options = {},
                int from = 0) const;

    // Editing. Append/Insert start a new record (at the end / before the current row) that
    // becomes a row only on Post; Edit copies the current row into the buffer.
    TDataSetState State() const { return fState; }
    bool Append();
    bool Insert();
    bool Edit();
    bool Post();
    void Cancel();
    bool Delete(); // the current row; while inserting, drops the new record
    // Copies the fields that the packet row has, by name, into the record buffer; fields it lacks
    // keep their values. False (nothing copied) when not editing or a value does not fit.
    bool AssignFieldsFrom(const TDataPacket &packet, int row);

    // Values by position, for grids and broadcast handling. These ignore the record buffer.
    QVariant Value(int row, int field) const;
    QVariant Value(int row, const QString &field) const { return Value(row, FieldIndex(field)); }
    QString DisplayText(int row, int field) const;
    // The exact sum of a field over every row (footers, statistics); values that are no number
    // (null, text) count as nothing. Zero for an unknown field.
    Decimal Sum(int field) const;
    Decimal Sum(const QString &field) const { return Sum(FieldIndex(field)); }
    bool SetCellValue(int row, int field, const QVariant &value);
    // Row-level changes: values are converted to the field types, all or nothing.
    bool ReplaceRow(int row, const QVariantList &values);
    bool InsertRows(int at, const TDataPacket &packet); // same shape required
    bool RemoveRow(int row);

    // Conversions shared with the field handles.
    static std::optional<QVariant> ConvertTo(const QVariant &value, TFieldType_yq type);
    static QString FormatValue(const QVariant &value, TFieldType_yq type, const QString &format);

signals:
    void AboutToReset();
    void ResetDone();
    void RowsAboutToBeInserted(int first, int last);
    void RowsInserted(int first, int last);
    void RowsAboutToBeRemoved(int first, int last);
    void RowsRemoved(int first, int last);
    void RowChanged(int row);
    void DisplayFormatsChanged();
    void CursorMoved(int recNo);

private:
    friend class TField;

    QVariant CurrentValue(int field) const;
    bool SetCurrentValue(int field, const QVariant &value);
    bool RowMatches(const QVariantList &row, const QVector<int> &keys, const QVariantList &values,
                    TLocateOptions options) const;
    void SetRecNo(int row);
    bool CheckBrowse(); // posts a pending edit before the cursor moves
    void ResetTo(const TDataPacket &packet);

    bool fActive = false;
    QVector<TFieldDef_yq> fFields;
    QVector<QVariantList> fRows;
    QStringList fFormats; // one per field, empty for none
    int fRecNo = -1;
    bool fBof = true;
    bool fEof = true;
    TDataSetState fState = TDataSetState::dsInactive;
    QVariantList fBuffer;
    int fInsertAt = -1;
};

// A grid's view of a data set: the chosen fields as columns, formatted on demand.
class TCdsTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TCdsTableModel(TClientDataSet *dataSet, QObject *parent = nullptr);

    TClientDataSet *DataSet() const { return fDs; }
    // A name the data set lacks gives an empty column.
    void SetColumns(const QStringList &fieldNames);
    QStringList Columns() const;
    int ColumnOfField(const QString &fieldName) const; // -1 when not a column
    void SetHeader(int column, const QString &text);   // the field name until set
    void SetAlignment(int column, Qt::Alignment alignment); // overrides numbers right, text left
    // Shows a logical field ("1"/"0") as a check box.
    void SetCheckColumn(int column, bool on);
    bool IsCheckColumn(int column) const;
    // Lets the view change values (check boxes and edits) in the data set.
    void SetEditable(bool on) { fEditable = on; }
    bool Editable() const { return fEditable; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    struct TColumn
    {
        QString FieldName;
        int Field = -1; // index in the data set, -1 when absent
        std::optional<QString> Header;
        std::optional<Qt::Alignment> Alignment;
        bool Check = false;
    };

    void ResolveFields();
    void AllChanged();

    TClientDataSet *fDs;
    QVector<TColumn> fColumns;
    bool fEditable = false;
};
