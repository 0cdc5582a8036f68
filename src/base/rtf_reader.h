#pragma once
#include <QByteArray>
#include <QString>

class QTextDocument;

// Reads the RTF the central sends (agenda notices, help pages) into a QTextDocument: text,
// paragraphs, fonts, sizes, bold, italic, underline, strike-through, colours, alignment and
// indents. Pictures, tables of contents, fields' codes and every other destination are
// skipped, showing whatever text they would have shown.
namespace tivra {

// The document is cleared first. False, with a Portuguese *error, when the data is not RTF;
// a document cut short is read as far as it goes.
bool readRtf(const QByteArray &rtf, QTextDocument *document, QString *error = nullptr);

} // namespace tivra
