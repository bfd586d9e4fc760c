/*
 * Tests the price history popup of the note editor and the history tab of the product and partner
 * windows. The fixture's SetUp seeds four notes before each test. Each test then drives the
 * widgets with keys, actions or the mouse and compares what they show as plain strings. The
 * helpers focusAt, openPanel and rows turn widget state into those strings. The editor tests share
 * one order of steps: put the cursor on the price cell, open the popup and wait for it, read its
 * rows, choose or cancel, then check the cell and where the focus went.
 */
#include "NotesUiFixture.h"

#include "documents/ui/PriceHistoryPanel.h"
#include "masterdata/ui/ZiLiaoXinXi.h"
#include "platform/MyStringGrid.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QTabWidget>
#include <QScrollBar>
#include <QTest>

namespace {

using PriceHistoryUi = NotesUi;

// Reports the focus as "grid row,column" when it is on the grid or inside it, such as in a cell
// editor; otherwise it gives the focused widget's objectName, or "nothing". The row comes first
// here, while Cells takes the column first, so "grid 0,4" is the cell read as Cells(4, 0).
QString focusAt(TMyStringGrid *g)
{
    QWidget *f = QApplication::focusWidget();
    if (f && (f == g || g->isAncestorOf(f)))
        return QStringLiteral("grid %1,%2").arg(g->currentRow()).arg(g->currentColumn());
    return f ? f->objectName() : QStringLiteral("nothing");
}

// Polls for up to 2000 ms until the active popup is a TPriceHistoryPanel. On timeout the EXPECT
// records a failure and null is returned, which callers stop on with ASSERT_TRUE.
TPriceHistoryPanel *openPanel()
{
    TPriceHistoryPanel *panel = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&panel] {
        panel = qobject_cast<TPriceHistoryPanel *>(QApplication::activePopupWidget());
        return panel != nullptr;
    }, 2000));
    return panel;
}

// The rows of a history table, each as its cells joined by "|" (a heading is its one text).
QStringList rows(const QTableWidget *t)
{
    // A row whose column 0 spans more than one column is read as that one cell, so a heading gives
    // no trailing "|" separators. A missing item gives an empty field, as in the partner case's
    // "垫片||…".
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < (t->columnSpan(r, 0) > 1 ? 1 : t->columnCount()); ++c)
            cells << (t->item(r, c) ? t->item(r, c)->text() : QString());
        out << cells.join(u'|');
    }
    return out;
}

class PriceHistoryNotes : public NotesUi
{
protected:
    void SetUp() override
    {
        NotesUi::SetUp();
        // Seeding is skipped when the base setup already failed fatally.
        if (HasFatalFailure())
            return;
        // As the expected rows below show, P1 and P4 come out audited, P2 unaudited and P3 void.
        putNote(QStringLiteral("P1"), QStringLiteral("甲公司"), QStringLiteral("2011-3-1"), {QStringLiteral("垫片:0.3:4")}, 1,
                QStringLiteral("张三"));
        putNote(QStringLiteral("P2"), QStringLiteral("甲公司"), QStringLiteral("2011-3-5"), {QStringLiteral("垫片:0.35:2")});
        putNote(QStringLiteral("P3"), QStringLiteral("甲公司"), QStringLiteral("2011-3-6"), {QStringLiteral("垫片:0.9:1")}, 0);
        putNote(QStringLiteral("P4"), QStringLiteral("乙公司"), QStringLiteral("2011-3-8"), {QStringLiteral("垫片:0.4:1")}, 1,
                QStringLiteral("张三"));
    }
};

TEST_F(PriceHistoryNotes, F6OpensTheHistoryAndTheArrowsAndEnterTakeAPrice)
{
    TFrmSonHuoDanXinXi *e = openEditor(openList(), "btn5");
    ASSERT_TRUE(e);
    TMyStringGrid *g = grid(e);
    // Customer and product from the keyboard, as a note is typed.
    pickNext(QStringLiteral("DWMC"), QStringLiteral("甲公司"));
    // The two Returns move the focus from the customer field into the grid; the ASSERT below
    // checks it lands on row 0, column 1.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(focusAt(g), "grid 0,1");
    pickNext(QStringLiteral("SPMC"), QStringLiteral("垫片"));
    key(g, Qt::Key_Return);
    ASSERT_EQ(focusAt(g), "grid 0,4");
    // The preset price, before any history is used.
    EXPECT_EQ(g->Cells(4, 0), "0.25");

    key(g, Qt::Key_F6);
    TPriceHistoryPanel *panel = openPanel();
    ASSERT_TRUE(panel);
    QTableWidget *list = panel->List();
    // The void P3 is left out; the unaudited P2 is marked.
    EXPECT_EQ(rows(list), QStringList({"本客户（甲公司）最近 20 次", "2011-03-05|P2|甲公司|0.35|2.00|未审核",
                                       "2011-03-01|P1|甲公司|0.30|4.00|已审核", "所有客户最近 20 次",
                                       "2011-03-08|P4|乙公司|0.40|1.00|已审核", "2011-03-05|P2|甲公司|0.35|2.00|未审核",
                                       "2011-03-01|P1|甲公司|0.30|4.00|已审核"}));
    // Rows run newest first within each section. Row 1, the first price under the customer
    // heading, is the current row.
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_TRUE(list->hasFocus());
    // Every column whole: nothing to scroll sideways.
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);

    // Down to the second price, Enter: it is in the cell and the focus is on the quantity.
    QTest::keyClick(list, Qt::Key_Down);
    // One Down from row 1 reaches P1's 0.30.
    EXPECT_EQ(list->currentRow(), 2);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 2000));
    EXPECT_EQ(g->Cells(4, 0), "0.30");
    EXPECT_EQ(focusAt(g), "grid 0,5");
    typeCell(g, QStringLiteral("10"));
    // Column 6 is quantity times price: 10 × 0.30 = 3.00.
    EXPECT_EQ(g->Cells(6, 0), "3.00");

    // Down past the heading reaches anyone's prices; Esc closes and takes nothing.
    g->setCurrentCell(0, 4);
    key(g, Qt::Key_F6);
    panel = openPanel();
    ASSERT_TRUE(panel);
    // From row 1 the first Down reaches row 2, and the second skips the heading in row 3 to land
    // on row 4, P4's price.
    for (int i = 0; i < 2; ++i)
        QTest::keyClick(panel->List(), Qt::Key_Down);
    EXPECT_EQ(panel->List()->currentRow(), 4);
    QTest::keyClick(panel->List(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 2000));
    // The price is still the one taken before, since Esc takes nothing.
    EXPECT_EQ(g->Cells(4, 0), "0.30");
    EXPECT_TRUE(focusAt(g).startsWith(QLatin1String("grid 0,")));

    // A line without a product has no history to show.
    g->setCurrentCell(1, 4);
    key(g, Qt::Key_F6);
    // Nothing will appear, so a short fixed wait replaces polling before the absence is checked.
    QTest::qWait(50);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(PriceHistoryNotes, TheMenuTheCellButtonAndTheTooltipOfferIt)
{
    TFrmSonHuoDanXinXi *e = openEditor(openList(), "btn5");
    ASSERT_TRUE(e);
    TMyStringGrid *g = grid(e);
    auto *action = e->findChild<QAction *>(QStringLiteral("actPriceHistory"));
    ASSERT_TRUE(action);
    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::Key_F6));
    EXPECT_TRUE(ctl<QMenu>(e, "pm1")->actions().contains(action));
    ASSERT_TRUE(g->OnGetCellHint);
    // The hint is given only for the price column.
    EXPECT_EQ(g->OnGetCellHint(4, 0), "历史价格（F6）");
    EXPECT_EQ(g->OnGetCellHint(1, 0), "");

    // Without a customer the panel shows anyone's prices; its button is the price cell's.
    g->SetCells(1, 0, QStringLiteral("垫片"));
    // No customer is picked, so only the all-customers section is shown: a heading and three
    // prices make 4 rows.
    g->setFocus();
    g->setCurrentCell(0, 4);
    ASSERT_TRUE(g->Editor());
    auto *button = g->Editor()->findChild<QAction *>(QStringLiteral("EditButton"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->toolTip(), "历史价格（F6）");
    button->trigger();
    TPriceHistoryPanel *panel = openPanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(rows(panel->List()).value(0), "所有客户最近 20 次");
    EXPECT_EQ(panel->List()->rowCount(), 4);
    // A double click takes the row's price.
    QTableWidget *list = panel->List();
    // Row 1, column 3 is the price of the first note in the list, P4's 0.40.
    const QRect r = list->visualRect(list->model()->index(1, 3));
    // As a mouse does it: a click, then the second press that makes it double.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 2000));
    EXPECT_EQ(g->Cells(4, 0), "0.40");
}

TEST_F(PriceHistoryNotes, TheProductAndThePartnerWindowsHaveAHistoryTab)
{
    struct Case
    {
        TXinXiFrmClass make;
        const char *id;
        QStringList expected;
    };
    // The product case lists every valid note for the product; the partner case expects a single
    // row that starts with the product and has an empty second cell.
    const Case cases[] = {
        {NewSangPinZiLiaoXinXi, "p3",
         {"2011-03-08|P4|乙公司|0.40|1.00|已审核", "2011-03-05|P2|甲公司|0.35|2.00|未审核",
          "2011-03-01|P1|甲公司|0.30|4.00|已审核"}},
        {NewWangLaiDanWeiXinXi, "w1", {"垫片||2011-03-05|P2|0.35|2.00|未审核"}},
    };
    for (const Case &c : cases) {
        TFrmJiBenZiLiaoXinXiBase *w = c.make(main.get());
        // With WA_DeleteOnClose, the close at the end of each pass frees that case's window.
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->DanJuXianShiFangShi = zlmModify;
        w->IDValue = QLatin1String(c.id);
        w->ChuShiZhi();
        w->show();
        QApplication::setActiveWindow(w);
        // The window must be active so that the focus widget getting F6 below belongs to it.
        ASSERT_TRUE(QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, 2000));
        auto *tabs = ctl<QTabWidget>(w, "pgcPages");
        ASSERT_TRUE(tabs);
        ASSERT_EQ(tabs->count(), 2);
        EXPECT_EQ(tabs->tabText(1), "历史价格");
        // F6 switches to the tab and back.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
        EXPECT_EQ(tabs->currentIndex(), 1);
        auto *list = ctl<QTableWidget>(w, "PriceHistoryList");
        // The case id is streamed into the message so a failure names its case.
        EXPECT_EQ(rows(list), c.expected) << c.id;
        EXPECT_TRUE(list->hasFocus());
        QTest::keyClick(list, Qt::Key_F6);
        EXPECT_EQ(tabs->currentIndex(), 0);
        w->close();
    }
}

} // namespace
