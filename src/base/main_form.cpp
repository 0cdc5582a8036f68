/*
 * Reaches the main window through the current application; null when there is no application.
 */
#include "base/main_form.h"

#include "base/application.h"

namespace tivra {

MainForm *mainForm()
{
    TApplication *app = currentApplication();
    return app ? app->oMainForm : nullptr;
}

} // namespace tivra
