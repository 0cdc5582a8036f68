/*
 * Keeps one static guarded pointer to the chosen window; each DialogOwner saves it, replaces it,
 * and puts it back when destroyed, so nested owners unwind in reverse order.
 */
#include "dialogs/dialog_owner.h"

#include <QApplication>
#include <QWidget>

namespace tivra {

namespace {

QPointer<QWidget> &chosen()
{
    static QPointer<QWidget> window;
    return window;
}

} // namespace

DialogOwner::DialogOwner(QWidget *window) : previous_(chosen()) { chosen() = window ? window->window() : nullptr; }

DialogOwner::~DialogOwner() { chosen() = previous_; }

QWidget *dialogOwner()
{
    if (QWidget *window = chosen(); window && window->isVisible())
        return window;
    if (QWidget *window = QApplication::activeWindow())
        return window;
    return QApplication::activeModalWidget();
}

} // namespace tivra
