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

} // namespace tivra
