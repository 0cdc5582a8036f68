#pragma once
#include <QString>

// The CPF, a person's registration number: nine digits and two check digits, written
// "999.999.999-99".
namespace tivra {

// Checks the two digits of a CPF written with its mask, reading the fixed positions of the mask
// (a bare number must be formatted first).
bool CHECKCPF(const QString &formatted);
// "12345678909" as "123.456.789-09"; any other text comes back unchanged.
QString cpfFormatted(const QString &bare);

} // namespace tivra
