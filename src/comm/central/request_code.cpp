/*
 * Sends a request to the central as 051 and keeps the trimmed reply as codigoTIV.
 */
#include "comm/central/request_code.h"

namespace tivra::central {

const Outcome &CentralCode::run(const QString &request)
{
    codigoTIV.clear();
    const bool ok = send(QStringLiteral("051"), request, 10);
    if (ok)
        codigoTIV = reply_.trimmed();
    return finish(ok);
}

} // namespace tivra::central
