#pragma once
#include "comm/central/products.h"

namespace tivra::central {

// 057: the items and analysis events of one request the central holds, stored in one
// transaction; then the products the installation lacks (046). Refused with "solicitação não
// localizada" (shown) when the request is not held here.
class RequestItems : public Command
{
public:
    using Command::Command;
    const Outcome &run(const QString &centralRequest);

    bool lRecebeuListaSol = false;
    Products products{session_};

private:
    bool import(const QString &payload, const QString &centralRequest);
};

} // namespace tivra::central
