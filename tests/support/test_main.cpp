#include "dialogs/dialogs_qt.h"

#include <QApplication>
#include <gtest/gtest.h>

// Every test program gets a QApplication, so windows, timers and sockets work offscreen.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                      : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // As in the program: dialogs no script answers appear on the (offscreen) screen.
    tivra::useScreenDialogs();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
