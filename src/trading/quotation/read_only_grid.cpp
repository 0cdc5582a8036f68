/*
 * Builds the widgets the quotation windows share: grids that no edit trigger opens and that select
 * one whole row at a time, filled from lists of strings, plus buttons and line edits given object
 * names. fillGrid puts the cursor on the first row after filling, so a window with rows always has
 * a current row.
 */
#include "trading/quotation/read_only_grid.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace tivra {

QTableWidget *readOnlyGrid(QWidget *parent, const QString &name, const QStringList &headers)
{
    // Starts with no rows and one column per header; column 0 stretches to take whatever width the
    // other columns leave.
    auto *g = new QTableWidget(0, int(headers.size()), parent);
    g->setObjectName(name);
    g->setHorizontalHeaderLabels(headers);
    g->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    return g;
}

void fillGrid(QTableWidget *grid, const QList<QStringList> &rows)
{
    // Rows past the new count are dropped, and each cell given gets a new item that the grid owns.
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c)
            grid->setItem(r, c, new QTableWidgetItem(rows.at(r).at(c)));
    // Codes, dates and numbers as wide as their values; the first column takes the rest.
    grid->resizeColumnsToContents();
    if (!rows.isEmpty())
        grid->setCurrentCell(0, 0);
}

QPushButton *namedButton(QWidget *parent, const QString &text, const QString &name)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    // With autoDefault off, the button cannot become the dialog's default when it takes focus.
    b->setAutoDefault(false);
    return b;
}

QLineEdit *namedEdit(QWidget *parent, const QString &name, const QString &text)
{
    auto *e = new QLineEdit(text, parent);
    e->setObjectName(name);
    return e;
}

} // namespace tivra
