#pragma once
#include <QByteArray>

class QTextDocument;

// Writes a QTextDocument as RTF with what readRtf reads back: paragraphs and their alignment,
// fonts, sizes, bold, italic, underline, strike-through and colours. Pictures are left out.
namespace tivra {

QByteArray writeRtf(const QTextDocument &document);

} // namespace tivra
