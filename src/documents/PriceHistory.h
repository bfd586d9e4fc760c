#pragma once

#include "common/Decimal.h"

#include <QDate>
#include <QString>
#include <QVector>

class TDataPacket;
class TDm1;

// What a product was sold for before: the note lines of valid (not void) notes, newest first by
// business date, each with its note's number, customer and whether it was audited.
struct TPriceHistoryRow
{
    QDate Date;
    QString Number;   // djbh
    QString Customer; // khmc
    QString Product;  // spmc
    QString Model;    // xhgg ("" for none)
    Decimal Price;
    Decimal Quantity;
    bool Audited = false;
};

// The note editor's panel: this customer's last prices of the product, then anyone's.
struct TPriceHistory
{
    QVector<TPriceHistoryRow> Customer;
    QVector<TPriceHistoryRow> Anyone;
};

// How many rows each part of the editor's panel shows.
constexpr int kPriceHistoryRows = 20;

// The lines of one product (name and model; an empty model also matches a line without one),
// newest first; `customer` non-empty limits them to that customer, `rows` > 0 to the newest rows.
QString PriceHistorySql(const QString &product, const QString &model, const QString &customer, int rows);
// One customer's products, each with the line it was last sold on (newest note, then the last
// line of that note), ordered by product name and model.
QString CustomerLastPricesSql(const QString &customer);
// The rows of a packet read by one of the statements above.
QVector<TPriceHistoryRow> PriceHistoryRows(const TDataPacket &packet);

// Reads the editor's panel in one call of the data module (an empty customer reads only
// anyone's). False when the read failed; the data module has said why.
bool ReadPriceHistory(TDm1 &dm, const QString &product, const QString &model, const QString &customer,
                      TPriceHistory &history);

// The state column: "已审核" or "未审核".
QString PriceHistoryState(const TPriceHistoryRow &row);
