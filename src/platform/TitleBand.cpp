/*
 * Places a large bold title label by hand inside a band whose layout holds the left widget, a
 * stretch and the optional right widget. Place centres the label on the band or, after CentreOver,
 * on the anchor's centre mapped into the band, clamped between the neighbours with 8-pixel gaps.
 * Band resizes and anchor resize, move, show or hide events run it again.
 */
#include "platform/TitleBand.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

TTitleBand::TTitleBand(QWidget *left, QWidget *right, QWidget *parent) : QWidget(parent), fLeft(left), fRight(right)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 4, 0);
    layout->addWidget(left);
    layout->addStretch(1);
    if (right)
        layout->addWidget(right);
    fTitle = new QLabel(this);
    QFont f = fTitle->font();
    f.setPointSizeF(f.pointSizeF() * 1.6);
    f.setBold(true);
    fTitle->setFont(f);
    fTitle->setAlignment(Qt::AlignCenter);
    setMinimumHeight(std::max(left->sizeHint().height(), fTitle->sizeHint().height()) + 6);
}

void TTitleBand::SetTitle(const QString &text)
{
    fTitle->setText(text);
    Place();
}

void TTitleBand::CentreOver(QWidget *anchor)
{
    // Only one anchor is watched at a time, so the previous one stops sending events here.
    if (fAnchor)
        fAnchor->removeEventFilter(this);
    fAnchor = anchor;
    anchor->installEventFilter(this);
    Place();
}

void TTitleBand::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Place();
}

bool TTitleBand::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == fAnchor && (event->type() == QEvent::Resize || event->type() == QEvent::Move ||
                               event->type() == QEvent::Show || event->type() == QEvent::Hide))
        Place();
    return QWidget::eventFilter(watched, event);
}

void TTitleBand::Place()
{
    const int w = fTitle->sizeHint().width();
    const int lo = fLeft->geometry().right() + 8;
    const int hi = (fRight ? fRight->geometry().left() : width()) - 8 - w;
    int centre = width() / 2;
    if (fAnchor && fAnchor->isVisible()) {
        const QPoint at = fAnchor->mapTo(window(), QPoint(fAnchor->width() / 2, 0));
        centre = mapFrom(window(), at).x();
    }
    // When the room is narrower than the title, it starts just right of the left widget. Example
    // with no right widget: width 400, w 100, left edge ending at 100 gives lo 108 and hi 292;
    // centre 200 gives x 150.
    const int x = hi < lo ? lo : std::clamp(centre - w / 2, lo, hi);
    fTitle->setGeometry(x, 0, w, height());
}
