/*
 * Shows an outcome's notice when it has one and passes on whether it succeeded.
 */
#include "exchange/notices.h"

namespace tivra {

bool showOutcome(const Outcome &outcome)
{
    if (outcome.tells())
        showNotice(outcome.notice);
    return outcome.ok();
}

} // namespace tivra
