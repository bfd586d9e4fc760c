#pragma once

#include "common/DataPacket.h"
#include "reportengine/Expression.h"
#include "reportengine/Value.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace rpt {

// A named table the template reads: fields, rows, field aliases "FIELD=标题" and display formats.
// A field is found by its name or its alias, without regard to case. Single-record sets are read
// from anywhere; a data band moves through the rows of its set.
class DataSet
{
public:
    DataSet() = default;
    DataSet(const QString &name, const TDataPacket &packet, const QStringList &aliases = {});

    const QString &name() const { return fName; }
    const TDataPacket &packet() const { return fData; }
    const QStringList &aliases() const { return fAliases; }
    void setAliases(const QStringList &aliases);
    // "0.00" for a number field, "yyyy-mm-dd" for a date; used when an element has no format.
    void setDisplayFormat(const QString &field, const QString &format);
    QString displayFormat(int field) const { return field >= 0 && field < fFormats.size() ? fFormats[field] : QString(); }

    int fieldCount() const { return fData.FieldCount(); }
    int rowCount() const { return fData.RecordCount(); }
    int fieldIndex(const QString &nameOrAlias) const; // -1 when neither
    QString fieldName(int field) const { return fData.Fields()[field].Name; }
    // The field's first alias; empty when it has none.
    QString alias(int field) const { return field >= 0 && field < fCaptions.size() ? fCaptions[field] : QString(); }
    Value value(int row, int field) const;

private:
    void rebuildLookup();

    QString fName;
    TDataPacket fData;
    QStringList fAliases;
    QStringList fFormats;
    QStringList fCaptions;
    QHash<QString, int> fByName;  // lower-cased field name
    QHash<QString, int> fByAlias; // lower-cased alias
};

// The script functions a print window registers, with one call-back that answers them all by
// upper-cased name.
class Functions
{
public:
    using Callback = std::function<Value(const QString &upperName, const QVector<Value> &args)>;

    void add(const FunctionInfo &info) { fList.append(info); }
    const QVector<FunctionInfo> &list() const { return fList; }
    bool contains(const QString &name) const;
    void setCallback(Callback cb) { fCallback = std::move(cb); }
    // A registered name the call-back does not know gives 0, as an unknown script function does.
    Value call(const QString &upperName, const QVector<Value> &args) const;

private:
    QVector<FunctionInfo> fList;
    Callback fCallback;
};

// Everything a template is filled from.
struct ReportData
{
    QVector<DataSet> sets;
    Functions functions;

    const DataSet *find(const QString &name) const; // case is ignored
    // Replaces a set of the same name or adds it.
    void setDataSet(const DataSet &set);
    void removeDataSet(const QString &name);
};

// A data set from JSON: {"fields": ["F", {"name": "G", "type": "decimal"}, ...], "aliases":
// ["F=标题"], "formats": ["G=0.00"], "rows": [[...], ...]}. Field types: text, integer, decimal,
// date, datetime, boolean; without a type a field takes the type of its values (JSON numbers
// with a fraction are decimals). False with the reason when the text is not such an object.
bool dataSetFromJson(const QString &name, const QByteArray &json, DataSet &out, QString *reason);

} // namespace rpt
