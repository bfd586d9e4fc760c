#pragma once
#include "platform/PlatformLayer.h"

#include <QColor>
#include <QLabel>

class QToolBar;
class QToolButton;

// A flat text button added to a tool bar, named for tests and settings.
QToolButton *AddToolButton(QToolBar *bar, const char *name, const QString &text);

// Moves a window to the middle of the screen.
void CenterOnScreen(QWidget *window);
// Moves a window to the middle of `over` while that is visible, else of the screen.
void CenterOver(QWidget *window, const QWidget *over);

// A label's text colour, and optionally a bold font of the given pixel size and a background,
// without a style sheet: the first style sheet loads Qt's style sheet machinery (0.7 MiB).
void SetLabelLook(QLabel *label, const QColor &text, int boldPixelSize = 0, const QColor &background = QColor());

// The coloured band with the window's title at the top of a dialog ("pnlTitle").
QLabel *MakeTitlePanel(QWidget *parent, const QString &text);

// The red notice ("Panel1") a window shows over itself while it waits for the database.
class TNoticePanel : public QLabel
{
    Q_OBJECT
public:
    // Covers `cover` (the parent when null) while shown.
    explicit TNoticePanel(QWidget *parent, QWidget *cover = nullptr);

    // Shows the text at once, painted before the caller goes on to block.
    void ShowText(const QString &text);
    void HideText() { hide(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    QWidget *fCover;
};
