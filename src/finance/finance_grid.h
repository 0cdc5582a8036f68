#pragma once
#include "ui/grid/t_brw_column.h"

#include <QString>

#include <initializer_list>

class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

// Small builders the finance windows share: grid columns over in-memory rows, named controls,
// the store combo.
namespace tivra {

namespace db {
class Connection;
}
class TDBBrowse;
class TDBDateEdit;
class ArrayDataSet;

namespace finance_ui {

// A column over field `field` (0-based) of in-memory rows.
TBrwColumn column(const QString &header, int field, const QString &picture = {}, bool bold = false);
QPushButton *button(const char *name, const QString &caption, QWidget *parent);
QLabel *label(const char *name, const QString &caption, QWidget *parent);
// A grid over its own in-memory rows, named for its layout file.
TDBBrowse *grid(const char *name, ArrayDataSet *rows, const QList<TBrwColumn> &columns, QWidget *parent);
// Every store (trade name, code as the item's data), the first selected; with a single store
// the combo and its label hide.
void fillStores(QComboBox *combo, QLabel *caption, db::Connection &c);
// False, after the alert and with the field focused, when digits typed in one of the date fields
// make no date: a filter must not run as if that date were blank.
bool datesReadable(std::initializer_list<TDBDateEdit *> fields);

} // namespace finance_ui
} // namespace tivra
