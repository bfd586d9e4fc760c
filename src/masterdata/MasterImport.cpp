/*
 * Checks a spreadsheet's rows against a field list for products, partners or employees, then
 * writes them in one transaction. GuessImportMapping pairs sheet columns with fields.
 * CheckImportRows normalises each row's values in place and marks errors, duplicates and rows that
 * match the records ReadExistingRecords found. RunImport refuses a plan with any bad row, finds or
 * makes categories by path, inserts or updates records in batched blocks, and adds an audited
 * opening-balance note for each row with a non-zero balance. Values, mappings and template columns
 * are all indexed by position in ImportFields, whose first field is the required name.
 */
#include "masterdata/MasterImport.h"

#include "common/Clock.h"
#include "common/Common.h"
#include "common/SheetLibraries.h"
#include "data/SqlTransaction.h"
#include "data/SuJuMuKuai.h"
#include "data/YqClasses.h"
#include "documents/Numbering.h"
#include "documents/NoteWrites.h"
#include "data/NoteLog.h"
#include "documents/NoteEditing.h"
#include "masterdata/Categories.h"
#include "masterdata/MasterRecords.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>


#include <filesystem>

namespace {

using Type = TImportFieldType;

// The caption goes first among the aliases, so an exact caption match is tried before any other
// name.
TImportField text(const char *column, const QString &caption, int maxLength, QStringList aliases = {},
                  bool required = false)
{
    aliases.prepend(caption);
    return {QLatin1String(column), caption, Type::Text, maxLength, required, aliases};
}

// Non-text fields carry no length limit and are never required.
TImportField special(Type type, const char *column, const QString &caption, QStringList aliases)
{
    aliases.prepend(caption);
    return {QLatin1String(column), caption, type, 0, false, aliases};
}

const QVector<TImportField> &productFields()
{
    // This order is the order of a row's Values and of the template's columns, and
    // ImportTemplateSamples lists its cells in the same order.
    static const QVector<TImportField> fields{
        text("spmc", QStringLiteral("商品名称"), 100,
             {QStringLiteral("名称"), QStringLiteral("品名"), QStringLiteral("商品"), QStringLiteral("产品名称"),
              QStringLiteral("货品名称")},
             true),
        text("xhgg", QStringLiteral("型号规格"), 100,
             {QStringLiteral("规格型号"), QStringLiteral("规格"), QStringLiteral("型号")}),
        text("dw", QStringLiteral("单位"), 20, {QStringLiteral("计量单位")}),
        special(Type::Price, "dj", QStringLiteral("单价"),
                {QStringLiteral("价格"), QStringLiteral("售价"), QStringLiteral("销售价")}),
        special(Type::Category, "", QStringLiteral("类别"),
                {QStringLiteral("分类"), QStringLiteral("商品类别"), QStringLiteral("商品分类")}),
        text("bz", QStringLiteral("备注"), 100, {QStringLiteral("说明")}),
        text("jm", QStringLiteral("简码"), 50, {QStringLiteral("助记码")}),
    };
    return fields;
}

const QVector<TImportField> &partnerFields()
{
    static const QVector<TImportField> fields{
        text("dwmc", QStringLiteral("单位名称"), 100,
             {QStringLiteral("往来单位"), QStringLiteral("客户名称"), QStringLiteral("往来单位名称"),
              QStringLiteral("客户"), QStringLiteral("名称"), QStringLiteral("公司名称"), QStringLiteral("供应商名称")},
             true),
        text("lxr", QStringLiteral("联系人"), 50),
        text("lxdh", QStringLiteral("联系电话"), 50, {QStringLiteral("电话"), QStringLiteral("手机")}),
        text("cz", QStringLiteral("传真"), 50),
        text("lxdz", QStringLiteral("联系地址"), 100, {QStringLiteral("地址")}),
        text("khh", QStringLiteral("开户行"), 50, {QStringLiteral("开户银行")}),
        text("zh", QStringLiteral("账号"), 50, {QStringLiteral("银行账号")}),
        text("sh", QStringLiteral("税号"), 50, {QStringLiteral("纳税人识别号")}),
        text("dzyx", QStringLiteral("电子邮箱"), 50, {QStringLiteral("邮箱"), QStringLiteral("Email")}),
        special(Type::Category, "", QStringLiteral("类别"), {QStringLiteral("分类"), QStringLiteral("单位类别")}),
        text("bz", QStringLiteral("备注"), 100, {QStringLiteral("说明")}),
        text("jm", QStringLiteral("简码"), 50, {QStringLiteral("助记码")}),
        special(Type::OpeningBalance, "", QStringLiteral("期初欠款"),
                {QStringLiteral("期初应收"), QStringLiteral("期初余额")}),
    };
    return fields;
}

const QVector<TImportField> &employeeFields()
{
    static const QVector<TImportField> fields{
        text("ygxm", QStringLiteral("员工姓名"), 20, {QStringLiteral("姓名"), QStringLiteral("员工"), QStringLiteral("名称")},
             true),
        text("xb", QStringLiteral("性别"), 4),
        special(Type::Date, "csrq", QStringLiteral("出生日期"), {QStringLiteral("生日")}),
        special(Type::Date, "rqrq", QStringLiteral("入企日期"), {QStringLiteral("入职日期"), QStringLiteral("入职时间")}),
        text("sfzh", QStringLiteral("身份证号"), 18, {QStringLiteral("身份证号码"), QStringLiteral("身份证")}),
        text("sjhm", QStringLiteral("手机号码"), 20,
             {QStringLiteral("手机"), QStringLiteral("电话"), QStringLiteral("联系电话")}),
        text("dzyj", QStringLiteral("电子邮件"), 50, {QStringLiteral("邮箱"), QStringLiteral("Email")}),
        special(Type::Category, "", QStringLiteral("类别"), {QStringLiteral("分类"), QStringLiteral("部门")}),
        text("bz", QStringLiteral("备注"), 100, {QStringLiteral("说明")}),
        text("jm", QStringLiteral("简码"), 50, {QStringLiteral("助记码")}),
    };
    return fields;
}

// A header as compared: no spaces (also ideographic ones), no required-marks, no case.
QString headerKey(const QString &text)
{
    QString s = text;
    // Example: a header "Email *" becomes "email", which equals the key of the alias Email.
    s.remove(QRegularExpression(QStringLiteral("[\\s\\x{3000}*＊]")));
    return s.toLower();
}

int fieldIndex(TMasterKind kind, Type type)
{
    // Returns the first field of that type, or -1 when the kind has none; products have no opening
    // balance.
    const QVector<TImportField> &fields = ImportFields(kind);
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].Type == type)
            return i;
    return -1;
}

int columnIndex(TMasterKind kind, const char *column)
{
    // Compares the column names and returns -1 when the kind has no such column, which
    // QList::value then turns into an empty text.
    const QVector<TImportField> &fields = ImportFields(kind);
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].Column == QLatin1String(column))
            return i;
    return -1;
}

// Characters, not UTF-16 units: the columns count characters.
int characters(const QString &s)
{
    return int(s.toUcs4().size());
}

// A number as a shop writes it: currency signs and digit grouping allowed.
QString bareNumber(const QString &text)
{
    QString s = text.trimmed();
    // Example: "¥1,200.50" becomes "1200.50"; the fullwidth comma and yen sign are removed too.
    s.remove(u',').remove(u'，').remove(u'¥').remove(u'￥');
    return s.trimmed();
}

enum class NumberCheck { Ok, NotANumber, OutOfRange };

NumberCheck readNumber(const QString &text, Decimal &value)
{
    // Digits with one point at most and a sign in front: anything else is no number, while
    // digits the parser cannot hold are a number out of range.
    const QString s = bareNumber(text);
    int digits = 0, points = 0;
    // Example: "-12.5" passes. "1.2.3" has two points, "12-" has a sign past the front and "." has
    // no digit, so all three are no number.
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c.unicode() >= '0' && c.unicode() <= '9')
            ++digits;
        else if (c == u'.')
            ++points;
        else if (!(i == 0 && (c == u'+' || c == u'-')))
            return NumberCheck::NotANumber;
    }
    if (digits == 0 || points > 1)
        return NumberCheck::NotANumber;
    // Only text of the right shape reaches the parser, so a parse failure here means the value
    // cannot be held and is reported as out of range, like one outside FitsNumeric.
    const std::optional<Decimal> d = Decimal::parse(s);
    if (!d || !FitsNumeric(*d))
        return NumberCheck::OutOfRange;
    value = *d;
    return NumberCheck::Ok;
}

// "2024-3-5", "2024/03/05", "2024.3.5", "2024年3月5日", "20240305", with or without a time after
// it. False with the reason for a date that does not exist or text that is no date.
bool readDate(const QString &text, QDate &date, QString &reason)
{
    static const QRegularExpression parts(
        QStringLiteral("^(\\d{4})\\s*[-/.年]\\s*(\\d{1,2})\\s*[-/.月]\\s*(\\d{1,2})\\s*日?(\\s+\\d{1,2}:\\d{2}(:\\d{2})?)?$"));
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    // The separated form is tried first, then eight bare digits. A time part is accepted but
    // dropped, because only year, month and day are captured.
    const QString s = text.trimmed();
    QRegularExpressionMatch m = parts.match(s);
    if (!m.hasMatch())
        m = compact.match(s);
    if (!m.hasMatch()) {
        reason = QStringLiteral("不是日期");
        return false;
    }
    const int y = m.captured(1).toInt(), mo = m.captured(2).toInt(), d = m.captured(3).toInt();
    date = QDate(y, mo, d);
    // QDate rejects month 13 or a day past the month's end, and years before 1900 are refused as
    // well.
    if (!date.isValid() || y < 1900) {
        reason = QStringLiteral("日期不存在");
        return false;
    }
    return true;
}

QString rowError(const QString &caption, const QString &what)
{
    // The caption is put in Chinese quotation marks and followed by what is wrong; this is one
    // error of a row.
    return u'“' + caption + QStringLiteral("”") + what;
}

} // namespace

const QVector<TImportField> &ImportFields(TMasterKind kind)
{
    // Employees, and any kind the switch does not name, get the employee fields.
    switch (kind) {
    case TMasterKind::Products:
        return productFields();
    case TMasterKind::Partners:
        return partnerFields();
    case TMasterKind::Employees:
        break;
    }
    return employeeFields();
}

QVector<int> GuessImportMapping(TMasterKind kind, const QStringList &header)
{
    const QVector<TImportField> &fields = ImportFields(kind);
    // mapping[f] is the sheet column of field f, or -1. used keeps one column from serving two
    // fields.
    QVector<int> mapping(fields.size(), -1);
    QVector<bool> used(header.size(), false);
    QStringList keys;
    for (const QString &h : header)
        keys << headerKey(h);
    // Exact names first, in the order of each field's aliases; then headers that contain one.
    for (const bool exact : {true, false}) {
        // Fields are taken in list order in each pass, so in the contains pass an earlier field
        // wins a header that two fields could claim.
        for (int f = 0; f < fields.size(); ++f) {
            if (mapping[f] >= 0)
                continue;
            for (const QString &alias : fields[f].Aliases) {
                const QString a = headerKey(alias);
                for (int c = 0; c < keys.size() && mapping[f] < 0; ++c)
                    if (!used[c] && !keys[c].isEmpty() && (exact ? keys[c] == a : keys[c].contains(a))) {
                        mapping[f] = c;
                        used[c] = true;
                    }
                if (mapping[f] >= 0)
                    break;
            }
        }
    }
    return mapping;
}

QStringList CategoryPath(const QString &text)
{
    QStringList names;
    QString name;
    // A character past the end closes the last name.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        // Example: "A / B>C" gives A, B and C. Adjacent separators or spaces between them add no
        // empty name.
        const QChar c = i < text.size() ? text[i] : QChar(u'/');
        if (c == u'/' || c == u'／' || c == u'\\' || c == u'>') {
            name = name.trimmed();
            if (!name.isEmpty())
                names << name;
            name.clear();
        } else {
            name += c;
        }
    }
    return names;
}

bool TImportPlan::HasOpeningBalances() const
{
    // False when the kind has no balance field or the sheet maps no column to it.
    const int balance = fieldIndex(Kind, Type::OpeningBalance);
    if (balance < 0 || Mapping.value(balance, -1) < 0)
        return false;
    for (const TImportRow &row : Rows)
        if (!Decimal::parse(row.Values.value(balance)).value_or(Decimal()).isZero())
            return true;
    return false;
}

QString ImportKey(TMasterKind kind, const QStringList &values)
{
    // Product names and models compare as the unique constraint does: exactly.
    if (kind == TMasterKind::Products)
        return values.value(columnIndex(kind, "spmc")) + QChar(0) + values.value(columnIndex(kind, "xhgg"));
    return values.value(0);
}

TImportPlan CheckImportRows(TMasterKind kind, const QVector<QStringList> &dataRows, int firstSheetRow,
                            const QVector<int> &mapping, const TExistingRecords &existing)
{
    const QVector<TImportField> &fields = ImportFields(kind);
    TImportPlan plan;
    plan.Kind = kind;
    plan.Mapping = mapping;
    // Maps each key to the sheet row that first used it.
    QHash<QString, int> firstRowOfKey;
    for (int r = 0; r < dataRows.size(); ++r) {
        const QStringList &cells = dataRows[r];
        TImportRow row;
        // SheetRow follows the row's place in dataRows, so later rows keep their sheet numbers
        // even after blank rows are skipped.
        row.SheetRow = firstSheetRow + r;
        bool blank = true;
        for (int f = 0; f < fields.size(); ++f) {
            const int c = mapping.value(f, -1);
            // Unmapped fields get an empty value, which keeps Values as long as the field list.
            row.Values << (c >= 0 ? cells.value(c).trimmed() : QString());
            blank = blank && row.Values.constLast().isEmpty();
        }
        if (blank)
            continue;
        QStringList errors;
        for (int f = 0; f < fields.size(); ++f) {
            const TImportField &field = fields[f];
            QString &value = row.Values[f];
            // An empty optional value needs no further check and stays empty.
            if (value.isEmpty()) {
                if (field.Required)
                    errors << rowError(field.Caption, QStringLiteral("为空"));
                continue;
            }
            switch (field.Type) {
            case Type::Text:
                // Characters never outnumber UTF-16 units: most texts need no count.
                if (value.size() > field.MaxLength && characters(value) > field.MaxLength)
                    errors << rowError(field.Caption, QStringLiteral("超过%1个字符").arg(field.MaxLength));
                break;
            case Type::Price:
            case Type::OpeningBalance: {
                Decimal d;
                const NumberCheck check = readNumber(value, d);
                // A price may not be negative, but an opening balance may. A valid value is
                // replaced by its normalised text, which RunImport parses again.
                if (check == NumberCheck::NotANumber)
                    errors << rowError(field.Caption, QStringLiteral("不是数字"));
                else if (check == NumberCheck::OutOfRange || (field.Type == Type::Price && d.isNegative()))
                    errors << rowError(field.Caption, QStringLiteral("超出范围"));
                else
                    // An amount is kept as the notes keep amounts: one that rounds to nothing is none.
                    value = (field.Type == Type::OpeningBalance ? d.rounded(XtszInfo.JinEXiaoSu) : d).toString();
                break;
            }
            case Type::Date: {
                QDate date;
                QString reason;
                if (!readDate(value, date, reason))
                    errors << rowError(field.Caption, reason);
                else
                    value = date.toString(QStringLiteral("yyyy-MM-dd"));
                break;
            }
            case Type::Category:
                // Each name of the path is checked on its own. The first one that is too long is
                // reported by its first ten characters, and the rest of the path is not checked.
                for (const QString &name : CategoryPath(value)) {
                    QString trimmed, message;
                    if (!CheckCategoryName(name, trimmed, message)) {
                        errors << rowError(field.Caption, QStringLiteral("中的“%1…”超过%2个字符")
                                                              .arg(name.left(kCategoryNameMaxLen))
                                                              .arg(kCategoryNameMaxLen));
                        break;
                    }
                }
                break;
            }
        }
        const QString key = ImportKey(kind, row.Values);
        // A row without a name gets no duplicate check and no match, because it already carries
        // the required-field error.
        if (!row.Values.value(0).isEmpty()) {
            const auto first = firstRowOfKey.constFind(key);
            // A later row with the same key gets an error naming the first row's sheet number, and
            // the first row stays valid.
            if (first != firstRowOfKey.constEnd())
                errors << QStringLiteral("与第%1行重复").arg(*first);
            else
                firstRowOfKey.insert(key, row.SheetRow);
            row.ExistingId = existing.Ids.value(key);
        }
        const int balance = fieldIndex(kind, Type::OpeningBalance);
        // The balance check keys on the name alone, and only kinds that have a balance field reach
        // it.
        if (balance >= 0 && existing.WithOpeningBalance.contains(row.Values.value(0))
            && Decimal::parse(row.Values.value(balance)).value_or(Decimal()) != Decimal())
            errors << QStringLiteral("该单位已有期初欠款单");
        row.Error = errors.join(QStringLiteral("；"));
        // A bad row counts only as bad, even when it also matches a record. ExistingRows counts
        // good rows that will be updated or skipped.
        if (!row.Error.isEmpty())
            ++plan.BadRows;
        else if (!row.ExistingId.isEmpty())
            ++plan.ExistingRows;
        plan.Rows.append(std::move(row));
    }
    return plan;
}

bool ReadExistingRecords(TDm1 &dm, TMasterKind kind, TExistingRecords &existing)
{
    // Reset first, so a failed read leaves no entries from an earlier call.
    existing = {};
    QStringList sqls;
    switch (kind) {
    case TMasterKind::Products:
        sqls << QStringLiteral("select id, spmc, xhgg from spzl");
        break;
    case TMasterKind::Partners:
        sqls << QStringLiteral("select id, dwmc from wldwzl")
             << QStringLiteral("select distinct khmc from shdzb where bz = ") + QuotedStr(kOpeningRemark)
                    + QStringLiteral(" and djbh starting with ") + QuotedStr(kOpeningPrefix);
        break;
    case TMasterKind::Employees:
        // Names may repeat among employees: the oldest record is the one a row updates.
        sqls << QStringLiteral("select id, ygxm from ygzl order by id desc");
        break;
    }
    QVector<TDataPacket> data;
    if (!dm.dmGetSj2(sqls, data))
        return false;
    for (const QVariantList &record : data[0].Rows()) {
        // The key list is sized to the field list, so ImportKey finds the name at 0 and the model
        // at its own index, just as it does for sheet rows.
        QStringList keyValues(ImportFields(kind).size());
        keyValues[0] = record.value(1).toString();
        if (kind == TMasterKind::Products)
            keyValues[columnIndex(kind, "xhgg")] = record.value(2).toString();
        // QHash::insert replaces an existing key, so in the employee read, ordered by descending
        // id, the row read last (the lowest id) is the one kept.
        existing.Ids.insert(ImportKey(kind, keyValues), record.value(0).toString());
    }
    // Only the partner read has a second result: the names that already hold an opening-balance
    // note.
    if (data.size() > 1)
        for (const QVariantList &record : data[1].Rows())
            existing.WithOpeningBalance.insert(record.value(0).toString());
    return true;
}

namespace {

// The categories of one tree, found or made by path inside the import's transaction.
class CategoryResolver
{
public:
    // A resolver is used inside one transaction. load fills the known categories, and resolve adds
    // each one it makes, so a path repeated over many rows is inserted once.
    CategoryResolver(QSqlDatabase db, QString table) : fDb(std::move(db)), fTable(std::move(table)) {}

    bool load(QString &reason)
    {
        QSqlQuery q(fDb);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("select lbbh, lbmc, flbh from ") + fTable)) {
            reason = SqlErrorText(q.lastError());
            return false;
        }
        while (q.next())
            fIds.insert(key(q.value(2).toString(), q.value(1).toString()), q.value(0).toString());
        return true;
    }

    // The number of the path's last category, made where missing. Empty path: none.
    bool resolve(const QStringList &path, QString &lbbh, QString &reason)
    {
        // Example: for the path A, B with A present and B missing, this finds A's number, inserts
        // B under it with cc 2 and returns B's number. A later row with the same path finds both
        // in fIds.
        QString parent;
        for (int level = 0; level < path.size(); ++level) {
            const QString k = key(parent, path[level]);
            QString id = fIds.value(k);
            if (id.isEmpty()) {
                id = Clock::NewKey();
                QSqlQuery q(fDb);
                // The new category's cc is its depth, 1 for the top level.
                if (!q.exec(CategoryInsertSql(fTable, id, path[level], parent, level + 1))) {
                    reason = SqlErrorText(q.lastError());
                    return false;
                }
                fIds.insert(k, id);
                ++Made;
            }
            parent = id;
        }
        lbbh = parent;
        return true;
    }

    int Made = 0;

private:
    static QString key(const QString &parent, const QString &name) { return parent + QChar(0) + name; }

    QSqlDatabase fDb;
    QString fTable;
    QHash<QString, QString> fIds;
};

QString value(const TImportPlan &plan, const TImportRow &row, const char *column)
{
    // Values are indexed by field position, so the column name is turned into its index first. A
    // column the kind does not have gives an empty text.
    return row.Values.value(columnIndex(plan.Kind, column));
}

QDate dateValue(const TImportPlan &plan, const TImportRow &row, const char *column)
{
    // An empty or unparsable text gives an invalid QDate, which the employee insert receives as it
    // is.
    return QDate::fromString(value(plan, row, column), QStringLiteral("yyyy-MM-dd"));
}

QString insertSql(const TImportPlan &plan, const TImportRow &row, const QString &id, const QString &lbbh)
{
    const auto v = [&](const char *column) { return value(plan, row, column); };
    switch (plan.Kind) {
    case TMasterKind::Products:
        // The argument lists follow the order the Insert functions take, not the field order. The
        // price goes through PriceText, and lbbh is empty for a row without a category.
        return SpzlInsertSql(id, {v("spmc"), v("xhgg"), v("dw"), PriceText(v("dj")), v("bz"), lbbh, v("jm")});
    case TMasterKind::Partners:
        return WldwzlInsertSql(id, {v("dwmc"), v("khh"), v("zh"), v("sh"), v("lxr"), v("lxdh"), v("cz"), v("lxdz"),
                                    v("dzyx"), v("bz"), lbbh, v("jm")});
    case TMasterKind::Employees:
        break;
    }
    return YgzlInsertSql(id, {v("ygxm"), v("xb"), dateValue(plan, row, "csrq"), dateValue(plan, row, "rqrq"), v("sfzh"),
                              v("sjhm"), v("dzyj"), v("bz"), lbbh, v("jm")});
}

// An update of an existing record writes the columns the sheet has, and nothing else: a sheet of
// names and prices leaves units and remarks as they were. An empty category cell leaves the
// record's category.
QString updateSql(const TImportPlan &plan, const TImportRow &row, const QString &lbbh)
{
    const QVector<TImportField> &fields = ImportFields(plan.Kind);
    QStringList set;
    // Example: a product sheet that maps only name and price gives a set list of spmc and dj
    // alone.
    for (int f = 0; f < fields.size(); ++f) {
        if (plan.Mapping.value(f, -1) < 0)
            continue;
        const TImportField &field = fields[f];
        const QString &v = row.Values[f];
        switch (field.Type) {
        case Type::Text:
            // Text is written even when empty, so a mapped but blank cell clears that column.
            set << field.Column + QStringLiteral(" = ") + QuotedStr(v);
            break;
        case Type::Price:
            set << field.Column + QStringLiteral(" = ") + PriceText(v);
            break;
        case Type::Date:
            set << field.Column + QStringLiteral(" = ")
                       + DateSqlValue(QDate::fromString(v, QStringLiteral("yyyy-MM-dd")));
            break;
        case Type::Category:
            if (!lbbh.isEmpty())
                set << QStringLiteral("lbbh = ") + QuotedStr(lbbh);
            break;
        // The balance is never a record column; RunImport turns it into a note.
        case Type::OpeningBalance:
            break;
        }
    }
    // When no mapped column can be set there is no statement, and RunImport adds nothing to the
    // batch.
    if (set.isEmpty())
        return {};
    return QStringLiteral("update ") + MasterKindInfo(plan.Kind).Table + QStringLiteral(" set ") + set.join(QStringLiteral(", "))
           + QStringLiteral(" where id = ") + QuotedStr(row.ExistingId);
}

// Statements run a few hundred at a time as one block: the engine compiles a block of inserts
// for a fraction of what as many statements one by one cost, which is most of an import's time.
class StatementBatch
{
public:
    explicit StatementBatch(QSqlDatabase db) : fDb(std::move(db)) {}

    // Adds a statement of a sheet row; runs the block first when the statement would not fit.
    // False with the failing row and the database's reason.
    bool add(const QString &sql, int sheetRow, int &failedRow, QString &error)
    {
        // The two extra bytes are the ";\n" join that follows each statement in a block.
        const qsizetype bytes = sql.toUtf8().size() + 2;
        // Example: with 200 statements waiting, the 201st first runs those 200 and then starts the
        // next block alone.
        if ((fBytes + bytes > kMaxBlockBytes || fSqls.size() == kMaxBlockStatements) && !flush(failedRow, error))
            return false;
        fSqls << sql;
        fRows << sheetRow;
        fBytes += bytes;
        return true;
    }

    bool flush(int &failedRow, QString &error)
    {
        if (fSqls.isEmpty())
            return true;
        QSqlQuery q(fDb);
        // A single statement runs as it is, without the block frame.
        const bool ok = fSqls.size() == 1 ? q.exec(fSqls[0])
                                          : q.exec(QStringLiteral("execute block as begin\n") + fSqls.join(QStringLiteral(";\n"))
                                                   + QStringLiteral(";\nend"));
        if (!ok) {
            // A block fails whole and leaves nothing behind: its statements one by one find the
            // row to name.
            error = SqlErrorText(q.lastError());
            // If every statement then succeeds on its own, the block's first row and the block's
            // error are the ones reported.
            failedRow = fRows.value(0);
            for (int i = 0; i < fSqls.size(); ++i)
                if (!q.exec(fSqls[i])) {
                    error = SqlErrorText(q.lastError());
                    failedRow = fRows[i];
                    break;
                }
            WriteErrLog(error, AppInfo.LogFile, ErrImport);
            return false;
        }
        // Cleared only after success; a failed block stays queued, and the caller gives up the
        // import.
        fSqls.clear();
        fRows.clear();
        fBytes = 0;
        return true;
    }

private:
    // A statement may be 64 KB long; the block's frame and a margin fit in the rest.
    static constexpr qsizetype kMaxBlockBytes = 60000;
    // Each statement names its table once more, and a block may name 256 at most.
    static constexpr qsizetype kMaxBlockStatements = 200;
    QSqlDatabase fDb;
    QStringList fSqls;
    QVector<int> fRows;
    qsizetype fBytes = 0;
};

// The first note that is no opening balance itself.
QString firstNoteDateSql()
{
    // The notes left out are those that carry both the opening remark and the opening number
    // prefix, the same test ReadExistingRecords uses.
    return QStringLiteral("select min(ywrq) from shdzb where not (bz = ") + QuotedStr(kOpeningRemark)
           + QStringLiteral(" and djbh starting with ") + QuotedStr(kOpeningPrefix) + QStringLiteral(")");
}

QDate openingDateBefore(const QVariant &firstNote)
{
    const QDate first = firstNote.toDate();
    // Example: a first note on the 5th of a month gives the 4th. With no note at all, the date is
    // the day before today.
    return (first.isValid() ? first : Clock::Today()).addDays(-1);
}

bool defaultOpeningDate(QSqlDatabase db, QDate &date, QString &reason)
{
    QSqlQuery q(db);
    if (!q.exec(firstNoteDateSql())) {
        reason = SqlErrorText(q.lastError());
        return false;
    }
    // min over an empty table still returns one row holding null, which toDate turns into an
    // invalid date.
    date = openingDateBefore(q.next() ? q.value(0) : QVariant());
    return true;
}

} // namespace

// Gives the same date as defaultOpeningDate, read through the data module instead of a given
// connection.
bool ReadDefaultOpeningDate(TDm1 &dm, QDate &date)
{
    QVector<TDataPacket> data;
    if (!dm.dmGetSj2({firstNoteDateSql()}, data))
        return false;
    const TDataPacket &first = data[0];
    date = openingDateBefore(first.RecordCount() > 0 ? first.Rows()[0].value(0) : QVariant());
    return true;
}

bool RunImport(TDm1 &dm, const TImportPlan &plan, const TImportOptions &options, const QString &operatorName,
               quintptr sender, const TImportProgress &progress, TImportResult &result, QString &reason)
{
    // result is cleared even when the plan is refused.
    result = {};
    // A plan with any bad row is refused whole, so the good rows are never imported on their own.
    if (plan.BadRows > 0) {
        reason = QStringLiteral("有%1行数据有误，请改正后再导入！").arg(plan.BadRows);
        return false;
    }
    if (plan.Rows.isEmpty()) {
        reason = QStringLiteral("没有可导入的数据！");
        return false;
    }
    const TMasterKindInfo &target = MasterKindInfo(plan.Kind);
    const int categoryField = fieldIndex(plan.Kind, Type::Category);
    const int balanceField = fieldIndex(plan.Kind, Type::OpeningBalance);
    const int total = int(plan.Rows.size());

    QString error;
    if (!dm.EnsureZtOpen(&error)) {
        reason = error;
        return false;
    }
    // Everything below runs on this connection, inside one transaction.
    QSqlDatabase db = dm.SqlConZt();
    TCommandInfo recordsCmd;
    recordsCmd.MessageID = Msg::RecordsImported;
    recordsCmd.Par1 = target.Table;
    recordsCmd.Par2 = target.CategoryTable;
    recordsCmd.CtrlFormHandle = sender;
    TCommandInfo notesCmd;
    notesCmd.MessageID = Msg::RecordsImported;
    notesCmd.Par1 = QStringLiteral("shdzbst");
    notesCmd.CtrlFormHandle = sender;

    // failed logs and checks the connection only when a detail is given; the numbering-rule
    // failure passes none.
    const auto failed = [&](const QString &why, const QString &detail) {
        reason = why;
        if (!detail.isEmpty()) {
            WriteErrLog(detail, AppInfo.LogFile, ErrImport);
            dm.CheckConnection(detail);
        }
        return false;
    };
    // Any return before tx.commit leaves the transaction uncommitted, which is why a cancel writes
    // nothing.
    const auto cancelled = [&] {
        reason = QStringLiteral("导入已取消，没有写入任何数据。");
        return false;
    };
    {
        TransactionGuard tx(db);
        if (!tx.isOpen())
            return failed(QStringLiteral("导入失败！") + SqlErrorText(db.lastError()), SqlErrorText(db.lastError()));
        CategoryResolver categories(db, target.CategoryTable);
        // The tree is read only when the sheet maps a category column. Otherwise every path is
        // empty, and resolve needs none of it.
        if (categoryField >= 0 && plan.Mapping.value(categoryField, -1) >= 0 && !categories.load(error))
            return failed(QStringLiteral("读取分类失败！") + error, error);

        // The records, in blocks; then the notes, which need their partners written.
        StatementBatch batch(db);
        QVector<int> withBalance;
        for (int i = 0; i < total; ++i) {
            const TImportRow &row = plan.Rows[i];
            QString lbbh;
            // resolve makes missing categories as it goes, inside the same transaction as the
            // records.
            if (categoryField >= 0 && !categories.resolve(CategoryPath(row.Values[categoryField]), lbbh, error))
                return failed(QStringLiteral("第%1行：建立分类失败！").arg(row.SheetRow) + error, error);
            QString sql;
            // A row without a match is inserted under a fresh key. A matched row is updated only
            // when the options ask for it; otherwise it is only counted as skipped.
            if (row.ExistingId.isEmpty()) {
                sql = insertSql(plan, row, Clock::NewKey(), lbbh);
                ++result.Added;
            } else if (options.UpdateExisting) {
                sql = updateSql(plan, row, lbbh);
                ++result.Updated;
            } else {
                ++result.Skipped;
            }
            int failedRow = 0;
            if (!sql.isEmpty() && !batch.add(sql, row.SheetRow, failedRow, error))
                return failed(QStringLiteral("第%1行：").arg(failedRow) + RecordSaveFailMessage(error), error);
            // Balance rows are kept by index, and their notes are written after all the records.
            if (balanceField >= 0 && !Decimal::parse(row.Values[balanceField]).value_or(Decimal()).isZero())
                withBalance << i;
            // Progress is reported every 200 rows and at the last one. Its total grows as balance
            // rows are found, so it is final only after this loop. A false return cancels the
            // import.
            if (progress && ((i + 1) % 200 == 0 || i + 1 == total) && !progress(i + 1, total + int(withBalance.size())))
                return cancelled();
        }
        int failedRow = 0;
        // Runs the last, partly filled block.
        if (!batch.flush(failedRow, error))
            return failed(QStringLiteral("第%1行：").arg(failedRow) + RecordSaveFailMessage(error), error);

        QDate openingDate = options.OpeningDate;
        if (!withBalance.isEmpty() && !openingDate.isValid() && !defaultOpeningDate(db, openingDate, error))
            return failed(QStringLiteral("读取单据日期失败！") + error, error);
        TBianHaoGuiZeInfo rule;
        if (!withBalance.isEmpty()) {
            // Takes the note type's numbering rule and swaps its prefix for the opening prefix, so
            // these notes carry the mark that firstNoteDateSql and ReadExistingRecords look for.
            // The note year goes into the command.
            if (!GetBianHaoGuiZe(db, notesCmd.Par1.toString(), rule))
                return failed(QStringLiteral("取得编号规则失败！"), {});
            rule.QianZui = kOpeningPrefix;
            notesCmd.Par2 = openingDate.year();
        }
        for (int n = 0; n < withBalance.size(); ++n) {
            const TImportRow &row = plan.Rows[withBalance[n]];
            DeliveryNote note;
            note.Customer = row.Values[0];
            note.Handler = operatorName;
            // The places are clamped to 0..Decimal::Places, so a setting outside that range never
            // reaches rounded.
            note.Amount = note.Receivable = Decimal::parse(row.Values[balanceField])
                                                .value_or(Decimal())
                                                .rounded(qBound(0, XtszInfo.JinEXiaoSu, int(Decimal::Places)));
            note.Remark = kOpeningRemark;
            note.Date = openingDate;
            QStringList sqls = NoteSaveSql(note, operatorName);
            // Audited at once: a balance brought forward is not open to editing.
            sqls << QStringLiteral("update shdzb set sh = ") + QuotedStr(operatorName)
                        + QStringLiteral(", shsj = current_timestamp, ysh = 1 where lsh = ") + QuotedStr(kLshPlaceholder);
            std::optional<QStringList> noRefresh;
            QString lsh;
            // noRefresh stays empty. lsh receives the saved note's number, which the log entry
            // uses.
            if (!SaveNewNoteIn(db, sqls, noRefresh, rule, notesCmd.Par1.toString(), lsh, error))
                return failed(QStringLiteral("第%1行：").arg(row.SheetRow) + NoteSaveError(error), error);
            if (!TNoteLogWrite(NoteOperation::Import).write(db, {lsh}, &error))
                return failed(QStringLiteral("第%1行：写入单据修改记录失败！").arg(row.SheetRow) + error, error);
            ++result.OpeningNotes;
            const int done = total + n + 1;
            if (progress && (done % 200 == 0 || n + 1 == withBalance.size()) && !progress(done, total + int(withBalance.size())))
                return cancelled();
        }
        result.Categories = categories.Made;
        // Both broadcasts are written inside the transaction, so they commit with the data or not
        // at all. The notes broadcast is sent only when notes were made.
        if (!dm.PublishCommand(db, recordsCmd, std::nullopt, &error)
            || (result.OpeningNotes > 0 && !dm.PublishCommand(db, notesCmd, std::nullopt, &error))
            || !tx.commit(&error))
            return failed(QStringLiteral("导入失败！") + error, error);
    }
    // The local command list gets the commands only after the commit succeeded.
    dm.CmdList().AddCommand(recordsCmd);
    if (result.OpeningNotes > 0)
        dm.CmdList().AddCommand(notesCmd);
    return true;
}

QStringList ImportTemplateHeader(TMasterKind kind)
{
    // The captions in field order are the names the exact pass of GuessImportMapping tries first,
    // so a filled template maps every column.
    QStringList header;
    for (const TImportField &f : ImportFields(kind))
        header << f.Caption;
    return header;
}

QVector<QStringList> ImportTemplateSamples(TMasterKind kind)
{
    // Two example rows per kind, each in field order. The category cells show the slash path that
    // CategoryPath splits.
    switch (kind) {
    case TMasterKind::Products:
        return {{QStringLiteral("十字螺丝"), QStringLiteral("M4×20"), QStringLiteral("盒"), QStringLiteral("12.5"),
                 QStringLiteral("五金/螺丝/十字"), QString(), QStringLiteral("SZLS")},
                {QStringLiteral("内六角扳手"), QStringLiteral("9件套"), QStringLiteral("套"), QStringLiteral("36"),
                 QStringLiteral("五金/工具"), QStringLiteral("铬钒钢"), QStringLiteral("NLJBS")}};
    case TMasterKind::Partners:
        return {{QStringLiteral("东城建材商行"), QStringLiteral("李明"), QStringLiteral("0571-88886666"), QString(),
                 QStringLiteral("东城区建设路18号"), QString(), QString(), QString(), QString(),
                 QStringLiteral("客户/本地"), QString(), QStringLiteral("DCJC"), QStringLiteral("1200")},
                {QStringLiteral("西湖装饰公司"), QStringLiteral("王芳"), QStringLiteral("13800138000"), QString(),
                 QStringLiteral("西湖区文三路99号"), QString(), QString(), QString(), QString(), QStringLiteral("客户"),
                 QString(), QStringLiteral("XHZS"), QStringLiteral("0")}};
    case TMasterKind::Employees:
        break;
    }
    return {{QStringLiteral("张伟"), QStringLiteral("男"), QStringLiteral("1988-05-12"), QStringLiteral("2020-03-01"),
             QString(), QStringLiteral("13900001111"), QString(), QString(), QStringLiteral("销售部"), QStringLiteral("ZW")},
            {QStringLiteral("刘洋"), QStringLiteral("女"), QStringLiteral("1992-11-03"), QStringLiteral("2021-07-15"),
             QString(), QStringLiteral("13900002222"), QString(), QString(), QStringLiteral("仓库"), QStringLiteral("LY")}};
}

bool SaveImportTemplate(TMasterKind kind, const QString &fileName, QString &reason)
{
    // Written beside the target and renamed into place, so an existing file is replaced only
    // by a complete one.
    const QString partial = fileName + QStringLiteral(".part");
    // Null when the spreadsheet library cannot be loaded, with reason set by the call.
    const XlsxWriterFunctions *lxw = XlsxWriterLibrary(&reason);
    if (!lxw)
        return false;
    lxw_workbook *wb = lxw->workbook_new(QFile::encodeName(partial).constData());
    if (!wb) {
        reason = QStringLiteral("无法写入文件：") + fileName;
        return false;
    }
    lxw_worksheet *ws = lxw->workbook_add_worksheet(wb, MasterKindInfo(kind).Title.toUtf8().constData());
    lxw_format *bold = lxw->workbook_add_format(wb);
    lxw->format_set_bold(bold);
    // Texts stay texts: a model "0012" or a phone number must not turn into a number.
    lxw_format *textCell = lxw->workbook_add_format(wb);
    lxw->format_set_num_format(textCell, "@");
    const QStringList header = ImportTemplateHeader(kind);
    const QVector<TImportField> &fields = ImportFields(kind);
    // Each column's width and default format are set along with its header: 18 for the category,
    // 14 for the rest. Number columns get no text format.
    for (int c = 0; c < header.size(); ++c) {
        lxw->worksheet_write_string(ws, 0, lxw_col_t(c), header[c].toUtf8().constData(), bold);
        const bool number = fields[c].Type == Type::Price || fields[c].Type == Type::OpeningBalance;
        lxw->worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), fields[c].Type == Type::Category ? 18 : 14,
                             number ? nullptr : textCell);
    }
    const QVector<QStringList> samples = ImportTemplateSamples(kind);
    // Sample cells are placed by field index, so each sample row must follow ImportFields and be
    // no longer than it. Empty cells are not written.
    for (int r = 0; r < samples.size(); ++r)
        for (int c = 0; c < samples[r].size(); ++c) {
            const QString &v = samples[r][c];
            if (v.isEmpty())
                continue;
            const bool number = fields[c].Type == Type::Price || fields[c].Type == Type::OpeningBalance;
            if (number)
                lxw->worksheet_write_number(ws, lxw_row_t(r + 1), lxw_col_t(c), v.toDouble(), nullptr);
            else
                lxw->worksheet_write_string(ws, lxw_row_t(r + 1), lxw_col_t(c), v.toUtf8().constData(), textCell);
        }
    const lxw_error closed = lxw->workbook_close(wb);
    if (closed != LXW_NO_ERROR) {
        // On failure the partial file is removed, and any file already at fileName is left
        // untouched.
        QFile::remove(partial);
        reason = QStringLiteral("无法写入文件：") + fileName + QStringLiteral("（")
                 + QString::fromUtf8(lxw->lxw_strerror(closed)) + QStringLiteral("）");
        return false;
    }
    std::error_code ec;
    // std::filesystem::rename replaces an existing file at the target path.
    std::filesystem::rename(QFile::encodeName(partial).toStdString(), QFile::encodeName(fileName).toStdString(), ec);
    if (ec) {
        QFile::remove(partial);
        reason = QStringLiteral("无法写入文件：") + fileName;
        return false;
    }
    return true;
}
