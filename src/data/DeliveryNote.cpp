/*
 * Moves a delivery note between its value form and the database. ReadNote loads the header row and
 * its ordered lines into a DeliveryNote with exact amounts. NoteSaveSql turns a DeliveryNote back
 * into SQL text for the caller to run, with every value written into the statement rather than
 * bound. A new note's statements carry the serial and number placeholders for a later replacement,
 * so textSql quotes user text in a way that cannot reproduce a placeholder.
 */
#include "data/DeliveryNote.h"

#include "common/Clock.h"
#include "common/Common.h"
#include "data/SqlTransaction.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Amounts go in as the Decimal's own text, unquoted, so no floating-point rounding enters the
// statement.
QString numberSql(Decimal value)
{
    return value.toString();
}

// A text the user typed, quoted. The save of a new note puts its serial number and number where
// the placeholders stand in its statements, so a text with a placeholder in it is written as
// quoted pieces joined by the database, none holding a whole placeholder: it is stored as typed.
QString textSql(const QString &text)
{
    QStringList pieces{text};
    for (const QString &placeholder : {kLshPlaceholder, kDjbhPlaceholder}) {
        QStringList cut;
        for (QString rest : pieces) {
            // Each match is cut three characters into the placeholder, leaving its head in one
            // piece and its tail in the next. For example a||L|S|H||b becomes the pieces a||L and
            // |S|H||b, written as 'a||L' || '|S|H||b'. Pieces are only split, never merged, so the
            // second pass cannot form a new lsh placeholder, and text without one stays a single
            // quoted piece.
            for (qsizetype at; (at = rest.indexOf(placeholder)) >= 0; rest = rest.mid(at + 3))
                cut << rest.left(at + 3);
            cut << rest;
        }
        pieces = cut;
    }
    QStringList quoted;
    for (const QString &piece : pieces)
        quoted << QuotedStr(piece);
    return quoted.join(QStringLiteral(" || "));
}

// A line's null text stays null, as for a column no insert names.
QString lineTextSql(const QString &text)
{
    return text.isNull() ? QStringLiteral("null") : textSql(text);
}

} // namespace

bool ReadNote(QSqlDatabase db, const QString &lsh, DeliveryNote &note, bool &found, QString &reason)
{
    // The note itself changes only on success; when a query fails it is left as passed and reason
    // holds the database's text.
    found = false;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Through text, so an amount never passes through a double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    const QString where = QStringLiteral(" where lsh = ") + QuotedStr(lsh);
    if (!q.exec(QStringLiteral("select djbh, ywrq, ddh, khmc, shr, shdh, shdz, jsr, cydw, cyr, cydh, ydhm, ysfy, djje, "
                               "yisje, yhje, yinsje, fphm, bz, lrsj, czy, yx, ysh, sh, shsj from ")
                + kNoteTable + where)) {
        reason = SqlErrorText(q.lastError());
        return false;
    }
    DeliveryNote read;
    // At most one header row is read, and columns map to fields by their position in the select
    // list, so the two must change together.
    if (q.next()) {
        const auto text = [&q](int i) { return q.value(i).toString(); };
        read.Lsh = lsh;
        read.Number = text(0);
        read.Date = q.value(1).toDate();
        read.OrderNumber = text(2);
        read.Customer = text(3);
        read.Consignee = text(4);
        read.ConsigneePhone = text(5);
        read.ConsigneeAddress = text(6);
        read.Handler = text(7);
        read.Carrier = text(8);
        read.CarrierContact = text(9);
        read.CarrierPhone = text(10);
        read.WaybillNumber = text(11);
        read.Freight = NumericValue(q.value(12));
        read.Amount = NumericValue(q.value(13));
        read.Received = NumericValue(q.value(14));
        read.Discount = NumericValue(q.value(15));
        read.Receivable = NumericValue(q.value(16));
        read.InvoiceNumber = text(17);
        read.Remark = text(18);
        read.Entered = q.value(19).toDateTime();
        read.Operator = text(20);
        read.Valid = q.value(21).toInt() == 1;
        read.Audited = q.value(22).toInt() == 1;
        read.Auditor = text(23);
        read.AuditedAt = q.value(24).toDateTime();
        found = true;
    } else if (q.lastError().isValid()) {
        reason = SqlErrorText(q.lastError());
        return false;
    }
    q.finish();
    // An unknown note comes back as a default DeliveryNote with true, so the caller must check
    // found.
    if (!found) {
        note = DeliveryNote();
        return true;
    }
    // Lines come back in xh order, the 1-based numbering NoteSaveSql writes, so Lines keeps its
    // saved order.
    if (!q.exec(QStringLiteral("select spmc, xhgg, dw, dj, sl, je, bz from ") + kNoteLineTable + where
                + QStringLiteral(" order by xh"))) {
        reason = SqlErrorText(q.lastError());
        return false;
    }
    while (q.next())
        read.Lines.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), NumericValue(q.value(3)),
                           NumericValue(q.value(4)), NumericValue(q.value(5)), q.value(6).toString()});
    if (q.lastError().isValid()) {
        reason = SqlErrorText(q.lastError());
        return false;
    }
    note = std::move(read);
    return true;
}

QStringList NoteSaveSql(const DeliveryNote &note, const QString &czy)
{
    // An empty Lsh marks a new note: it takes the lsh placeholder as key and the djbh placeholder
    // as number, quoted directly so both stay whole for the replacement.
    const bool isNew = note.Lsh.isEmpty();
    const QString lsh = QuotedStr(isNew ? kLshPlaceholder : note.Lsh);
    // Every column a save writes, in the order of the insert.
    const std::pair<const char *, QString> header[] = {
        {"djbh", isNew ? QuotedStr(kDjbhPlaceholder) : QuotedStr(note.Number)},
        {"ddh", textSql(note.OrderNumber)},
        {"khmc", textSql(note.Customer)},
        {"shr", textSql(note.Consignee)},
        {"shdh", textSql(note.ConsigneePhone)},
        {"shdz", textSql(note.ConsigneeAddress)},
        {"jsr", textSql(note.Handler)},
        {"cydw", textSql(note.Carrier)},
        {"cyr", textSql(note.CarrierContact)},
        {"cydh", textSql(note.CarrierPhone)},
        {"ydhm", textSql(note.WaybillNumber)},
        {"ysfy", numberSql(note.Freight)},
        {"djje", numberSql(note.Amount)},
        {"yisje", numberSql(note.Received)},
        {"yhje", numberSql(note.Discount)},
        {"yinsje", numberSql(note.Receivable)},
        {"fphm", textSql(note.InvoiceNumber)},
        {"ywrq", QuotedStr(SqlDateText(note.Date))},
        {"lrsj", QStringLiteral("current_timestamp")},
        {"czy", textSql(czy)},
        {"bz", textSql(note.Remark)},
    };
    // lrsj is set to current_timestamp and czy to the operator given, on insert and update alike;
    // yx is written only by the insert, so an update leaves the stored validity and audit columns
    // as they are.
    QStringList sqls;
    if (isNew) {
        QStringList columns{QStringLiteral("lsh")}, values{lsh};
        for (const auto &[column, value] : header) {
            columns << QLatin1String(column);
            values << value;
        }
        // The insert lists lsh first, then the header columns in array order, then yx as 1,
        // matching the values list built the same way.
        sqls << QStringLiteral("insert into ") + kNoteTable + u'(' + columns.join(QStringLiteral(", "))
                    + QStringLiteral(", yx) values (") + values.join(u',') + QStringLiteral(",1)");
    } else {
        QStringList set;
        for (const auto &[column, value] : header)
            set << QLatin1String(column) + QStringLiteral(" = ") + value;
        const QString where = QStringLiteral(" where lsh = ") + lsh;
        // The old lines are deleted before the line inserts that follow; in the other order the
        // fresh lines would be removed too.
        sqls << QStringLiteral("update ") + kNoteTable + QStringLiteral(" set ") + set.join(QStringLiteral(", ")) + where
             << QStringLiteral("delete from ") + kNoteLineTable + where;
    }
    const QString head = QStringLiteral("insert into ") + kNoteLineTable
                         + QStringLiteral("(lsh, xh, spmc, xhgg, dw, dj, sl, je, bz) values (") + lsh + u',';
    int xh = 0;
    for (const NoteLine &line : note.Lines) {
        // xh counts from 1 in Lines order, so three lines become 1, 2 and 3 whatever xh they had
        // when read.
        const QStringList values{QString::number(++xh),       lineTextSql(line.Product), lineTextSql(line.Model),
                                 lineTextSql(line.Unit),      numberSql(line.Price),     numberSql(line.Quantity),
                                 numberSql(line.Amount),      lineTextSql(line.Remark)};
        sqls << head + values.join(u',') + u')';
    }
    return sqls;
}
