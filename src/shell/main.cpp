#include "shell/program.h"

#include "dialogs/error_catching_application.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    // The web page control's engine, loaded from its plugin when a script first makes one,
    // needs its contexts shared from the start.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Errors that escape an event handler end in the program's error handler.
    tivra::ErrorCatchingApplication app(argc, argv);
    return tivra::MAIN(app);
}
