/*
 * Holds a table in memory: typed fields, rows of QVariant values, a display format per field, and
 * a cursor with Bof and Eof flags, loaded from and saved to TDataPacket. Edit, Insert or Append
 * open a buffer; TField::SetValue converts values into it through ConvertTo, and Post moves it
 * into the rows, which every navigation and Locate does first through CheckBrowse. TField is a
 * handle of data set and field index that reads through the cursor, so it sees the buffer while
 * editing. TCdsTableModel turns the data set's change signals into Qt model notifications.
 */
#include "data/ClientDataSet.h"

#include "common/Clock.h"
#include "common/Common.h"

#include <QTime>
#include <QtDebug>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// The numeric types: right-aligned in the grid, formatted by a "0.00" style pattern, and compared
// as Decimal when locating.
bool isNumeric(TFieldType_yq t)
{
    return t == TFieldType_yq::ftInteger || t == TFieldType_yq::ftDecimal || t == TFieldType_yq::ftFloat;
}

bool isDecimal(const QVariant &v)
{
    return v.metaType() == QMetaType::fromType<Decimal>();
}

// Every integer meta type counts, signed or unsigned and of any width; Bool is not among them, and
// callers handle it separately.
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

bool isFloating(const QVariant &v)
{
    return v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float;
}

bool isText(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QString;
}

// Gives nothing for any other type or for unparsable text; callers then fall back, defaultText to
// plain text and ConvertTo to refusing the value. M and d accept one or two digits, so padded and
// unpadded dates both read.
std::optional<QDate> toDate(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::QDate: return v.toDate();
    case QMetaType::QDateTime: return v.toDateTime().date();
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        // SQL literals are written "yyyy-m-d"; ISO text is what QVariant itself produces.
        for (const char *f : {"yyyy-M-d", "yyyy/M/d"}) {
            const QDate d = QDate::fromString(s, QLatin1String(f));
            if (d.isValid())
                return d;
        }
        const QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
        if (dt.isValid())
            return dt.date();
        return std::nullopt;
    }
    default: return std::nullopt;
    }
}

// Tries forms with a time first, then ISO, then a plain date at midnight, so a string holding only
// a date still converts; a QTime gives nothing.
std::optional<QDateTime> toDateTime(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        for (const char *f : {"yyyy-M-d H:m:s.zzz", "yyyy-M-d H:m:s", "yyyy-M-d H:m", "yyyy/M/d H:m:s", "yyyy/M/d H:m"}) {
            const QDateTime dt = QDateTime::fromString(s, QLatin1String(f));
            if (dt.isValid())
                return dt;
        }
        const QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
        if (dt.isValid())
            return dt;
        if (const auto d = toDate(v))
            return QDateTime(*d, QTime(0, 0));
        return std::nullopt;
    }
    default: return std::nullopt;
    }
}

// A QDate gives nothing because it has no time; text is read as a time of day, with or without
// seconds and milliseconds.
std::optional<QTime> toTime(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::QTime: return v.toTime();
    case QMetaType::QDateTime: return v.toDateTime().time();
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        for (const char *f : {"H:m:s.zzz", "H:m:s", "H:m"}) {
            const QTime t = QTime::fromString(s, QLatin1String(f));
            if (t.isValid())
                return t;
        }
        return std::nullopt;
    }
    default: return std::nullopt;
    }
}

// Logical columns of this database hold "1"/"0" (or 1/0); real booleans also occur.
std::optional<bool> toBoolean(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool();
    if (isIntegral(v))
        return v.toLongLong() != 0;
    if (isDecimal(v))
        return !v.value<Decimal>().isZero();
    if (isFloating(v))
        return v.toDouble() != 0;
    // Text other than 1, 0, true or false (in any case) is not a boolean: "2" gives nothing, while
    // the integer 2 gives true.
    if (isText(v)) {
        const QString s = v.toString().trimmed();
        if (s == u"1" || s.compare(u"true", Qt::CaseInsensitive) == 0)
            return true;
        if (s == u"0" || s.compare(u"false", Qt::CaseInsensitive) == 0)
            return false;
    }
    return std::nullopt;
}

// Used when a field has no display format and as the fallback of every formatting path; null shows
// as empty, and a value that does not convert to the field's type shows QVariant's own text.
QString defaultText(const QVariant &v, TFieldType_yq type)
{
    if (v.isNull())
        return {};
    switch (type) {
    case TFieldType_yq::ftDecimal:
        if (const auto d = Decimal::fromVariant(v))
            return d->toString();
        break;
    case TFieldType_yq::ftFloat:
        // The shortest text that reads back as the same double, so 0.1 shows as "0.1" and not with
        // trailing digits.
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case TFieldType_yq::ftDate:
        if (const auto d = toDate(v))
            return FormatDate(QStringLiteral("yyyy-mm-dd"), *d);
        break;
    case TFieldType_yq::ftDateTime:
        if (const auto d = toDateTime(v))
            return DisplayDateTimeText(*d);
        break;
    case TFieldType_yq::ftTime:
        if (const auto t = toTime(v))
            return FormatDateTime(QStringLiteral("hh:nn:ss"), QDateTime(QDate(2000, 1, 1), *t));
        break;
    case TFieldType_yq::ftBoolean:
        if (const auto b = toBoolean(v))
            return *b ? QStringLiteral("1") : QStringLiteral("0");
        break;
    case TFieldType_yq::ftBlob:
        if (v.metaType().id() == QMetaType::QByteArray)
            return QString::fromUtf8(v.toByteArray());
        break;
    default:
        break;
    }
    return v.toString();
}

// Decimals of a "0.00" style pattern ("0." and "0" mean none); -1 for anything else.
int numberPlaces(const QString &format)
{
    // "0.00" gives 2, "0" and "0." give 0, and "#,##0.00" or "0.0#" give -1, which leaves the
    // number unformatted.
    if (format.isEmpty() || format[0] != u'0')
        return -1;
    if (format.size() == 1)
        return 0;
    if (format[1] != u'.')
        return -1;
    for (int i = 2; i < format.size(); ++i)
        if (format[i] != u'0')
            return -1;
    return int(format.size()) - 2;
}

QString formatNumber(const QVariant &v, int places)
{
    // Values Decimal cannot read keep their plain text instead of becoming zero.
    std::optional<Decimal> d = Decimal::fromVariant(v);
    if (!d)
        return v.toString();
    return FormatXiaoSu(places, *d);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TField

bool TField::IsValid() const
{
    // Checked against the data set's current fields, so a handle kept across Close, or across a
    // reload with fewer fields, gives empty defaults instead of reading out of range.
    return fDs != nullptr && fIndex >= 0 && fIndex < fDs->FieldCount();
}

QString TField::FieldName() const
{
    return IsValid() ? fDs->fFields[fIndex].Name : QString();
}

TFieldType_yq TField::DataType() const
{
    return IsValid() ? fDs->fFields[fIndex].Type : TFieldType_yq::ftString;
}

QVariant TField::Value() const
{
    // Goes through CurrentValue: the buffer while the data set edits or inserts, otherwise the
    // current row, and null when there is no current row.
    return IsValid() ? fDs->CurrentValue(fIndex) : QVariant();
}

bool TField::IsNull() const
{
    return Value().isNull();
}

QString TField::AsString() const
{
    return defaultText(Value(), DataType());
}

// Integer types pass through; anything Decimal reads is rounded to whole units by Decimal::rounded
// and its raw value divided by Decimal::Scale; booleans give 1 or 0; anything else, null included,
// gives 0.
qlonglong TField::AsInteger() const
{
    const QVariant v = Value();
    if (isIntegral(v))
        return v.toLongLong();
    if (const auto d = Decimal::fromVariant(v)) {
        const Decimal r = d->rounded(0);
        return r.raw() / Decimal::Scale;
    }
    if (const auto b = toBoolean(v))
        return *b ? 1 : 0;
    return 0;
}

Decimal TField::AsDecimal() const
{
    return Decimal::fromVariant(Value()).value_or(Decimal());
}

double TField::AsFloat() const
{
    const QVariant v = Value();
    if (isDecimal(v))
        return v.value<Decimal>().toDouble();
    return v.toDouble();
}

QDate TField::AsDate() const
{
    return toDate(Value()).value_or(QDate());
}

QDateTime TField::AsDateTime() const
{
    return toDateTime(Value()).value_or(QDateTime());
}

bool TField::AsBoolean() const
{
    return toBoolean(Value()).value_or(false);
}

QString TField::DisplayText() const
{
    if (!IsValid())
        return {};
    // Applies the field's display format; TClientDataSet::FormatValue decides how it is used.
    return TClientDataSet::FormatValue(Value(), DataType(), fDs->fFormats[fIndex]);
}

// False unless the data set is in edit or insert state, and also when the value does not convert
// to the field's type.
bool TField::SetValue(const QVariant &value)
{
    return IsValid() && fDs->SetCurrentValue(fIndex, value);
}

QString TField::DisplayFormat() const
{
    return IsValid() ? fDs->DisplayFormat(fIndex) : QString();
}

void TField::SetDisplayFormat(const QString &format)
{
    if (IsValid())
        fDs->SetDisplayFormat(fIndex, format);
}

// ---------------------------------------------------------------------------------------------
// TClientDataSet: conversions

std::optional<QVariant> TClientDataSet::ConvertTo(const QVariant &value, TFieldType_yq type)
{
    // Returns the value in the form the field stores, or nothing when it cannot be converted; a
    // null of any type stays null and always succeeds.
    if (value.isNull())
        return QVariant();
    // An empty text clears a field that is not text, as typing nothing into a cell does.
    if (type != TFieldType_yq::ftString && type != TFieldType_yq::ftBlob && isText(value)
        && value.toString().trimmed().isEmpty())
        return QVariant();
    switch (type) {
    case TFieldType_yq::ftString:
        // Decimals become their own text rather than QVariant's.
        if (isDecimal(value))
            return QVariant(value.value<Decimal>().toString());
        if (value.metaType().id() == QMetaType::Bool)
            return QVariant(QString::fromLatin1(value.toBool() ? "1" : "0"));
        // Dates become text the way they are shown, not in QVariant's ISO form.
        if (value.metaType().id() == QMetaType::QDate)
            return QVariant(defaultText(value, TFieldType_yq::ftDate));
        if (value.metaType().id() == QMetaType::QDateTime)
            return QVariant(defaultText(value, TFieldType_yq::ftDateTime));
        if (value.metaType().id() == QMetaType::QTime)
            return QVariant(defaultText(value, TFieldType_yq::ftTime));
        if (value.metaType().id() == QMetaType::QByteArray)
            return QVariant(QString::fromUtf8(value.toByteArray()));
        if (value.canConvert<QString>())
            return QVariant(value.toString());
        return std::nullopt;
    case TFieldType_yq::ftInteger: {
        if (isIntegral(value))
            return QVariant(value.toLongLong());
        if (value.metaType().id() == QMetaType::Bool)
            return QVariant(qlonglong(value.toBool() ? 1 : 0));
        if (isText(value)) {
            bool ok = false;
            // Text must be a whole number on its own: "12" converts, while "12.0" falls through to
            // the Decimal test below.
            const qlonglong n = value.toString().trimmed().toLongLong(&ok);
            if (ok)
                return QVariant(n);
        }
        // A whole number in decimal form is accepted; a fraction is not silently cut off.
        if (const auto d = Decimal::fromVariant(value); d && d->raw() % Decimal::Scale == 0)
            return QVariant(qlonglong(d->raw() / Decimal::Scale));
        // Decimal holds a raw integer scaled by Scale, so a zero remainder means a whole number:
        // 3.00 becomes 3, and 3.50 is refused.
        return std::nullopt;
    }
    case TFieldType_yq::ftDecimal:
        if (const auto d = Decimal::fromVariant(value))
            return QVariant::fromValue(*d);
        return std::nullopt;
    case TFieldType_yq::ftFloat: {
        if (isDecimal(value))
            return QVariant(value.value<Decimal>().toDouble());
        if (isIntegral(value) || isFloating(value))
            return QVariant(value.toDouble());
        if (isText(value)) {
            bool ok = false;
            const double d = value.toString().trimmed().toDouble(&ok);
            if (ok)
                return QVariant(d);
        }
        return std::nullopt;
    }
    case TFieldType_yq::ftDate:
        if (const auto d = toDate(value))
            return QVariant(*d);
        return std::nullopt;
    case TFieldType_yq::ftDateTime:
        if (const auto d = toDateTime(value))
            return QVariant(*d);
        return std::nullopt;
    case TFieldType_yq::ftTime:
        if (const auto t = toTime(value))
            return QVariant(*t);
        return std::nullopt;
    case TFieldType_yq::ftBoolean:
        if (const auto b = toBoolean(value))
            return QVariant(*b);
        return std::nullopt;
    case TFieldType_yq::ftBlob:
        // Text is stored as its UTF-8 bytes, the same encoding defaultText uses to read blobs
        // back.
        if (value.metaType().id() == QMetaType::QByteArray)
            return value;
        if (isText(value))
            return QVariant(value.toString().toUtf8());
        return std::nullopt;
    }
    // Reached only for a type value outside the enumerators handled above.
    return std::nullopt;
}

QString TClientDataSet::FormatValue(const QVariant &value, TFieldType_yq type, const QString &format)
{
    if (value.isNull())
        return {};
    if (format.isEmpty())
        return defaultText(value, type);
    // A numeric field with a "0.00" style pattern is rounded to that many places; any other
    // pattern on a number is ignored.
    if (isNumeric(type)) {
        const int places = numberPlaces(format);
        return places >= 0 ? formatNumber(value, places) : defaultText(value, type);
    }
    switch (type) {
    case TFieldType_yq::ftDate:
    case TFieldType_yq::ftDateTime:
    case TFieldType_yq::ftTime:
        // A number pattern on a date or time field is ignored. A time is put on a fixed day for
        // FormatDateTime, and a value that does not convert falls through to the default text.
        if (numberPlaces(format) < 0) {
            if (type == TFieldType_yq::ftTime) {
                if (const auto t = toTime(value))
                    return FormatDateTime(format, QDateTime(QDate(2000, 1, 1), *t));
            } else if (const auto dt = toDateTime(value)) {
                return FormatDateTime(format, *dt);
            }
        }
        break;
    default:
        break;
    }
    // Text and other fields ignore formats meant for numbers and dates.
    return defaultText(value, type);
}

// ---------------------------------------------------------------------------------------------
// TClientDataSet: loading

TClientDataSet::TClientDataSet(QObject *parent) : QObject(parent) {}

void TClientDataSet::ResetTo(const TDataPacket &packet)
{
    // AboutToReset goes out before anything changes and ResetDone after everything is set, so the
    // model's reset brackets the swap.
    emit AboutToReset();
    fActive = true;
    fFields = packet.Fields();
    fRows = packet.Rows();
    // Formats start empty, one per field; any pending edit or insert is dropped.
    fFormats = QStringList(fFields.size());
    fState = TDataSetState::dsBrowse;
    fBuffer.clear();
    fInsertAt = -1;
    // The cursor sits on the first row, or at -1 when there are no rows.
    fRecNo = fRows.isEmpty() ? -1 : 0;
    fBof = true;
    fEof = fRows.isEmpty();
    emit ResetDone();
    emit CursorMoved(fRecNo);
}

void TClientDataSet::LoadFromPacket(const TDataPacket &packet)
{
    ResetTo(packet);
}

bool TClientDataSet::AppendPacket(const TDataPacket &packet)
{
    // With no fields yet the packet becomes the whole content; otherwise its rows go after the
    // last row and must have the same shape, or nothing is added and the result is false.
    if (fFields.isEmpty()) {
        ResetTo(packet);
        return true;
    }
    return InsertRows(RecordCount(), packet);
}

TDataPacket TClientDataSet::ToPacket() const
{
    // Only posted rows are included; a pending edit or insert buffer is not part of the packet.
    return TDataPacket(fFields, fRows);
}

void TClientDataSet::EmptyDataSet()
{
    // Keeps fields and formats, unlike Close; a pending edit or insert is dropped, and the removal
    // is signalled as one range over all rows.
    if (fActive)
        fState = TDataSetState::dsBrowse;
    fBuffer.clear();
    fInsertAt = -1;
    if (!fRows.isEmpty()) {
        const int last = RecordCount() - 1;
        emit RowsAboutToBeRemoved(0, last);
        fRows.clear();
        emit RowsRemoved(0, last);
    }
    fBof = fEof = true;
    SetRecNo(-1);
}

void TClientDataSet::Close()
{
    emit AboutToReset();
    // Going inactive with no fields makes every TField handle invalid, and Append, Insert and
    // InsertRows refuse until a packet is loaded.
    fActive = false;
    fFields.clear();
    fRows.clear();
    fFormats.clear();
    fState = TDataSetState::dsInactive;
    fBuffer.clear();
    fInsertAt = -1;
    fRecNo = -1;
    fBof = fEof = true;
    emit ResetDone();
    emit CursorMoved(fRecNo);
}

// ---------------------------------------------------------------------------------------------
// TClientDataSet: fields and formats

int TClientDataSet::FieldIndex(const QString &name) const
{
    // The comparison ignores case; with duplicate names the first one wins.
    for (int i = 0; i < fFields.size(); ++i)
        if (fFields[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TField TClientDataSet::FindField(const QString &name)
{
    return Field(FieldIndex(name));
}

TField TClientDataSet::FieldByName(const QString &name)
{
    // Same as FindField but logs a warning when the name is unknown; both return an invalid TField
    // in that case.
    const int i = FieldIndex(name);
    if (i < 0)
        qWarning("TClientDataSet: no field %s", qUtf8Printable(name));
    return Field(i);
}

TField TClientDataSet::Field(int index)
{
    if (index < 0 || index >= fFields.size())
        return {};
    return TField(this, index);
}

void TClientDataSet::SetDisplayFormat(int field, const QString &format)
{
    // No signal when the format is unchanged, so setting the same format again does not repaint
    // grids.
    if (field < 0 || field >= fFormats.size() || fFormats[field] == format)
        return;
    fFormats[field] = format;
    emit DisplayFormatsChanged();
}

bool TClientDataSet::SetDisplayFormat(const QString &field, const QString &format)
{
    const int i = FieldIndex(field);
    if (i < 0)
        return false;
    SetDisplayFormat(i, format);
    return true;
}

QString TClientDataSet::DisplayFormat(int field) const
{
    return field >= 0 && field < fFormats.size() ? fFormats[field] : QString();
}

// ---------------------------------------------------------------------------------------------
// TClientDataSet: cursor

void TClientDataSet::SetRecNo(int row)
{
    // Emits CursorMoved only on a real change; Post and RemoveRow set fRecNo to -2 first to force
    // the signal when the index stays the same but a different row now sits under it.
    if (row == fRecNo)
        return;
    fRecNo = row;
    emit CursorMoved(fRecNo);
}

bool TClientDataSet::CheckBrowse()
{
    // Posts a pending edit or insert; every navigation and Locate goes through here, so moving the
    // cursor commits what was typed.
    if (fState == TDataSetState::dsEdit || fState == TDataSetState::dsInsert)
        return Post();
    return true;
}

void TClientDataSet::First()
{
    CheckBrowse();
    fBof = true;
    fEof = fRows.isEmpty();
    // On an empty data set the cursor goes to -1 with both Bof and Eof set.
    SetRecNo(fRows.isEmpty() ? -1 : 0);
}

void TClientDataSet::Last()
{
    CheckBrowse();
    fEof = true;
    fBof = fRows.isEmpty();
    // RecordCount() - 1 is -1 when there are no rows.
    SetRecNo(RecordCount() - 1);
}

void TClientDataSet::Next()
{
    CheckBrowse();
    // At the last row the cursor stays put and only Eof is set, so a loop from First until Eof
    // visits each row once.
    if (fRecNo + 1 < RecordCount()) {
        fBof = fEof = false;
        SetRecNo(fRecNo + 1);
    } else {
        fEof = true;
    }
}

void TClientDataSet::Prior()
{
    CheckBrowse();
    if (fRecNo > 0) {
        fBof = fEof = false;
        SetRecNo(fRecNo - 1);
    } else {
        // At the first row the cursor stays and only Bof is set.
        fBof = true;
    }
}

bool TClientDataSet::MoveTo(int row)
{
    // The range is checked against posted rows before any pending buffer is posted, so a move out
    // of range leaves the edit pending.
    if (row < 0 || row >= RecordCount())
        return false;
    CheckBrowse();
    fBof = fEof = false;
    SetRecNo(row);
    return true;
}

// ---------------------------------------------------------------------------------------------
// TClientDataSet: locate

bool TClientDataSet::RowMatches(const QVariantList &row, const QVector<int> &keys, const QVariantList &values,
                                TLocateOptions options) const
{
    // Every key must match; keys are field indexes, and values line up with them one for one.
    for (int k = 0; k < keys.size(); ++k) {
        const QVariant &have = row[keys[k]];
        const QVariant &want = values[k];
        // A null matches only a null.
        if (have.isNull() || want.isNull()) {
            if (have.isNull() != want.isNull())
                return false;
            continue;
        }
        const TFieldType_yq type = fFields[keys[k]].Type;
        switch (type) {
        case TFieldType_yq::ftString: {
            const QString a = have.toString();
            // A decimal search value is turned into its own text before it is compared with the
            // stored text.
            const QString b = isDecimal(want) ? want.value<Decimal>().toString() : want.toString();
            const Qt::CaseSensitivity cs =
                options.testFlag(loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
            // With loPartialKey the stored text only has to start with the search text, so "ab"
            // finds "abc".
            if (options.testFlag(loPartialKey) ? !a.startsWith(b, cs) : a.compare(b, cs) != 0)
                return false;
            break;
        }
        case TFieldType_yq::ftInteger:
        case TFieldType_yq::ftDecimal:
        case TFieldType_yq::ftFloat: {
            // Numbers compare by value through Decimal, so an integer 5 finds a stored decimal
            // 5.00; a value Decimal cannot read never matches.
            const auto a = Decimal::fromVariant(have);
            const auto b = Decimal::fromVariant(want);
            if (!a || !b || *a != *b)
                return false;
            break;
        }
        default: {
            // Dates, times, booleans, blobs: compare in the field's own type.
            const auto b = ConvertTo(want, type);
            // A search value that cannot be converted to the field's type never matches; equality
            // is QVariant's.
            if (!b || *b != have)
                return false;
            break;
        }
        }
    }
    return true;
}

int TClientDataSet::FindRow(const QString &keyFields, const QVariantList &values, TLocateOptions options,
                            int from) const
{
    // Key names are separated by semicolons, as in "a;b" with two values; an empty list, a name
    // count that differs from the value count, or an unknown name gives -1.
    const QStringList names = SplitStr(keyFields, QStringLiteral(";"));
    if (names.isEmpty() || names.size() != values.size())
        return -1;
    QVector<int> keys;
    for (const QString &n : names) {
        const int i = FieldIndex(n.trimmed());
        if (i < 0)
            return -1;
        keys.append(i);
    }
    // A negative start counts as 0; the scan runs linearly from there and returns the first
    // matching row.
    for (int r = qMax(from, 0); r < fRows.size(); ++r)
        if (RowMatches(fRows[r], keys, values, options))
            return r;
    return -1;
}

bool TClientDataSet::Locate(const QString &keyFields, const QVariantList &values, TLocateOptions options)
{
    // The pending buffer is posted before searching, so the searched rows include it; the cursor
    // does not move when nothing matches.
    CheckBrowse();
    const int r = FindRow(keyFields, values, options);
    if (r < 0)
        return false;
    fBof = fEof = false;
    SetRecNo(r);
    return true;
}

// ---------------------------------------------------------------------------------------------
// TClientDataSet: editing

QVariant TClientDataSet::CurrentValue(int field) const
{
    if (field < 0 || field >= fFields.size())
        return {};
    // While editing or inserting, the buffer is read, so fields show what was typed before Post.
    if (fState == TDataSetState::dsEdit || fState == TDataSetState::dsInsert)
        return fBuffer.value(field);
    if (fRecNo < 0)
        return {};
    return fRows[fRecNo][field];
}

bool TClientDataSet::SetCurrentValue(int field, const QVariant &value)
{
    // Works only in edit or insert state; the field index must be in range, which TField checks
    // with IsValid before calling.
    if (fState != TDataSetState::dsEdit && fState != TDataSetState::dsInsert)
        return false;
    const auto v = ConvertTo(value, fFields[field].Type);
    // A value that does not convert leaves the buffer as it was.
    if (!v)
        return false;
    fBuffer[field] = *v;
    return true;
}

bool TClientDataSet::Append()
{
    // Posts any pending change first; the new row's buffer is all nulls and is placed after the
    // last row.
    if (!fActive || !CheckBrowse())
        return false;
    fState = TDataSetState::dsInsert;
    fBuffer = QVariantList(fFields.size());
    fInsertAt = RecordCount();
    return true;
}

bool TClientDataSet::Insert()
{
    if (!fActive || !CheckBrowse())
        return false;
    fState = TDataSetState::dsInsert;
    fBuffer = QVariantList(fFields.size());
    // Inserts before the current row, or at 0 on an empty data set where fRecNo is -1.
    fInsertAt = qMax(fRecNo, 0);
    return true;
}

bool TClientDataSet::Edit()
{
    // Already editing or inserting: the state is kept and the buffer is not reloaded from the row.
    if (fState == TDataSetState::dsEdit || fState == TDataSetState::dsInsert)
        return true;
    if (!fActive || fRecNo < 0)
        return false;
    fState = TDataSetState::dsEdit;
    fBuffer = fRows[fRecNo];
    return true;
}

bool TClientDataSet::Post()
{
    if (fState == TDataSetState::dsEdit) {
        fState = TDataSetState::dsBrowse;
        // The buffer is moved into the row and left empty.
        fRows[fRecNo] = std::exchange(fBuffer, {});
        emit RowChanged(fRecNo);
        return true;
    }
    if (fState == TDataSetState::dsInsert) {
        // The pending row goes in at fInsertAt, which InsertRows and RemoveRow kept in step with
        // rows added or removed while it waited.
        const int at = fInsertAt;
        fState = TDataSetState::dsBrowse;
        fInsertAt = -1;
        emit RowsAboutToBeInserted(at, at);
        fRows.insert(at, std::exchange(fBuffer, {}));
        emit RowsInserted(at, at);
        fBof = fEof = false;
        fRecNo = -2; // the new row is current even if it took the old one's index
        SetRecNo(at);
        return true;
    }
    // In browse or inactive state there is nothing to post.
    return false;
}

void TClientDataSet::Cancel()
{
    if (fState != TDataSetState::dsEdit && fState != TDataSetState::dsInsert)
        return;
    // Drops the buffer; the cursor and the stored rows stay as they were.
    fState = TDataSetState::dsBrowse;
    fBuffer.clear();
    fInsertAt = -1;
}

bool TClientDataSet::Delete()
{
    // An unposted new row is simply discarded; in edit state RemoveRow drops the edit of the
    // current row before removing it.
    if (fState == TDataSetState::dsInsert) {
        Cancel();
        return true;
    }
    if (fRecNo < 0)
        return false;
    return RemoveRow(fRecNo);
}

bool TClientDataSet::AssignFieldsFrom(const TDataPacket &packet, int row)
{
    if (fState != TDataSetState::dsEdit && fState != TDataSetState::dsInsert)
        return false;
    if (row < 0 || row >= packet.RecordCount())
        return false;
    // Works on a copy of the buffer so that one failed conversion leaves the buffer untouched;
    // fields the packet lacks keep their buffered value.
    QVariantList next = fBuffer;
    for (int i = 0; i < fFields.size(); ++i) {
        const int src = packet.FieldIndex(fFields[i].Name);
        if (src < 0)
            continue;
        const auto v = ConvertTo(packet.Rows()[row][src], fFields[i].Type);
        if (!v)
            return false;
        next[i] = *v;
    }
    fBuffer = std::move(next);
    return true;
}

// ---------------------------------------------------------------------------------------------
// TClientDataSet: rows by position

QVariant TClientDataSet::Value(int row, int field) const
{
    if (row < 0 || row >= fRows.size() || field < 0 || field >= fFields.size())
        return {};
    // Stored values only; a pending buffer is not seen here.
    return fRows[row][field];
}

Decimal TClientDataSet::Sum(int field) const
{
    Decimal sum;
    if (field < 0 || field >= FieldCount())
        return sum;
    // Values Decimal::fromVariant does not read are skipped; a field out of range gives zero.
    for (const QVariantList &row : fRows)
        if (const auto d = Decimal::fromVariant(row.value(field)))
            sum += *d;
    return sum;
}

QString TClientDataSet::DisplayText(int row, int field) const
{
    if (row < 0 || row >= fRows.size() || field < 0 || field >= fFields.size())
        return {};
    return FormatValue(fRows[row][field], fFields[field].Type, fFormats[field]);
}

bool TClientDataSet::SetCellValue(int row, int field, const QVariant &value)
{
    if (row < 0 || row >= fRows.size() || field < 0 || field >= fFields.size())
        return false;
    // Writes straight into the stored row whatever the state; a pending insert buffer is not
    // touched.
    const auto v = ConvertTo(value, fFields[field].Type);
    if (!v)
        return false;
    fRows[row][field] = *v;
    // Keep a pending edit of the same row from putting the old value back on Post.
    if (fState == TDataSetState::dsEdit && row == fRecNo)
        fBuffer[field] = *v;
    // The model turns RowChanged into dataChanged for the whole row.
    emit RowChanged(row);
    return true;
}

bool TClientDataSet::ReplaceRow(int row, const QVariantList &values)
{
    if (row < 0 || row >= fRows.size() || values.size() != fFields.size())
        return false;
    // Every value is converted first, and the row is replaced only when all of them convert; the
    // count must equal the field count.
    QVariantList converted;
    converted.reserve(values.size());
    for (int i = 0; i < values.size(); ++i) {
        const auto v = ConvertTo(values[i], fFields[i].Type);
        if (!v)
            return false;
        converted.append(*v);
    }
    fRows[row] = std::move(converted);
    emit RowChanged(row);
    return true;
}

bool TClientDataSet::InsertRows(int at, const TDataPacket &packet)
{
    // The packet must have the same shape as the fields; its rows are copied as they are, without
    // ConvertTo.
    if (!fActive || at < 0 || at > fRows.size() || !TDataPacket(fFields).SameShape(packet))
        return false;
    const int n = packet.RecordCount();
    if (n == 0)
        return true;
    const bool wasEmpty = fRows.isEmpty();
    emit RowsAboutToBeInserted(at, at + n - 1);
    fRows.insert(at, n, QVariantList());
    std::copy(packet.Rows().begin(), packet.Rows().end(), fRows.begin() + at);
    emit RowsInserted(at, at + n - 1);
    // A pending insert at or after the new rows moves along with them.
    if (fInsertAt >= at)
        fInsertAt += n;
    if (wasEmpty) {
        fBof = true;
        fEof = false;
        // The first rows of an empty data set put the cursor on row 0.
        SetRecNo(0);
    } else if (fRecNo >= at) {
        // The same row stays current: with the cursor at 3, two rows inserted at 1 move it to 5.
        SetRecNo(fRecNo + n);
    } else if (fEof) {
        fEof = false; // rows after the last one: Next has somewhere to go again
    }
    return true;
}

bool TClientDataSet::RemoveRow(int row)
{
    if (row < 0 || row >= fRows.size())
        return false;
    // An edit of the row being removed is dropped; an edit of another row stays pending.
    if (fState == TDataSetState::dsEdit && row == fRecNo)
        Cancel();
    const bool wasLast = row == RecordCount() - 1;
    emit RowsAboutToBeRemoved(row, row);
    fRows.removeAt(row);
    emit RowsRemoved(row, row);
    // A pending insert after the removed row moves up one place.
    if (fInsertAt > row)
        --fInsertAt;
    if (fRows.isEmpty()) {
        fBof = fEof = true;
        SetRecNo(-1);
    } else if (row < fRecNo) {
        // When a row above the cursor is removed, the same row stays current one index lower.
        SetRecNo(fRecNo - 1);
    } else if (row == fRecNo) {
        // The next row takes the deleted one's place; after the last row the cursor falls back.
        fBof = false;
        fEof = wasLast;
        // Removing current row 4 of five leaves the cursor on row 3 with Eof set; removing current
        // row 2 keeps index 2, which now holds the next row.
        const int next = qMin(row, RecordCount() - 1);
        fRecNo = -2;
        SetRecNo(next);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// TCdsTableModel

TCdsTableModel::TCdsTableModel(TClientDataSet *dataSet, QObject *parent)
    : QAbstractTableModel(parent), fDs(dataSet)
{
    // Without a data set the model stays empty and listens to nothing.
    if (!fDs)
        return;
    // Each change signal is bracketed the way QAbstractItemModel requires: begin before the rows
    // change, end after.
    connect(fDs, &TClientDataSet::AboutToReset, this, [this] { beginResetModel(); });
    connect(fDs, &TClientDataSet::ResetDone, this, [this] {
        // Field indexes are looked up again after a reset, because a new packet may order or name
        // its fields differently.
        ResolveFields();
        endResetModel();
    });
    connect(fDs, &TClientDataSet::RowsAboutToBeInserted, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(fDs, &TClientDataSet::RowsInserted, this, [this] { endInsertRows(); });
    connect(fDs, &TClientDataSet::RowsAboutToBeRemoved, this,
            [this](int first, int last) { beginRemoveRows({}, first, last); });
    connect(fDs, &TClientDataSet::RowsRemoved, this, [this] { endRemoveRows(); });
    connect(fDs, &TClientDataSet::RowChanged, this, [this](int row) {
        // With no columns there is no valid index to report.
        if (!fColumns.isEmpty())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    connect(fDs, &TClientDataSet::DisplayFormatsChanged, this, [this] { AllChanged(); });
    // A data set that goes first leaves an empty grid rather than a dangling pointer.
    connect(fDs, &QObject::destroyed, this, [this] {
        // Cleared first: views asking for the row count during the reset must not reach it.
        fDs = nullptr;
        beginResetModel();
        ResolveFields();
        endResetModel();
    });
}

void TCdsTableModel::ResolveFields()
{
    // A column whose field is missing gets -1, so it shows nothing and cannot be edited.
    for (TColumn &c : fColumns)
        c.Field = fDs ? fDs->FieldIndex(c.FieldName) : -1;
}

void TCdsTableModel::AllChanged()
{
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void TCdsTableModel::SetColumns(const QStringList &fieldNames)
{
    // Columns are field names in display order; a name may repeat, or may name no field of the
    // current data set.
    beginResetModel();
    fColumns.clear();
    for (const QString &n : fieldNames) {
        TColumn c;
        c.FieldName = n;
        fColumns.append(c);
    }
    ResolveFields();
    endResetModel();
}

QStringList TCdsTableModel::Columns() const
{
    QStringList names;
    for (const TColumn &c : fColumns)
        names.append(c.FieldName);
    return names;
}

int TCdsTableModel::ColumnOfField(const QString &fieldName) const
{
    // The comparison ignores case, and the first column showing that field is returned.
    for (int i = 0; i < fColumns.size(); ++i)
        if (fColumns[i].FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TCdsTableModel::SetHeader(int column, const QString &text)
{
    if (column < 0 || column >= fColumns.size())
        return;
    // A header set here replaces the field name in the header.
    fColumns[column].Header = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void TCdsTableModel::SetAlignment(int column, Qt::Alignment alignment)
{
    if (column < 0 || column >= fColumns.size())
        return;
    fColumns[column].Alignment = alignment;
    // Only the alignment role is reported as changed.
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::TextAlignmentRole});
}

void TCdsTableModel::SetCheckColumn(int column, bool on)
{
    // A check column shows a check box from the field's boolean reading instead of text.
    if (column < 0 || column >= fColumns.size() || fColumns[column].Check == on)
        return;
    fColumns[column].Check = on;
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column));
}

bool TCdsTableModel::IsCheckColumn(int column) const
{
    return column >= 0 && column < fColumns.size() && fColumns[column].Check;
}

int TCdsTableModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: child indexes have no rows, and neither does a model whose data set is gone.
    return parent.isValid() || !fDs ? 0 : fDs->RecordCount();
}

int TCdsTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(fColumns.size());
}

QVariant TCdsTableModel::data(const QModelIndex &index, int role) const
{
    if (!fDs || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const TColumn &c = fColumns[index.column()];
    if (c.Field < 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // Check columns show no text, only their check box.
        return c.Check ? QVariant() : QVariant(fDs->DisplayText(index.row(), c.Field));
    case Qt::EditRole:
        // Editors get the stored value, not its formatted text.
        return fDs->Value(index.row(), c.Field);
    case Qt::CheckStateRole:
        if (!c.Check)
            return {};
        // Values toBoolean cannot read show as unchecked.
        return toBoolean(fDs->Value(index.row(), c.Field)).value_or(false) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole: {
        if (c.Alignment)
            return QVariant::fromValue(*c.Alignment);
        // A column with no alignment of its own is right-aligned for numeric fields and
        // left-aligned otherwise, and always vertically centred.
        const Qt::Alignment horizontal = isNumeric(fDs->Fields()[c.Field].Type) ? Qt::AlignRight : Qt::AlignLeft;
        return QVariant::fromValue(horizontal | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

QVariant TCdsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < fColumns.size())
        return fColumns[section].Header.value_or(fColumns[section].FieldName);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TCdsTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Nothing is editable unless the model was made editable, and never in a column without a
    // field.
    if (!index.isValid() || !fEditable || fColumns[index.column()].Field < 0)
        return f;
    return f | (fColumns[index.column()].Check ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

bool TCdsTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!fDs || !fEditable || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    const TColumn &c = fColumns[index.column()];
    if (c.Field < 0)
        return false;
    if (c.Check && role == Qt::CheckStateRole) {
        // Only Qt::Checked counts as on. SetCellValue then converts the text "1" or "0" to the
        // field's type, so a boolean field gets true or false and an integer field gets 1 or 0.
        const bool on = value.toInt() == Qt::Checked;
        return fDs->SetCellValue(index.row(), c.Field, QString::fromLatin1(on ? "1" : "0"));
    }
    if (!c.Check && role == Qt::EditRole)
        return fDs->SetCellValue(index.row(), c.Field, value);
    return false;
}
