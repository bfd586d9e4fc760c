/*
 * Turns a template Font into a cached QFont sized in layout units, and breaks text into lines
 * placed in millimetres. fontEntry builds each font once per thread, keyed by every Font field,
 * and installedFamily swaps a missing family for the bundled fallback and remembers the answer.
 * layoutText measures each paragraph with the cached metrics and calls QTextLayout only for
 * paragraphs that must wrap. Widths and positions are measured in layout units and divided by
 * UnitsPerMm on the way out.
 */
#include "reportengine/TextLayout.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QTextLayout>

namespace rpt {

namespace {

const QString FallbackFamily = QStringLiteral("WenQuanYi Zen Hei");

struct FontEntry
{
    QFont font;
    QFontMetricsF metrics{QFont()};
};

// The key holds every Font field, so fonts that differ only in underline get separate entries. The
// size goes through QString::number, so 10 and 10.0 share a key.
QString fontKey(const Font &f)
{
    return f.family + u'|' + QString::number(f.size) + u'|' + QChar(u'0' + f.bold) + QChar(u'0' + f.italic)
           + QChar(u'0' + f.underline);
}

const FontEntry &fontEntry(const Font &f)
{
    // Each thread keeps its own: fonts are cheap to share by value but not across threads.
    thread_local QHash<QString, FontEntry> cache;
    const QString key = fontKey(f);
    auto it = cache.find(key);
    if (it == cache.end()) {
        FontEntry e;
        e.font = QFont(installedFamily(f.family));
        // Points to layout units: 10 pt is 10 × 25.4 / 72 ≈ 3.53 mm, which at 100 units per mm
        // gives a pixel size of 353. The floor of 1 keeps a zero or tiny size from producing a
        // pixel size below one.
        e.font.setPixelSize(std::max(1, int(std::lround(f.size * 25.4 / 72.0 * UnitsPerMm))));
        e.font.setBold(f.bold);
        e.font.setItalic(f.italic);
        e.font.setUnderline(f.underline);
        e.font.setHintingPreference(QFont::PreferNoHinting);
        e.font.setKerning(true);
        e.metrics = QFontMetricsF(e.font);
        it = cache.insert(key, e);
    }
    return it.value();
}

// Offset of a line inside the given width. A line wider than the width gets a negative offset: a
// 34 mm line right-aligned in 30 mm starts at -4.
double alignedX(double lineWidth, double width, HAlign align)
{
    switch (align) {
    case HAlign::Left: return 0;
    case HAlign::Center: return (width - lineWidth) / 2;
    case HAlign::Right: return width - lineWidth;
    }
    return 0;
}

} // namespace

QString installedFamily(const QString &family)
{
    thread_local QHash<QString, QString> known;
    const auto it = known.constFind(family);
    if (it != known.constEnd())
        return it.value();
    // An empty family goes to the fallback without asking the font database. The result, fallback
    // included, is cached per thread, so each name is looked up once.
    const QString resolved = !family.isEmpty() && QFontDatabase::hasFamily(family) ? family : FallbackFamily;
    known.insert(family, resolved);
    return resolved;
}

QFont layoutFont(const Font &font)
{
    return fontEntry(font).font;
}

TextBlock layoutText(const QString &text, const Font &font, double width, bool wrap, HAlign align)
{
    const FontEntry &fe = fontEntry(font);
    const QFontMetricsF &fm = fe.metrics;
    TextBlock block;
    // lineHeight is set before the empty-text return, so callers always get a line height even for
    // a block with no lines and height 0.
    block.lineHeight = fm.lineSpacing() / UnitsPerMm;
    const double ascent = fm.ascent() / UnitsPerMm;
    const double widthUnits = width * UnitsPerMm;
    if (text.isEmpty())
        return block;
    QString source = text;
    // CRLF is replaced before lone CR, so "a\r\nb" yields one break, not two.
    source.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const QStringList paragraphs = source.split(u'\n');
    auto addLine = [&](const QString &t, double w) {
        TextLine line;
        line.text = t;
        line.width = w / UnitsPerMm;
        line.x = alignedX(line.width, width, align);
        // Baselines step down by lineHeight from the block top: the third line (index 2) sits at 2
        // × lineHeight + ascent.
        line.baseline = double(block.lines.size()) * block.lineHeight + ascent;
        block.lines.append(line);
    };
    for (const QString &para : paragraphs) {
        const double natural = fm.horizontalAdvance(para);
        // Paragraphs that fit, empty paragraphs (which still take one line) and all text without
        // wrap become a single line. Only over-wide paragraphs go through QTextLayout.
        if (!wrap || natural <= widthUnits || para.isEmpty()) {
            addLine(para, natural);
            continue;
        }
        QTextLayout layout(para, fe.font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            // Each line is offered the full width, and QTextLayout decides how much of the
            // paragraph fits. It breaks at word boundaries, or anywhere when one word is too long.
            line.setLineWidth(widthUnits);
            QString piece = para.mid(line.textStart(), line.textLength());
            // Trailing spaces at a break are dropped before measuring, so they do not push Center
            // or Right lines off their place.
            while (piece.endsWith(u' '))
                piece.chop(1);
            addLine(piece, fm.horizontalAdvance(piece));
        }
        layout.endLayout();
    }
    block.height = double(block.lines.size()) * block.lineHeight;
    return block;
}

} // namespace rpt
