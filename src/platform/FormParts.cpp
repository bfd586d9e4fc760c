/*
 * Small helpers for building windows: centring a window on the primary screen or over another
 * window, giving a label colours and a bold pixel font through its palette and font, making the
 * coloured title strip, and adding auto-raise buttons to a tool bar. TNoticePanel is a label laid
 * over a cover widget that keeps its place over it through an event filter on the cover's resizes.
 */
#include "platform/FormParts.h"

#include <QToolBar>
#include <QToolButton>

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

void CenterOnScreen(QWidget *window)
{
    // The window's own centre is moved onto the centre of the available area; without a primary
    // screen the window stays where it is.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

void CenterOver(QWidget *window, const QWidget *over)
{
    // A null or hidden window to centre over falls back to the screen.
    if (over && over->isVisible())
        window->move(over->frameGeometry().center() - window->rect().center());
    else
        CenterOnScreen(window);
}

void SetLabelLook(QLabel *label, const QColor &text, int boldPixelSize, const QColor &background)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, text);
    // An invalid background colour leaves the label's background alone.
    if (background.isValid()) {
        palette.setColor(QPalette::Window, background);
        label->setAutoFillBackground(true);
    }
    label->setPalette(palette);
    // A size of 0 or less keeps the label's font.
    if (boldPixelSize > 0) {
        QFont font = label->font();
        font.setPixelSize(boldPixelSize);
        font.setBold(true);
        label->setFont(font);
    }
}

QLabel *MakeTitlePanel(QWidget *parent, const QString &text)
{
    auto *title = new QLabel(text, parent);
    title->setObjectName(QStringLiteral("pnlTitle"));
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    title->setFixedHeight(44);
    // Colours and font set directly: a style sheet would bring Qt's style sheet machinery (0.7 MiB)
    // into the account-set window, the first one the program shows.
    SetLabelLook(title, Qt::white, 18, QColor(0x2f, 0x5f, 0x8f));
    title->setContentsMargins(20, 0, 0, 0);
    return title;
}

TNoticePanel::TNoticePanel(QWidget *parent, QWidget *cover) : QLabel(parent), fCover(cover ? cover : parent)
{
    setObjectName(QStringLiteral("Panel1"));
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    SetLabelLook(this, Qt::red, 20, palette().color(QPalette::Window));
    hide();
    fCover->installEventFilter(this);
}

void TNoticePanel::place()
{
    const QRect r = fCover->rect();
    // The cover's top-left is mapped into the parent's coordinates, so the panel lies over the
    // cover even when the cover sits deeper in the widget tree.
    setGeometry(QRect(fCover->mapTo(parentWidget(), r.topLeft()), r.size()));
}

void TNoticePanel::ShowText(const QString &text)
{
    setText(text);
    place();
    raise();
    show();
    // Painted at once, so the text shows even before control returns to the event loop.
    repaint();
}

bool TNoticePanel::eventFilter(QObject *watched, QEvent *event)
{
    // Resizes only move a panel that is shown; ShowText places it when it appears.
    if (watched == fCover && event->type() == QEvent::Resize && isVisible())
        place();
    // The event always goes on to the cover.
    return QLabel::eventFilter(watched, event);
}

QToolButton *AddToolButton(QToolBar *bar, const char *name, const QString &text)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setAutoRaise(true);
    bar->addWidget(b);
    return b;
}
