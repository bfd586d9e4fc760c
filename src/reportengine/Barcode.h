#pragma once

#include "reportengine/Template.h"

#include <QRectF>
#include <QString>
#include <QVector>

namespace rpt {

// The dark modules of a bar code or QR code for the data, fitted into the box (a QR code stays
// square and centred). False with the reason when the data cannot be encoded (an EAN-13 of
// letters, data too long).
bool encodeBarcode(BarcodeType type, const QString &data, const QRectF &box, QVector<QRectF> &bars,
                   QString *reason);

} // namespace rpt
