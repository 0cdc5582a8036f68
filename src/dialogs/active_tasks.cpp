/*
 * Lists titled top-level widgets with their native window ids; a program without a QApplication,
 * such as a console run, gets an empty list.
 */
#include "dialogs/active_tasks.h"

#include <QApplication>
#include <QWidget>

namespace tivra {

QList<QPair<qulonglong, QString>> ACTIVETASKS()
{
    QList<QPair<qulonglong, QString>> tasks;
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return tasks;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->windowTitle().isEmpty())
            tasks.append({qulonglong(window->winId()), window->windowTitle()});
    }
    return tasks;
}

} // namespace tivra
