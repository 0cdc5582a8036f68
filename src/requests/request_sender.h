#pragma once
#include <functional>

class QWidget;

// Where request entry hands the saved requests to the sender. The sending module installs it;
// until then nothing is sent and the saved requests wait with status 0.
namespace tivra {

// Sends every unsent request; true when they were sent.
using RequestSender = std::function<bool(QWidget *parent)>;
void setRequestSender(RequestSender sender);
// Runs the installed sender; false when there is none.
bool sendSavedRequests(QWidget *parent);

} // namespace tivra
