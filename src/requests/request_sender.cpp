#include "requests/request_sender.h"

namespace tivra {

namespace {
RequestSender &installed()
{
    static RequestSender sender;
    return sender;
}
} // namespace

void setRequestSender(RequestSender sender) { installed() = std::move(sender); }

bool sendSavedRequests(QWidget *parent) { return installed() && installed()(parent); }

} // namespace tivra
