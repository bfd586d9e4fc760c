/*
 * Checks that TDateEdit takes a whole date typed over its contents, with several separators and a
 * two-digit year, while an impossible day or an unfinished entry cancelled with Escape leaves the
 * old date. Each case resets the date to 2024-01-01, sets where typing starts, types the text, may
 * press one more key, and then compares both the date and the shown text.
 */
#include "platform/DateEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

// Dates typed whole over 2024-01-01, from where the user may start.
TEST(DateEdit, AWholeDateTypedFromItsStartIsTaken)
{
    enum Start { YearSelected, AllSelected, CursorAtStart, MonthSelected };
    const struct
    {
        Start start;
        const char *typed;
        Qt::Key then; // Qt::Key_unknown: nothing more
        QDate expected;
    } cases[] = {
        {YearSelected, "2025-03-01", Qt::Key_unknown, {2025, 3, 1}},
        {YearSelected, "20250301", Qt::Key_unknown, {2025, 3, 1}},
        {AllSelected, "2025/3/15", Qt::Key_unknown, {2025, 3, 15}},
        {CursorAtStart, "2025.3.1", Qt::Key_Return, {2025, 3, 1}},
        {CursorAtStart, "25-12-31", Qt::Key_unknown, {2025, 12, 31}},
        {YearSelected, "2025-02-30", Qt::Key_unknown, {2024, 1, 1}}, // no such day: the old date stays
        {YearSelected, "202503", Qt::Key_Escape, {2024, 1, 1}},
        {YearSelected, "2025-3-1", Qt::Key_Tab, {2025, 3, 1}},
        {MonthSelected, "", Qt::Key_Up, {2024, 2, 1}}, // the arrows as before
    };
    QWidget window;
    auto *d = new TDateEdit(&window);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    window.show();
    window.activateWindow();
    // The key clicks below go to the focused widget, so the window must be active before any case
    // runs.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (const auto &c : cases) {
        d->setDate(QDate(2024, 1, 1));
        d->setFocus();
        // Lets the focus change take effect before the selection is set on the inner line edit.
        QApplication::processEvents();
        auto *line = d->findChild<QLineEdit *>();
        switch (c.start) {
        case YearSelected:
            d->setSelectedSection(QDateTimeEdit::YearSection);
            break;
        case AllSelected:
            line->selectAll();
            break;
        case CursorAtStart:
            line->deselect();
            line->setCursorPosition(0);
            break;
        case MonthSelected:
            d->setSelectedSection(QDateTimeEdit::MonthSection);
            break;
        }
        QTest::keyClicks(d, QString::fromLatin1(c.typed));
        if (c.then != Qt::Key_unknown)
            QTest::keyClick(d, c.then);
        EXPECT_EQ(d->date(), c.expected) << c.typed;
        // The text is compared too, so the display must be rewritten in the yyyy-MM-dd format
        // rather than left as typed. For example, "2025/3/15" must read "2025-03-15".
        EXPECT_EQ(d->text(), c.expected.toString(QStringLiteral("yyyy-MM-dd"))) << c.typed;
    }
}

} // namespace
