#pragma once
#include <QString>

// The CNPJ, a company's registration number: twelve base characters and two check digits,
// written "99.999.999/9999-99". From July 2026 the base characters may be letters too
// ("12.ABC.345/01DE-35"); the check digits stay numeric and are computed the same way, each
// character counting as its code minus 48.
namespace tivra {

// Checks the two digits of a CNPJ written with its mask, reading the fixed positions of the
// mask (a bare number must be formatted first).
bool CHECKCGC(const QString &formatted);
// "12345678000195" as "12.345.678/0001-95"; any other text comes back unchanged.
QString cnpjFormatted(const QString &bare);
// Whether the text, bare or with its mask (and letters of either case), is a valid CNPJ.
bool cnpjValid(const QString &text);

} // namespace tivra
