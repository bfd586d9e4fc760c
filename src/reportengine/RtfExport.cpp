/*
 * Writes a document as RTF in which each page is a section of the page's size with no margins, and
 * each item is placed absolutely on the page. Texts and images become positioned frames; fills,
 * bars and lines become page-anchored drawing objects. RtfWriter collects fonts and colours into
 * numbered tables while the body is generated, so the header holding those tables is built only
 * after the whole body and then prepended. All text passes through rtfText, which keeps the output
 * pure ASCII.
 */
#include "reportengine/Export.h"
#include "reportengine/ExportFiles.h"
#include "reportengine/Painter.h"
#include "reportengine/TextLayout.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QHash>

namespace rpt {

namespace {

int twips(double millimetres)
{
    // There are 1440 twips per inch, so 10 mm gives 566.9, rounded to 567.
    return qRound(millimetres * 1440.0 / 25.4);
}

// Text in RTF: ASCII as it is (with \ { } escaped), everything else as \uN? (signed 16 bits).
QString rtfText(const QString &s)
{
    QString out;
    // Characters below 0x20 other than tab, newline included, match no branch and are dropped.
    for (QChar c : s) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += u'\\';
            out += c;
        } else if (u == '\t') {
            out += QStringLiteral("\\tab ");
        } else if (u >= 0x20 && u < 0x80) {
            out += c;
        } else if (u >= 0x80) {
            out += QStringLiteral("\\u%1?").arg(qint16(u));
        }
    }
    return out;
}

class RtfWriter
{
public:
    // Returns the family's index in the font table, adding the family at the end on first use.
    int font(const QString &family)
    {
        auto it = fFonts.constFind(family);
        if (it != fFonts.constEnd())
            return it.value();
        const int n = int(fFontOrder.size());
        fFonts.insert(family, n);
        fFontOrder.append(family);
        return n;
    }

    // Colours are keyed by RGB only, so alpha is ignored, and two colours that differ only in
    // alpha share one entry.
    int color(const QColor &c)
    {
        const QRgb key = c.rgb();
        auto it = fColors.constFind(key);
        if (it != fColors.constEnd())
            return it.value();
        const int n = int(fColorOrder.size()) + 1; // 0 is the automatic colour
        fColors.insert(key, n);
        fColorOrder.append(c);
        return n;
    }

    // Must be called after every font and colour call of the body, since only the entries
    // registered so far are listed.
    QString header(const QSizeF &page) const
    {
        QString h = QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1\n{\\fonttbl");
        for (int i = 0; i < fFontOrder.size(); ++i)
            h += QStringLiteral("{\\f%1\\fnil\\fcharset134 %2;}").arg(i).arg(rtfText(fFontOrder[i]));
        h += QStringLiteral("}\n{\\colortbl;");
        for (const QColor &c : fColorOrder)
            h += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue());
        h += QStringLiteral("}\n\\paperw%1\\paperh%2\\margl0\\margr0\\margt0\\margb0\n")
                 .arg(twips(page.width()))
                 .arg(twips(page.height()));
        return h;
    }

    QHash<QString, int> fFonts;
    QStringList fFontOrder;
    QHash<QRgb, int> fColors;
    QVector<QColor> fColorOrder;
};

// A line drawing object anchored to the page: its box starts at the smaller x and the smaller y of
// the two ends, and the ends are given relative to that box. Example: from (10, 20) to (5, 20) mm
// gives a box at (5, 20), 5 mm wide and 0 high, with the ends at (5, 0) and (0, 0) mm. The line is
// at least one twip wide. A dash or dot style adds the matching keyword; other styles draw solid.
QString lineObject(const QPointF &a, const QPointF &b, const Frame &f)
{
    const QColor c = f.color;
    const double x = std::min(a.x(), b.x()), y = std::min(a.y(), b.y());
    return QStringLiteral("{\\*\\do\\dobxpage\\dobypage\\dpline\\dpptx%1\\dppty%2\\dpptx%3\\dppty%4"
                          "\\dpx%5\\dpy%6\\dpxsize%7\\dpysize%8\\dplinew%9\\dplinecor%10\\dplinecog%11\\dplinecob%12%13}\n")
        .arg(twips(a.x() - x))
        .arg(twips(a.y() - y))
        .arg(twips(b.x() - x))
        .arg(twips(b.y() - y))
        .arg(twips(x))
        .arg(twips(y))
        .arg(twips(std::abs(b.x() - a.x())))
        .arg(twips(std::abs(b.y() - a.y())))
        .arg(std::max(1, twips(f.width)))
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(f.style == Qt::DashLine ? QStringLiteral("\\dplinedash") : f.style == Qt::DotLine ? QStringLiteral("\\dplinedot") : QString());
}

// A filled rectangle with no outline, at least one twip on each side, so even a zero-sized fill is
// still emitted.
QString rectObject(const QRectF &r, const QColor &fill)
{
    return QStringLiteral("{\\*\\do\\dobxpage\\dobypage\\dprect\\dpx%1\\dpy%2\\dpxsize%3\\dpysize%4"
                          "\\dplinehollow\\dpfillfgcr%5\\dpfillfgcg%6\\dpfillfgcb%7\\dpfillpat1}\n")
        .arg(twips(r.x()))
        .arg(twips(r.y()))
        .arg(std::max(1, twips(r.width())))
        .arg(std::max(1, twips(r.height())))
        .arg(fill.red())
        .arg(fill.green())
        .arg(fill.blue());
}

// A frame becomes up to four separate line objects, one per side, skipped under the same rule as
// the painter's drawFrame.
void frameObjects(QString &out, const QRectF &r, const Frame &f)
{
    if (!f.any() || f.width <= 0)
        return;
    if (f.top) out += lineObject(r.topLeft(), r.topRight(), f);
    if (f.bottom) out += lineObject(r.bottomLeft(), r.bottomRight(), f);
    if (f.left) out += lineObject(r.topLeft(), r.bottomLeft(), f);
    if (f.right) out += lineObject(r.topRight(), r.bottomRight(), f);
}

// A positioned frame holding the laid-out lines of a text, broken where the page model broke them.
void textFrame(QString &out, RtfWriter &w, const PageItem &item)
{
    // A turned text is written level: frames do not turn.
    if (item.lines.isEmpty())
        return;
    const QFontMetricsF fm(layoutFont(item.font));
    const double ascent = fm.ascent() / UnitsPerMm;
    const double lineHeight = fm.lineSpacing() / UnitsPerMm;
    // The first line's top (its baseline less the ascent) becomes the space before the paragraph,
    // clamped at zero. The exact line spacing is the font's line spacing, so each \line break
    // lands where the page model put it.
    const double first = std::max(0.0, item.lines.first().baseline - ascent);
    const QString align = item.hAlign == HAlign::Right ? QStringLiteral("\\qr")
                          : item.hAlign == HAlign::Center ? QStringLiteral("\\qc")
                                                          : QStringLiteral("\\ql");
    // \fs is in half points, so a 10.5 pt font gives 21.
    QString chars = QStringLiteral("\\f%1\\fs%2\\cf%3").arg(w.font(item.font.family)).arg(qRound(item.font.size * 2)).arg(w.color(item.color));
    if (item.font.bold) chars += QStringLiteral("\\b");
    if (item.font.italic) chars += QStringLiteral("\\i");
    if (item.font.underline) chars += QStringLiteral("\\ul");
    // Negative \absh and \sl values mean exact height and exact spacing. The padding is applied as
    // equal left and right indents.
    out += QStringLiteral("{\\pard\\plain\\pvpg\\phpg\\posx%1\\posy%2\\absw%3\\absh-%4\\dxfrtext0\\dfrmtxtx0\\dfrmtxty0"
                          "%5\\li%6\\ri%6\\sb%7\\sa0\\sl-%8\\slmult0 %9 ")
               .arg(twips(item.rect.x()))
               .arg(twips(item.rect.y()))
               .arg(std::max(1, twips(item.rect.width())))
               .arg(std::max(1, twips(item.rect.height())))
               .arg(align)
               .arg(twips(item.padding))
               .arg(twips(first))
               .arg(std::max(1, twips(lineHeight)))
               .arg(chars);
    for (int i = 0; i < item.lines.size(); ++i) {
        if (i > 0)
            out += QStringLiteral("\\line ");
        out += rtfText(item.lines[i].text);
    }
    out += QStringLiteral("\\par}\n");
}

void imageFrame(QString &out, const PageItem &item)
{
    if (item.image.isNull())
        return;
    const QRectF r = imageTarget(item);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The image is stored as PNG and written as hex, 128 digits per line. picw and pich give its
    // pixel size, while the goal size reuses the box width and height in twips.
    item.image.save(&buffer, "PNG");
    out += QStringLiteral("{\\pard\\plain\\pvpg\\phpg\\posx%1\\posy%2\\absw%3\\absh-%4 "
                          "{\\pict\\pngblip\\picw%5\\pich%6\\picwgoal%3\\pichgoal%4\n")
               .arg(twips(r.x()))
               .arg(twips(r.y()))
               .arg(std::max(1, twips(r.width())))
               .arg(std::max(1, twips(r.height())))
               .arg(item.image.width())
               .arg(item.image.height());
    const QByteArray hex = png.toHex();
    for (qsizetype i = 0; i < hex.size(); i += 128)
        out += QString::fromLatin1(hex.mid(i, 128)) + u'\n';
    out += QStringLiteral("}\\par}\n");
}

} // namespace

bool exportRtf(const Document &doc, const QString &fileName, QString *reason, const ExportProgress &progress)
{
    RtfWriter w;
    // Registers the default family first so that it gets index 0, the font \deff0 names.
    w.font(installedFamily(Font().family));
    QString body;
    const int total = int(doc.pages.size());
    const QString section = QStringLiteral("\\sectd\\pgwsxn%1\\pghsxn%2\\marglsxn0\\margrsxn0\\margtsxn0\\margbsxn0\n")
                                .arg(twips(doc.pageSize.width()))
                                .arg(twips(doc.pageSize.height()));
    for (int p = 0; p < total; ++p) {
        // Each page after the first starts a new section with \sect, and each section repeats the
        // page size and the zero margins.
        body += p == 0 ? section : QStringLiteral("\\sect") + section;
        for (const PageItem &item : doc.pages[p].items) {
            switch (item.kind) {
            case PageItem::Kind::Text:
                if (item.fill.isValid())
                    body += rectObject(item.rect, item.fill);
                textFrame(body, w, item);
                frameObjects(body, item.rect, item.frame);
                break;
            case PageItem::Kind::Rect:
                if (item.fill.isValid())
                    body += rectObject(item.rect, item.fill);
                frameObjects(body, item.rect, item.frame);
                break;
            case PageItem::Kind::Line:
                if (item.frame.width > 0)
                    body += lineObject(item.line.p1(), item.line.p2(), item.frame);
                break;
            case PageItem::Kind::Image:
                imageFrame(body, item);
                frameObjects(body, item.rect, item.frame);
                break;
            // Each dark module becomes its own filled rectangle in the text colour, followed by
            // the item's text lines.
            case PageItem::Kind::Bars:
                for (const QRectF &b : item.bars)
                    body += rectObject(b, item.color);
                textFrame(body, w, item);
                break;
            }
        }
        // An empty paragraph carries the page's drawings.
        body += QStringLiteral("{\\pard\\plain\\fs2\\par}\n");
        // Progress is reported after each page. A false return stops the export before anything is
        // written.
        if (progress && !progress(p + 1, total)) {
            if (reason)
                *reason = QStringLiteral("已取消");
            return false;
        }
    }
    // The body and header are all ASCII by this point, so the Latin-1 conversion keeps every
    // character.
    const QString out = w.header(doc.pageSize) + body + QStringLiteral("}\n");
    return writeFileSafely(fileName, out.toLatin1(), reason);
}

} // namespace rpt
