#pragma once
#include "platform/UiLayer.h"

#include "documents/PriceHistory.h"

#include <QFrame>

#include <functional>

class QLabel;
class QTableWidget;

// The note editor's price-history panel: a popup beside the price cell listing this customer's
// last prices of the line's product, then anyone's. The arrow keys walk the prices (the headings
// are skipped), Enter or a double click takes the chosen one, Esc closes without taking.
class TPriceHistoryPanel : public QFrame
{
    Q_OBJECT
public:
    explicit TPriceHistoryPanel(QWidget *parent);

    // Fills the list. An empty customer shows anyone's prices alone.
    void SetHistory(const QString &product, const QString &model, const QString &customer,
                    const TPriceHistory &history);
    // Shows the panel at the right of `cell` (global coordinates), or at its left, below or above
    // where the screen has no room, and gives it the keyboard.
    void ShowBeside(const QRect &cell);
    QTableWidget *List() const { return fList; }

signals:
    // The chosen price, in the settings' price places. The panel closes afterwards.
    void PriceChosen(const QString &price);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addHeading(const QString &text);
    void takeCurrent();
    // Moves the panel beside `cell` where the screen has room.
    void place(const QRect &cell);

    QLabel *fTitle;
    QTableWidget *fList;
};

// Reads the history of a product (for `customer`, and anyone's) and shows the panel beside `cell`
// (global coordinates); `take` gets the price chosen. False when the read failed (the data module
// has said why).
bool OpenPriceHistoryPanel(QWidget *owner, const QString &product, const QString &model, const QString &customer,
                           const QRect &cell, const std::function<void(const QString &price)> &take);
