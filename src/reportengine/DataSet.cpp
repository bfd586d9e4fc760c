/*
 * Holds the named tables a report is filled from and reads them from JSON. A DataSet wraps a
 * TDataPacket and keeps lower-cased lookups of field names and of aliases, rebuilt whenever the
 * aliases change; display formats and captions are lists indexed by field. Functions passes script
 * calls to a single call-back, and ReportData keeps sets by case-insensitive name. dataSetFromJson
 * reads the fields, works out the types of untyped fields from the rows and converts every cell.
 * Only then does it build the set with its aliases and formats.
 */
#include "reportengine/DataSet.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace rpt {

DataSet::DataSet(const QString &name, const TDataPacket &packet, const QStringList &aliases)
    : fName(name), fData(packet), fAliases(aliases)
{
    // One empty format per field, so formats index by field number.
    fFormats = QStringList(fData.FieldCount());
    rebuildLookup();
}

void DataSet::setAliases(const QStringList &aliases)
{
    fAliases = aliases;
    rebuildLookup();
}

void DataSet::rebuildLookup()
{
    fByName.clear();
    fByAlias.clear();
    // The loop runs backwards, so the earliest of fields whose names differ only in case is
    // inserted last and wins: "Qty" and "QTY" both map "qty" to field 0.
    for (int i = fData.FieldCount() - 1; i >= 0; --i)
        fByName.insert(fData.Fields()[i].Name.toLower(), i);
    // Aliases name fields without regard to case; the first alias of a field is its caption.
    fCaptions = QStringList(fData.FieldCount());
    for (const QString &entry : fAliases) {
        const int eq = int(entry.indexOf(u'='));
        // Entries with no '=' or an empty field name are skipped, as are entries naming an unknown
        // field.
        if (eq <= 0)
            continue;
        const auto it = fByName.constFind(entry.left(eq).trimmed().toLower());
        if (it == fByName.constEnd())
            continue;
        const QString caption = entry.mid(eq + 1).trimmed();
        // The first field to claim an alias keeps it; the caption keeps its case while the key is
        // lower-cased.
        if (!fByAlias.contains(caption.toLower()))
            fByAlias.insert(caption.toLower(), it.value());
        if (fCaptions[it.value()].isEmpty())
            fCaptions[it.value()] = caption;
    }
}

void DataSet::setDisplayFormat(const QString &field, const QString &format)
{
    const int i = fieldIndex(field);
    if (i >= 0)
        fFormats[i] = format;
}

int DataSet::fieldIndex(const QString &nameOrAlias) const
{
    const QString key = nameOrAlias.trimmed().toLower();
    // Names are looked up before aliases, so an alias equal to another field's name never hides
    // that field.
    if (const auto it = fByName.constFind(key); it != fByName.constEnd())
        return it.value();
    if (const auto it = fByAlias.constFind(key); it != fByAlias.constEnd())
        return it.value();
    return -1;
}

Value DataSet::value(int row, int field) const
{
    // Out-of-range row or field gives an empty Value rather than failing.
    if (row < 0 || row >= fData.RecordCount() || field < 0 || field >= fData.FieldCount())
        return {};
    return Value::fromVariant(fData.Rows()[row][field]);
}

bool Functions::contains(const QString &name) const
{
    for (const FunctionInfo &f : fList)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

Value Functions::call(const QString &upperName, const QVector<Value> &args) const
{
    // With no call-back set, every call gives integer 0.
    if (!fCallback)
        return Value::integer(0);
    return fCallback(upperName, args);
}

const DataSet *ReportData::find(const QString &name) const
{
    // Only the argument is trimmed; stored names are compared as they are.
    for (const DataSet &s : sets)
        if (s.name().compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

void ReportData::setDataSet(const DataSet &set)
{
    for (DataSet &s : sets) {
        if (s.name().compare(set.name(), Qt::CaseInsensitive) == 0) {
            // A replaced set keeps its place in the list.
            s = set;
            return;
        }
    }
    sets.append(set);
}

void ReportData::removeDataSet(const QString &name)
{
    // Removes every set of that name, not just the first.
    sets.removeIf([&](const DataSet &s) { return s.name().compare(name, Qt::CaseInsensitive) == 0; });
}

namespace {

std::optional<TFieldType_yq> typeFromName(const QString &name)
{
    const QString n = name.toLower();
    if (n == u"text" || n == u"string") return TFieldType_yq::ftString;
    if (n == u"integer") return TFieldType_yq::ftInteger;
    if (n == u"decimal" || n == u"number") return TFieldType_yq::ftDecimal;
    if (n == u"date") return TFieldType_yq::ftDate;
    if (n == u"datetime") return TFieldType_yq::ftDateTime;
    if (n == u"boolean") return TFieldType_yq::ftBoolean;
    return std::nullopt;
}

// Whole and within about ±9e15, so the double converts to qint64 exactly: 3.0 passes, 3.5 and 1e16
// do not.
bool isWhole(double d)
{
    return d == double(qint64(d)) && d > -9e15 && d < 9e15;
}

// The value of a JSON cell as a field of the given type; nothing when it does not fit.
std::optional<QVariant> cellValue(const QJsonValue &v, TFieldType_yq type)
{
    // A null or missing cell is a null QVariant whatever the field's type.
    if (v.isNull() || v.isUndefined())
        return QVariant();
    switch (type) {
    case TFieldType_yq::ftString:
        if (v.isString())
            return QVariant(v.toString());
        // A number in a text field is written out through Decimal; a boolean becomes "1" or "0".
        if (v.isDouble())
            return QVariant(Decimal::fromDouble(v.toDouble()).toString());
        if (v.isBool())
            return QVariant(QString::fromLatin1(v.toBool() ? "1" : "0"));
        return std::nullopt;
    case TFieldType_yq::ftInteger:
        // An integer field takes whole JSON numbers or strings that parse as integers, so 2.5
        // fails the row.
        if (v.isDouble() && isWhole(v.toDouble()))
            return QVariant(qlonglong(v.toDouble()));
        if (v.isString()) {
            bool ok = false;
            const qlonglong n = v.toString().trimmed().toLongLong(&ok);
            if (ok)
                return QVariant(n);
        }
        return std::nullopt;
    case TFieldType_yq::ftDecimal:
        if (v.isDouble())
            return QVariant::fromValue(Decimal::fromDouble(v.toDouble()));
        if (v.isString())
            if (const auto d = Decimal::parse(v.toString()))
                return QVariant::fromValue(*d);
        return std::nullopt;
    case TFieldType_yq::ftDate:
        if (v.isString()) {
            // One- or two-digit months and days are accepted, separated by dashes or slashes.
            for (const char *f : {"yyyy-M-d", "yyyy/M/d"}) {
                const QDate d = QDate::fromString(v.toString().trimmed(), QLatin1String(f));
                if (d.isValid())
                    return QVariant(d);
            }
        }
        return std::nullopt;
    case TFieldType_yq::ftDateTime:
        if (v.isString()) {
            const QString s = v.toString().trimmed();
            // Tried with seconds, without, with a T separator, then as a bare date read as
            // midnight.
            for (const char *f : {"yyyy-M-d H:m:s", "yyyy-M-d H:m", "yyyy-M-dTH:m:s", "yyyy-M-d"}) {
                const QDateTime d = QDateTime::fromString(s, QLatin1String(f));
                if (d.isValid())
                    return QVariant(d);
            }
        }
        return std::nullopt;
    case TFieldType_yq::ftBoolean:
        if (v.isBool())
            return QVariant(v.toBool());
        // A number in a boolean field is true when it is not zero.
        if (v.isDouble())
            return QVariant(v.toDouble() != 0);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace

bool dataSetFromJson(const QString &name, const QByteArray &json, DataSet &out, QString *reason)
{
    // On failure only the reason is written; out is left as it was.
    auto fail = [&](const QString &text) {
        if (reason)
            *reason = text;
        return false;
    };
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (doc.isNull())
        return fail(QStringLiteral("数据集“%1”不是有效的JSON：%2（位置%3）").arg(name, error.errorString()).arg(error.offset));
    if (!doc.isObject() || !doc.object().value(u"fields").isArray())
        return fail(QStringLiteral("数据集“%1”缺少fields数组").arg(name));
    const QJsonObject o = doc.object();
    const QJsonArray fields = o.value(u"fields").toArray();
    const QJsonArray rows = o.value(u"rows").toArray();
    // A missing rows key gives an empty set; a rows key that is present but not an array fails.
    if (!o.value(u"rows").isUndefined() && !o.value(u"rows").isArray())
        return fail(QStringLiteral("数据集“%1”的rows不是数组").arg(name));

    QVector<TFieldDef_yq> defs;
    QVector<bool> typed;
    for (const QJsonValue &f : fields) {
        TFieldDef_yq def;
        bool hasType = false;
        // A plain string is a field name; an object gives name and optional type; any other entry
        // has no name and fails below.
        if (f.isString()) {
            def.Name = f.toString();
        } else if (f.isObject()) {
            def.Name = f.toObject().value(u"name").toString();
            const QString t = f.toObject().value(u"type").toString();
            if (!t.isEmpty()) {
                const auto type = typeFromName(t);
                if (!type)
                    return fail(QStringLiteral("数据集“%1”的字段“%2”类型“%3”不认识").arg(name, def.Name, t));
                def.Type = *type;
                hasType = true;
            }
        }
        if (def.Name.trimmed().isEmpty())
            return fail(QStringLiteral("数据集“%1”有没有名字的字段").arg(name));
        defs.append(def);
        typed.append(hasType);
    }
    // Untyped fields: text unless every value is a number (a decimal when one has a fraction) or a
    // yes/no.
    for (int c = 0; c < defs.size(); ++c) {
        if (typed[c])
            continue;
        // Null cells are ignored, and one value of another kind clears allNumbers or allBools: [1,
        // 2.5, null] gives a decimal, [1, "x"] text, a column of nulls text. A row that is not an
        // array reads as empty here and fails in the loop below.
        bool allNumbers = true, anyFraction = false, allBools = true, any = false;
        for (const QJsonValue &r : rows) {
            const QJsonValue v = r.toArray().at(c);
            if (v.isNull() || v.isUndefined())
                continue;
            any = true;
            allNumbers = allNumbers && v.isDouble();
            allBools = allBools && v.isBool();
            anyFraction = anyFraction || (v.isDouble() && !isWhole(v.toDouble()));
        }
        defs[c].Type = !any ? TFieldType_yq::ftString
                       : allBools ? TFieldType_yq::ftBoolean
                       : allNumbers ? (anyFraction ? TFieldType_yq::ftDecimal : TFieldType_yq::ftInteger)
                                    : TFieldType_yq::ftString;
    }
    QVector<QVariantList> data;
    data.reserve(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        if (!rows[r].isArray())
            return fail(QStringLiteral("数据集“%1”第%2行不是数组").arg(name).arg(r + 1));
        const QJsonArray row = rows[r].toArray();
        // Shorter rows are allowed: their missing cells read as undefined and become null values.
        if (row.size() > defs.size())
            return fail(QStringLiteral("数据集“%1”第%2行的值比字段多").arg(name).arg(r + 1));
        QVariantList values;
        for (int c = 0; c < defs.size(); ++c) {
            // Every cell, of typed and inferred fields alike, must convert, or the whole set
            // fails.
            const auto v = cellValue(row.at(c), defs[c].Type);
            if (!v)
                return fail(QStringLiteral("数据集“%1”第%2行字段“%3”的值不对").arg(name).arg(r + 1).arg(defs[c].Name));
            values.append(*v);
        }
        data.append(values);
    }
    QStringList aliases;
    for (const QJsonValue &a : o.value(u"aliases").toArray())
        aliases.append(a.toString());
    // The set is built only after every row has passed.
    DataSet set(name, TDataPacket(defs, data), aliases);
    for (const QJsonValue &f : o.value(u"formats").toArray()) {
        const QString entry = f.toString();
        const int eq = int(entry.indexOf(u'='));
        // Only the field name is trimmed, not the format; an unknown field is ignored by
        // setDisplayFormat.
        if (eq > 0)
            set.setDisplayFormat(entry.left(eq).trimmed(), entry.mid(eq + 1));
    }
    out = set;
    return true;
}

} // namespace rpt
