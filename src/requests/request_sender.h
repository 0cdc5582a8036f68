#pragma once
#include <functional>

class QWidget;

// Where request entry hands the saved requests to the sender (Services::requestSender); without
// one nothing is sent and the saved requests wait with status 0.
namespace tivra {

// Runs the sender; false when there is none.
bool sendSavedRequests(QWidget *parent);

} // namespace tivra
