#pragma once
#include "base/dialogs.h"

// The dialogs on screen: Qt message boxes and the program's own input and notice windows,
// modal to the active window.
namespace tivra {

class QtDialogService : public DialogService
{
public:
    DialogReply show(const DialogRequest &request) override;
};

// Installs the on-screen dialogs as the program's dialog service (the error-catching application
// does it when it starts).
void useScreenDialogs();

} // namespace tivra
