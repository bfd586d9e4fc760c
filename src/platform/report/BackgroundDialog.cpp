/*
 * Lets the user mark two reference points on a form picture and type their positions on the paper
 * in millimetres, then passes both pairs to rpt::placeBackground. TReferencePicker draws the
 * picture scaled to fit, turns clicks into picture pixel coordinates and calls its changed
 * callback. The dialog refreshes its status label from that callback. accept closes the dialog
 * only after placement succeeds, leaving the result in fBackground.
 */
#include "platform/report/BackgroundDialog.h"

#include "common/Common.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <functional>

// The picture, fitted into the widget; a click sets the first point, the next the second, then
// the first again.
class TReferencePicker : public QWidget
{
public:
    explicit TReferencePicker(const QImage &image, QWidget *parent) : QWidget(parent), fImage(image)
    {
        setObjectName(QStringLiteral("ReferencePicker"));
        setMinimumSize(560, 340);
        setCursor(Qt::CrossCursor);
    }

    // The points are kept in picture pixels, not widget pixels, so they stay put when the dialog
    // is resized.
    QPointF a, b; // pixels of the picture
    // hasB only has meaning while hasA is true; setPoints sets both flags directly.
    bool hasA = false, hasB = false;
    // Called after every accepted click; it may be left empty.
    std::function<void()> changed;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0xa0, 0xa0, 0xa0));
        if (fImage.isNull())
            return;
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(target(), fImage);
        p.setRenderHint(QPainter::Antialiasing, true);
        // Each mark is an 18 px cross with its number just above and to the right.
        const auto mark = [&](QPointF px, const QString &label, const QColor &color) {
            const QPointF w = toWidget(px);
            p.setPen(QPen(color, 2));
            p.drawLine(w - QPointF(9, 0), w + QPointF(9, 0));
            p.drawLine(w - QPointF(0, 9), w + QPointF(0, 9));
            p.drawText(w + QPointF(6, -6), label);
        };
        if (hasA)
            mark(a, QStringLiteral("1"), QColor(0x00, 0x60, 0xd0));
        if (hasB)
            mark(b, QStringLiteral("2"), QColor(0xd0, 0x40, 0x00));
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        // Clicks on the gray margin outside the fitted picture are ignored, and so is every click
        // when the picture is null.
        if (fImage.isNull() || event->button() != Qt::LeftButton || !target().contains(event->position()))
            return;
        const QPointF px = toPixel(event->position());
        // Once both points are set, the next click starts over with a new first point and clears
        // the second.
        if (!hasA || hasB) {
            a = px;
            hasA = true;
            hasB = false;
        } else {
            b = px;
            hasB = true;
        }
        update();
        if (changed)
            changed();
    }

private:
    QRectF target() const
    {
        // Example: a 1000×500 picture in a 560×340 widget is drawn 560×280 at (0, 30). toPixel
        // then maps a click at (280, 170) to pixel (500, 250).
        const QSizeF s = QSizeF(fImage.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
        return QRectF(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), s);
    }
    QPointF toPixel(QPointF w) const
    {
        const QRectF t = target();
        return {(w.x() - t.left()) * fImage.width() / t.width(), (w.y() - t.top()) * fImage.height() / t.height()};
    }
    QPointF toWidget(QPointF px) const
    {
        const QRectF t = target();
        // The inverse of toPixel, used to place the marks over the scaled picture.
        return {t.left() + px.x() * t.width() / fImage.width(), t.top() + px.y() * t.height() / fImage.height()};
    }

    QImage fImage;
};

TBackgroundDialog::TBackgroundDialog(const QImage &image, const rpt::Background &background, QWidget *parent)
    : QDialog(parent), fImage(image), fBackground(background)
{
    setObjectName(QStringLiteral("BackgroundDialog"));
    setWindowTitle(QStringLiteral("背景图两点定位"));
    auto *layout = new QVBoxLayout(this);
    auto *help = new QLabel(QStringLiteral("在图上点出两个参考点（如表格的左上角和右下角，离得越远越准），"
                                           "再填入这两点在纸上的位置：距纸张左边和上边各多少毫米。"),
                            this);
    help->setWordWrap(true);
    layout->addWidget(help);
    fPicker = new TReferencePicker(image, this);
    layout->addWidget(fPicker, 1);
    fPixels = new QLabel(this);
    fPixels->setObjectName(QStringLiteral("lblPixels"));
    layout->addWidget(fPixels);
    auto *grid = new QGridLayout;
    // Values run from -100 to 2000 mm, so a point may lie a little outside the paper. They are
    // kept to 0.1 mm and step by 0.5.
    const auto spin = [this](const char *name) {
        auto *s = new QDoubleSpinBox(this);
        s->setObjectName(QLatin1String(name));
        s->setRange(-100, 2000);
        s->setDecimals(1);
        s->setSingleStep(0.5);
        s->setSuffix(QStringLiteral(" mm"));
        return s;
    };
    fAx = spin("edtAx");
    fAy = spin("edtAy");
    fBx = spin("edtBx");
    fBy = spin("edtBy");
    grid->addWidget(new QLabel(QStringLiteral("第1点在纸上：距左边"), this), 0, 0);
    grid->addWidget(fAx, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("距上边"), this), 0, 2);
    grid->addWidget(fAy, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("第2点在纸上：距左边"), this), 1, 0);
    grid->addWidget(fBx, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("距上边"), this), 1, 2);
    grid->addWidget(fBy, 1, 3);
    layout->addLayout(grid);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TBackgroundDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TBackgroundDialog::reject);
    // Every click on the picture refreshes the status label.
    fPicker->changed = [this] { pointsChanged(); };
    // Shows the opening prompt, or both points when setPoints already ran.
    pointsChanged();
    resize(760, 620);
}

void TBackgroundDialog::setPoints(QPointF aPixel, QPointF bPixel, QPointF aMm, QPointF bMm)
{
    fPicker->a = aPixel;
    fPicker->b = bPixel;
    // Both points become set without any click.
    fPicker->hasA = fPicker->hasB = true;
    fAx->setValue(aMm.x());
    fAy->setValue(aMm.y());
    fBx->setValue(bMm.x());
    fBy->setValue(bMm.y());
    fPicker->update();
    pointsChanged();
}

void TBackgroundDialog::pointsChanged()
{
    // Coordinates are rounded to whole pixels for display only; the stored points keep their
    // fractions.
    const auto text = [](QPointF p) { return QStringLiteral("(%1, %2)").arg(qRound(p.x())).arg(qRound(p.y())); };
    if (!fPicker->hasA)
        fPixels->setText(QStringLiteral("请在图上点第1个参考点"));
    else if (!fPicker->hasB)
        fPixels->setText(QStringLiteral("第1点：图上像素 %1；请再点第2个参考点").arg(text(fPicker->a)));
    else
        fPixels->setText(QStringLiteral("第1点：图上像素 %1    第2点：图上像素 %2（再点一下从第1点重选）")
                             .arg(text(fPicker->a), text(fPicker->b)));
}

void TBackgroundDialog::accept()
{
    if (!fPicker->hasA || !fPicker->hasB) {
        ShowTiShi(QStringLiteral("请先在图上点出两个参考点"));
        return;
    }
    // Placement is tried on a copy, so a failed attempt leaves fBackground as it was and the
    // dialog open.
    rpt::Background placed = fBackground;
    if (!rpt::placeBackground(placed, QSizeF(fImage.size()), fPicker->a, fPicker->b, {fAx->value(), fAy->value()},
                              {fBx->value(), fBy->value()})) {
        ShowTiShi(QStringLiteral("两个参考点离得太近（在图上或在纸上），定不出比例，请选离得远一些的两点"));
        return;
    }
    fBackground = placed;
    // Reached only after placement succeeded.
    QDialog::accept();
}
