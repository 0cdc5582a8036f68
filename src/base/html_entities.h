#pragma once
#include <QList>
#include <QString>

#include <utility>

// Characters and their HTML references. Each reference stands for one character and is
// converted once: encoding replaces the ampersand first, decoding last, so a text that only
// looks like a reference after an ampersand was restored stays as it is.
namespace tivra {

// The 100 named entities: quotation mark, ampersand, less and greater than, and Latin-1 160-255.
const QList<std::pair<int, QString>> &HTMLCHAR();

class FunctionRegistry;
// HTMLCHAR by name: {code, name} pairs.
void registerHtmlEntityFunctions(FunctionRegistry &registry);
// Every entity of the table becomes its character; one written in capitals ("&AACUTE;") gives
// the upper-case character.
QString HTMLTOSTR(const QString &text);
// Every character of the table becomes its entity.
QString STRTOHTML(const QString &text);
// Every hexadecimal ("&#x41;"), decimal ("&#65;") and named reference of the Windows-1252
// characters 32-255 becomes its character; those of the blank, the no-break space and the soft
// hyphen are removed.
QString HEXADECIMALHMTLTOSTR(const QString &text);

} // namespace tivra
