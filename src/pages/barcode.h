#pragma once
#include "pages/page.h"

#include <QList>
#include <QRectF>
#include <QString>

// Barcodes through libzint: the dark bars of a symbol, scaled into a box (no human-readable text).
namespace tivra {

// The bars filling `box`, or empty with `error` set when the data does not fit the kind.
QList<QRectF> barcodeBars(BarcodeKind kind, const QString &data, const QRectF &box, QString *error = nullptr);

} // namespace tivra
