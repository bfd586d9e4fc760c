#include "documents/PriceHistory.h"

#include "common/Common.h"
#include "common/DataPacket.h"
#include "data/SuJuMuKuai.h"
#include "documents/NoteEditing.h"

namespace {

// The line columns every history statement returns, in the names PriceHistoryRows reads.
const QString kColumns = QStringLiteral("z.ywrq, z.djbh, z.khmc, c.spmc, c.xhgg, c.dj, c.sl, z.ysh");

QString modelCondition(const QString &model)
{
    // A grid without the model column saves lines without one: both mean "no model".
    if (model.isEmpty())
        return QStringLiteral("(c.xhgg = '' or c.xhgg is null)");
    return QStringLiteral("c.xhgg = ") + QuotedStr(model);
}

Decimal decimalOf(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>();
    return NumberOrZero(value.toString());
}

} // namespace

QString PriceHistorySql(const QString &product, const QString &model, const QString &customer, int rows)
{
    QString sql = QStringLiteral("select ");
    if (rows > 0)
        sql += QStringLiteral("first %1 ").arg(rows);
    sql += kColumns + QStringLiteral(" from shdcb c join shdzb z on z.lsh = c.lsh where c.spmc = ") + QuotedStr(product)
           + QStringLiteral(" and ") + modelCondition(model);
    if (!customer.isEmpty())
        sql += QStringLiteral(" and z.khmc = ") + QuotedStr(customer);
    return sql + QStringLiteral(" and z.yx = 1 order by z.ywrq desc, z.lsh desc, c.xh desc");
}

QString CustomerLastPricesSql(const QString &customer)
{
    return QStringLiteral("select ") + kColumns
           + QStringLiteral(" from (select c.lsh, c.xh, row_number() over (partition by c.spmc, coalesce(c.xhgg, '') "
                            "order by z.ywrq desc, z.lsh desc, c.xh desc) n "
                            "from shdcb c join shdzb z on z.lsh = c.lsh where z.khmc = ")
           + QuotedStr(customer)
           + QStringLiteral(" and z.yx = 1) t join shdcb c on c.lsh = t.lsh and c.xh = t.xh join shdzb z on z.lsh = t.lsh "
                            "where t.n = 1 order by c.spmc, c.xhgg");
}

QVector<TPriceHistoryRow> PriceHistoryRows(const TDataPacket &packet)
{
    QVector<TPriceHistoryRow> rows;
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
        r.Audited = v.value(audited).toInt() == 1;
        rows << r;
    }
    return rows;
}

bool ReadPriceHistory(TDm1 &dm, const QString &product, const QString &model, const QString &customer,
                      TPriceHistory &history)
{
    history = {};
    QStringList sqls;
    if (!customer.isEmpty())
        sqls << PriceHistorySql(product, model, customer, kPriceHistoryRows);
    sqls << PriceHistorySql(product, model, QString(), kPriceHistoryRows);
    QVector<TDataPacket> data;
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
