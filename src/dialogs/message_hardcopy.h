#pragma once
#include <QString>

class QWidget;

// HARDCOPY: a picture of a window (or of the whole screen) printed on one landscape page,
// previewed first unless asked not to.
namespace tivra {

void HARDCOPY(QWidget *window = nullptr, bool preview = true,
              const QString &jobTitle = QStringLiteral("Impresión de pantalla"));

} // namespace tivra
