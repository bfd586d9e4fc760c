/*
 * Reads and writes report templates as XML, and supplies helpers for page sizes, placing a scanned
 * background and choosing where a new band goes. Writing walks the page, background, bands and
 * elements in turn, and omits attributes that equal a default-constructed Band or Element or are
 * empty. Reading goes through a private Reader over a QXmlStreamReader that starts from default
 * objects and overwrites only the attributes present, so omitted values come back as defaults.
 * Reader helpers check each attribute and leave a line-numbered message in fError, which read()
 * passes back through reason. The same name tables drive both directions and the display names.
 */
#include "reportengine/Template.h"

#include "common/Common.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <optional>

namespace rpt {

namespace {

// Links a band kind to the value of the band's kind attribute and to its display name. The reader
// matches the xml string exactly, so renaming an entry stops files that use the old spelling from
// loading.
struct KindName
{
    BandKind kind;
    const char *xml;
    const char16_t *chinese;
};

const KindName bandKinds[] = {
    {BandKind::ReportTitle, "reportTitle", u"报表标题"},
    {BandKind::PageHeader, "pageHeader", u"页眉"},
    {BandKind::ColumnHeader, "columnHeader", u"栏头"},
    {BandKind::GroupHeader, "groupHeader", u"分组头"},
    {BandKind::Data, "data", u"数据带"},
    {BandKind::GroupFooter, "groupFooter", u"分组尾"},
    {BandKind::DataFooter, "dataFooter", u"数据尾"},
    {BandKind::ColumnFooter, "columnFooter", u"栏尾"},
    {BandKind::Summary, "summary", u"报表合计"},
    {BandKind::PageFooter, "pageFooter", u"页脚"},
    {BandKind::Overlay, "overlay", u"覆盖层"},
};

struct ElementName
{
    ElementKind kind;
    const char *xml;
    const char16_t *chinese;
};

// Here the xml string is the element's tag name, not an attribute value.
const ElementName elementKinds[] = {
    {ElementKind::Text, "text", u"文本"},
    {ElementKind::Line, "line", u"线条"},
    {ElementKind::Rect, "rect", u"矩形"},
    {ElementKind::Image, "image", u"图片"},
    {ElementKind::Barcode, "barcode", u"条码"},
};

// Used both ways: nameOf maps a value to its spelling for writing, and Reader::choice accepts only
// these exact spellings when reading.
const std::pair<Paper, const char *> paperNames[] = {
    {Paper::A4, "A4"}, {Paper::A5, "A5"}, {Paper::Letter, "Letter"}, {Paper::Custom, "Custom"}};

const std::pair<BarcodeType, const char *> barcodeNames[] = {
    {BarcodeType::Code128, "code128"}, {BarcodeType::Ean13, "ean13"}, {BarcodeType::QrCode, "qrcode"}};

// A pen style missing from this table is written as "solid", because nameOf falls back to the
// first entry.
const std::pair<Qt::PenStyle, const char *> penNames[] = {
    {Qt::SolidLine, "solid"}, {Qt::DashLine, "dash"}, {Qt::DotLine, "dot"}};

// Rounds to 0.1 and writes up to 7 significant digits. For example, 12.345 becomes "12.3". A
// result of -0.0 compares equal to 0 and is replaced, so it is written as "0", not "-0".
QString num(double v)
{
    const double r = roundMm(v);
    return QString::number(r == 0 ? 0.0 : r, 'g', 7);
}

// Opaque colours are written as #rrggbb. Any other alpha is written as #aarrggbb so the
// transparency survives a round trip.
QString colorText(const QColor &c)
{
    return c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb);
}

// Fixed order l, t, r, b. A frame with left and bottom gives "lb", and a frame with no sides gives
// an empty string.
QString frameSides(const Frame &f)
{
    QString s;
    if (f.left) s += u'l';
    if (f.top) s += u't';
    if (f.right) s += u'r';
    if (f.bottom) s += u'b';
    return s;
}

// Linear search. An unknown value falls back to the first entry's name, so the function never
// returns null.
template<typename E, size_t N>
const char *nameOf(const std::pair<E, const char *> (&table)[N], E value)
{
    for (const auto &p : table)
        if (p.first == value)
            return p.second;
    return table[0].second;
}

// Writes only the frame attributes that differ from def. When sides is false the side set is never
// written, and the reader then keeps the default sides.
void writeFrame(QXmlStreamWriter &w, const Frame &f, const Frame &def, bool sides)
{
    if (sides && frameSides(f) != frameSides(def))
        w.writeAttribute(QStringLiteral("frame"), frameSides(f));
    if (f.width != def.width)
        w.writeAttribute(QStringLiteral("frameWidth"), QString::number(f.width, 'g', 4));
    if (f.color != def.color)
        w.writeAttribute(QStringLiteral("frameColor"), colorText(f.color));
    if (f.style != def.style)
        w.writeAttribute(QStringLiteral("frameStyle"), QString::fromLatin1(nameOf(penNames, f.style)));
}

// Writes one element as a child tag named after its kind. Position and size are always written;
// everything else is written only when it differs from a default Element or is non-empty. This
// keeps files small, and the reader still restores the same values.
void writeElement(QXmlStreamWriter &w, const Element &e)
{
    const Element def;
    // Fallback tag, used if the kind is missing from elementKinds.
    const char *tag = "text";
    for (const auto &k : elementKinds)
        if (k.kind == e.kind)
            tag = k.xml;
    w.writeStartElement(QString::fromLatin1(tag));
    w.writeAttribute(QStringLiteral("name"), e.name);
    w.writeAttribute(QStringLiteral("x"), num(e.x));
    w.writeAttribute(QStringLiteral("y"), num(e.y));
    w.writeAttribute(QStringLiteral("w"), num(e.w));
    w.writeAttribute(QStringLiteral("h"), num(e.h));
    // Omits a flag equal to its default, because the reader keeps the default when the attribute
    // is absent.
    auto flag = [&](const char *name, bool v, bool d) {
        if (v != d)
            w.writeAttribute(QString::fromLatin1(name), v ? QStringLiteral("true") : QStringLiteral("false"));
    };
    auto text = [&](const char *name, const QString &v) {
        if (!v.isEmpty())
            w.writeAttribute(QString::fromLatin1(name), v);
    };
    const bool hasText = e.kind == ElementKind::Text || e.kind == ElementKind::Barcode;
    // Font and text colour apply only to kinds that render text, so they are not written for
    // lines, rects or images.
    if (e.kind == ElementKind::Text || e.kind == ElementKind::Barcode) {
        if (e.font.family != def.font.family)
            w.writeAttribute(QStringLiteral("font"), e.font.family);
        if (e.font.size != def.font.size)
            w.writeAttribute(QStringLiteral("size"), QString::number(e.font.size, 'g', 4));
        flag("bold", e.font.bold, def.font.bold);
        flag("italic", e.font.italic, def.font.italic);
        flag("underline", e.font.underline, def.font.underline);
        if (e.color != def.color)
            w.writeAttribute(QStringLiteral("color"), colorText(e.color));
    }
    if (e.kind == ElementKind::Text) {
        if (e.hAlign != def.hAlign)
            w.writeAttribute(QStringLiteral("halign"), e.hAlign == HAlign::Center ? QStringLiteral("center")
                                                       : e.hAlign == HAlign::Right ? QStringLiteral("right")
                                                                                   : QStringLiteral("left"));
        if (e.vAlign != def.vAlign)
            w.writeAttribute(QStringLiteral("valign"), e.vAlign == VAlign::Top ? QStringLiteral("top")
                                                       : e.vAlign == VAlign::Bottom ? QStringLiteral("bottom")
                                                                                    : QStringLiteral("center"));
        flag("wrap", e.wordWrap, def.wordWrap);
        flag("grow", e.canGrow, def.canGrow);
        if (e.padding != def.padding)
            w.writeAttribute(QStringLiteral("padding"), num(e.padding));
        if (e.rotation != def.rotation)
            w.writeAttribute(QStringLiteral("rotation"), QString::number(e.rotation));
        text("format", e.format);
    }
    flag("stretch", e.stretch, def.stretch);
    // Lines never get a frame attribute; only the width, colour and style of their frame are
    // written.
    writeFrame(w, e.frame, def.frame, e.kind == ElementKind::Text || e.kind == ElementKind::Rect
                                          || e.kind == ElementKind::Image || e.kind == ElementKind::Barcode);
    // An invalid QColor means no fill, so the attribute is left out.
    if (e.fill.isValid())
        w.writeAttribute(QStringLiteral("fill"), colorText(e.fill));
    text("printIf", e.printIf);
    if (e.kind == ElementKind::Image) {
        text("file", e.imageFile);
        flag("keepAspect", e.keepAspect, def.keepAspect);
        // Embedded image bytes are written as base64 character content of the image tag.
        if (!e.imageData.isEmpty())
            w.writeCharacters(QString::fromLatin1(e.imageData.toBase64()));
    }
    if (e.kind == ElementKind::Barcode) {
        // The barcode type is always written, even when it equals the default.
        w.writeAttribute(QStringLiteral("type"), QString::fromLatin1(nameOf(barcodeNames, e.barcode)));
        flag("showText", e.showText, def.showText);
    }
    flag("print", e.printOnForm, def.printOnForm);
    if (hasText)
        w.writeCharacters(e.text);
    w.writeEndElement();
}

// ------------------------------------------------------------------------------------------
// Reading

class Reader
{
public:
    // The raw bytes are kept so read() can reject a blank file with its own message before the XML
    // parser reports a generic error.
    explicit Reader(const QByteArray &xml) : fBytes(xml), fXml(xml) {}

    // Parses a whole template into a local copy. out is assigned only at the end, so on any
    // failure the caller's Template is left unchanged. Templates written under an older
    // FormatVersion are accepted; only newer ones are refused.
    bool read(Template &out, QString *reason)
    {
        if (fBytes.trimmed().isEmpty())
            return fail(reason, QStringLiteral("模板文件是空的"));
        Template t;
        // Cleared so that the result holds only the bands found in the file, whatever a default
        // Template starts with.
        t.bands.clear();
        if (!fXml.readNextStartElement())
            return xmlFail(reason);
        if (fXml.name() != u"report")
            return fail(reason, QStringLiteral("不是报表模板文件（根元素是“%1”）").arg(fXml.name().toString()));
        const QString version = fXml.attributes().value(QLatin1String("version")).toString();
        bool ok = false;
        // A missing or non-numeric version is an error, not version 0.
        const int v = version.toInt(&ok);
        if (!ok)
            return fail(reason, QStringLiteral("模板文件没有版本号"));
        if (v > Template::FormatVersion)
            return fail(reason, QStringLiteral("模板文件的格式版本是%1，本程序只能读取到版本%2，请升级程序")
                                    .arg(v).arg(Template::FormatVersion));
        t.title = fXml.attributes().value(QLatin1String("title")).toString();
        if (!flag("form", t.form))
            return fail(reason, fError);
        // Each child of report is dispatched by tag name. Every branch must leave the reader past
        // the end of that child so the next call finds the next sibling.
        while (fXml.readNextStartElement()) {
            if (fXml.name() == u"page") {
                if (!readPage(t.page))
                    return fail(reason, fError);
                // readPage reads attributes only, so this skips the page tag and anything inside
                // it.
                fXml.skipCurrentElement();
                if (fXml.hasError())
                    return xmlFail(reason);
            } else if (fXml.name() == u"background") {
                if (!readBackground(t.background))
                    return fail(reason, fError);
            } else if (fXml.name() == u"band") {
                Band b;
                if (!readBand(b))
                    return fail(reason, fError);
                t.bands.append(b);
            } else {
                // Unknown top-level tags are rejected rather than ignored, so a typo cannot
                // silently drop content.
                return fail(reason, lineText() + QStringLiteral("不认识的内容“%1”").arg(fXml.name().toString()));
            }
        }
        if (fXml.hasError())
            return xmlFail(reason);
        // Anything after the root element (or a cut-off file) shows up here.
        while (!fXml.atEnd()) {
            fXml.readNext();
            if (fXml.hasError())
                return xmlFail(reason);
        }
        out = t;
        return true;
    }

private:
    // Prefix naming the current parser line, placed in front of every attribute error.
    QString lineText() const { return QStringLiteral("第%1行：").arg(fXml.lineNumber()); }

    bool fail(QString *reason, const QString &text)
    {
        if (reason)
            *reason = text;
        return false;
    }

    // A truncated file gets its own message; any other XML error reports the line number and Qt's
    // error string.
    QString xmlErrorText() const
    {
        if (fXml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            return QStringLiteral("模板文件不完整（第%1行处中断）").arg(fXml.lineNumber());
        return QStringLiteral("模板文件不是有效的XML：第%1行：%2").arg(fXml.lineNumber()).arg(fXml.errorString());
    }

    bool xmlFail(QString *reason) { return fail(reason, xmlErrorText()); }

    // Records the message and returns false, so attribute checks can be chained with && and || and
    // stop at the first bad value.
    bool bad(const QString &attr)
    {
        fError = lineText() + QStringLiteral("属性“%1”的值不对").arg(attr);
        return false;
    }

    // An absent attribute succeeds and leaves out untouched, so the caller's default stays in
    // place. Values that do not parse, are NaN or infinite, or fall outside [min, max] fail. For
    // example, w="-1" with min 0 is rejected.
    bool number(const char *name, double &out, double min = -10000, double max = 10000)
    {
        const auto a = fXml.attributes().value(QLatin1String(name));
        if (a.isNull())
            return true;
        bool ok = false;
        const double v = a.toDouble(&ok);
        if (!ok || !std::isfinite(v) || v < min || v > max)
            return bad(QString::fromLatin1(name));
        out = v;
        return true;
    }

    // Accepts only true/false and 1/0. Any other spelling, such as "yes", is an error rather than
    // being treated as false.
    bool flag(const char *name, bool &out)
    {
        const auto a = fXml.attributes().value(QLatin1String(name));
        if (a.isNull())
            return true;
        if (a == u"true" || a == u"1")
            out = true;
        else if (a == u"false" || a == u"0")
            out = false;
        else
            return bad(QString::fromLatin1(name));
        return true;
    }

    // Anything QColor::fromString cannot parse is rejected. A valid colour replaces out only when
    // the attribute is present.
    bool color(const char *name, QColor &out)
    {
        const auto a = fXml.attributes().value(QLatin1String(name));
        if (a.isNull())
            return true;
        QColor c = QColor::fromString(a.toString());
        if (!c.isValid())
            return bad(QString::fromLatin1(name));
        out = c;
        return true;
    }

    // No validation: any present value, including an empty one, overwrites out.
    void text(const char *name, QString &out)
    {
        const auto a = fXml.attributes().value(QLatin1String(name));
        if (!a.isNull())
            out = a.toString();
    }

    // Matches the attribute exactly against the table's spellings and stores the paired value. An
    // absent attribute keeps out as it is.
    template<typename E, size_t N>
    bool choice(const char *name, const std::pair<E, const char *> (&table)[N], E &out)
    {
        const auto a = fXml.attributes().value(QLatin1String(name));
        if (a.isNull())
            return true;
        for (const auto &p : table) {
            if (a == QLatin1String(p.second)) {
                out = p.first;
                return true;
            }
        }
        return bad(QString::fromLatin1(name));
    }

    // Reads page attributes only. It must run while the reader still sits on the page start tag.
    bool readPage(PageSetup &p)
    {
        if (!choice("paper", paperNames, p.paper))
            return false;
        // Named papers take their size from paperSize first. A width or height present in the file
        // is read afterwards and overrides it; writeTemplate always writes both.
        if (p.paper != Paper::Custom) {
            const QSizeF s = paperSize(p.paper);
            p.width = s.width();
            p.height = s.height();
        }
        const auto o = fXml.attributes().value(QLatin1String("orientation"));
        if (!o.isNull() && o != u"portrait" && o != u"landscape")
            return bad(QStringLiteral("orientation"));
        // An absent orientation gives portrait instead of keeping the previous value.
        p.landscape = o == u"landscape";
        return number("width", p.width, 20, 2000) && number("height", p.height, 20, 2000)
               && number("left", p.left, 0, 200) && number("top", p.top, 0, 200) && number("right", p.right, 0, 200)
               && number("bottom", p.bottom, 0, 200);
    }

    // Reads the placement attributes, then the base64 image text, which also moves the reader past
    // the background end tag.
    bool readBackground(Background &b)
    {
        text("file", b.file);
        if (!number("x", b.x, -2000, 2000) || !number("y", b.y, -2000, 2000) || !number("w", b.w, 0, 4000)
            || !number("h", b.h, 0, 4000))
            return false;
        const QString content = fXml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (fXml.hasError()) {
            fError = xmlErrorText();
            return false;
        }
        // Strict decoding: any character outside base64 makes the whole background invalid instead
        // of being skipped.
        const auto data = QByteArray::fromBase64Encoding(content.trimmed().toLatin1(),
                                                         QByteArray::AbortOnBase64DecodingErrors);
        if (!data)
            return bad(QStringLiteral("background"));
        b.data = *data;
        return true;
    }

    // The kind attribute must name a known band kind. The band's children are then read as
    // elements until its end tag.
    bool readBand(Band &b)
    {
        const auto kind = fXml.attributes().value(QLatin1String("kind"));
        bool known = false;
        for (const auto &k : bandKinds) {
            if (kind == QLatin1String(k.xml)) {
                b.kind = k.kind;
                known = true;
            }
        }
        if (!known)
            return bad(QStringLiteral("kind"));
        text("name", b.name);
        text("dataset", b.dataSet);
        // Kept as text, not parsed as a number.
        text("minRows", b.minRows);
        text("groupBy", b.groupBy);
        text("printIf", b.printIf);
        if (!number("height", b.height, 0, 2000) || !flag("keepTogether", b.keepTogether)
            || !flag("startNewPage", b.startNewPage) || !flag("canGrow", b.canGrow)
            || !flag("printAtBottom", b.printAtBottom))
            return false;
        // Each child must be a known element tag; readElement consumes it up to its end tag.
        while (fXml.readNextStartElement()) {
            Element e;
            if (!readElement(e))
                return false;
            b.elements.append(e);
        }
        if (fXml.hasError()) {
            fError = xmlErrorText();
            return false;
        }
        return true;
    }

    // The tag name gives the kind. Attributes are then applied over the defaults of a fresh
    // Element, and the text content becomes the image bytes or the text, depending on kind.
    bool readElement(Element &e)
    {
        bool known = false;
        for (const auto &k : elementKinds) {
            if (fXml.name() == QLatin1String(k.xml)) {
                e.kind = k.kind;
                known = true;
            }
        }
        if (!known) {
            fError = lineText() + QStringLiteral("不认识的元素“%1”").arg(fXml.name().toString());
            return false;
        }
        text("name", e.name);
        text("font", e.font.family);
        text("format", e.format);
        text("printIf", e.printIf);
        text("file", e.imageFile);
        QString sides;
        // Checked separately because text() leaves sides empty both when frame is absent and when
        // it is frame="". Absent keeps the default sides, while an empty value clears all four.
        const bool hasSides = !fXml.attributes().value(QLatin1String("frame")).isNull();
        text("frame", sides);
        if (hasSides) {
            // Each character must be one of l, t, r or b. Order and repeats do not matter; for
            // example, "bl" and "lbb" both mean left and bottom.
            for (QChar c : sides)
                if (!QStringLiteral("ltrb").contains(c))
                    return bad(QStringLiteral("frame"));
            e.frame.left = sides.contains(u'l');
            e.frame.top = sides.contains(u't');
            e.frame.right = sides.contains(u'r');
            e.frame.bottom = sides.contains(u'b');
        }
        // An absent halign, or one set to "left", leaves hAlign as it is. Any other unknown value
        // is an error. valign below follows the same pattern with "center".
        const auto h = fXml.attributes().value(QLatin1String("halign"));
        if (h == u"center") e.hAlign = HAlign::Center;
        else if (h == u"right") e.hAlign = HAlign::Right;
        else if (!h.isNull() && h != u"left") return bad(QStringLiteral("halign"));
        const auto v = fXml.attributes().value(QLatin1String("valign"));
        if (v == u"top") e.vAlign = VAlign::Top;
        else if (v == u"bottom") e.vAlign = VAlign::Bottom;
        else if (!v.isNull() && v != u"center") return bad(QStringLiteral("valign"));
        // Read as a number limited to 0–90, then narrowed to the two allowed angles. For example,
        // 45 passes the range check but is rejected at the next check.
        double rotation = 0;
        if (!number("x", e.x) || !number("y", e.y) || !number("w", e.w, 0) || !number("h", e.h, 0)
            || !number("size", e.font.size, 1, 500) || !flag("bold", e.font.bold) || !flag("italic", e.font.italic)
            || !flag("underline", e.font.underline) || !color("color", e.color) || !flag("wrap", e.wordWrap)
            || !flag("grow", e.canGrow) || !flag("stretch", e.stretch) || !number("padding", e.padding, 0, 100)
            || !number("rotation", rotation, 0, 90) || !number("frameWidth", e.frame.width, 0, 20)
            || !color("frameColor", e.frame.color) || !choice("frameStyle", penNames, e.frame.style)
            || !color("fill", e.fill) || !flag("keepAspect", e.keepAspect) || !choice("type", barcodeNames, e.barcode)
            || !flag("showText", e.showText) || !flag("print", e.printOnForm))
            return false;
        if (rotation != 0 && rotation != 90)
            return bad(QStringLiteral("rotation"));
        e.rotation = int(rotation);
        // Element tags may hold only text. A nested tag gives a message naming the element.
        const QString content = fXml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (fXml.hasError()) {
            fError = fXml.error() == QXmlStreamReader::UnexpectedElementError
                         ? lineText() + QStringLiteral("元素“%1”里不能有其他元素").arg(e.name)
                         : xmlErrorText();
            return false;
        }
        // Content of line and rect tags is read and discarded.
        if (e.kind == ElementKind::Image) {
            const auto data = QByteArray::fromBase64Encoding(content.trimmed().toLatin1(),
                                                             QByteArray::AbortOnBase64DecodingErrors);
            if (!data)
                return bad(e.name);
            e.imageData = *data;
        } else if (e.kind == ElementKind::Text || e.kind == ElementKind::Barcode) {
            e.text = content;
        }
        return true;
    }

    // fXml is built over the same bytes as fBytes. fError holds the last message from bad() or
    // another helper until read() reports it.
    QByteArray fBytes;
    QXmlStreamReader fXml;
    QString fError;
};

} // namespace

double roundMm(double v)
{
    return std::round(v * 10.0) / 10.0;
}

// Portrait width and height. Custom, or any other value, falls back to the A4 size.
QSizeF paperSize(Paper paper)
{
    switch (paper) {
    case Paper::A4: return {210, 297};
    case Paper::A5: return {148, 210};
    case Paper::Letter: return {215.9, 279.4};
    case Paper::Custom: break;
    }
    return {210, 297};
}

// Preset sizes, each with a display label, for continuous forms: one full-height size and two
// shorter ones.
QVector<FormSize> continuousFormSizes()
{
    return {{QStringLiteral("241×280 连续纸（整张）"), {241, 280}},
            {QStringLiteral("241×140 连续纸（二等分）"), {241, 140}},
            {QStringLiteral("241×93.1 连续纸（三等分）"), {241, 93.1}}};
}

// Scales and offsets a background image so that two chosen image pixels land on two chosen page
// positions. Only the distances are compared, so the image is scaled uniformly and never rotated.
// For example, pixels (100,100) and (1100,100) mapped to (10,20) and (110,20) give 0.1 per pixel.
// A 2100×2970 image then becomes 210×297 at x 0, y 10.
bool placeBackground(Background &b, QSizeF imagePixels, QPointF aPixel, QPointF bPixel, QPointF aMm, QPointF bMm)
{
    const QPointF px = bPixel - aPixel, mm = bMm - aMm;
    const double pxLength = std::hypot(px.x(), px.y()), mmLength = std::hypot(mm.x(), mm.y());
    // Points too close together would make the scale unreliable. On rejection b is left unchanged.
    if (pxLength < 5 || mmLength < 1 || imagePixels.isEmpty())
        return false;
    const double scale = mmLength / pxLength; // mm per pixel
    b.w = roundMm(imagePixels.width() * scale);
    b.h = roundMm(imagePixels.height() * scale);
    // Puts the image origin where pixel (0,0) falls, working back from point a.
    b.x = roundMm(aMm.x() - aPixel.x() * scale);
    b.y = roundMm(aMm.y() - aPixel.y() * scale);
    return true;
}

// A background with no positive size is stretched to the paper size at its stored offset.
QRectF backgroundRect(const Background &b, QSizeF paper)
{
    if (b.w <= 0 || b.h <= 0)
        return QRectF(QPointF(b.x, b.y), paper);
    return QRectF(b.x, b.y, b.w, b.h);
}

// Display name for a kind, or an empty string for a kind missing from the table.
QString bandKindName(BandKind kind)
{
    for (const auto &k : bandKinds)
        if (k.kind == kind)
            return QString::fromUtf16(k.chinese);
    return {};
}

QString elementKindName(ElementKind kind)
{
    for (const auto &k : elementKinds)
        if (k.kind == kind)
            return QString::fromUtf16(k.chinese);
    return {};
}

// Returns the first match in band order. The pointer refers into the band's element list, so it
// should not be kept across changes to bands.
const Element *Template::findElement(const QString &name) const
{
    for (const Band &b : bands)
        for (const Element &e : b.elements)
            if (e.name == name)
                return &e;
    return nullptr;
}

// Tries prefix1, prefix2 and so on, skipping names taken by any element or band. For example, with
// text1 and text2 in use, "text" gives text3.
QString Template::freeName(const QString &prefix) const
{
    for (int i = 1;; ++i) {
        const QString name = prefix + QString::number(i);
        bool used = findElement(name) != nullptr;
        for (const Band &b : bands)
            used = used || b.name == name;
        if (!used)
            return name;
    }
}

// Chooses the index in bands where a new band of this kind should be inserted, keeping the usual
// band order. Page-level kinds have fixed places. Kinds tied to a data band are placed around the
// data band chosen from nearBand.
int Template::insertPosition(BandKind kind, int nearBand) const
{
    const int n = int(bands.size());
    auto firstOf = [&](std::initializer_list<BandKind> kinds) {
        for (int i = 0; i < n; ++i)
            for (BandKind k : kinds)
                if (bands[i].kind == k)
                    return i;
        return n;
    };
    switch (kind) {
    // A report title always goes first, before any existing title.
    case BandKind::ReportTitle: return 0;
    case BandKind::PageHeader: {
        int i = 0;
        while (i < n && (bands[i].kind == BandKind::ReportTitle || bands[i].kind == BandKind::PageHeader))
            ++i;
        return i;
    }
    // Each page-level kind goes before the first band that must follow it, or at the end if there
    // is none.
    case BandKind::Data: return firstOf({BandKind::Summary, BandKind::PageFooter, BandKind::Overlay});
    case BandKind::Summary: return firstOf({BandKind::PageFooter, BandKind::Overlay});
    case BandKind::PageFooter: return firstOf({BandKind::Overlay});
    case BandKind::Overlay: return n;
    default: break;
    }
    // Bands that belong to a data band: the one at or after nearBand, else the first one.
    int data = -1;
    // Searches forward from nearBand first; a negative nearBand starts from 0.
    for (int i = std::max(nearBand, 0); i < n && data < 0; ++i)
        if (bands[i].kind == BandKind::Data)
            data = i;
    if (nearBand >= 0 && data < 0) // below the last data band: its footers
        for (int i = std::min(nearBand, n - 1); i >= 0 && data < 0; --i)
            if (bands[i].kind == BandKind::Data)
                data = i;
    for (int i = 0; i < n && data < 0; ++i)
        if (bands[i].kind == BandKind::Data)
            data = i;
    // With no data band at all, the new band goes where a data band would.
    if (data < 0)
        return insertPosition(BandKind::Data);
    switch (kind) {
    // Goes before the group headers directly above the data band. For example, in [title, column
    // header, group header, data], a new column header goes to index 2.
    case BandKind::ColumnHeader: {
        int i = data;
        while (i > 0 && bands[i - 1].kind == BandKind::GroupHeader)
            --i;
        return i;
    }
    // Directly above the data band, below any existing group headers.
    case BandKind::GroupHeader: return data;
    case BandKind::GroupFooter: return data + 1;
    // After the group footers that follow the data band.
    case BandKind::DataFooter: {
        int i = data + 1;
        while (i < n && bands[i].kind == BandKind::GroupFooter)
            ++i;
        return i;
    }
    // Column footers go after every group, data and column footer below the data band.
    default: { // column footer
        int i = data + 1;
        while (i < n && (bands[i].kind == BandKind::GroupFooter || bands[i].kind == BandKind::DataFooter
                         || bands[i].kind == BandKind::ColumnFooter))
            ++i;
        return i;
    }
    }
}

// A Reader parses once, so a new one is made for each call.
bool readTemplate(const QByteArray &xml, Template &out, QString *reason)
{
    Reader r(xml);
    return r.read(out, reason);
}

bool loadTemplate(const QString &fileName, Template &out, QString *reason)
{
    QFile f(fileName);
    // A missing file and an unreadable file get different messages; reason is set only on failure.
    if (!f.exists()) {
        if (reason)
            *reason = QStringLiteral("模板文件不存在：%1").arg(fileName);
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        if (reason)
            *reason = QStringLiteral("模板文件打不开：%1（%2）").arg(fileName, f.errorString());
        return false;
    }
    return readTemplate(f.readAll(), out, reason);
}

// Produces indented UTF-8 XML that readTemplate accepts. The page element is always written in
// full, while bands and elements omit default values.
QByteArray writeTemplate(const Template &t)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("report"));
    // The reader refuses files whose version is higher than its own FormatVersion, so this number
    // must be raised when the format changes in a way older readers cannot handle.
    w.writeAttribute(QStringLiteral("version"), QString::number(Template::FormatVersion));
    if (!t.title.isEmpty())
        w.writeAttribute(QStringLiteral("title"), t.title);
    if (t.form)
        w.writeAttribute(QStringLiteral("form"), QStringLiteral("true"));
    w.writeStartElement(QStringLiteral("page"));
    w.writeAttribute(QStringLiteral("paper"), QString::fromLatin1(nameOf(paperNames, t.page.paper)));
    w.writeAttribute(QStringLiteral("width"), num(t.page.width));
    w.writeAttribute(QStringLiteral("height"), num(t.page.height));
    w.writeAttribute(QStringLiteral("orientation"),
                     t.page.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    w.writeAttribute(QStringLiteral("left"), num(t.page.left));
    w.writeAttribute(QStringLiteral("top"), num(t.page.top));
    w.writeAttribute(QStringLiteral("right"), num(t.page.right));
    w.writeAttribute(QStringLiteral("bottom"), num(t.page.bottom));
    w.writeEndElement();
    // A background that is not set is left out entirely, and the reader then keeps the default.
    if (t.background.isSet()) {
        const Background &bg = t.background;
        w.writeStartElement(QStringLiteral("background"));
        if (!bg.file.isEmpty())
            w.writeAttribute(QStringLiteral("file"), bg.file);
        w.writeAttribute(QStringLiteral("x"), num(bg.x));
        w.writeAttribute(QStringLiteral("y"), num(bg.y));
        w.writeAttribute(QStringLiteral("w"), num(bg.w));
        w.writeAttribute(QStringLiteral("h"), num(bg.h));
        if (!bg.data.isEmpty())
            w.writeCharacters(QString::fromLatin1(bg.data.toBase64()));
        w.writeEndElement();
    }
    // Reference band for deciding which flags differ from their defaults and must be written.
    const Band def;
    for (const Band &b : t.bands) {
        w.writeStartElement(QStringLiteral("band"));
        for (const auto &k : bandKinds)
            if (k.kind == b.kind)
                w.writeAttribute(QStringLiteral("kind"), QString::fromLatin1(k.xml));
        w.writeAttribute(QStringLiteral("name"), b.name);
        w.writeAttribute(QStringLiteral("height"), num(b.height));
        auto text = [&](const char *name, const QString &v) {
            if (!v.isEmpty())
                w.writeAttribute(QString::fromLatin1(name), v);
        };
        auto flag = [&](const char *name, bool v, bool d) {
            if (v != d)
                w.writeAttribute(QString::fromLatin1(name), v ? QStringLiteral("true") : QStringLiteral("false"));
        };
        text("dataset", b.dataSet);
        text("minRows", b.minRows);
        text("groupBy", b.groupBy);
        flag("keepTogether", b.keepTogether, def.keepTogether);
        flag("startNewPage", b.startNewPage, def.startNewPage);
        flag("canGrow", b.canGrow, def.canGrow);
        flag("printAtBottom", b.printAtBottom, def.printAtBottom);
        text("printIf", b.printIf);
        // Elements are written as child tags in their stored order, and readBand appends them back
        // in that same order.
        for (const Element &e : b.elements)
            writeElement(w, e);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// Serialises first, then hands the whole buffer to WriteFileWhole. On failure the message includes
// the file name and the reason that call reported.
bool saveTemplate(const Template &t, const QString &fileName, QString *reason)
{
    QString why;
    if (WriteFileWhole(fileName, writeTemplate(t), &why))
        return true;
    if (reason)
        *reason = QStringLiteral("模板文件保存失败：%1（%2）").arg(fileName, why);
    return false;
}

} // namespace rpt
