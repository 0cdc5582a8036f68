/*
 * Picks the CNPJ or CPF check by whether the third character is '.'. A failure is shown to the
 * user, and without `strict` the number is still accepted after the warning.
 */
#include "base/cnpj_cpf_check.h"

#include "base/cnpj.h"
#include "base/cpf.h"
#include "base/dialogs.h"

namespace tivra {

bool CHECKCPFCG(const QString &text, bool strict)
{
    // Blank or missing first two characters count as an empty number.
    if (text.left(2).trimmed().isEmpty()) {
        if (!strict)
            return true;
        MsgAlert(QStringLiteral("O número de CPF ou CNPJ não pode estar vazio"));
        return false;
    }
    if (text.size() > 2 && text.at(2) == u'.') {
        if (CHECKCGC(text))
            return true;
        MsgStop(QStringLiteral("O CNPJ ") + text + QStringLiteral(" está incorreto..."),
                CNOMEUSU() + QStringLiteral(" [ATENÇÃO]"));
        return !strict;
    }
    if (CHECKCPF(text))
        return true;
    MsgStop(QStringLiteral("O CPF ") + text + QStringLiteral(" não confere "), CNOMEUSU());
    return !strict;
}

// cnpjFormatted leaves digits of any other length unchanged, and CHECKCPFCG judges them as
// written.
bool CHKCGC(const QString &digits, bool strict) { return CHECKCPFCG(cnpjFormatted(digits), strict); }

bool CHKCPF(const QString &digits, bool strict) { return CHECKCPFCG(cpfFormatted(digits), strict); }

} // namespace tivra
