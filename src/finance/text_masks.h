#pragma once
#include <QString>
#include <QStringList>

// Display masks for documents, postcodes and phones, and the splitting of long free texts into
// printed lines. Report scripts call them by name, so every printout masks alike.
namespace tivra {

class FunctionRegistry;

QString MASKCNPJCPF(const QString &text);
QString ZMASKCNPJCPF(const QString &text);
// Fourteen characters (letters too, as the CNPJ allows from July 2026) or fifteen.
QString MASKCNPJ(const QString &text);
QString MASKCPF(const QString &text);
QString MASKCEP(const QString &text);
QString MASKFONE(const QString &text);
QStringList TEXTOARRAY(const QString &text, const QString &separator);
// The lines of `text` no wider than `width`: part 1 the first `lines` of them, any other part
// the rest; each line ends with a line break.
QString TEXTOINFOCPL(const QString &text, int width, int part, int lines = 8);

// Places the characters of `text` in the template's digit places ("9", "!", "X", "A", "N", "#"),
// keeping its other characters as they stand; "!" turns its character upper case.
QString maskText(const QString &text, const QString &templ);

void registerTextMaskFunctions(FunctionRegistry &registry);

} // namespace tivra
