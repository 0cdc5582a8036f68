#pragma once
#include <QString>

// Cleaning texts: digits, zeros, punctuation and blanks.
namespace tivra {

class FunctionRegistry;

// From the first character above "0" on: drops leading zeros, blanks and punctuation.
QString TIRAZEROESQ(const QString &text);
// "12.00" gives "12", "10." gives "10"; a text with a digit above zero after the point stays.
QString TIRAZERODIR(const QString &text);
QString SONUMEROS(const QString &text);
QString REMOVECARACTERESESPECIAIS(const QString &text);
QString LIMPACARACTERES(const QString &text);
QString TIRAESPACODUPLO(const QString &text);
// Drops a blank followed by another blank, except inside quotes.
QString REMOVEESPACOSDUPLOS(const QString &text);
// Shortens runs of blanks and drops CR and LF; with `keepQuoted`, quoted text stays as it is.
QString TIRAESPACODP(const QString &text, bool keepQuoted = false);

void registerTextCleaningFunctions(FunctionRegistry &registry);

} // namespace tivra
