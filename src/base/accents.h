#pragma once
#include "base/value.h"

#include <QString>

// Accents and character sets of texts.
namespace tivra {

class FunctionRegistry;

// Ã Õ Á É Í Ó Ú À È Ì Ò Ù Â Ê Î Ô Ç ã õ á é í ó ú à â ê î ô ç lose their accents, case kept.
QString TIRAACENTO(const QString &text);
// Acute, grave, circumflex, tilde, cedilla and ü's diaeresis off vowels and c, both cases.
QString REMOVERACENTOS(const QString &text);
// The text as searches compare it: upper case, without accents, so "cafe" finds "CAFÉ".
QString searchFolded(const QString &text);
// The same for upper-case letters only.
QString DESACENTUEIA(const QString &text);
// "UTF8", "ANSI", "OEM" or "DEFAULT": the character set the text's bytes look written in (the
// text holds one character per Windows-1252 byte, as read from a file); "" for an empty text.
QString IDCODING(const QString &text);
// The UTF-8 bytes of the text, one character per byte, so that writing the result through the
// Windows-1252 codec puts UTF-8 in the file.
QString STRTOUTF8(const QString &text);

void registerAccentFunctions(FunctionRegistry &registry);

} // namespace tivra
