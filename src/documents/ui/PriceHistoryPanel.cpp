/*
 * Shows a popup list of past prices for one product and hands the chosen price back to the caller.
 * OpenPriceHistoryPanel reads the history, builds a panel and fills it through SetHistory. It
 * wires PriceChosen to the caller's callback and a focus restore to the panel's destruction, then
 * calls ShowBeside to size, place and focus the panel. The list holds disabled heading rows that
 * span the whole row, and price rows from AppendPriceHistoryRows whose first cell carries the
 * price text under Qt::UserRole. Enter or a double click reaches takeCurrent, which reads that
 * text, closes the panel and emits it.
 */
#include "documents/ui/PriceHistoryPanel.h"

#include "data/SuJuMuKuai.h"
#include "documents/ui/PriceHistoryPage.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The same column list both sets the table up and fills it, so the captions and the cells stay in
// one order.
const QVector<TPriceHistoryColumn> kColumns{TPriceHistoryColumn::Date,     TPriceHistoryColumn::Number,
                                            TPriceHistoryColumn::Customer, TPriceHistoryColumn::Price,
                                            TPriceHistoryColumn::Quantity, TPriceHistoryColumn::State};

} // namespace

TPriceHistoryPanel::TPriceHistoryPanel(QWidget *parent) : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("PriceHistoryPanel"));
    // A close deletes the panel; OpenPriceHistoryPanel relies on its destroyed signal to give the
    // keyboard back.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::Box);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    v->setSpacing(3);
    fTitle = new QLabel(this);
    fTitle->setObjectName(QStringLiteral("PriceHistoryTitle"));
    fList = new QTableWidget(this);
    fList->setObjectName(QStringLiteral("PriceHistoryList"));
    SetUpPriceHistoryTable(fList, kColumns);
    auto *hint = new QLabel(QStringLiteral("↑↓ 选择　Enter 或双击 填入单价　Esc 关闭　橙色：未审核"), this);
    v->addWidget(fTitle);
    v->addWidget(fList, 1);
    v->addWidget(hint);
    // Enter and Esc in the list are caught in eventFilter before the table handles them.
    fList->installEventFilter(this);
    connect(fList, &QTableWidget::cellDoubleClicked, this, [this] { takeCurrent(); });
}

void TPriceHistoryPanel::addHeading(const QString &text)
{
    const int at = fList->rowCount();
    fList->insertRow(at);
    auto *item = new QTableWidgetItem(text);
    // Not enabled: the arrow keys pass over it and it cannot be taken.
    item->setFlags(Qt::NoItemFlags);
    QFont bold = fList->font();
    bold.setBold(true);
    item->setFont(bold);
    item->setForeground(palette().text());
    item->setBackground(palette().alternateBase());
    fList->setItem(at, 0, item);
    for (int c = 1; c < fList->columnCount(); ++c) {
        auto *blank = new QTableWidgetItem;
        blank->setFlags(Qt::NoItemFlags);
        fList->setItem(at, c, blank);
    }
    // The heading spans the whole row, and the blank disabled cells under the span leave no
    // enabled cell in it.
    fList->setSpan(at, 0, 1, fList->columnCount());
}

void TPriceHistoryPanel::SetHistory(const QString &product, const QString &model, const QString &customer,
                                    const TPriceHistory &history)
{
    fTitle->setText(QStringLiteral("历史价格：") + product + (model.isEmpty() ? QString() : u' ' + model));
    // Rows from an earlier fill are dropped, so SetHistory can run again on the same panel.
    fList->setRowCount(0);
    // Each part is a heading, then a "no records" heading when it has no rows, then its rows; with
    // no customer only the anyone part is built.
    const auto part = [this](const QString &heading, const QVector<TPriceHistoryRow> &rows) {
        addHeading(heading);
        if (rows.isEmpty())
            addHeading(QStringLiteral("　（没有记录）"));
        AppendPriceHistoryRows(fList, kColumns, rows);
    };
    if (!customer.isEmpty())
        part(QStringLiteral("本客户（%1）最近 %2 次").arg(customer).arg(kPriceHistoryRows), history.Customer);
    part(QStringLiteral("所有客户最近 %1 次").arg(kPriceHistoryRows), history.Anyone);
    fList->resizeColumnsToContents();
    // The first price is current, so Enter at once takes the latest.
    for (int r = 0; r < fList->rowCount(); ++r)
        if (fList->item(r, 0)->flags() & Qt::ItemIsEnabled) {
            fList->setCurrentCell(r, 0);
            break;
        }
}

void TPriceHistoryPanel::place(const QRect &cell)
{
    // The screen under the cell's centre bounds the panel; when no screen is found, a rectangle
    // from (0,0), 4096 by 4096, is used.
    const QScreen *screen = QApplication::screenAt(cell.center());
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 4096, 4096);
    // The right of the cell comes first. Example: a cell from x 700 to 900, a panel 400 wide and a
    // screen right edge at 1279 give 902 + 400 past 1279, so the panel moves to 700 - 400 - 2 =
    // 298.
    QPoint at(cell.right() + 2, cell.top());
    if (at.x() + width() > room.right())
        at.setX(cell.left() - width() - 2);
    // When neither side has room, the panel's right edge is pinned to the screen's right edge; a
    // panel wider than the screen is pinned to the left edge instead.
    if (at.x() < room.left())
        at.setX(qMax(room.left(), room.right() - width()));
    // A panel that would run off the bottom is raised until its bottom meets the screen's, but
    // never above the screen's top.
    if (at.y() + height() > room.bottom())
        at.setY(qMax(room.top(), room.bottom() - height()));
    move(at);
}

void TPriceHistoryPanel::ShowBeside(const QRect &cell)
{
    // Every column whole: the columns, the list's frame and scroll bar, the margins and the frame.
    int width = 2 * frameWidth() + 2 * fList->frameWidth() + fList->verticalScrollBar()->sizeHint().width() + 8 + 6;
    for (int c = 0; c < fList->columnCount(); ++c)
        width += fList->columnWidth(c);
    // At most 14 rows are sized for; the rest scroll. The panel is never made narrower than 360.
    const int rows = qMin(fList->rowCount(), 14);
    const int height = fTitle->sizeHint().height() * 2 + fList->horizontalHeader()->sizeHint().height()
                       + rows * fList->verticalHeader()->defaultSectionSize() + 40;
    resize(qMax(width, 360), height);
    place(cell);
    show();
    // The style's frames and scroll bar may take more than reckoned: widen by what is cut off.
    layout()->activate();
    if (const int cut = fList->horizontalHeader()->length() - fList->viewport()->width(); cut > 0) {
        resize(this->width() + cut, this->height());
        place(cell);
    }
    // The popup takes the keyboard at once, and the current, newest price is scrolled into view.
    fList->setFocus();
    if (fList->currentItem())
        fList->scrollToItem(fList->currentItem());
}

void TPriceHistoryPanel::takeCurrent()
{
    // Only an enabled first cell marks a price row; a heading, or no current row, does nothing.
    const QTableWidgetItem *item = fList->item(fList->currentRow(), 0);
    if (!item || !(item->flags() & Qt::ItemIsEnabled))
        return;
    // The price is read before close(), which hands the panel over to deletion. It is emitted
    // afterwards, so the callback runs with the popup already gone.
    const QString price = item->data(Qt::UserRole).toString();
    close();
    emit PriceChosen(price);
}

bool TPriceHistoryPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Only the list's key presses are examined; every other event goes on to QFrame.
    if (watched == fList && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            takeCurrent();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

bool OpenPriceHistoryPanel(QWidget *owner, const QString &product, const QString &model, const QString &customer,
                           const QRect &cell, const std::function<void(const QString &price)> &take)
{
    TPriceHistory history;
    // After a failed read no panel is made, and false goes back to the caller.
    if (!ReadPriceHistory(*Dm1, product, model, customer, history))
        return false;
    auto *panel = new TPriceHistoryPanel(owner);
    panel->SetHistory(product, model, customer, history);
    // The callback runs in owner's context, so it is dropped if owner is destroyed first.
    QObject::connect(panel, &TPriceHistoryPanel::PriceChosen, owner, take);
    // Closed without a choice: the keyboard goes back where it was.
    const QPointer<QWidget> back = QApplication::focusWidget();
    // This runs when the panel is deleted. If a taken price has already moved the focus inside
    // owner, the focus stays there; a previous widget that has since been deleted is skipped
    // through the QPointer.
    QObject::connect(panel, &QObject::destroyed, owner, [owner, back] {
        const QWidget *now = QApplication::focusWidget();
        if (back && (!now || !owner->isAncestorOf(now)))
            back->setFocus();
    });
    panel->ShowBeside(cell);
    return true;
}
