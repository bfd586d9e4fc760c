/*
 * Turns bar code data into the rectangles of its dark modules, fitted into a box, using the zint
 * library, which is opened only when the first barcode is encoded. encodeBarcode sets up a zint
 * symbol for the type and encodes the UTF-8 data. It then asks zint for vector output and scales
 * each rectangle from zint's units into the box.
 */
#include "reportengine/Barcode.h"

#include "common/OnDemandLibrary.h"

#include <zint.h>

#include <memory>

namespace rpt {

namespace {

// The zint calls this file makes, handed to SHD_LIBRARY_FUNCTIONS to make ZintFunctions; a new
// call needs its name added here.
#define SHD_ZINT_FUNCTIONS(F) F(ZBarcode_Create) F(ZBarcode_Delete) F(ZBarcode_Encode) F(ZBarcode_Buffer_Vector)
SHD_LIBRARY_FUNCTIONS(ZintFunctions, SHD_ZINT_FUNCTIONS)

} // namespace

bool encodeBarcode(BarcodeType type, const QString &data, const QRectF &box, QVector<QRectF> &bars,
                   QString *reason)
{
    // Cleared first, so every return, failing ones included, leaves no old rectangles behind.
    bars.clear();
    if (data.isEmpty()) // nothing to encode: nothing drawn
        return true;
    // Opened on the first barcode: few templates have one.
    const ZintFunctions *zint = LibraryFunctions<ZintFunctions>(SHD_SONAME_ZINT, reason);
    if (!zint)
        return false;
    // The deleter frees the symbol on every return path.
    std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> symbol(zint->ZBarcode_Create(), zint->ZBarcode_Delete);
    if (!symbol) {
        if (reason)
            *reason = QStringLiteral("无法生成条码");
        return false;
    }
    switch (type) {
    case BarcodeType::Code128: symbol->symbology = BARCODE_CODE128; break;
    case BarcodeType::Ean13: symbol->symbology = BARCODE_EANX; break;
    case BarcodeType::QrCode: symbol->symbology = BARCODE_QRCODE; break;
    }
    // UNICODE_MODE matches the UTF-8 bytes passed below. With no human-readable text, whitespace
    // or border, the vector holds only modules.
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0;
    symbol->whitespace_width = 0;
    symbol->border_width = 0;
    const QByteArray utf8 = data.toUtf8();
    const int rc = zint->ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(utf8.constData()),
                                         int(utf8.size()));
    // Codes below ZINT_ERROR are warnings; the symbol is still usable.
    if (rc >= ZINT_ERROR) {
        if (reason)
            *reason = QStringLiteral("条码内容无法编码：%1").arg(QString::fromLatin1(symbol->errtxt));
        return false;
    }
    if (zint->ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector) {
        if (reason)
            *reason = QStringLiteral("条码无法绘制：%1").arg(QString::fromLatin1(symbol->errtxt));
        return false;
    }
    const zint_vector *v = symbol->vector;
    // A symbol of zero size draws nothing and still counts as success.
    if (v->width <= 0 || v->height <= 0)
        return true;
    double sx = box.width() / v->width;
    double sy = box.height() / v->height;
    double ox = box.left(), oy = box.top();
    // A QR code takes the smaller scale on both axes and is centred: a 21 x 21 symbol in a 42 x 30
    // box gets scale 30/21, is 30 wide and starts 6 right of the box's left edge.
    if (type == BarcodeType::QrCode) {
        const double s = std::min(sx, sy);
        sx = sy = s;
        ox += (box.width() - v->width * s) / 2;
        oy += (box.height() - v->height * s) / 2;
    }
    for (const zint_vector_rect *r = v->rectangles; r; r = r->next) {
        if (r->colour > 0 && r->colour != 7) // coloured modules other than black are background
            continue;
        bars.append(QRectF(ox + r->x * sx, oy + r->y * sy, r->width * sx, r->height * sy));
    }
    return true;
}

} // namespace rpt
