/*
 * Keeps an audit trail of delivery-note changes. TNoteLogWrite::before snapshots each note's
 * compared header fields and lines. TNoteLogWrite::write takes the after-state either from the
 * just-saved note (SavedNoteLogContent) or from the database (ReadNoteLogContent). It diffs the
 * two with DiffNotes and inserts the diff as compact JSON into shd_note_log. For viewing,
 * ParseNoteDiff and DescribeNoteDiff turn a stored diff back into readable lines, and NoteLogWhere
 * and NoteLogOfNoteSql build the queries. Both the read and the derived content use the same field
 * list and text forms, so equal notes compare equal.
 */
#include "data/NoteLog.h"

#include "common/Clock.h"
#include "common/Common.h"
#include "common/Decimal.h"
#include "data/SqlTransaction.h"
#include "data/User.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QSysInfo>

namespace {

// `code` is the text stored in the log's operation column; `name` is its caption for display.
struct OperationInfo
{
    NoteOperation op;
    const char *code;
    const char16_t *name;
};
// NoteOperationCode gives an empty code for an operation missing here. NoteOperationName shows an
// unknown stored code as the code itself.
const OperationInfo operations[] = {
    {NoteOperation::SaveNew, "new", u"新增"},        {NoteOperation::SaveChanged, "change", u"修改"},
    {NoteOperation::Audit, "audit", u"审核"},        {NoteOperation::UndoAudit, "unaudit", u"反审"},
    {NoteOperation::Void, "void", u"作废"},          {NoteOperation::Restore, "restore", u"恢复"},
    {NoteOperation::Delete, "delete", u"删除"},      {NoteOperation::Received, "received", u"收款"},
    {NoteOperation::Discount, "discount", u"优惠"},  {NoteOperation::BatchSettlement, "settle", u"批量结账"},
    {NoteOperation::Import, "import", u"导入"},
};

// The header fields the log compares, in the order it shows them, with their captions. The keys,
// entry time and operator of the note are the row's own; the audit time goes with the auditor.
struct FieldInfo
{
    const char *field;
    const char16_t *caption;
    // Amount fields are read as the database's exact text and shown as decimal strings rather than
    // plain values.
    bool amount;
};
// ReadNoteLogContent selects the columns in this order and takes column 0 as the note number, so
// djbh must stay first.
const FieldInfo headerFields[] = {
    {"djbh", u"单据编号", false}, {"ddh", u"订单号", false},    {"khmc", u"客户名称", false},
    {"ywrq", u"业务日期", false}, {"jsr", u"经手人", false},    {"shr", u"收货人", false},
    {"shdh", u"收货电话", false}, {"shdz", u"收货地址", false}, {"cydw", u"承运单位", false},
    {"cyr", u"承运人", false},    {"cydh", u"承运电话", false}, {"ydhm", u"运单号码", false},
    {"ysfy", u"运输费用", true},  {"djje", u"单据金额", true},  {"yhje", u"优惠金额", true},
    {"yinsje", u"应收金额", true}, {"yisje", u"已收金额", true}, {"fphm", u"发票号码", false},
    {"bz", u"备注", false},       {"yx", u"有效", false},       {"sh", u"审核", false},
    {"ysh", u"已审核", false},
};

// An amount as its shortest exact text, '' for null.
QString amountText(const QVariant &v)
{
    if (v.isNull())
        return QString();
    const std::optional<Decimal> d = Decimal::fromVariant(v);
    // Falls back to the variant's own text when it does not parse as a Decimal.
    return d ? d->toString() : v.toString();
}

QString plainText(const QVariant &v)
{
    if (v.isNull())
        return QString();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString();
}

QJsonArray lineArray(const TNoteLogLine &l)
{
    // The positions are fixed (product, model, unit, price, quantity, amount, remark). lineOf
    // reads missing trailing positions as empty, so trimming them loses nothing on the way back.
    QJsonArray a{l.product, l.model, l.unit, l.price, l.quantity, l.amount, l.remark};
    // Trailing empty texts say nothing: a line without remark or unit is shorter.
    while (!a.isEmpty() && a.last().toString().isEmpty())
        a.removeLast();
    return a;
}

TNoteLogLine lineOf(const QJsonArray &a)
{
    const auto at = [&a](int i) { return i < a.size() ? a.at(i).toString() : QString(); };
    return {at(0), at(1), at(2), at(3), at(4), at(5), at(6)};
}

// "螺丝 M6 个 单价 10 数量 2 金额 20 备注 …" without the empty parts.
QString lineText(const TNoteLogLine &l)
{
    QStringList parts;
    // Descriptive parts come bare, and figures come with their caption. A line with only product
    // "螺丝" and quantity "2" reads "螺丝 数量 2".
    for (const QString &p : {l.product, l.model, l.unit})
        if (!p.isEmpty())
            parts << p;
    const std::pair<const char16_t *, QString> figures[] = {
        {u"单价", l.price}, {u"数量", l.quantity}, {u"金额", l.amount}, {u"备注", l.remark}};
    for (const auto &[caption, value] : figures)
        if (!value.isEmpty())
            parts << QString::fromUtf16(caption) + QStringLiteral(" ") + value;
    return parts.join(u' ');
}

QString shown(const QString &value)
{
    // Marks an empty side of a change so that "a → " never shows a blank.
    return value.isEmpty() ? QStringLiteral("（空）") : value;
}

bool fail(QSqlQuery &q, const QString &sql, QString *reason)
{
    // The failing SQL is appended to the database's reason.
    if (reason)
        *reason = SqlErrorText(q.lastError()) + QStringLiteral(" sql: ") + sql;
    return false;
}

} // namespace

QString NoteOperationCode(NoteOperation op)
{
    for (const OperationInfo &o : operations)
        if (o.op == op)
            return QLatin1String(o.code);
    return QString();
}

QString NoteOperationName(const QString &code)
{
    for (const OperationInfo &o : operations)
        if (code == QLatin1String(o.code))
            return QString::fromUtf16(o.name);
    return code;
}

QStringList NoteOperationCodes()
{
    QStringList codes;
    for (const OperationInfo &o : operations)
        codes << QLatin1String(o.code);
    return codes;
}

QString NoteFieldCaption(const QString &field)
{
    // Matched case-insensitively; an unknown field is shown under its own name.
    for (const FieldInfo &f : headerFields)
        if (field.compare(QLatin1String(f.field), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(f.caption);
    return field;
}

TNoteDiff DiffNotes(const TNoteLogContent &before, const TNoteLogContent &after)
{
    TNoteDiff diff;
    QHash<QString, QString> old, now;
    // Only the fields in headerFields are compared, and a field one side lacks counts as empty. A
    // note that did not exist before therefore shows each non-empty field as a change from empty.
    for (const auto &[field, value] : before.header)
        old.insert(field, value);
    for (const auto &[field, value] : after.header)
        now.insert(field, value);
    for (const FieldInfo &f : headerFields) {
        const QString field = QLatin1String(f.field);
        const QString a = old.value(field), b = now.value(field);
        if (a != b)
            diff.header.append({field, a, b});
    }

    // Pair the lines of one product, model and unit in their order; what is left over was removed
    // or added.
    const auto key = [](const TNoteLogLine &l) { return l.product + QChar(1) + l.model + QChar(1) + l.unit; };
    QHash<QString, QVector<int>> unpairedAfter;
    for (int i = 0; i < after.lines.size(); ++i)
        unpairedAfter[key(after.lines[i])].append(i);
    QVector<bool> pairedAfter(after.lines.size(), false);
    QVector<TNoteLineChange> removed, changed;
    // Each before line takes the first still-free after line with the same key. Before A,A,B
    // against after A,B,B,C pairs A with A and B with the first B. The second A is removed, and
    // the second B and C are added. Pairs count as changed only when they differ in price,
    // quantity, amount or remark.
    for (const TNoteLogLine &l : before.lines) {
        QVector<int> &candidates = unpairedAfter[key(l)];
        if (candidates.isEmpty()) {
            removed.append({TNoteLineChange::Removed, l, {}});
            continue;
        }
        const int i = candidates.takeFirst();
        pairedAfter[i] = true;
        if (!(after.lines[i] == l))
            changed.append({TNoteLineChange::Changed, l, after.lines[i]});
    }
    // The list order is changed lines, then removed lines, then added lines in their after order.
    diff.lines = changed + removed;
    for (int i = 0; i < after.lines.size(); ++i)
        if (!pairedAfter[i])
            diff.lines.append({TNoteLineChange::Added, {}, after.lines[i]});
    return diff;
}

QString CompactNoteDiff(const TNoteDiff &diff)
{
    QJsonObject o;
    // "h" and "l" are left out when empty, so an empty diff is "{}".
    if (!diff.header.isEmpty()) {
        QJsonArray h;
        for (const TNoteFieldChange &c : diff.header)
            h.append(QJsonArray{c.field, c.before, c.after});
        o.insert(QStringLiteral("h"), h);
    }
    if (!diff.lines.isEmpty()) {
        QJsonArray l;
        for (const TNoteLineChange &c : diff.lines) {
            // The kind is written as one character. ParseNoteDiff reads it back as "+", "-" or
            // "~", with a before line unless added and an after line unless removed.
            QJsonArray entry{QString(QChar::fromLatin1(char(c.kind)))};
            if (c.kind != TNoteLineChange::Added)
                entry.append(lineArray(c.before));
            if (c.kind != TNoteLineChange::Removed)
                entry.append(lineArray(c.after));
            l.append(entry);
        }
        o.insert(QStringLiteral("l"), l);
    }
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

bool ParseNoteDiff(const QString &text, TNoteDiff &diff)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Any malformed entry rejects the whole text and leaves `diff` untouched, because `read` is
    // assigned to it only at the end. A missing "h" or "l" reads as empty.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    TNoteDiff read;
    for (const QJsonValue &v : doc.object().value(QStringLiteral("h")).toArray()) {
        const QJsonArray a = v.toArray();
        if (a.size() != 3)
            return false;
        read.header.append({a.at(0).toString(), a.at(1).toString(), a.at(2).toString()});
    }
    for (const QJsonValue &v : doc.object().value(QStringLiteral("l")).toArray()) {
        const QJsonArray a = v.toArray();
        const QString kind = a.at(0).toString();
        TNoteLineChange c;
        if (kind == QLatin1String("+") && a.size() == 2)
            c = {TNoteLineChange::Added, {}, lineOf(a.at(1).toArray())};
        else if (kind == QLatin1String("-") && a.size() == 2)
            c = {TNoteLineChange::Removed, lineOf(a.at(1).toArray()), {}};
        else if (kind == QLatin1String("~") && a.size() == 3)
            c = {TNoteLineChange::Changed, lineOf(a.at(1).toArray()), lineOf(a.at(2).toArray())};
        else
            return false;
        read.lines.append(c);
    }
    diff = read;
    return true;
}

QStringList DescribeNoteDiff(const TNoteDiff &diff)
{
    QStringList out;
    for (const TNoteFieldChange &c : diff.header) {
        // A field filled from empty shows only its new value, without an arrow.
        if (c.before.isEmpty())
            out << NoteFieldCaption(c.field) + QStringLiteral("：") + c.after;
        else
            out << NoteFieldCaption(c.field) + QStringLiteral("：") + shown(c.before) + QStringLiteral(" → ")
                       + shown(c.after);
    }
    for (const TNoteLineChange &c : diff.lines) {
        switch (c.kind) {
        case TNoteLineChange::Added:
            out << QStringLiteral("增加明细：") + lineText(c.after);
            break;
        case TNoteLineChange::Removed:
            out << QStringLiteral("删除明细：") + lineText(c.before);
            break;
        case TNoteLineChange::Changed:
            out << QStringLiteral("修改明细：") + lineText(c.before) + QStringLiteral(" → ") + lineText(c.after);
            break;
        }
    }
    return out;
}

bool ReadNoteLogContent(QSqlDatabase db, const QString &lsh, TNoteLogContent &content, QString *reason)
{
    TNoteLogContent read;
    // A missing note is not a failure. It returns true with `exists` false and no header or lines,
    // which DiffNotes treats as an empty note.
    read.key = lsh;
    // Amounts as the database's own text: the driver passes them through a double, which loses
    // the last digits of large ones and writes small ones in exponent form ("1e-04").
    const auto exact = [](const QString &column) { return QStringLiteral("cast(%1 as varchar(24))").arg(column); };
    QStringList fields;
    for (const FieldInfo &f : headerFields)
        fields << (f.amount ? exact(QLatin1String(f.field)) : QLatin1String(f.field));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Keeps the driver from turning numbers into doubles where it can. The amount casts above
    // cover the rest.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    const QString head = QStringLiteral("select ") + fields.join(QStringLiteral(", ")) + QStringLiteral(" from shdzb where lsh = ")
                         + QuotedStr(lsh);
    if (!q.exec(head))
        return fail(q, head, reason);
    if (q.next()) {
        read.exists = true;
        int i = 0;
        for (const FieldInfo &f : headerFields) {
            const QVariant v = q.value(i++);
            read.header.append({QLatin1String(f.field), f.amount ? amountText(v) : plainText(v)});
        }
        // Column 0 is djbh, per the order of headerFields.
        read.number = q.value(0).toString();
    }
    q.finish();
    if (read.exists) {
        const QString lines = QStringLiteral("select spmc, xhgg, dw, %1, %2, %3, bz from shdcb where lsh = ")
                                  .arg(exact(QStringLiteral("dj")), exact(QStringLiteral("sl")), exact(QStringLiteral("je")))
                              + QuotedStr(lsh)
                              + QStringLiteral(" order by xh");
        if (!q.exec(lines))
            return fail(q, lines, reason);
        while (q.next())
            read.lines.append({plainText(q.value(0)), plainText(q.value(1)), plainText(q.value(2)), amountText(q.value(3)),
                               amountText(q.value(4)), amountText(q.value(5)), plainText(q.value(6))});
        // A fetch error ends the loop just as the last row does, so it is told apart here.
        if (q.lastError().isValid())
            return fail(q, lines, reason);
    }
    // `content` is replaced only on full success.
    content = read;
    return true;
}

// Builds the after-state a save has just written without querying again. It returns false when the
// stored values might read back differently, and the caller then reads the note from the database
// instead.
bool SavedNoteLogContent(const DeliveryNote &note, const TNoteLogContent &before, TNoteLogContent &after)
{
    // Amounts are Decimals of the columns' four places, so they are stored as they are or the save
    // fails. A date the statement writes with fewer than four year digits may be read as another
    // year; text that is not well-formed UTF-16, or holds a NUL, is stored otherwise than it reads.
    if (!note.Date.isValid() || note.Date.year() < 1000 || note.Date.year() > 9999)
        return false;
    const auto text = [](const QString &t) { return QStringView(t).isValidUtf16() && !t.contains(QChar(0)); };
    const QString *texts[] = {&note.Number,         &note.OrderNumber,   &note.Customer,      &note.Consignee,
                              &note.ConsigneePhone, &note.ConsigneeAddress, &note.Handler,   &note.Carrier,
                              &note.CarrierContact, &note.CarrierPhone,  &note.WaybillNumber, &note.InvoiceNumber,
                              &note.Remark};
    for (const QString *t : texts)
        if (!text(*t))
            return false;
    for (const NoteLine &l : note.Lines)
        if (!text(l.Product) || !text(l.Model) || !text(l.Unit) || !text(l.Remark))
            return false;

    // Validity and audit fields are not written by a save, so they carry over from before.
    QHash<QString, QString> kept; // what a save does not write
    for (const auto &[field, value] : before.header)
        kept.insert(field, value);
    // A new note starts valid ("1"), with no auditor and unaudited ("0"), and no other kept
    // values.
    if (!before.exists)
        kept = {{QStringLiteral("yx"), QStringLiteral("1")},
                {QStringLiteral("sh"), QString()},
                {QStringLiteral("ysh"), QStringLiteral("0")}};
    const QHash<QString, QString> written = {
        {QStringLiteral("djbh"), note.Number},
        {QStringLiteral("ddh"), note.OrderNumber},
        {QStringLiteral("khmc"), note.Customer},
        {QStringLiteral("ywrq"), note.Date.toString(QStringLiteral("yyyy-MM-dd"))},
        {QStringLiteral("jsr"), note.Handler},
        {QStringLiteral("shr"), note.Consignee},
        {QStringLiteral("shdh"), note.ConsigneePhone},
        {QStringLiteral("shdz"), note.ConsigneeAddress},
        {QStringLiteral("cydw"), note.Carrier},
        {QStringLiteral("cyr"), note.CarrierContact},
        {QStringLiteral("cydh"), note.CarrierPhone},
        {QStringLiteral("ydhm"), note.WaybillNumber},
        {QStringLiteral("ysfy"), note.Freight.toString()},
        {QStringLiteral("djje"), note.Amount.toString()},
        {QStringLiteral("yhje"), note.Discount.toString()},
        {QStringLiteral("yinsje"), note.Receivable.toString()},
        {QStringLiteral("yisje"), note.Received.toString()},
        {QStringLiteral("fphm"), note.InvoiceNumber},
        {QStringLiteral("bz"), note.Remark},
    };
    TNoteLogContent c;
    c.exists = true;
    c.key = note.Lsh;
    c.number = note.Number;
    for (const FieldInfo &f : headerFields) {
        const QString field = QLatin1String(f.field);
        const auto w = written.constFind(field);
        // Written fields take the note's values; the rest take kept values or empty.
        c.header.append({field, w != written.constEnd() ? *w : kept.value(field)});
    }
    c.lines.reserve(note.Lines.size());
    for (const NoteLine &l : note.Lines)
        c.lines.append({l.Product, l.Model, l.Unit, l.Price.toString(), l.Quantity.toString(), l.Amount.toString(), l.Remark});
    after = std::move(c);
    return true;
}

bool TNoteLogWrite::before(QSqlDatabase db, const QStringList &keys, QString *reason)
{
    // Keys and snapshots are appended in step. On a failure, the keys read so far stay recorded.
    for (const QString &key : keys) {
        TNoteLogContent c;
        if (!ReadNoteLogContent(db, key, c, reason))
            return false;
        fKeys << key;
        fBefore << c;
    }
    return true;
}

bool TNoteLogWrite::write(QSqlDatabase db, const QStringList &newKeys, QString *reason)
{
    // Notes the operation created get an empty, non-existing before, so their whole content logs
    // as added. Keys already snapshotted are not repeated.
    for (const QString &key : newKeys)
        if (!fKeys.contains(key)) {
            fKeys << key;
            fBefore << TNoteLogContent{};
        }
    QSqlQuery q(db);
    const QString sql = QStringLiteral(
        "insert into shd_note_log (logged_at, operator_name, computer, operation, note_key, note_number, changes) "
        "values (current_timestamp, ?, ?, ?, ?, ?, ?)");
    // Prepared once, then bound and run for each logged note.
    if (!q.prepare(sql))
        return fail(q, sql, reason);
    // The computer name is cut to 100 characters and the operator to 20 before they are bound.
    const QString computer = QSysInfo::machineHostName().left(100);
    for (int i = 0; i < fKeys.size(); ++i) {
        const TNoteLogContent &before = fBefore[i];
        TNoteLogContent after;
        // Only the note held in fSaved with the same key can skip the read, and only when
        // SavedNoteLogContent accepts it.
        const bool known = fSaved && fSaved->Lsh == fKeys[i] && SavedNoteLogContent(*fSaved, before, after);
        if (!known && !ReadNoteLogContent(db, fKeys[i], after, reason))
            return false;
        // A key that existed neither before nor after, such as a new key whose save did not
        // happen, is skipped.
        if (!before.exists && !after.exists)
            continue;
        const TNoteDiff diff = DiffNotes(before, after);
        // A note the write left as it was (audited again, saved unchanged, passed over by a batch)
        // has nothing to tell.
        if (diff.isEmpty())
            continue;
        q.addBindValue(User.Name.left(20));
        q.addBindValue(computer);
        q.addBindValue(NoteOperationCode(fOp));
        q.addBindValue(fKeys[i]);
        // A deleted note no longer has an after number, so the number it had before is logged.
        q.addBindValue(after.exists ? after.number : before.number);
        q.addBindValue(CompactNoteDiff(diff));
        if (!q.exec())
            return fail(q, sql, reason);
    }
    return true;
}

QString NoteLogWhere(const TNoteLogFilter &filter)
{
    QStringList terms;
    if (filter.from.isValid())
        terms << QStringLiteral("logged_at >= ") + QuotedStr(SqlDateText(filter.from));
    // `to` includes its whole day: the bound is before midnight at the start of the next day.
    if (filter.to.isValid())
        terms << QStringLiteral("logged_at < ") + QuotedStr(SqlDateText(filter.to.addDays(1)));
    if (!filter.operatorName.isEmpty())
        terms << QStringLiteral("operator_name = ") + QuotedStr(filter.operatorName);
    if (!filter.operation.isEmpty())
        terms << QStringLiteral("operation = ") + QuotedStr(filter.operation);
    // Matches the number anywhere within note_number.
    if (!filter.noteNumber.isEmpty())
        terms << QStringLiteral("note_number like ") + LikeLiteral(QStringLiteral("%"), filter.noteNumber, QStringLiteral("%"));
    // An empty filter gives an empty string, and the terms are joined with "and".
    return terms.join(QStringLiteral(" and "));
}

QString NoteLogOfNoteSql(const QString &lsh)
{
    // Newest entries first, by id.
    return QStringLiteral("select id, logged_at, operator_name, computer, operation, note_number, changes from shd_note_log "
                          "where note_key = ")
           + QuotedStr(lsh) + QStringLiteral(" order by id desc");
}
