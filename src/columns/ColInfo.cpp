#include "columns/ColInfo.h"

#include "data/ClientDataSet.h"

#include <QFileInfo>

namespace {

const QString kSortSection = QStringLiteral("ColSortConfig");
// Wider than any screen; a larger width in a column file is taken as damage, not a choice.
constexpr int kMaxWidth = 4000;

// Field names and captions compare without regard to the case of ASCII letters only: a column
// file written by hand with "spmc" still finds SPMC, while captions in Chinese (or with letters
// outside ASCII) must match exactly, as they were written.
bool SameTextAscii(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= u'a' && x <= u'z')
            x -= 32;
        if (y >= u'a' && y <= u'z')
            y -= 32;
        if (x != y)
            return false;
    }
    return true;
}

bool IsSortDirection(const QString &value)
{
    const QString v = value.toLower();
    return v == QLatin1String("asc") || v == QLatin1String("desc");
}

QString JoinWithTrailingCommas(const QStringList &list)
{
    QString s;
    for (const QString &item : list)
        s += item + u',';
    return s;
}

} // namespace

QString TCols_yq::GetSql() const
{
    QStringList names;
    for (const TColInfo_yq &c : ColInfos)
        names << c.DbZdm;
    return names.isEmpty() ? QStringLiteral("select") : QStringLiteral("select ") + names.join(u',');
}

QString TCols_yq::GetSqlHadA() const
{
    QStringList names;
    for (const TColInfo_yq &c : ColInfos)
        names << QStringLiteral("a.") + c.DbZdm;
    return names.isEmpty() ? QStringLiteral("select") : QStringLiteral("select ") + names.join(u',');
}

int TCols_yq::IndexOfDbZdm(const QString &dbZdm) const
{
    for (int i = 0; i < ColInfos.size(); ++i)
        if (SameTextAscii(ColInfos[i].DbZdm, dbZdm))
            return i;
    return -1;
}

int TCols_yq::IndexOfCxXsm(const QString &cxXsm) const
{
    for (int i = 0; i < ColInfos.size(); ++i)
        if (SameTextAscii(ColInfos[i].CxXsm, cxXsm))
            return i;
    return -1;
}

void TCols_yq::SetSortFromStrLst(const QStringList &strLst)
{
    // Blanking the name of a taken column in the working copy keeps it from being found again.
    TColinfos_yq source = ColInfos;
    TColinfos_yq result;
    result.reserve(source.size());
    for (const QString &line : strLst) {
        const QString name = line.trimmed();
        if (name.isEmpty())
            continue;
        for (TColInfo_yq &c : source) {
            if (!c.DbZdm.isEmpty() && SameTextAscii(c.DbZdm, name)) {
                result.append(c);
                c.DbZdm.clear();
                break;
            }
        }
    }
    for (const TColInfo_yq &c : source)
        if (!c.DbZdm.isEmpty())
            result.append(c);
    ColInfos = result;
}

void TCols_yq::SetColSortandWidthFromDbGrd(const QVector<TGridColWidth_yq> &gridColumns)
{
    QStringList order;
    for (const TGridColWidth_yq &g : gridColumns) {
        order << g.Name;
        const int i = IndexOfDbZdm(g.Name);
        if (i >= 0)
            ColInfos[i].Lk = g.Width;
    }
    SetSortFromStrLst(order);
}

void TCols_yq::SetColSortAndWidthFromStrGrd(const QVector<TGridColWidth_yq> &headers)
{
    for (const TGridColWidth_yq &h : headers) {
        const int i = IndexOfCxXsm(h.Name);
        if (i >= 0)
            ColInfos[i].Lk = h.Width;
    }
}

void RefreshDecimalPlaces(TCols_yq &cols, TLbzdSetProcedure setPro)
{
    if (!setPro)
        return;
    TCols_yq fresh;
    setPro(fresh);
    for (TColInfo_yq &c : cols.ColInfos) {
        const int at = fresh.IndexOfDbZdm(c.DbZdm);
        if (at >= 0)
            c.XSWS = fresh.ColInfos[at].XSWS;
    }
}

void RefreshDecimalPlaces(TCols_yq &cols, TLbzdSetProcedure setPro, TClientDataSet &shown)
{
    RefreshDecimalPlaces(cols, setPro);
    if (shown.Active())
        cols.FormatCds(shown);
}

TColinfos_yq StrGrdColumns(const TCols_yq &cols)
{
    TColinfos_yq shown;
    for (const TColInfo_yq &c : cols.ColInfos)
        if (c.TXfs == ltxTianXie || c.TXfs == ltxBiTian)
            shown.append(c);
    return shown;
}

void TCols_yq::FormatCds(TClientDataSet &aCds) const
{
    for (int f = 0; f < aCds.FieldCount(); ++f) {
        const int i = IndexOfDbZdm(aCds.Fields()[f].Name);
        if (i < 0)
            continue;
        // A query that returns another type under a column's name keeps its default display.
        const TFieldType_yq type = aCds.Fields()[f].Type;
        const bool numeric = type == TFieldType_yq::ftDecimal || type == TFieldType_yq::ftFloat
                             || type == TFieldType_yq::ftInteger;
        const bool temporal = type == TFieldType_yq::ftDate || type == TFieldType_yq::ftDateTime;
        switch (ColInfos[i].Sjlx) {
        case sjlxXs:
            if (numeric)
                aCds.SetDisplayFormat(f, QStringLiteral("0.") + RepeatStr(QStringLiteral("0"), ColInfos[i].XSWS));
            break;
        case sjlxRq:
            if (temporal)
                aCds.SetDisplayFormat(f, QStringLiteral("yyyy-mm-dd"));
            break;
        case sjlxRqsj:
            if (temporal)
                aCds.SetDisplayFormat(f, QStringLiteral("yyyy-mm-dd hh:nn:ss"));
            break;
        default:
            break;
        }
    }
}

QByteArray TCols_yq::FileText() const
{
    QString t;
    const auto line = [&t](const QString &text) { t += text + QLatin1String("\r\n"); };
    for (const TColInfo_yq &c : ColInfos) {
        line(u'[' + c.DbZdm + u']');
        line(QStringLiteral("fLk=") + QString::number(c.Lk));
        line(QStringLiteral("fDqfs=") + QString::number(c.Dqfs));
        line(QStringLiteral("fXianShiFangShi=") + QString::number(c.XSFS));
        line(QStringLiteral("fTianXieFangShi=") + QString::number(c.TXfs));
    }
    QStringList order;
    for (const TColInfo_yq &c : ColInfos)
        order << c.DbZdm;
    line(u'[' + kSortSection + u']');
    line(QStringLiteral("sort=") + JoinWithTrailingCommas(order));
    line(QStringLiteral("LockedColCount=") + QString::number(FSuoDinLieSu));
    line(QStringLiteral("LastSortField=") + SortField);
    line(QStringLiteral("LastSortValue=") + SortValue);
    line(QStringLiteral("LastSortType=") + QString::number(SortType));
    line(QStringLiteral("SortFields=") + JoinWithTrailingCommas(SortFields));
    line(QStringLiteral("SortValues=") + JoinWithTrailingCommas(SortValues));
    return t.toUtf8();
}

bool TCols_yq::SaveToFile(const QString &fileName, QString *reason)
{
    SortValues.resize(SortFields.size());
    return WriteFileWhole(fileName, FileText(), reason);
}

void TCols_yq::SetFromFile(const QString &fileName)
{
    // A folder or anything else that is not a plain file counts as no file.
    if (!QFileInfo(fileName).isFile())
        return;

    // The saved order; columns the file does not name follow in their default order.
    SetSortFromStrLst(ReadIniStr(QStringLiteral("Sort"), kSortSection, fileName, QString()).split(u','));

    // Per column, only what the user can change; a value out of range counts as not there.
    for (TColInfo_yq &c : ColInfos) {
        const QString section = c.DbZdm;
        const int lk = ReadIniInt(QStringLiteral("fLk"), section, fileName, c.Lk);
        if (lk >= 0 && lk <= kMaxWidth)
            c.Lk = lk;
        const int dqfs = ReadIniInt(QStringLiteral("fDqfs"), section, fileName, c.Dqfs);
        if (dqfs >= taLeftJustify && dqfs <= taCenter)
            c.Dqfs = TAlignment(dqfs);
        if (c.XSFS == lxsXianShi || c.XSFS == lxsYinCang) {
            // Must-show and never-shown come only from the default set.
            const int v = ReadIniInt(QStringLiteral("fXianShiFangShi"), section, fileName, c.XSFS);
            if (v >= 0)
                c.XSFS = v > 1 ? lxsYinCang : TLieXianShiFangShi(v);
        }
        if (c.TXfs == ltxTianXie || c.TXfs == ltxBuTian) {
            const int v = ReadIniInt(QStringLiteral("fTianXieFangShi"), section, fileName, c.TXfs);
            if (v >= 0)
                c.TXfs = v > 1 ? ltxTianXie : TLieTianXieFangShi(v);
        }
    }

    // A key the file lacks leaves the set's own value (a damaged file must not undo the defaults).
    const int locked = ReadIniInt(QStringLiteral("LockedColCount"), kSortSection, fileName, FSuoDinLieSu);
    FSuoDinLieSu = locked < 0 || locked > ColCount() ? 0 : locked;

    const TStrArr_yq oldFields = SortFields;
    const TStrArr_yq oldValues = SortValues;
    ReadIniStrArr(QStringLiteral("SortFields"), kSortSection, fileName, SortFields, oldFields);
    ReadIniStrArr(QStringLiteral("SortValues"), kSortSection, fileName, SortValues, oldValues);

    const QString firstName = ColInfos.isEmpty() ? QString() : ColInfos.first().DbZdm;
    SortField = ReadIniStr(QStringLiteral("LastSortField"), kSortSection, fileName, SortField).trimmed();
    SortValue = ReadIniStr(QStringLiteral("LastSortValue"), kSortSection, fileName, SortValue).trimmed();
    const int sortType = ReadIniInt(QStringLiteral("LastSortType"), kSortSection, fileName, SortType);
    if (sortType >= 0 && sortType <= 255)
        SortType = TSortType(sortType);

    // Sort names are spelled as the columns spell them, so windows can match them exactly against
    // the grid's field names.
    const int sortIndex = IndexOfDbZdm(SortField);
    SortField = sortIndex >= 0 ? ColInfos[sortIndex].DbZdm : firstName;
    if (!IsSortDirection(SortValue))
        SortValue = QStringLiteral("desc");

    // Unknown and repeated sort columns go, each together with its own direction, so the
    // directions that stay still belong to their columns.
    TStrArr_yq fields, values;
    for (int i = 0; i < SortFields.size(); ++i) {
        const int c = IndexOfDbZdm(SortFields[i]);
        if (c < 0 || fields.contains(ColInfos[c].DbZdm))
            continue;
        fields << ColInfos[c].DbZdm;
        values << (i < SortValues.size() ? SortValues[i] : QString());
    }
    if (fields.isEmpty() && !firstName.isEmpty()) {
        fields << firstName;
        values << QString();
    }
    for (QString &v : values)
        if (!IsSortDirection(v))
            v = QStringLiteral("desc");
    SortFields = fields;
    SortValues = values;
}
