/*
 * Cleans up and checks the delivery-note editor's grid and header texts, then builds the SQL
 * statements that save or read a note. FindMingXiLie locates the editor's own columns by caption,
 * and the TMingXiLie it returns drives the other row functions. RecalcRow normalises one row when
 * the user leaves a cell, and SumJinE and YinSouJinEText derive header amounts from the rows.
 * Before a save, CheckSonHuoDan has to pass; SonHuoDanSaveSql then writes only the rows SavedRows
 * keeps. DanJuSaveError turns a refused save into a user message, and DanJiaFill decides where a
 * picked product's price comes from.
 */
#include "documents/DanJuXinXi.h"

#include "common/Clock.h"
#include "common/Common.h"
#include "data/YqClasses.h"

#include <QRegularExpression>

// Any text Decimal::parse rejects, including an empty cell, becomes zero, so blank cells count as
// 0 in every sum, product and check below.
Decimal NumberOrZero(const QString &text)
{
    const std::optional<Decimal> d = Decimal::parse(text);
    return d ? *d : Decimal();
}

// With four stored places, 1.2345 × 2 to 2 places gives unit 10^6 and product 246900000. That
// yields q 246 with remainder 900000, which rounds up to 247 and scales back to raw 24700, that is
// 2.47.
Decimal MultiplyRounded(Decimal a, Decimal b, int places)
{
    // Out-of-range places are clamped to 0..Decimal::Places, so unit never falls below Scale and
    // the scaling loops never run a negative count.
    places = qBound(0, places, int(Decimal::Places));
    // The exact product has eight places; one division rounds it to the wanted ones.
    __int128 unit = Decimal::Scale;
    for (int k = places; k < Decimal::Places; ++k)
        unit *= 10;
    const __int128 product = __int128(a.raw()) * b.raw();
    // The product is at most about (9.2e18)², which __int128 holds without overflow before the
    // division.
    __int128 q = product / unit;
    __int128 r = product % unit;
    if (r < 0)
        r = -r;
    // The remainder is compared by magnitude and q moves away from zero by the product's sign, so
    // -2.469 becomes -2.47 exactly as 2.469 becomes 2.47.
    if (2 * r >= unit)
        q += product < 0 ? -1 : 1;
    // Multiplies back so the result is again a four-place raw value whose lower digits are zero.
    for (int k = places; k < Decimal::Places; ++k)
        q *= 10;
    // Beyond what the database holds the value only has to stay beyond it.
    const __int128 limit = __int128(kMaxNumeric.raw()) + 1;
    // One past kMaxNumeric still fits in qint64, and FitsNumeric rejects it later, so an oversized
    // product is caught instead of wrapping when cast below.
    if (q > limit)
        q = limit;
    if (q < -limit)
        q = -limit;
    return Decimal::fromRaw(qint64(q));
}

// Reads the system settings on each call, so a changed setting applies to the next recalculation.
TXiaoSu CurrentXiaoSu()
{
    return {XtszInfo.DanJiaXiaoSu, XtszInfo.SuLiangXiaoSu, XtszInfo.JinEXiaoSu};
}

// Each caption is checked against the six editor columns, and any other caption leaves slot null
// and is skipped.
TMingXiLie FindMingXiLie(const TColinfos_yq &columns)
{
    TMingXiLie lie;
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
        // Only a slot that is still negative takes the index, so when a caption repeats, its first
        // column wins.
        if (slot && *slot < 0)
            *slot = i;
    }
    return lie;
}

QString Cell(const TMingXiHang &row, int column)
{
    // A negative index or one past the row's end gives a null string, so rows shorter than the
    // column list read as empty.
    return column >= 0 && column < row.size() ? row[column] : QString();
}

namespace {

// Pads the row with empty strings up to the column, so writing never goes out of range. A column
// of -1, meaning the caption is absent, is ignored.
void setCell(TMingXiHang &row, int column, const QString &text)
{
    if (column < 0)
        return;
    while (row.size() <= column)
        row.append(QString());
    row[column] = text;
}

} // namespace

// The row must not be empty of a product for values to remain. Price and quantity are each
// normalised to their configured places before the amount is derived.
void RecalcRow(TMingXiHang &row, const TMingXiLie &lie, const TXiaoSu &xs)
{
    // A name of only spaces counts as no product, and the three number cells are cleared rather
    // than left showing stale values.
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

// Stops at the first amount or partial sum outside the database range and returns false, leaving
// sum at that partial value. Empty rows contribute zero.
bool SumJinE(const QVector<TMingXiHang> &rows, int jeColumn, Decimal &sum)
{
    sum = Decimal();
    for (const TMingXiHang &row : rows) {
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

// Parses both texts, so "100" and an empty discount give 100 minus 0, formatted with jePlaces.
QString YinSouJinEText(const QString &djje, const QString &yhje, int jePlaces)
{
    return FormatXiaoSu(jePlaces, NumberOrZero(djje) - NumberOrZero(yhje));
}

// The checks run header first (number, handler, customer), then each product row, then the header
// amounts. The first failure sets message, plus badRow when a row is at fault.
bool CheckSonHuoDan(const TSonHuoDanZb &zb, const QVector<TMingXiHang> &rows, const TMingXiLie &lie,
                    QString &message, int *badRow)
{
    if (badRow)
        *badRow = -1;
    // Returns false, so each check can return through it; the row defaults to -1 for header-level
    // failures.
    const auto fail = [&](const QString &text, int row = -1) {
        message = text;
        if (badRow)
            *badRow = row;
        return false;
    };
    if (zb.Djbh.isEmpty())
        return fail(QStringLiteral("单据编号不能为空！"));
    if (zb.Jsr.isEmpty())
        return fail(QStringLiteral("经手人不能为空！"));
    if (zb.Khmc.isEmpty())
        return fail(QStringLiteral("客户名称不能为空！"));
    bool any = false;
    for (int r = 0; r < rows.size(); ++r) {
        // The same untrimmed empty-name test SavedRows uses, so exactly the rows that will be
        // saved are checked.
        if (Cell(rows[r], lie.SpMc).isEmpty())
            continue;
        any = true;
        // Row r is the zero-based grid row for badRow, while the message counts rows from 1.
        if (NumberOrZero(Cell(rows[r], lie.SuLiang)).isZero())
            return fail(QStringLiteral("商品数量不能为0!"), r);
        // The column cannot hold it; saving would fail or store something else.
        if (!FitsNumeric(NumberOrZero(Cell(rows[r], lie.JinE))))
            return fail(QStringLiteral("第%1行的金额超出允许范围！").arg(r + 1), r);
    }
    // Reached only when every row had an empty product name, including when there are no rows.
    if (!any)
        return fail(QStringLiteral("至少有一个商品条目！"));
    // The five header amounts are checked in this order, and the label of the first one out of
    // range heads the message.
    const std::pair<const QString *, const char16_t *> amounts[] = {
        {&zb.Djje, u"单据金额"}, {&zb.Yinsje, u"应收金额"}, {&zb.Yhje, u"优惠金额"},
        {&zb.Ysfy, u"运费"},     {&zb.Yisje, u"已收金额"}};
    for (const auto &[text, label] : amounts)
        if (!FitsNumeric(NumberOrZero(*text)))
            return fail(QString::fromUtf16(label) + QStringLiteral("超出允许范围！"));
    return true;
}

// Keeps grid order, which becomes the xh numbering when saved.
QVector<TMingXiHang> SavedRows(const QVector<TMingXiHang> &rows, const TMingXiLie &lie)
{
    QVector<TMingXiHang> saved;
    for (const TMingXiHang &row : rows)
        if (!Cell(row, lie.SpMc).isEmpty())
            saved.append(row);
    return saved;
}

// Returns the statements in execution order: in add mode one header insert, otherwise a header
// update plus a delete of the old lines, and then one insert per saved row.
QStringList SonHuoDanSaveSql(TDanJuMode mode, const QString &zTbName, const QString &cTbName, const QString &lsh,
                             const TSonHuoDanZb &zb, const QString &czy, const TColinfos_yq &columns,
                             const QVector<TMingXiHang> &rows, const TMingXiLie &lie, int jePlaces)
{
    // Header amounts go into the statement as formatted numbers, unquoted, with unparsable text
    // written as 0.
    const auto amount = [jePlaces](const QString &text) { return FormatXiaoSu(jePlaces, NumberOrZero(text)); };
    const QString ywrq = QuotedStr(SqlDateText(zb.Ywrq));
    QStringList sqls;
    QString lineLsh;
    // A new note has no serial or document number yet, so the header and every line carry
    // placeholder values instead of lsh and zb.Djbh.
    if (mode == djmAdd) {
        lineLsh = QuotedStr(kLshPlaceholder);
        const QStringList values{QuotedStr(kLshPlaceholder), QuotedStr(kDjbhPlaceholder), QuotedStr(zb.Ddh),
                                 QuotedStr(zb.Khmc),        QuotedStr(zb.Shr),         QuotedStr(zb.Shdh),
                                 QuotedStr(zb.Shdz),        QuotedStr(zb.Jsr),         QuotedStr(zb.Cydw),
                                 QuotedStr(zb.Cyr),         QuotedStr(zb.Cydh),        QuotedStr(zb.Ydhm),
                                 amount(zb.Ysfy),           amount(zb.Djje),           amount(zb.Yisje),
                                 amount(zb.Yhje),           amount(zb.Yinsje),         QuotedStr(zb.Fphm),
                                 ywrq};
        // Entry time comes from the database clock, the status column yx is set to 1, and the
        // operator and remark are quoted.
        sqls << QStringLiteral("insert into ") + zTbName
                    + QStringLiteral("(lsh, djbh, ddh, khmc, shr, shdh, shdz, jsr, cydw, cyr, cydh, ydhm, ysfy, djje, "
                                     "yisje, yhje, yinsje, fphm, ywrq, lrsj, czy, bz, yx) values (")
                    + values.join(u',') + QStringLiteral(",current_timestamp,") + QuotedStr(czy) + u','
                    + QuotedStr(zb.Bz) + QStringLiteral(",1)");
    } else {
        // Any mode other than djmAdd updates the existing note identified by lsh.
        lineLsh = QuotedStr(lsh);
        const std::pair<const char *, QString> set[] = {
            {"ddh", QuotedStr(zb.Ddh)},    {"khmc", QuotedStr(zb.Khmc)}, {"shr", QuotedStr(zb.Shr)},
            {"shdh", QuotedStr(zb.Shdh)},  {"shdz", QuotedStr(zb.Shdz)}, {"jsr", QuotedStr(zb.Jsr)},
            {"cydw", QuotedStr(zb.Cydw)},  {"cyr", QuotedStr(zb.Cyr)},   {"cydh", QuotedStr(zb.Cydh)},
            {"ydhm", QuotedStr(zb.Ydhm)},  {"ysfy", amount(zb.Ysfy)},    {"djje", amount(zb.Djje)},
            {"yisje", amount(zb.Yisje)},   {"yinsje", amount(zb.Yinsje)}, {"yhje", amount(zb.Yhje)},
            {"fphm", QuotedStr(zb.Fphm)},  {"ywrq", ywrq}};
        // djbh comes first and has no leading comma, so each later column can be appended with ",
        // ".
        QString sql = QStringLiteral("update ") + zTbName + QStringLiteral(" set") + QStringLiteral("  djbh = ")
                      + QuotedStr(zb.Djbh);
        for (const auto &[column, value] : set)
            sql += QStringLiteral(", ") + QLatin1String(column) + QStringLiteral(" = ") + value;
        sql += QStringLiteral(", lrsj = current_timestamp") + QStringLiteral(", czy = ") + QuotedStr(czy)
               + QStringLiteral(", bz = ") + QuotedStr(zb.Bz) + QStringLiteral(" where lsh = ") + QuotedStr(lsh);
        // The delete follows the update and precedes the line inserts, so the note's old lines are
        // replaced rather than added to.
        sqls << sql << QStringLiteral("delete from ") + cTbName + QStringLiteral(" where lsh = ") + QuotedStr(lsh);
    }

    QStringList fields;
    for (const TColInfo_yq &c : columns)
        fields << c.DbZdm;
    // The column list follows the order of columns, which is also the order of each row's cells,
    // so value i matches field i.
    const QString head = QStringLiteral("insert into ") + cTbName + QStringLiteral("(lsh, xh, ") + fields.join(u',')
                         + QStringLiteral(") values (") + lineLsh + u',';
    // xh numbers the saved lines from 1 in grid order, which DanJuCbSql reads back with order by
    // xh.
    int xh = 0;
    for (const TMingXiHang &row : SavedRows(rows, lie)) {
        QStringList values;
        for (int i = 0; i < columns.size(); ++i) {
            const QString cell = Cell(row, i);
            // Only text goes into a statement quoted; anything else goes in only as a number
            // (as shown, or 0 when it is none), so no typed text reaches the statement unquoted.
            if (columns[i].Sjlx == sjlxWb)
                values << QuotedStr(cell);
            else
                values << (Decimal::parse(cell) ? cell.trimmed() : QStringLiteral("0"));
        }
        sqls << head + QString::number(++xh) + u',' + values.join(u',') + u')';
    }
    return sqls;
}

// Builds a select from the column set's own select list over the view, limited to one note by its
// quoted lsh.
QString DanJuZbSql(const TCols_yq &Zbzd, const QString &view, const QString &lsh)
{
    return Zbzd.GetSql() + QStringLiteral(" from ") + view + QStringLiteral(" where lsh = ") + QuotedStr(lsh);
}

QString DanJuCbSql(const TCols_yq &Cbzd, const QString &view, const QString &lsh)
{
    // In line order: a note saved again is written in the order it was read.
    return Cbzd.GetSql() + QStringLiteral(" from ") + view + QStringLiteral(" where lsh = ") + QuotedStr(lsh)
           + QStringLiteral(" order by xh");
}

namespace {

// A value already holding a Decimal is used as is; anything else goes through its text and becomes
// zero when that text does not parse.
Decimal asDecimal(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>();
    return NumberOrZero(value.toString());
}

} // namespace

// Only decimal columns are reformatted, to the column's own XSWS places; every other type shows
// the value's plain text.
QString MingXiCellText(const TColInfo_yq &col, const QVariant &value)
{
    if (col.Sjlx == sjlxXs)
        return FormatXiaoSu(col.XSWS, asDecimal(value));
    return value.toString();
}

QString JinEText(const QVariant &value, int jePlaces)
{
    return FormatXiaoSu(jePlaces, asDecimal(value));
}

// Matching runs on the lower-cased reason. A foreign key naming ygzl means an unknown handler, one
// naming wldw an unknown customer or carrier, and a unique-key violation without a foreign key
// means a duplicate number. Anything else is appended in lower case.
QString DanJuSaveError(const QString &reason)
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

// Only zddjZero, zddjLast and zddjCustomerLast change How; every other choice returns the default
// fill with an empty Sql.
TDanJiaFill DanJiaFill(int choice, const QString &spmc, const QString &xhgg, const QString &khmc)
{
    TDanJiaFill fill;
    switch (choice) {
    case zddjZero:
        fill.How = TDanJiaFill::Zero;
        return fill;
    case zddjLast:
    case zddjCustomerLast: {
        // The customer-specific lookup needs a customer name, so without one the fill stays at its
        // default.
        if (choice == zddjCustomerLast && khmc.isEmpty())
            return fill; // no customer yet: the preset price
        fill.How = TDanJiaFill::Query;
        fill.Sql = QStringLiteral("select first 1 dj from shdmxst where spmc = ") + QuotedStr(spmc)
                   + QStringLiteral(" and xhgg = ") + QuotedStr(xhgg);
        if (choice == zddjCustomerLast)
            fill.Sql += QStringLiteral(" and khmc = ") + QuotedStr(khmc);
        // Newest business date first, with the higher lsh breaking ties on the same date, so
        // "first 1" picks the most recent line's price.
        fill.Sql += QStringLiteral(" order by ywrq desc, lsh desc");
        return fill;
    }
    default:
        return fill;
    }
}
