#include "dialogs/dialogs_qt.h"

#include <QApplication>
#include <gtest/gtest.h>

// Every test program gets a QApplication, so windows, timers and sockets work offscreen.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                      : qgetenv("QT_QPA_PLATFORM"));
    // As in the program: the web page control's engine, loaded from its plugin when a test first
    // makes one, needs its contexts shared from the start.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // As in the program: dialogs no script answers appear on the (offscreen) screen.
    tivra::useScreenDialogs();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
