/*
 * Lets a date field take a whole date typed from its start instead of being edited one section at
 * a time. keyPressEvent starts typing on a digit when typingFromStart holds, then collects digits
 * and separators in fTyped and shows them with signals blocked. finishTyping runs once the text is
 * complete, or when another key or the loss of focus ends the typing. It parses the text with
 * ReadTyped, checks it against the field's range, and writes back either the new date or the old
 * one.
 */
#include "platform/DateEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>

TDateEdit::TDateEdit(QWidget *parent) : QDateEdit(parent) {}

QDate TDateEdit::ReadTyped(const QString &typed)
{
    static const QRegularExpression digits(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    static const QRegularExpression parts(QStringLiteral("^(\\d{2}|\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})$"));
    QRegularExpressionMatch m = digits.match(typed);
    if (!m.hasMatch())
        m = parts.match(typed);
    if (!m.hasMatch())
        return {};
    int year = m.captured(1).toInt();
    // A two-digit year has 2000 added, so "25-3-1" reads as 2025-03-01.
    if (m.captured(1).size() == 2)
        year += 2000;
    // An impossible date, such as month 13 or 2025-02-30, gives an invalid QDate, which
    // finishTyping refuses.
    return QDate(year, m.captured(2).toInt(), m.captured(3).toInt());
}

bool TDateEdit::typingFromStart() const
{
    const QLineEdit *line = lineEdit();
    // With a selection, typing starts only when the selection begins at 0 and covers the whole
    // text or the year section.
    if (line->hasSelectedText())
        return line->selectionStart() == 0
               && (line->selectedText() == line->text() || currentSection() == QDateTimeEdit::YearSection);
    return line->cursorPosition() == 0;
}

void TDateEdit::showTyped()
{
    // Shown as typed; the field's own reading of the text waits for the whole date.
    const QSignalBlocker quiet(lineEdit());
    lineEdit()->setText(fTyped);
    lineEdit()->setCursorPosition(int(fTyped.size()));
}

bool TDateEdit::finishTyping(bool take)
{
    if (!fTyping)
        return false;
    fTyping = false;
    const QDate typed = take ? ReadTyped(fTyped) : QDate();
    fTyped.clear();
    const bool ok = typed.isValid() && typed >= minimumDate() && typed <= maximumDate();
    if (take && !ok)
        QApplication::beep();
    const QDate value = ok ? typed : date();
    {
        const QSignalBlocker quiet(lineEdit());
        // The line edit still shows the typed text, so it is first rewritten, quietly, with the
        // chosen date's formatted text before setDate.
        lineEdit()->setText(textFromDateTime(QDateTime(value, QTime())));
    }
    setDate(value);
    return ok;
}

void TDateEdit::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    const bool digit = plain && text.size() == 1 && text[0].isDigit() && text[0].unicode() < 128;
    const bool separator = plain && text.size() == 1 && QStringLiteral("-/.").contains(text[0]);
    if (digit && !fTyping && typingFromStart()) {
        fTyping = true;
        fTyped.clear();
    }
    if (fTyping && (digit || separator)) {
        const QString next = fTyped + text;
        // Nothing beyond a whole date is taken: a yyyymmdd date, or y-m-d with a two-digit day.
        static const QRegularExpression partial(
            QStringLiteral("^(\\d{0,8}|\\d{2,4}[-/.](\\d{0,2}|\\d{1,2}[-/.]\\d{0,2}))$"));
        // A key that goes past the shape of a whole date is refused with a beep; after "12345" a
        // separator is refused, because a separated year has at most four digits.
        if (!partial.match(next).hasMatch()) {
            QApplication::beep();
            event->accept();
            return;
        }
        fTyped = next;
        showTyped();
        static const QRegularExpression complete(QStringLiteral("^(\\d{8}|\\d{2,4}[-/.]\\d{1,2}[-/.]\\d{2})$"));
        // The separated form is complete only with a two-digit day, so "2025-3-1" waits for more
        // and is taken on Enter, Tab or loss of focus.
        if (complete.match(fTyped).hasMatch())
            finishTyping();
        event->accept();
        return;
    }
    if (fTyping) {
        if (event->key() == Qt::Key_Backspace) {
            fTyped.chop(1);
            if (fTyped.isEmpty())
                finishTyping(false);
            else
                showTyped();
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Escape) {
            finishTyping(false); // the old date again
            event->accept();
            return;
        }
        // Any other key (Enter, Tab, an arrow) first takes what was typed.
        finishTyping();
    }
    QDateEdit::keyPressEvent(event);
}

void TDateEdit::focusOutEvent(QFocusEvent *event)
{
    finishTyping();
    QDateEdit::focusOutEvent(event);
}
