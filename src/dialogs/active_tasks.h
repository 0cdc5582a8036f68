#pragma once
#include <QList>
#include <QPair>
#include <QString>

namespace tivra {

// The program's top-level windows that have a title: (window id, title).
QList<QPair<qulonglong, QString>> ACTIVETASKS();

} // namespace tivra
