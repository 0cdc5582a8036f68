/*
 * Sends 050 and waits up to 300 seconds. Any answer makes the result done; the first two NUL
 * fields are shown, with RS turned into line breaks, each one only when not blank.
 */
#include "comm/central/import_requests.h"

namespace tivra::central {

const Outcome &ImportRequests::run()
{
    ImportaOK = false;
    if (!send(QStringLiteral("050"), QString(), 300))
        return finish(false);
    ImportaOK = true;
    const QStringList f = reply_.split(NUL);
    // A reply with fewer than two fields shows a generic alert but still finishes as done.
    if (f.size() < 2) {
        alert(QStringLiteral("ERRO NO MECANISMO DE IMPORTAÇÃO NO SERVIDOR DA REDE"), kCentralTitle);
        return finish(true);
    }
    for (int i = 0; i < 2; ++i) {
        QString text = f.at(i);
        text.replace(RS, QStringLiteral("\r\n"));
        if (!text.trimmed().isEmpty())
            alert(text, kCentralTitle);
    }
    return finish(true);
}

} // namespace tivra::central
