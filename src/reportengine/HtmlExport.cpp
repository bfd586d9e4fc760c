/*
 * Writes a filled document as a single HTML file in which each page is a fixed-size block measured
 * in millimetres. Each page holds one SVG layer for fills, frames, lines and bar code bars,
 * followed by absolutely placed divs for text and img tags for pictures. Items are walked once per
 * page into two strings, so every shape sits behind every text and picture on that page. Pictures
 * are embedded as PNG data, so they need no separate files. The progress call-back runs after each
 * page and can cancel, and the file is written only once, at the end.
 */
#include "reportengine/Export.h"
#include "reportengine/ExportFiles.h"
#include "reportengine/Painter.h"
#include "reportengine/TextLayout.h"

#include <QBuffer>
#include <QFontMetricsF>

namespace rpt {

namespace {

// Gives a CSS length in millimetres with two decimals; for example, 10.5 becomes "10.50mm".
QString mm(double v)
{
    return QString::number(v, 'f', 2) + QStringLiteral("mm");
}

// A bare number for SVG attributes. The SVG viewBox is set up in millimetres, so no unit is
// needed.
QString n2(double v)
{
    return QString::number(v, 'f', 2);
}

QString colorCss(const QColor &c)
{
    // QColor::name() drops alpha, so colours that are not fully opaque use rgba() with alpha as a
    // fraction from 0 to 1.
    return c.alpha() == 255 ? c.name() : QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

QString dashAttr(const Frame &f)
{
    // Dashes scale with the stroke width: a 0.5 mm dashed frame gets "2.00 1.00" and a dotted one
    // gets "0.50 1.00". Any other style gets no attribute and draws solid.
    if (f.style == Qt::DashLine)
        return QStringLiteral(" stroke-dasharray=\"%1 %2\"").arg(n2(f.width * 4), n2(f.width * 2));
    if (f.style == Qt::DotLine)
        return QStringLiteral(" stroke-dasharray=\"%1 %2\"").arg(n2(f.width), n2(f.width * 2));
    return {};
}

void svgLine(QString &out, const QPointF &a, const QPointF &b, const Frame &f)
{
    // Square caps extend each end by half the stroke, so adjoining frame sides close their
    // corners.
    out += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" stroke-width=\"%6\" stroke-linecap=\"square\"%7/>\n")
               .arg(n2(a.x()), n2(a.y()), n2(b.x()), n2(b.y()), colorCss(f.color), n2(f.width), dashAttr(f));
}

void svgFrame(QString &out, const QRectF &r, const Frame &f)
{
    // Nothing is drawn when no side is enabled or when the width is zero or negative.
    if (!f.any() || f.width <= 0)
        return;
    if (f.top) svgLine(out, r.topLeft(), r.topRight(), f);
    if (f.bottom) svgLine(out, r.bottomLeft(), r.bottomRight(), f);
    if (f.left) svgLine(out, r.topLeft(), r.bottomLeft(), f);
    if (f.right) svgLine(out, r.topRight(), r.bottomRight(), f);
}

QString fontCss(const Font &f)
{
    QString s = QStringLiteral("font-family:'%1',sans-serif;font-size:%2pt;").arg(f.family.toHtmlEscaped(), QString::number(f.size));
    if (f.bold) s += QStringLiteral("font-weight:bold;");
    if (f.italic) s += QStringLiteral("font-style:italic;");
    if (f.underline) s += QStringLiteral("text-decoration:underline;");
    return s;
}

// Each laid-out line is placed at its own position, so the browser never rewraps the text.
void textBlock(QString &out, const PageItem &item)
{
    if (item.lines.isEmpty())
        return;
    // Metrics come from the same font the layout used and are divided by UnitsPerMm, so the CSS
    // positions match the computed baselines.
    const QFontMetricsF fm(layoutFont(item.font));
    const double ascent = fm.ascent() / UnitsPerMm;
    const double lineHeight = fm.lineSpacing() / UnitsPerMm;
    const bool turned = item.rotation == 90;
    // Only a rotation of exactly 90 counts as turned. The box then swaps width and height, so the
    // text is set in an upright box and rotated afterwards.
    const QSizeF box = turned ? QSizeF(item.rect.height(), item.rect.width()) : item.rect.size();
    QString style = QStringLiteral("left:%1;top:%2;width:%3;height:%4;").arg(mm(item.rect.left()), mm(item.rect.top()),
                                                                           mm(box.width()), mm(box.height()));
    // Rotating by -90deg about the top-left corner would lift the box above its rectangle.
    // Shifting it down by the rectangle's height puts it back inside the rectangle.
    if (turned)
        style += QStringLiteral("transform-origin:0 0;transform:translateY(%1) rotate(-90deg);").arg(mm(item.rect.height()));
    out += QStringLiteral("<div class=\"t\" style=\"%1%2color:%3\">").arg(style, fontCss(item.font), colorCss(item.color));
    const QString align = item.hAlign == HAlign::Right ? QStringLiteral("right")
                          : item.hAlign == HAlign::Center ? QStringLiteral("center")
                                                          : QStringLiteral("left");
    for (const TextLine &l : item.lines) {
        // A line's top is its baseline minus the font ascent. Padding applies on both sides, with
        // the width clamped at zero, and the white-space:pre rule keeps runs of spaces.
        out += QStringLiteral("<div class=\"l\" style=\"left:%1;top:%2;width:%3;line-height:%4;text-align:%5\">%6</div>")
                   .arg(mm(item.padding), mm(l.baseline - ascent), mm(std::max(0.0, box.width() - 2 * item.padding)),
                        mm(lineHeight), align, l.text.toHtmlEscaped());
    }
    out += QStringLiteral("</div>\n");
}

QString imageData(const QImage &img)
{
    // Encodes the image as PNG into memory and returns it as a base64 data URL.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

} // namespace

bool exportHtml(const Document &doc, const QString &fileName, QString *reason, const ExportProgress &progress)
{
    // Page width and height, in millimetres.
    const double w = doc.pageSize.width(), h = doc.pageSize.height();
    QString out;
    out += QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n")
               .arg(doc.title.toHtmlEscaped());
    // When printing, the gap between pages is removed and each page ends with a page break.
    out += QStringLiteral(
        "<style>\n"
        "body{margin:0;padding:0}\n"
        ".page{position:relative;overflow:hidden;background:#fff;margin:0 0 4mm 0}\n"
        ".page svg{position:absolute;left:0;top:0}\n"
        ".t{position:absolute;overflow:hidden}\n"
        ".t .l{position:absolute;white-space:pre}\n"
        ".i{position:absolute}\n"
        "@media print{.page{margin:0;page-break-after:always}}\n"
        "</style>\n</head>\n<body>\n");
    const int total = int(doc.pages.size());
    for (int p = 0; p < total; ++p) {
        out += QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2\">\n").arg(mm(w), mm(h));
        QString svg;
        QString texts;
        // The svg string collects shapes and the texts string collects text and pictures, which
        // decides their stacking order.
        for (const PageItem &item : doc.pages[p].items) {
            switch (item.kind) {
            case PageItem::Kind::Text:
                // An invalid fill colour means the item has no background.
                if (item.fill.isValid())
                    svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"/>\n")
                               .arg(n2(item.rect.x()), n2(item.rect.y()), n2(item.rect.width()), n2(item.rect.height()),
                                    colorCss(item.fill));
                svgFrame(svg, item.rect, item.frame);
                textBlock(texts, item);
                break;
            case PageItem::Kind::Rect:
                if (item.fill.isValid())
                    svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"/>\n")
                               .arg(n2(item.rect.x()), n2(item.rect.y()), n2(item.rect.width()), n2(item.rect.height()),
                                    colorCss(item.fill));
                svgFrame(svg, item.rect, item.frame);
                break;
            case PageItem::Kind::Line:
                if (item.frame.width > 0)
                    svgLine(svg, item.line.p1(), item.line.p2(), item.frame);
                break;
            case PageItem::Kind::Image: {
                svgFrame(svg, item.rect, item.frame);
                // The frame is still drawn when the picture could not be loaded.
                if (item.image.isNull())
                    break;
                const QRectF r = imageTarget(item);
                texts += QStringLiteral("<img class=\"i\" alt=\"\" style=\"left:%1;top:%2;width:%3;height:%4\" src=\"%5\">\n")
                             .arg(mm(r.left()), mm(r.top()), mm(r.width()), mm(r.height()), imageData(item.image));
                break;
            }
            case PageItem::Kind::Bars:
                // Bars are filled with the item's text colour, and any human-readable text is laid
                // over them by textBlock.
                for (const QRectF &b : item.bars)
                    svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"/>\n")
                               .arg(n2(b.x()), n2(b.y()), n2(b.width()), n2(b.height()), colorCss(item.color));
                svgFrame(svg, item.rect, item.frame);
                textBlock(texts, item);
                break;
            }
        }
        // The SVG is sized in millimetres with a viewBox of the same numbers, so one user unit
        // equals one millimetre.
        out += QStringLiteral("<svg width=\"%1\" height=\"%2\" viewBox=\"0 0 %3 %4\" xmlns=\"http://www.w3.org/2000/svg\">\n")
                   .arg(mm(w), mm(h), n2(w), n2(h));
        out += svg;
        out += QStringLiteral("</svg>\n");
        out += texts;
        out += QStringLiteral("</div>\n");
        // Cancelling returns before anything is written and sets the reason.
        if (progress && !progress(p + 1, total)) {
            if (reason)
                *reason = QStringLiteral("已取消");
            return false;
        }
    }
    out += QStringLiteral("</body>\n</html>\n");
    // The output is encoded as UTF-8, matching the charset declared in the head.
    return writeFileSafely(fileName, out.toUtf8(), reason);
}

} // namespace rpt
