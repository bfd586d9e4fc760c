/*
 * Exercises TMyStringGrid through a fixture grid of five columns: column 0 holds row numbers,
 * column 1 has a button and at most five characters, column 2 is a pick list, column 3 is numeric
 * and column 4 is plain. Cells takes the column first, while setCurrentCell and editorAt take the
 * row first, so the tests swap the order between the two. An editor opens on moving to a cell only
 * with the window active and the focus in the grid, which SetUp waits for. The style, pick-list
 * and button callbacks are plain function members, set before the window is shown.
 */
#include "platform/MyStringGrid.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

// A grid of four columns: row numbers, a column with a button, a pick-list column and a number
// column; the last is read-only when asked.
class EntryGrid : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(500, 300);
        grid = new TMyStringGrid(&window);
        grid->resize(480, 280);
        grid->setColumnCount(5);
        grid->SetRowCount(3);
        // The style arrives by reference and is left as passed for every column except 1 and 2.
        grid->OnGetEditStyle = [](int col, int, TEditStyle &style) {
            if (col == 1)
                style = esEllipsis;
            else if (col == 2)
                style = esPickList;
        };
        grid->OnGetPickListitems = [](int, int row, QStringList &items) {
            // The second item carries the row number, so row 2 offers 箱2, the item the pick-list
            // test chooses.
            items << QStringLiteral("个") << QStringLiteral("箱%1").arg(row);
        };
        // Each button press, F4 or Alt+Down look-up appends (col, row), and the tests compare the
        // whole list in order.
        grid->OnEditButtonClick = [this](TMyStringGrid *, int col, int row) { pressed << QPoint(col, row); };
        grid->SetColumnNumeric(3, true);
        grid->SetColumnMaxLength(1, 5);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        grid->setFocus();
        QApplication::processEvents();
    }
    // The cell's editor, opened by moving there with the focus in the grid.
    QWidget *editorAt(int row, int col)
    {
        grid->setCurrentCell(row, col);
        QApplication::processEvents();
        return grid->Editor();
    }
    QWidget window;
    TMyStringGrid *grid = nullptr;
    QVector<QPoint> pressed;
};

TEST_F(EntryGrid, RowsAreNumberedAndTheNumbersCannotBeEdited)
{
    // Column 0 holds 1-based numbers that follow inserts and removals. After inserting a fourth
    // row and removing the first, the three rows still read 1 to 3.
    EXPECT_EQ(grid->Cells(0, 0), "1");
    EXPECT_EQ(grid->Cells(0, 2), "3");
    grid->insertRow(3);
    EXPECT_EQ(grid->Cells(0, 3), "4");
    grid->removeRow(0);
    EXPECT_EQ(grid->Cells(0, 0), "1");
    EXPECT_EQ(grid->Cells(0, 2), "3");
    EXPECT_FALSE(grid->CellEditable(0, 0));
    EXPECT_EQ(editorAt(0, 0), nullptr);
}

TEST_F(EntryGrid, EnterTakesTheTextInAndIsReported)
{
    // Return writes the typed text into column 4 of row 1, emits EnterPressed once and ends
    // editing.
    QSignalSpy enter(grid, &TMyStringGrid::EnterPressed);
    auto *line = qobject_cast<QLineEdit *>(editorAt(1, 4));
    ASSERT_TRUE(line);
    QTest::keyClicks(line, QStringLiteral("abc"));
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(grid->Cells(4, 1), "abc");
    EXPECT_EQ(enter.count(), 1);
    EXPECT_FALSE(grid->IsEditing());
}

TEST_F(EntryGrid, TheButtonAndF4OpenTheLookUp)
{
    auto *line = qobject_cast<QLineEdit *>(editorAt(2, 1));
    ASSERT_TRUE(line);
    // insert skips key handling but still meets the editor's five-character maximum. By the time
    // F4 has reported (1, 2), the cell holds only the first five characters.
    line->insert(QStringLiteral("螺丝钉子很长的名字")); // five characters at most
    QTest::keyClick(line, Qt::Key_F4);
    EXPECT_EQ(pressed, QVector<QPoint>({{1, 2}}));
    EXPECT_EQ(grid->Cells(1, 2), "螺丝钉子很");

    line = qobject_cast<QLineEdit *>(editorAt(0, 1));
    ASSERT_TRUE(line);
    // Alt+Down also opens the look-up and adds (1, 0). The editor's EditButton action then adds
    // (1, 1).
    QTest::keyClick(line, Qt::Key_Down, Qt::AltModifier);
    auto *button = qobject_cast<QLineEdit *>(editorAt(1, 1))->findChild<QAction *>(QStringLiteral("EditButton"));
    ASSERT_TRUE(button);
    button->trigger();
    QApplication::processEvents();
    EXPECT_EQ(pressed, QVector<QPoint>({{1, 2}, {1, 0}, {1, 1}}));
    // A plain cell has no look-up.
    grid->setCurrentCell(0, 4);
    // Column 4 has no ellipsis style, so OpenLookup leaves pressed unchanged.
    grid->OpenLookup();
    EXPECT_EQ(pressed.size(), 3);
}

TEST_F(EntryGrid, PickListCellsOfferTheirItems)
{
    // DropDownRows is set before the editor opens and shows up as the combo's maxVisibleItems.
    grid->DropDownRows = 5;
    auto *combo = qobject_cast<QComboBox *>(editorAt(2, 2));
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(1), "箱2");
    EXPECT_EQ(combo->maxVisibleItems(), 5);
    combo->setCurrentIndex(1);
    // CommitEditor stores the combo's current text as the cell value.
    grid->CommitEditor();
    EXPECT_EQ(grid->Cells(2, 2), "箱2");
}

TEST_F(EntryGrid, NumberCellsRefuseWhatIsNoNumber)
{
    auto *line = qobject_cast<QLineEdit *>(editorAt(0, 3));
    ASSERT_TRUE(line);
    // Letters and a second point are refused and the fraction stops at four digits. Traced:
    // "-1a2.3.45678" keeps "-12.345678", which is cut to "-12.3456".
    QTest::keyClicks(line, QStringLiteral("-1a2.3.45678"));
    grid->CommitEditor();
    EXPECT_EQ(grid->Cells(3, 0), "-12.3456");
}

TEST_F(EntryGrid, ReadOnlyCellsAreSkipped)
{
    // With column 3 read-only, moving on from (0, 2) lands on column 4. The next move wraps to row
    // 1, column 1, passing over the row-number column. At the last cell, MoveToNextCell returns
    // false.
    grid->SetColumnReadOnly(3, true);
    grid->setCurrentCell(0, 2);
    ASSERT_TRUE(grid->MoveToNextCell());
    EXPECT_EQ(grid->currentColumn(), 4);
    ASSERT_TRUE(grid->MoveToNextCell());
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), 1);
    EXPECT_EQ(editorAt(1, 3), nullptr);
    grid->setCurrentCell(2, 4);
    EXPECT_FALSE(grid->MoveToNextCell());

    // Viewing: no cell is edited, no button pressed.
    grid->SetEditable(false);
    EXPECT_EQ(editorAt(0, 1), nullptr);
    grid->OpenLookup();
    EXPECT_TRUE(pressed.isEmpty());
}

TEST_F(EntryGrid, AClickEditsTheCellUnderThePointerWhereverTheFocusWas)
{
    // A long note scrolled by the wheel while another field had the focus: the click must not
    // land on the cell that was current before (its editor would pull the grid back).
    auto *other = new QLineEdit(&window);
    other->move(0, 0);
    other->show();
    grid->move(0, 30);
    grid->resize(480, 250);
    grid->SetRowCount(39);
    grid->SetColumnReadOnly(3, true);
    grid->setCurrentCell(10, 3); // a cell that takes no typing, as the amount
    QApplication::processEvents();
    other->setFocus();
    QApplication::processEvents();
    ASSERT_FALSE(grid->IsEditing());
    // Scrolling to the bottom while another widget has the focus leaves row 10 current with no
    // editor open. The click must then make row 35, column 4 current without the view jumping
    // back.
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    QApplication::processEvents();
    const int scrolled = grid->verticalScrollBar()->value();
    const QRect cell = grid->visualRect(grid->model()->index(35, 4));
    ASSERT_TRUE(grid->viewport()->rect().contains(cell.center()));

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QApplication::processEvents();
    EXPECT_EQ(grid->currentRow(), 35);
    EXPECT_EQ(grid->currentColumn(), 4);
    EXPECT_EQ(grid->verticalScrollBar()->value(), scrolled);
    auto *line = qobject_cast<QLineEdit *>(grid->Editor());
    ASSERT_TRUE(line);
    QTest::keyClicks(line, QStringLiteral("x"));
    grid->CommitEditor();
    EXPECT_EQ(grid->Cells(4, 35), "x");
    // Row 10 stays empty, which shows that the typed text went to the clicked cell.
    EXPECT_EQ(grid->Cells(4, 10), "");
}

} // namespace
