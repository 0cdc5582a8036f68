/*
 * Installs the on-screen dialogs once the application exists, and passes every event delivery
 * through dispatchGuarded around Qt's own notify.
 */
#include "dialogs/error_catching_application.h"

#include "dialogs/dialogs_qt.h"
#include "base/error_handler.h"

namespace tivra {

ErrorCatchingApplication::ErrorCatchingApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    useScreenDialogs();
}

bool ErrorCatchingApplication::notify(QObject *receiver, QEvent *event)
{
    return dispatchGuarded([&] { return QApplication::notify(receiver, event); });
}

} // namespace tivra
