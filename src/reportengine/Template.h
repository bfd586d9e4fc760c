#pragma once

#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

namespace rpt {

// Every length of a template is in millimetres, kept to one decimal.

struct Font
{
    QString family = QStringLiteral("WenQuanYi Zen Hei");
    double size = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    friend bool operator==(const Font &, const Font &) = default;
};

// Lines around an element, or the stroke of a line or rectangle element.
struct Frame
{
    bool left = false, top = false, right = false, bottom = false;
    double width = 0.2;
    QColor color = QColor(Qt::black);
    Qt::PenStyle style = Qt::SolidLine; // solid, dash or dot
    bool any() const { return left || top || right || bottom; }
    friend bool operator==(const Frame &, const Frame &) = default;
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };
enum class ElementKind { Text, Line, Rect, Image, Barcode };
enum class BarcodeType { Code128, Ean13, QrCode };

struct Element
{
    ElementKind kind = ElementKind::Text;
    QString name;
    double x = 0, y = 0, w = 30, h = 6; // within the band; a line runs from (x, y) to (x + w, y + h)

    // Text: literal text with [expression] parts. Barcode: the same, giving the encoded data.
    QString text;
    Font font;
    QColor color = QColor(Qt::black);
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Center;
    bool wordWrap = false;
    bool canGrow = false;  // grows downwards with wrapped text, and the band with it
    bool stretch = false;  // follows the band's height when the band grows (cells of a table row)
    double padding = 0.8;  // between frame and text: in full left and right, half above and below
    int rotation = 0;      // 0 or 90 (text reads upwards)
    QString format;        // display format of every value in the text
    Frame frame;           // text, rectangle: the sides drawn; line: the stroke
    QColor fill;           // invalid: transparent
    QString printIf;       // an expression; the element is left out when it is false

    // Image: a file (relative to the template's folder, or absolute) or data kept in the template.
    QString imageFile;
    QByteArray imageData;
    bool keepAspect = true;

    BarcodeType barcode = BarcodeType::Code128;
    bool showText = true; // the human-readable line under a bar code

    // On a form template: printed although it holds no data (a line or caption the form lacks).
    bool printOnForm = false;

    friend bool operator==(const Element &, const Element &) = default;
};

enum class BandKind {
    ReportTitle,  // first page, above everything
    PageHeader,   // top of every page
    ColumnHeader, // above the rows of the next data band, on every page it runs over
    GroupHeader,  // when its key expression changes, before the rows of the next data band
    Data,         // once per row of its data set
    GroupFooter,  // closes the group of the matching header
    DataFooter,   // after the last row of the data band above
    ColumnFooter, // under the rows of the data band above, on every page it runs over
    Summary,      // after everything
    PageFooter,   // bottom of every page; its height is kept free of rows
    Overlay,      // drawn over each page (a stamp, a watermark)
};

struct Band
{
    BandKind kind = BandKind::Data;
    QString name;
    double height = 10;
    QString dataSet;          // data band: the list set it runs over
    QString minRows;          // data band: an expression; empty rows pad the band up to that number
    QString groupBy;          // group header: the key expression
    bool keepTogether = false;
    bool startNewPage = false;
    bool canGrow = true;      // grows with its elements
    bool printAtBottom = false; // summary: at the bottom of the last page
    QString printIf;
    QVector<Element> elements;

    friend bool operator==(const Band &, const Band &) = default;
};

enum class Paper { A4, A5, Letter, Custom };

struct PageSetup
{
    Paper paper = Paper::A4;
    double width = 210, height = 297; // the paper upright; landscape turns it
    bool landscape = false;
    double left = 10, top = 10, right = 10, bottom = 10;

    QSizeF size() const { return landscape ? QSizeF(height, width) : QSizeF(width, height); }
    friend bool operator==(const PageSetup &, const PageSetup &) = default;
};

// A picture of the blank pre-printed form (a scan or photo), shown under the elements by the
// designer and the preview at its size on the paper, so fields can be put in the form's boxes. It is
// never printed or exported.
struct Background
{
    QString file;   // relative to the template's folder, or absolute
    QByteArray data; // or the picture kept in the template
    double x = 0, y = 0, w = 0, h = 0; // where it lies on the paper; a size of 0 takes the paper's
    bool isSet() const { return !file.isEmpty() || !data.isEmpty(); }
    friend bool operator==(const Background &, const Background &) = default;
};

struct Template
{
    static constexpr int FormatVersion = 1;
    QString title;
    PageSetup page;
    // Printed onto pre-printed forms: only the elements that show data, and those marked to
    // print, come out; the form itself carries the rest.
    bool form = false;
    Background background;
    QVector<Band> bands;

    friend bool operator==(const Template &, const Template &) = default;

    // Lookup by name (case-sensitive, names are unique within a template).
    const Element *findElement(const QString &name) const;
    // A name not used by any element or band: prefix followed by the lowest free number.
    QString freeName(const QString &prefix) const;
    // Where a new band of the kind goes so that the bands keep their printing order.
    int insertPosition(BandKind kind, int nearBand = -1) const;
};

// Paper sizes in millimetres (upright).
QSizeF paperSize(Paper paper);

// The continuous forms of dot-matrix printers (241 mm wide, whole, halves and thirds), offered as
// custom sizes: the name shown and the size in millimetres.
struct FormSize
{
    QString name;
    QSizeF size;
};
QVector<FormSize> continuousFormSizes();

// Scales and places a background picture (of imagePixels) by two reference points: a and b are
// where two marks are in the picture (pixels) and where they are on the paper (mm). One scale for
// both directions (scans and photos keep their proportions). False when the points are too close
// together to tell a scale, and b is left as it was.
bool placeBackground(Background &b, QSizeF imagePixels, QPointF aPixel, QPointF bPixel, QPointF aMm, QPointF bMm);

// Where the background lies on a paper of the given size (mm): its rectangle, the whole paper when
// it has no size of its own.
QRectF backgroundRect(const Background &b, QSizeF paper);

// Chinese names for the designer and messages.
QString bandKindName(BandKind kind);
QString elementKindName(ElementKind kind);

// The file format: UTF-8 XML, <report version="1">. Reading fails with a reason (never throws) on an
// empty, truncated or foreign file, a newer version, or values it cannot read.
bool readTemplate(const QByteArray &xml, Template &out, QString *reason);
bool loadTemplate(const QString &fileName, Template &out, QString *reason);
QByteArray writeTemplate(const Template &t);
// Writes through a temporary file and a rename: a failed save leaves the old file as it was.
bool saveTemplate(const Template &t, const QString &fileName, QString *reason);

// Rounds a length to the one decimal the file keeps.
double roundMm(double v);

} // namespace rpt
