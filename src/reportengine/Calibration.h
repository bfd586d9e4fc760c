#pragma once

#include "reportengine/PageModel.h"

#include <QPointF>
#include <QSizeF>

namespace rpt {

// Where the calibration page puts its cross, in millimetres from the paper's top-left corner.
inline constexpr QPointF CalibrationCross{20, 20};

// A page of the given paper for finding where a printer puts its print: millimetre rulers along
// the top and left edges and a cross at CalibrationCross. The user measures where the cross landed.
Document calibrationDocument(QSizeF paper);

// The offset that makes a printer put the cross where it belongs, from the offset the page was
// printed with and the cross's position as measured on the paper (mm).
QPointF correctedOffset(QPointF printedWith, QPointF measured);

} // namespace rpt
