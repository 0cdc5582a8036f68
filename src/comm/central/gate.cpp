/*
 * Sends 042 with the agenda. The trimmed reply becomes msgResult, and only exactly "LIBERADO"
 * opens the gate.
 */
#include "comm/central/gate.h"

namespace tivra::central {

const Outcome &Gate::run(const QString &agenda)
{
    PorteiraOK = false;
    if (!send(QStringLiteral("042"), agenda, 10))
        return finish(false);
    session_.msgResult = reply_.trimmed();
    PorteiraOK = session_.msgResult == QLatin1String("LIBERADO");
    if (!PorteiraOK)
        alert(session_.msgResult, kCentralTitle);
    return finish(PorteiraOK);
}

} // namespace tivra::central
