#include "shell/program.h"

#include "dialogs/error_catching_application.h"

int main(int argc, char **argv)
{
    // Errors that escape an event handler end in the program's error handler.
    tivra::ErrorCatchingApplication app(argc, argv);
    return tivra::MAIN(app);
}
