/*
 * Holds the delivery-note editor's rules without widgets, and also converts between the editor's
 * texts and a DeliveryNote. NoteFromEntry turns the header texts and grid rows into a note, and
 * records which grid row each line came from. CheckNote validates that note, and its grid overload
 * maps a failing line back to its row. For a note read from the database, EntryHeader and
 * EntryRows go the other way, reformatting its values into the texts the editor shows. The
 * remaining functions handle cell arithmetic, read queries, save error messages and price lookup.
 */
#include "documents/NoteEditing.h"

#include "common/Clock.h"
#include "common/Common.h"
#include "data/YqClasses.h"

#include <QRegularExpression>

// Unparsable text, empty included, counts as zero everywhere it is read here.
Decimal NumberOrZero(const QString &text)
{
    const std::optional<Decimal> d = Decimal::parse(text);
    return d ? *d : Decimal();
}

// Rounds once from the exact eight-place product: 1.2345 × 2 to 2 places is 2.469 before rounding
// and 2.47 after, and a result beyond kMaxNumeric is clamped to one raw unit past it so
// FitsNumeric fails it.
Decimal MultiplyRounded(Decimal a, Decimal b, int places)
{
    places = qBound(0, places, int(Decimal::Places));
    // The exact product has eight places; one division rounds it to the wanted ones.
    __int128 unit = Decimal::Scale;
    for (int k = places; k < Decimal::Places; ++k)
        unit *= 10;
    const __int128 product = __int128(a.raw()) * b.raw();
    __int128 q = product / unit;
    __int128 r = product % unit;
    if (r < 0)
        r = -r;
    // Rounds by the remainder's magnitude in the product's direction, so halves go away from zero
    // for either sign.
    if (2 * r >= unit)
        q += product < 0 ? -1 : 1;
    for (int k = places; k < Decimal::Places; ++k)
        q *= 10;
    // Beyond what the database holds the value only has to stay beyond it.
    const __int128 limit = __int128(kMaxNumeric.raw()) + 1;
    if (q > limit)
        q = limit;
    if (q < -limit)
        q = -limit;
    return Decimal::fromRaw(qint64(q));
}

TDecimalPlaces CurrentDecimalPlaces()
{
    return {XtszInfo.DanJiaXiaoSu, XtszInfo.SuLiangXiaoSu, XtszInfo.JinEXiaoSu};
}

// Unlike the other editor columns, Bz is matched too, so the line remark reaches the note. A
// repeated caption keeps its first column, because a slot is taken only while still -1.
TLineColumns FindLineColumns(const TColinfos_yq &columns)
{
    TLineColumns lie;
    for (int i = 0; i < columns.size(); ++i) {
        const QString &caption = columns[i].CxXsm;
        int *slot = nullptr;
        if (caption == QStringLiteral("商品名称"))
            slot = &lie.SpMc;
        else if (caption == QStringLiteral("型号规格"))
            slot = &lie.XhGg;
        else if (caption == QStringLiteral("单位"))
            slot = &lie.DanWei;
        else if (caption == QStringLiteral("单价"))
            slot = &lie.DanJia;
        else if (caption == QStringLiteral("数量"))
            slot = &lie.SuLiang;
        else if (caption == QStringLiteral("金额"))
            slot = &lie.JinE;
        else if (caption == QStringLiteral("备注"))
            slot = &lie.Bz;
        if (slot && *slot < 0)
            *slot = i;
    }
    return lie;
}

QString Cell(const TLineRow &row, int column)
{
    return column >= 0 && column < row.size() ? row[column] : QString();
}

namespace {

// Pads short rows with empty strings before writing; a column of -1 is skipped.
void setCell(TLineRow &row, int column, const QString &text)
{
    if (column < 0)
        return;
    while (row.size() <= column)
        row.append(QString());
    row[column] = text;
}

} // namespace

// The amount is computed from the price and quantity texts just formatted, so it agrees with what
// the grid displays.
void RecalcRow(TLineRow &row, const TLineColumns &lie, const TDecimalPlaces &xs)
{
    if (Cell(row, lie.SpMc).trimmed().isEmpty()) {
        setCell(row, lie.DanJia, QString());
        setCell(row, lie.SuLiang, QString());
        setCell(row, lie.JinE, QString());
        return;
    }
    const QString price = FormatXiaoSu(xs.DanJia, NumberOrZero(Cell(row, lie.DanJia)));
    const QString quantity = FormatXiaoSu(xs.SuLiang, NumberOrZero(Cell(row, lie.SuLiang)));
    setCell(row, lie.DanJia, price);
    setCell(row, lie.SuLiang, quantity);
    // From the texts just written, as the user sees them.
    setCell(row, lie.JinE, FormatXiaoSu(xs.JinE, MultiplyRounded(NumberOrZero(price), NumberOrZero(quantity), xs.JinE)));
}

// Returns false at the first term or running total beyond the database range, with sum left at
// that partial total.
bool SumAmounts(const QVector<TLineRow> &rows, int jeColumn, Decimal &sum)
{
    sum = Decimal();
    for (const TLineRow &row : rows) {
        const Decimal je = NumberOrZero(Cell(row, jeColumn));
        // Each term and each partial sum stays within the database's range, so nothing wraps.
        if (!FitsNumeric(je))
            return false;
        sum += je;
        if (!FitsNumeric(sum))
            return false;
    }
    return true;
}

QString ReceivableText(const QString &djje, const QString &yhje, int jePlaces)
{
    return FormatXiaoSu(jePlaces, NumberOrZero(djje) - NumberOrZero(yhje));
}

// Only rows with a non-empty product name become lines, and lineRows gets each line's grid index.
// Line numbers stay as parsed, while header amounts are rounded to jePlaces, clamped to
// 0..Decimal::Places.
DeliveryNote NoteFromEntry(const TNoteHeader &zb, const QVector<TLineRow> &rows, const TLineColumns &lie, int jePlaces,
                   QVector<int> *lineRows)
{
    const auto amount = [jePlaces](const QString &text) {
        return NumberOrZero(text).rounded(qBound(0, jePlaces, int(Decimal::Places)));
    };
    DeliveryNote note;
    note.Number = zb.Djbh;
    note.Date = zb.Ywrq;
    note.OrderNumber = zb.Ddh;
    note.Customer = zb.Khmc;
    note.Consignee = zb.Shr;
    note.ConsigneePhone = zb.Shdh;
    note.ConsigneeAddress = zb.Shdz;
    note.Handler = zb.Jsr;
    note.Carrier = zb.Cydw;
    note.CarrierContact = zb.Cyr;
    note.CarrierPhone = zb.Cydh;
    note.WaybillNumber = zb.Ydhm;
    note.Freight = amount(zb.Ysfy);
    note.Amount = amount(zb.Djje);
    note.Received = amount(zb.Yisje);
    note.Discount = amount(zb.Yhje);
    note.Receivable = amount(zb.Yinsje);
    note.InvoiceNumber = zb.Fphm;
    note.Remark = zb.Bz;
    if (lineRows)
        lineRows->clear();
    for (int r = 0; r < rows.size(); ++r) {
        const TLineRow &row = rows[r];
        if (Cell(row, lie.SpMc).isEmpty())
            continue;
        // A column the grid shows gives a text, empty or not; one it does not show gives none.
        const auto text = [&row](int column) {
            // Distinguishes a missing column, which gives a null QString, from a shown but empty
            // cell, which gives an empty but non-null one.
            return column < 0 ? QString() : Cell(row, column).isNull() ? QStringLiteral("") : Cell(row, column);
        };
        note.Lines.append({text(lie.SpMc), text(lie.XhGg), text(lie.DanWei), NumberOrZero(Cell(row, lie.DanJia)),
                           NumberOrZero(Cell(row, lie.SuLiang)), NumberOrZero(Cell(row, lie.JinE)), text(lie.Bz)});
        if (lineRows)
            lineRows->append(r);
    }
    return note;
}

// Each header amount becomes text with jePlaces, and the texts are copied as they are.
TNoteHeader EntryHeader(const DeliveryNote &note, int jePlaces)
{
    const auto amount = [jePlaces](Decimal d) { return FormatXiaoSu(jePlaces, d); };
    TNoteHeader zb;
    zb.Djbh = note.Number;
    zb.Ddh = note.OrderNumber;
    zb.Khmc = note.Customer;
    zb.Shr = note.Consignee;
    zb.Shdh = note.ConsigneePhone;
    zb.Shdz = note.ConsigneeAddress;
    zb.Jsr = note.Handler;
    zb.Cydw = note.Carrier;
    zb.Cyr = note.CarrierContact;
    zb.Cydh = note.CarrierPhone;
    zb.Ydhm = note.WaybillNumber;
    zb.Ysfy = amount(note.Freight);
    zb.Djje = amount(note.Amount);
    zb.Yisje = amount(note.Received);
    zb.Yhje = amount(note.Discount);
    zb.Yinsje = amount(note.Receivable);
    zb.Fphm = note.InvoiceNumber;
    zb.Bz = note.Remark;
    zb.Ywrq = note.Date;
    return zb;
}

// Each row starts with one null cell per data column; put fills only the editor columns that exist
// in this grid, formatting numbers with their own column's places.
QVector<TLineRow> EntryRows(const DeliveryNote &note, const TColinfos_yq &columns, const TLineColumns &lie)
{
    QVector<TLineRow> rows;
    rows.reserve(note.Lines.size());
    for (const NoteLine &line : note.Lines) {
        TLineRow row(columns.size());
        const auto put = [&](int column, const QVariant &value) {
            if (column >= 0 && column < row.size())
                row[column] = LineCellText(columns[column], value);
        };
        put(lie.SpMc, line.Product);
        put(lie.XhGg, line.Model);
        put(lie.DanWei, line.Unit);
        put(lie.DanJia, QVariant::fromValue(line.Price));
        put(lie.SuLiang, QVariant::fromValue(line.Quantity));
        put(lie.JinE, QVariant::fromValue(line.Amount));
        put(lie.Bz, line.Remark);
        rows.append(row);
    }
    return rows;
}

// The header fields are checked first, then each line, then the five header amounts. The line loop
// runs before the empty test, so a note with no lines reaches that test only after nothing in it
// failed.
bool CheckNote(const DeliveryNote &note, QString &message, int *badLine, const QVector<int> &lineRows)
{
    if (badLine)
        *badLine = -1;
    const auto fail = [&](const QString &text, int line = -1) {
        message = text;
        if (badLine)
            *badLine = line;
        return false;
    };
    if (note.Number.isEmpty())
        return fail(QStringLiteral("单据编号不能为空！"));
    if (note.Handler.isEmpty())
        return fail(QStringLiteral("经手人不能为空！"));
    if (note.Customer.isEmpty())
        return fail(QStringLiteral("客户名称不能为空！"));
    for (int i = 0; i < note.Lines.size(); ++i) {
        if (note.Lines[i].Quantity.isZero())
            return fail(QStringLiteral("商品数量不能为0!"), i);
        // The column cannot hold it; saving would fail or store something else.
        if (!FitsNumeric(note.Lines[i].Amount))
            return fail(QStringLiteral("第%1行的金额超出允许范围！").arg(lineRows.value(i, i) + 1), i);
    }
    if (note.Lines.isEmpty())
        return fail(QStringLiteral("至少有一个商品条目！"));
    const std::pair<Decimal, const char16_t *> amounts[] = {
        {note.Amount, u"单据金额"}, {note.Receivable, u"应收金额"}, {note.Discount, u"优惠金额"},
        {note.Freight, u"运费"},    {note.Received, u"已收金额"}};
    for (const auto &[value, label] : amounts)
        if (!FitsNumeric(value))
            return fail(QString::fromUtf16(label) + QStringLiteral("超出允许范围！"));
    return true;
}

// Builds the note, checks it and translates the failing line index into its grid row, giving -1
// when the failure concerns the header.
bool CheckNote(const TNoteHeader &zb, const QVector<TLineRow> &rows, const TLineColumns &lie,
                    QString &message, int *badRow)
{
    QVector<int> lineRows;
    // Unrounded, so an amount is checked as typed.
    const DeliveryNote note = NoteFromEntry(zb, rows, lie, Decimal::Places, &lineRows);
    int badLine = -1;
    const bool ok = CheckNote(note, message, &badLine, lineRows);
    if (badRow)
        *badRow = badLine >= 0 ? lineRows.value(badLine, -1) : -1;
    return ok;
}

QString NoteHeaderSql(const TCols_yq &Zbzd, const QString &view, const QString &lsh)
{
    return Zbzd.GetSql() + QStringLiteral(" from ") + view + QStringLiteral(" where lsh = ") + QuotedStr(lsh);
}

// Ordering by xh keeps lines in their saved sequence.
QString NoteLinesSql(const TCols_yq &Cbzd, const QString &view, const QString &lsh)
{
    // In line order: a note saved again is written in the order it was read.
    return Cbzd.GetSql() + QStringLiteral(" from ") + view + QStringLiteral(" where lsh = ") + QuotedStr(lsh)
           + QStringLiteral(" order by xh");
}

namespace {

// A stored Decimal passes straight through; other values are parsed from their text, zero when
// that fails.
Decimal asDecimal(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>();
    return NumberOrZero(value.toString());
}

} // namespace

// Decimal columns get their own XSWS places; values in any other column are shown as plain text.
QString LineCellText(const TColInfo_yq &col, const QVariant &value)
{
    if (col.Sjlx == sjlxXs)
        return FormatXiaoSu(col.XSWS, asDecimal(value));
    return value.toString();
}

// The lower-cased reason picks the message: foreign keys to ygzl or wldw, or a unique-key clash
// for the number; otherwise the reason is shown after a generic failure text.
QString NoteSaveError(const QString &reason)
{
    const QString r = reason.toLower();
    const bool foreignKey = r.contains(QLatin1String("foreign key"));
    if (foreignKey && r.contains(QLatin1String("ygzl")))
        return QStringLiteral("经手人不存在！");
    if (foreignKey && r.contains(QLatin1String("wldw")))
        return QStringLiteral("往来单位不存在！请检查客户名称或者承运单位是否在往来单位资料中存在！");
    if (!foreignKey && r.contains(QLatin1String("primary or unique key")))
        return QStringLiteral("单据编号重复！");
    return QStringLiteral("保存到数据库失败！") + r;
}

// Zero fills "0", and both "last price" choices produce a query for the newest shdmxst line with
// this product and model. Without a customer name, and for any other choice, How stays Preset.
TPriceFill PriceFill(int choice, const QString &spmc, const QString &xhgg, const QString &khmc)
{
    TPriceFill fill;
    switch (choice) {
    case zddjZero:
        fill.How = TPriceFill::Zero;
        return fill;
    case zddjLast:
    case zddjCustomerLast: {
        if (choice == zddjCustomerLast && khmc.isEmpty())
            return fill; // no customer yet: the preset price
        fill.How = TPriceFill::Query;
        fill.Sql = QStringLiteral("select first 1 dj from shdmxst where spmc = ") + QuotedStr(spmc)
                   + QStringLiteral(" and xhgg = ") + QuotedStr(xhgg);
        if (choice == zddjCustomerLast)
            fill.Sql += QStringLiteral(" and khmc = ") + QuotedStr(khmc);
        fill.Sql += QStringLiteral(" order by ywrq desc, lsh desc");
        return fill;
    }
    default:
        return fill;
    }
}
