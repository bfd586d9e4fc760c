#include "platform/FormParts.h"

#include <QToolBar>
#include <QToolButton>

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

void CenterOnScreen(QWidget *window)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

void CenterOver(QWidget *window, const QWidget *over)
{
    if (over && over->isVisible())
        window->move(over->frameGeometry().center() - window->rect().center());
    else
        CenterOnScreen(window);
}

QLabel *MakeTitlePanel(QWidget *parent, const QString &text)
{
    auto *title = new QLabel(text, parent);
    title->setObjectName(QStringLiteral("pnlTitle"));
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    title->setFixedHeight(44);
    title->setStyleSheet(QStringLiteral("QLabel { background: #2f5f8f; color: white; font-size: 18px;"
                                        " font-weight: bold; padding-left: 16px; }"));
    return title;
}

TNoticePanel::TNoticePanel(QWidget *parent, QWidget *cover) : QLabel(parent), fCover(cover ? cover : parent)
{
    setObjectName(QStringLiteral("Panel1"));
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setStyleSheet(QStringLiteral("QLabel { color: red; font-size: 20px; font-weight: bold;"
                                 " background: palette(window); }"));
    hide();
    fCover->installEventFilter(this);
}

void TNoticePanel::place()
{
    const QRect r = fCover->rect();
    setGeometry(QRect(fCover->mapTo(parentWidget(), r.topLeft()), r.size()));
}

void TNoticePanel::ShowText(const QString &text)
{
    setText(text);
    place();
    raise();
    show();
    repaint();
}

bool TNoticePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == fCover && event->type() == QEvent::Resize && isVisible())
        place();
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
