#pragma once
#include <QString>

class QTableView;

// The text of a grid layout file: the row height, then per column in display order its creation
// number (from 1), its width and "S" shown or "H" hidden: "17;3:80:S;1:120:S;2:60:H".
namespace tivra {

QString gridLayoutText(const QTableView &grid);
// Applies a layout text. Row height, widths and states are applied column by column; an entry
// that is missing or names no column stops there and the order is left as it was.
void applyGridLayout(QTableView &grid, const QString &text);

} // namespace tivra
