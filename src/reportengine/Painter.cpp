/*
 * Turns the page model into QPainter calls in millimetres: paintPage sets the smoothing hints and
 * hands each item to paintItem, which switches on the item kind and combines fills, laid-out text
 * lines, bar modules and frames. Text is drawn in layout units by scaling the painter by
 * 1/UnitsPerMm for the duration of the draw. A turned text is drawn in a box rotated about its
 * bottom-left corner. Painter state changed for one item is saved and restored, so it never
 * carries over to the next item.
 */
#include "reportengine/Painter.h"

#include "reportengine/TextLayout.h"

#include <QFontMetricsF>
#include <QPainter>

namespace rpt {

namespace {

QPen framePen(const Frame &f)
{
    // Square caps and mitre joins make separately drawn sides overlap fully at the corners.
    QPen pen(f.color, f.width, f.style, Qt::SquareCap, Qt::MiterJoin);
    return pen;
}

void drawFrame(QPainter &p, const QRectF &r, const Frame &f)
{
    if (!f.any() || f.width <= 0)
        return;
    p.setPen(framePen(f));
    // With all four sides on, the frame is drawn as one rectangle with no brush, so any fill
    // already painted stays visible. Otherwise each side is drawn as its own line.
    if (f.left && f.top && f.right && f.bottom) {
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        return;
    }
    if (f.top)
        p.drawLine(r.topLeft(), r.topRight());
    if (f.bottom)
        p.drawLine(r.bottomLeft(), r.bottomRight());
    if (f.left)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (f.right)
        p.drawLine(r.topRight(), r.bottomRight());
}

void drawLines(QPainter &p, const PageItem &item, const QRectF &box)
{
    if (item.lines.isEmpty())
        return;
    const QFont font = layoutFont(item.font);
    // Only a text that runs out of its box is clipped: clipping every cell bloats a PDF.
    const QFontMetricsF fm(font);
    // Lines are laid out in mm, but the font is sized in layout units, so the ascent and descent
    // are converted with UnitsPerMm. A 0.01 mm tolerance keeps rounding from counting as overflow.
    const double descent = fm.descent() / UnitsPerMm;
    bool overflows = false;
    for (const TextLine &l : item.lines)
        overflows = overflows || l.x < -0.01 || l.x + l.width > box.width() + 0.01 || l.baseline + descent > box.height() + 0.01
                    || l.baseline - fm.ascent() / UnitsPerMm < -0.01;
    p.save();
    if (overflows)
        p.setClipRect(box, Qt::IntersectClip);
    p.translate(box.topLeft());
    // After this scale, a coordinate of l.x * UnitsPerMm lands back at l.x mm inside the box.
    p.scale(1 / UnitsPerMm, 1 / UnitsPerMm);
    p.setFont(font);
    p.setPen(item.color);
    for (const TextLine &l : item.lines)
        if (!l.text.isEmpty())
            p.drawText(QPointF(l.x * UnitsPerMm, l.baseline * UnitsPerMm), l.text);
    p.restore();
}

} // namespace

QRectF imageTarget(const PageItem &item)
{
    if (!item.keepAspect || item.image.isNull() || item.image.width() <= 0 || item.image.height() <= 0)
        return item.rect;
    // Example: a 200x100 pixel image in a 50x50 mm box scales to 50x25 mm and is centred, with its
    // top 12.5 mm below the box's top.
    const QSizeF s = QSizeF(item.image.size()).scaled(item.rect.size(), Qt::KeepAspectRatio);
    return QRectF(item.rect.center() - QPointF(s.width() / 2, s.height() / 2), s);
}

void setMillimetres(QPainter &painter, double dpi)
{
    // There are 25.4 mm per inch, so at 300 dpi one millimetre is about 11.81 device units.
    painter.scale(dpi / 25.4, dpi / 25.4);
}

void paintItem(QPainter &p, const PageItem &item)
{
    switch (item.kind) {
    case PageItem::Kind::Text:
        if (item.fill.isValid())
            p.fillRect(item.rect, item.fill);
        if (item.rotation == 90) {
            p.save();
            // Rotating by -90 degrees about the box's bottom-left corner makes the text run
            // upwards. The turned box swaps width and height, which matches how its lines were
            // laid out.
            p.translate(item.rect.bottomLeft());
            p.rotate(-90);
            drawLines(p, item, QRectF(0, 0, item.rect.height(), item.rect.width()));
            p.restore();
        } else {
            drawLines(p, item, item.rect);
        }
        drawFrame(p, item.rect, item.frame);
        break;
    case PageItem::Kind::Rect:
        if (item.fill.isValid())
            p.fillRect(item.rect, item.fill);
        drawFrame(p, item.rect, item.frame);
        break;
    case PageItem::Kind::Line:
        if (item.frame.width > 0) {
            p.setPen(framePen(item.frame));
            p.drawLine(item.line);
        }
        break;
    case PageItem::Kind::Image:
        if (item.fill.isValid())
            p.fillRect(item.rect, item.fill);
        if (!item.image.isNull())
            p.drawImage(imageTarget(item), item.image);
        drawFrame(p, item.rect, item.frame);
        break;
    case PageItem::Kind::Bars: {
        if (item.fill.isValid())
            p.fillRect(item.rect, item.fill);
        // Bars edge to edge: no smoothing, or hairline gaps show between them.
        const bool smooth = p.testRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        p.setBrush(item.color);
        for (const QRectF &b : item.bars)
            p.drawRect(b);
        // Puts back the antialiasing setting saved above, so the text and frame are drawn with the
        // caller's setting.
        p.setRenderHint(QPainter::Antialiasing, smooth);
        drawLines(p, item, item.rect);
        drawFrame(p, item.rect, item.frame);
        break;
    }
    }
}

void paintBackground(QPainter &p, const Document &doc)
{
    if (doc.background.isNull())
        return;
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(doc.backgroundRect, doc.background);
    p.restore();
}

void paintPage(QPainter &p, const Page &page)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const PageItem &item : page.items)
        paintItem(p, item);
    p.restore();
}

} // namespace rpt
