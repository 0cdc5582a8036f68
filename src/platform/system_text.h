#pragma once
#include <QString>

namespace tivra::sys {

// The token at `number` (from 1) of a text split at the separator's first character. With a
// blank (or empty) separator runs of blanks are one separator and leading blanks are skipped;
// with another, two separators in a row delimit an empty token. Past the last token: empty.
QString STRTOKEN(const QString &text, int number, const QString &separator);

} // namespace tivra::sys
