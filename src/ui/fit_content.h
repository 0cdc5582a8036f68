#pragma once

class QWidget;
class QTableView;

// Windows show their captions whole: each label, button, check box and group box is at least as
// wide as its text, tab bars scroll instead of shortening their tabs, and grid columns are as wide
// as their header and the rows in sight (a description at most as wide as the grid), and the
// window as wide as its caption in the title bar, within the screen. TForm does this when a window first shows and again once its start-up has loaded
// its grids; windows built on QDialog alone may call it themselves.
namespace tivra {

void fitToContent(QWidget &window);
// Widens the grid's columns to their header and the rows in sight, never narrows them.
void fitColumns(QTableView &grid);
// How much wider the grid's stretched columns must be for their header and the rows in sight.
int stretchShortfall(QTableView &grid);
// Where the screen has no more room for a grid's columns, its widest column (the description)
// gives up what the others need, down to its caption or a third of the grid.
void yieldToOtherColumns(QTableView &grid);
// From now on, whenever the grid is resized or its rows change, every column of the grid is as
// wide as its header and the rows in sight and the description column `column` takes what they
// leave of the grid's width (never less than a quarter of it); a description wider than that
// goes on over a second line of a row twice as high. The measures above leave such a grid alone.
void fillWithDescription(QTableView &grid, int column);

} // namespace tivra
