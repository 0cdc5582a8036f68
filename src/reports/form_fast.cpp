/*
 * Picks the owner window: the active modal widget, else the active window, else the main form's
 * window, else null.
 */
#include "reports/form_fast.h"

#include "base/application.h"
#include "base/main_form.h"

#include <QApplication>
#include <QWidget>

namespace tivra {

QWidget *FORMFAST()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return currentApplication() && Application().oMainForm ? Application().oMainForm->window() : nullptr;
}

} // namespace tivra
