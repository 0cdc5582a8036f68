/*
 * Runs the installed request sender, if any, returning its answer.
 */
#include "requests/request_sender.h"

#include "base/services.h"

namespace tivra {

bool sendSavedRequests(QWidget *parent)
{
    const auto &sender = services().requestSender;
    return sender && sender(parent);
}

} // namespace tivra
