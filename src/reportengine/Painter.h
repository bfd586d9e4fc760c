#pragma once

#include "reportengine/PageModel.h"

class QPainter;

namespace rpt {

// Draws a page. The painter's coordinates must be millimetres from the page's top-left corner
// (see mmTransform); every renderer on a painter — screen, printer, PDF, image — goes through here.
void paintPage(QPainter &painter, const Page &page);
// Draws the document's form background (if any) where it lies on the paper; screens only.
void paintBackground(QPainter &painter, const Document &doc);
// Draws one item the same way (the designer draws elements with it).
void paintItem(QPainter &painter, const PageItem &item);

// Scales a painter on a device of the given resolution (dots per inch) to millimetres.
void setMillimetres(QPainter &painter, double dpi);

// The rectangle an image takes in its box: the whole box, or centred with its proportions kept.
QRectF imageTarget(const PageItem &item);

} // namespace rpt
