/*
 * Starts the update unpacker with on-screen dialogs, then hands the application to MAIN.
 */
#include "unpacker/kavrop_main.h"

#include "dialogs/dialogs_qt.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    tivra::useScreenDialogs();
    return tivra::kavrop::MAIN(app);
}
