#pragma once
#include "platform/PlatformLayer.h"

#include <QDateEdit>

// A date field that takes a whole date typed from its start: "2025-03-01", "2025/3/1" or
// "20250301" over whatever date it held, once the whole field or its year is selected or the
// cursor stands at its start (as it does when the field is entered). The date is taken as soon as
// it is complete, or with Enter, Tab or leaving the field; a date that does not exist is refused
// with a beep and the old one stays. Typing elsewhere in the field and the arrow keys work as in
// any date field.
class TDateEdit : public QDateEdit
{
    Q_OBJECT
public:
    explicit TDateEdit(QWidget *parent = nullptr);

    // What a typed text reads as: a valid date, or none while it is not a whole date yet.
    static QDate ReadTyped(const QString &typed);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool typingFromStart() const;
    void showTyped();
    // Ends the typing: takes the date typed when there is one (true), else shows the old date
    // (with a beep when a date was to be taken).
    bool finishTyping(bool take = true);

    QString fTyped;
    bool fTyping = false;
};
