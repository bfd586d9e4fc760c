#pragma once

#include "common/Decimal.h"
#include "reportengine/Template.h"

#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <QVector>

#include <optional>

namespace rpt {

// One laid-out line of a text: its text and where it sits in the text's box (mm, from the box's
// top-left corner; for a text turned by 90 degrees, in the turned box).
struct TextLine
{
    QString text;
    double x = 0;
    double baseline = 0;
    double width = 0;
};

// A positioned primitive of a filled page. Every renderer draws the same items, so the preview,
// the printer and every export agree. Lengths in millimetres from the page's top-left corner.
struct PageItem
{
    enum class Kind { Text, Line, Rect, Image, Bars };
    Kind kind = Kind::Text;
    QRectF rect;         // text, rectangle, image, bar code: the box (also the clip of a text)
    QString element;     // the template element it came from

    // Text
    QString text;        // the whole text, lines joined by '\n'
    QVector<TextLine> lines;
    Font font;           // family already resolved to an installed one
    QColor color = QColor(Qt::black);
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Center;
    int rotation = 0;
    double padding = 0;
    // Set when the text is one number: spreadsheets write it as a number with this format.
    std::optional<Decimal> number;
    QString numberFormat;

    // Frame of a text or rectangle, stroke of a line
    Frame frame;
    QColor fill;
    QLineF line;         // line: from, to

    QImage image;
    bool keepAspect = true;
    QVector<QRectF> bars; // bar code: the dark modules, on the page
};

struct Page
{
    QVector<PageItem> items;
};

// A problem met while filling: the element (or band) and the place in its text.
struct Problem
{
    QString element;
    QString message;
    int pos = -1; // character offset in the element's text, -1 when not about a text
    QString text() const;
};

struct Document
{
    QString title;
    QSizeF pageSize; // mm
    QVector<Page> pages;
    // The pre-printed form under every page: drawn on screen (paintBackground), never printed or
    // exported.
    QImage background;
    QRectF backgroundRect; // mm
    QVector<Problem> problems;
};

} // namespace rpt
