#pragma once
#include "pages/page_font.h"

#include <QString>
#include <QStringList>

namespace tivra {

// The text broken between words into lines no wider than `width` tenths of a millimetre in the
// font, blanks at the breaks left out; a word wider than a line is cut where it must be. Nothing
// else of the text is lost.
QStringList wrappedLines(const PageFont &font, const QString &text, double width);

} // namespace tivra
