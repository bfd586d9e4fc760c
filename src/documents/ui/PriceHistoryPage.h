#pragma once
#include "platform/UiLayer.h"

#include "documents/PriceHistory.h"

#include "platform/WindowFactories.h"

#include <QWidget>

class QLabel;
class QTableWidget;

// The columns a price-history table can show.
enum class TPriceHistoryColumn { Date, Number, Customer, Product, Model, Price, Quantity, State };

// Sets up a read-only, row-selecting table with the columns' captions.
void SetUpPriceHistoryTable(QTableWidget *table, const QVector<TPriceHistoryColumn> &columns);
// Appends the rows: prices and quantities in the settings' decimal places, unaudited notes marked
// in their state column and drawn in another colour. Each row keeps its price text under
// Qt::UserRole of its first cell.
void AppendPriceHistoryRows(QTableWidget *table, const QVector<TPriceHistoryColumn> &columns,
                            const QVector<TPriceHistoryRow> &rows);

// The price-history tab of the product's and the partner's edit windows: every customer's prices
// of one product, or the last price of each product one customer bought. Read when first shown.
class TPriceHistoryPage : public TPriceHistoryTab
{
    Q_OBJECT
public:
    enum TKind { OfProduct, OfCustomer };
    TPriceHistoryPage(TKind kind, QWidget *parent);

    // The record shown; the next showing reads again.
    void SetProduct(const QString &product, const QString &model) override;
    void SetCustomer(const QString &customer) override;
    // Reads now (done when the page is shown after its record changed).
    void Load();
    QTableWidget *List() const { return fList; }

    // The most lines a product's page reads.
    static constexpr int kProductRows = 1000;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TKind fKind;
    QString fProduct, fModel, fCustomer;
    bool fStale = true;
    QLabel *fInfo;
    QTableWidget *fList;
    QVector<TPriceHistoryColumn> fColumns;
};
