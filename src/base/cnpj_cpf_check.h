#pragma once
#include <QString>

// The check of a CNPJ or CPF typed by the user, with its messages.
namespace tivra {

// A masked CNPJ (a "." at the third position) or a masked CPF. A wrong number is shown to the
// user; it is refused only when `strict`, otherwise the user is warned and it is accepted. An
// empty number is accepted unless `strict`.
bool CHECKCPFCG(const QString &text, bool strict = false);
// The same for bare digits: 14 of a CNPJ, 11 of a CPF.
bool CHKCGC(const QString &digits, bool strict = false);
bool CHKCPF(const QString &digits, bool strict = false);

} // namespace tivra
