#include "dialogs/run_modal.h"

#include "base/dialogs.h"

#include <QDialog>

namespace tivra {

int runModal(QDialog &window)
{
    DialogRequest request;
    request.kind = DialogKind::Window;
    request.window = &window;
    request.title = window.windowTitle();
    request.text = window.objectName();
    return dialogService().show(request).result;
}

} // namespace tivra
