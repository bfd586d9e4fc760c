/*
 * Read-only table of past sales prices, used as a page either for one product across all customers
 * or for one customer, with the last price of each product. SetUpPriceHistoryTable and
 * AppendPriceHistoryRows set up and fill a table for any list of columns. The page only marks
 * itself stale when SetProduct or SetCustomer is called, and reads when it is shown, so that a
 * record change costs no query until the page is viewed. Load picks the query by kind, trims the
 * product list to kProductRows and explains the result in the label above.
 */
#include "documents/ui/PriceHistoryPage.h"

#include "common/Common.h"
#include "common/DataPacket.h"
#include "data/SuJuMuKuai.h"
#include "data/YqClasses.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Unaudited notes may still change: their rows stand out.
const QColor kUnauditedColor(170, 85, 0);

QString caption(TPriceHistoryColumn column)
{
    switch (column) {
    case TPriceHistoryColumn::Date: return QStringLiteral("日期");
    case TPriceHistoryColumn::Number: return QStringLiteral("单据编号");
    case TPriceHistoryColumn::Customer: return QStringLiteral("客户名称");
    case TPriceHistoryColumn::Product: return QStringLiteral("商品名称");
    case TPriceHistoryColumn::Model: return QStringLiteral("型号规格");
    case TPriceHistoryColumn::Price: return QStringLiteral("单价");
    case TPriceHistoryColumn::Quantity: return QStringLiteral("数量");
    case TPriceHistoryColumn::State: return QStringLiteral("状态");
    }
    // Reached only for a value outside the enumeration; such a column gets an empty caption.
    return QString();
}

} // namespace

void SetUpPriceHistoryTable(QTableWidget *table, const QVector<TPriceHistoryColumn> &columns)
{
    QStringList captions;
    for (TPriceHistoryColumn c : columns)
        captions << caption(c);
    table->setColumnCount(int(columns.size()));
    table->setHorizontalHeaderLabels(captions);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->hide();
    // Row height is the font's line height plus 6 pixels.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setWordWrap(false);
}

void AppendPriceHistoryRows(QTableWidget *table, const QVector<TPriceHistoryColumn> &columns,
                            const QVector<TPriceHistoryRow> &rows)
{
    // Decimal places come from the system settings, for prices and for quantities separately.
    const int pricePlaces = XtszInfo.DanJiaXiaoSu, quantityPlaces = XtszInfo.SuLiangXiaoSu;
    for (const TPriceHistoryRow &r : rows) {
        // Rows are appended after any already present, so a caller that wants a fresh table must
        // empty it first, as Load does.
        const int at = table->rowCount();
        table->insertRow(at);
        // Formatted once per row: it is used for the Price column and also stored on the row's
        // first item, so a caller can read the price whatever the columns are.
        const QString price = FormatXiaoSu(pricePlaces, r.Price);
        for (int c = 0; c < columns.size(); ++c) {
            QString text;
            Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
            switch (columns[c]) {
            case TPriceHistoryColumn::Date: text = r.Date.toString(QStringLiteral("yyyy-MM-dd")); break;
            case TPriceHistoryColumn::Number: text = r.Number; break;
            case TPriceHistoryColumn::Customer: text = r.Customer; break;
            case TPriceHistoryColumn::Product: text = r.Product; break;
            case TPriceHistoryColumn::Model: text = r.Model; break;
            case TPriceHistoryColumn::Price:
                text = price;
                align = Qt::AlignRight | Qt::AlignVCenter;
                break;
            case TPriceHistoryColumn::Quantity:
                text = FormatXiaoSu(quantityPlaces, r.Quantity);
                align = Qt::AlignRight | Qt::AlignVCenter;
                break;
            case TPriceHistoryColumn::State: text = PriceHistoryState(r); break;
            }
            auto *item = new QTableWidgetItem(text);
            item->setTextAlignment(align);
            // Enabled and selectable only, so no cell can be edited.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (!r.Audited)
                item->setForeground(kUnauditedColor);
            if (c == 0)
                item->setData(Qt::UserRole, price);
            table->setItem(at, c, item);
        }
    }
}

TPriceHistoryPage::TPriceHistoryPage(TKind kind, QWidget *parent) : TPriceHistoryTab(parent), fKind(kind)
{
    setObjectName(QStringLiteral("PriceHistoryPage"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(8, 8, 8, 8);
    fInfo = new QLabel(this);
    fInfo->setObjectName(QStringLiteral("PriceHistoryInfo"));
    fInfo->setWordWrap(true);
    fList = new QTableWidget(this);
    fList->setObjectName(QStringLiteral("PriceHistoryList"));
    // The product page has no product columns. The customer page lists many products, so it leads
    // with product and model.
    if (kind == OfProduct)
        fColumns = {TPriceHistoryColumn::Date,  TPriceHistoryColumn::Number,   TPriceHistoryColumn::Customer,
                    TPriceHistoryColumn::Price, TPriceHistoryColumn::Quantity, TPriceHistoryColumn::State};
    else
        fColumns = {TPriceHistoryColumn::Product, TPriceHistoryColumn::Model,    TPriceHistoryColumn::Date,
                    TPriceHistoryColumn::Number,  TPriceHistoryColumn::Price,    TPriceHistoryColumn::Quantity,
                    TPriceHistoryColumn::State};
    SetUpPriceHistoryTable(fList, fColumns);
    v->addWidget(fInfo);
    v->addWidget(fList, 1);
    setFocusProxy(fList);
    // Room for the columns in a window otherwise sized to its fields.
    setMinimumSize(kind == OfProduct ? 560 : 640, 280);
}

void TPriceHistoryPage::SetProduct(const QString &product, const QString &model)
{
    fProduct = product;
    fModel = model;
    // Only marks the page. If it is already visible, nothing is read until it is shown again or
    // Load is called.
    fStale = true;
}

void TPriceHistoryPage::SetCustomer(const QString &customer)
{
    fCustomer = customer;
    fStale = true;
}

void TPriceHistoryPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (fStale)
        Load();
}

void TPriceHistoryPage::Load()
{
    // Cleared first, so a failed or empty read never leaves the old rows showing.
    fStale = false;
    fList->setRowCount(0);
    const bool product = fKind == OfProduct;
    // A record with no product name, or no customer name, cannot have a history yet, so the label
    // says it must be saved first.
    if (product ? fProduct.isEmpty() : fCustomer.isEmpty()) {
        fInfo->setText(QStringLiteral("保存后才有历史价格。"));
        return;
    }
    // One more line than shown tells whether there are more.
    const QString sql = product ? PriceHistorySql(fProduct, fModel, QString(), kProductRows + 1)
                                : CustomerLastPricesSql(fCustomer);
    QVector<TDataPacket> data;
    if (!Dm1->dmGetSj2({sql}, data)) {
        fInfo->setText(QStringLiteral("读取历史价格失败！"));
        return;
    }
    QVector<TPriceHistoryRow> rows = PriceHistoryRows(data[0]);
    const bool more = product && rows.size() > kProductRows;
    if (more)
        rows.resize(kProductRows);
    // Repainting is held off while the rows are added and the columns are sized.
    fList->setUpdatesEnabled(false);
    AppendPriceHistoryRows(fList, fColumns, rows);
    fList->resizeColumnsToContents();
    fList->setUpdatesEnabled(true);
    if (rows.isEmpty())
        fInfo->setText(product ? QStringLiteral("此商品还没有出现在有效的送货单上。")
                               : QStringLiteral("此单位还没有有效的送货单。"));
    else if (product)
        fInfo->setText(more ? QStringLiteral("所有客户的最近 %1 次价格（作废的单据不计，橙色为未审核的单据）").arg(kProductRows)
                            : QStringLiteral("所有客户的价格，共 %1 次（作废的单据不计，橙色为未审核的单据）").arg(rows.size()));
    else
        fInfo->setText(QStringLiteral("此单位买过的 %1 种商品及各自最近一次的价格（作废的单据不计，橙色为未审核的单据）")
                           .arg(rows.size()));
    // Selects the first row, which is the first one the query returned.
    if (fList->rowCount() > 0)
        fList->setCurrentCell(0, 0);
}
