#pragma once
#include <QString>
#include <QVariant>

// Work-area helpers by alias on the main data source. GUI thread only.
namespace tivra {

// Closes the area (its dataset, its locks) when the alias is open.
void CLOSEAREA(const QString &alias);
// The same; answers once the alias is no longer open.
void XCLOSEAREA(const QString &alias);
bool CLOSEPONTER();
// Moves by count in that area; 0 when the alias is not open, else the rows moved.
int CSKIP(const QString &alias, int count = 1);
int CGOTOP(const QString &alias);
// Seeks the key in the current order of the selected table; true when found.
bool NOVOSEEK(const QVariant &key, bool soft = false);
// Sets the selected table's order; the previous order's name.
QString XDBSETORDER(const QString &order);

} // namespace tivra
