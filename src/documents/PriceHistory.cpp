/*
 * Reads what a product sold for before, for the note editor's price panel. PriceHistorySql and
 * CustomerLastPricesSql join the line table shdcb to the header table shdzb, and both return the
 * kColumns list. PriceHistoryRows maps a packet from either statement into TPriceHistoryRow values
 * by column name. ReadPriceHistory sends the customer's statement and anyone's statement to the
 * data module in one call, then splits the packets back by their position.
 */
#include "documents/PriceHistory.h"

#include "common/Common.h"
#include "common/DataPacket.h"
#include "data/SuJuMuKuai.h"
#include "documents/NoteEditing.h"

namespace {

// The line columns every history statement returns, in the names PriceHistoryRows reads.
const QString kColumns = QStringLiteral("z.ywrq, z.djbh, z.khmc, c.spmc, c.xhgg, c.dj, c.sl, z.ysh");

Decimal decimalOf(const QVariant &value)
{
    // Values already held as Decimal pass through unchanged; anything else goes through its text
    // and NumberOrZero.
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>();
    return NumberOrZero(value.toString());
}

} // namespace

// The lines carry their note's date, customer and valid flag, and their model with '' for none
// (data/PriceHistoryIndex.h): the order below is that of the two descending indices on them, so
// the engine walks an index and stops after the rows asked for.
QString PriceHistorySql(const QString &product, const QString &model, const QString &customer, int rows)
{
    QString sql = QStringLiteral("select ");
    if (rows > 0)
        sql += QStringLiteral("first %1 ").arg(rows);
    sql += kColumns + QStringLiteral(" from shdcb c join shdzb z on z.lsh = c.lsh where ");
    // The customer condition and its leading order column are added together, so without a
    // customer the order starts at spmc.
    if (!customer.isEmpty())
        sql += QStringLiteral("c.note_customer = ") + QuotedStr(customer) + QStringLiteral(" and ");
    sql += QStringLiteral("c.spmc = ") + QuotedStr(product) + QStringLiteral(" and c.model_key = ") + QuotedStr(model)
           + QStringLiteral(" and c.note_valid = 1 order by ");
    if (!customer.isEmpty())
        sql += QStringLiteral("c.note_customer desc, ");
    // lsh and xh break ties between lines of the same date, newest note and last line first, so a
    // first-n read picks rows in a fixed order.
    return sql + QStringLiteral("c.spmc desc, c.model_key desc, c.note_valid desc, c.note_date desc, c.lsh desc, c.xh desc");
}

QString CustomerLastPricesSql(const QString &customer)
{
    // Joins back through the note key and line number that shd_customer_last_lines returns; the
    // result is ordered by product and model, not by date.
    return QStringLiteral("select ") + kColumns
           + QStringLiteral(" from shd_customer_last_lines(") + QuotedStr(customer)
           + QStringLiteral(") t join shdcb c on c.lsh = t.note_key and c.xh = t.line_number join shdzb z on z.lsh = t.note_key "
                            "order by c.spmc, c.xhgg");
}

QVector<TPriceHistoryRow> PriceHistoryRows(const TDataPacket &packet)
{
    QVector<TPriceHistoryRow> rows;
    // Columns are located once by name; v.value returns a default value for an index outside the
    // row instead of failing.
    const int date = packet.FieldIndex(QStringLiteral("ywrq")), number = packet.FieldIndex(QStringLiteral("djbh")),
              customer = packet.FieldIndex(QStringLiteral("khmc")), product = packet.FieldIndex(QStringLiteral("spmc")),
              model = packet.FieldIndex(QStringLiteral("xhgg")), price = packet.FieldIndex(QStringLiteral("dj")),
              quantity = packet.FieldIndex(QStringLiteral("sl")), audited = packet.FieldIndex(QStringLiteral("ysh"));
    rows.reserve(packet.RecordCount());
    for (const QVariantList &v : packet.Rows()) {
        TPriceHistoryRow r;
        r.Date = v.value(date).toDate();
        r.Number = v.value(number).toString();
        r.Customer = v.value(customer).toString();
        r.Product = v.value(product).toString();
        r.Model = v.value(model).toString();
        r.Price = decimalOf(v.value(price));
        r.Quantity = decimalOf(v.value(quantity));
        // A line counts as audited only when ysh is exactly 1.
        r.Audited = v.value(audited).toInt() == 1;
        rows << r;
    }
    return rows;
}

bool ReadPriceHistory(TDm1 &dm, const QString &product, const QString &model, const QString &customer,
                      TPriceHistory &history)
{
    // Cleared first, so a failed read leaves both lists empty.
    history = {};
    QStringList sqls;
    // The customer's statement must come first and anyone's last, because the packets are taken
    // back with first() and last(). With an empty customer there is only one packet, and it is
    // read only as anyone's.
    if (!customer.isEmpty())
        sqls << PriceHistorySql(product, model, customer, kPriceHistoryRows);
    sqls << PriceHistorySql(product, model, QString(), kPriceHistoryRows);
    QVector<TDataPacket> data;
    // A packet count that differs from the statement count is treated as a failed read.
    if (!dm.dmGetSj2(sqls, data) || data.size() != sqls.size())
        return false;
    if (!customer.isEmpty())
        history.Customer = PriceHistoryRows(data.first());
    history.Anyone = PriceHistoryRows(data.last());
    return true;
}

QString PriceHistoryState(const TPriceHistoryRow &row)
{
    return row.Audited ? QStringLiteral("已审核") : QStringLiteral("未审核");
}
