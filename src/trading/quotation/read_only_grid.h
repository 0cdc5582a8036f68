#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

// The lists of the quotation and price-board windows: read-only grids of whole rows, moved
// through with the keys, and buttons tests and layouts find by name.
namespace tivra {

QTableWidget *readOnlyGrid(QWidget *parent, const QString &name, const QStringList &headers);
// Replaces the rows and puts the cursor on the first.
void fillGrid(QTableWidget *grid, const QList<QStringList> &rows);
// A button that Enter in another control never presses.
QPushButton *namedButton(QWidget *parent, const QString &text, const QString &name);
QLineEdit *namedEdit(QWidget *parent, const QString &name, const QString &text = QString());

} // namespace tivra
