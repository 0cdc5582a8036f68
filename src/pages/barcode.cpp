/*
 * Encodes text as a Code 128 or interleaved 2 of 5 symbol with libzint and returns its bars as
 * rectangles stretched to fill a given box. A rejected input or a libzint failure returns an empty
 * list with a message.
 */
#include "pages/barcode.h"

#include <zint.h>

#include <memory>

namespace tivra {

namespace {

struct SymbolDeleter
{
    void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
};

} // namespace

QList<QRectF> barcodeBars(BarcodeKind kind, const QString &data, const QRectF &box, QString *error)
{
    // Every failure passes through here. The message reaches the caller only when error is
    // non-null; the empty list signals the failure either way.
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return QList<QRectF>();
    };
    QString text = data;
    if (kind == BarcodeKind::Interleaved2of5) {
        for (QChar c : text)
            if (!c.isDigit())
                return fail(QStringLiteral("Código de barras 2 de 5 aceita só dígitos: %1").arg(data));
        // Interleaved 2 of 5 encodes digits in pairs, so an odd count gets a leading zero: 12345
        // is encoded as 012345.
        if (text.size() % 2)
            text.prepend(QLatin1Char('0'));
    }
    if (text.isEmpty())
        return fail(QStringLiteral("Código de barras sem dados."));
    // The deleter frees the symbol on every return below.
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        return fail(QStringLiteral("Sem memória para o código de barras."));
    symbol->symbology = kind == BarcodeKind::Code128 ? BARCODE_CODE128 : BARCODE_C25INTER;
    symbol->show_hrt = 0;
    symbol->input_mode = kind == BarcodeKind::Code128 ? UNICODE_MODE : DATA_MODE;
    const QByteArray bytes = text.toUtf8();
    const int status = ZBarcode_Encode_and_Buffer_Vector(symbol.get(), reinterpret_cast<const unsigned char *>(bytes.constData()),
                                                         int(bytes.size()), 0);
    // Statuses below ZINT_ERROR are warnings and still produce bars.
    if (status >= ZINT_ERROR || !symbol->vector)
        return fail(QStringLiteral("Código de barras inválido (%1): %2")
                        .arg(QString::fromLatin1(symbol->errtxt), data));
    // Finds the extent of all bars in symbol units, which is then mapped onto the box.
    double minX = 1e30, maxX = -1e30, minY = 1e30, maxY = -1e30;
    for (const zint_vector_rect *r = symbol->vector->rectangles; r; r = r->next) {
        minX = std::min<double>(minX, r->x);
        maxX = std::max<double>(maxX, r->x + r->width);
        minY = std::min<double>(minY, r->y);
        maxY = std::max<double>(maxY, r->y + r->height);
    }
    if (maxX <= minX || maxY <= minY)
        return fail(QStringLiteral("Código de barras vazio: %1").arg(data));
    // Width and height scale separately, so the bars fill the box without keeping the symbol's
    // proportions. Bars spanning 0 to 100 units in a 400-wide box get sx = 4, and a bar at x 10
    // with width 2 lands at box.x() + 40, 8 wide.
    const double sx = box.width() / (maxX - minX);
    const double sy = box.height() / (maxY - minY);
    QList<QRectF> bars;
    for (const zint_vector_rect *r = symbol->vector->rectangles; r; r = r->next)
        bars << QRectF(box.x() + (r->x - minX) * sx, box.y() + (r->y - minY) * sy, r->width * sx, r->height * sy);
    return bars;
}

} // namespace tivra
