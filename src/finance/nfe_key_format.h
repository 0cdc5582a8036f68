#pragma once
#include <QString>

// The NF-e access key as it may reach a file name, a printout or a barcode.
namespace tivra {

// 44 characters: digits, except the issuer's CNPJ (positions 7 to 20) whose first twelve may be
// letters from July 2026, and the check digit computed over the first 43 as for the CNPJ.
bool isNfeKey(const QString &key);
// What is wrong with a key, as the end of a sentence ("tem 43 caracteres; uma chave tem 44");
// empty for a valid key.
QString nfeKeyFault(const QString &key);
// "@R 9999 9999 …": eleven groups of four characters.
QString nfeKeyMasked(const QString &key);

} // namespace tivra
