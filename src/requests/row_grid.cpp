#include "requests/row_grid.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace tivra {

RowGrid::RowGrid(const QString &name, const QStringList &headers, QWidget *parent)
    : QTableWidget(0, int(headers.size()), parent)
{
    setObjectName(name);
    setHorizontalHeaderLabels(headers);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    connect(this, &QTableWidget::cellDoubleClicked, this, [this] {
        if (onEnter)
            onEnter();
    });
}

void RowGrid::setRows(const QList<Row> &rows)
{
    const QSignalBlocker block(this);
    clearContents();
    setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const Row &row = rows.at(r);
        for (int c = 0; c < columnCount(); ++c) {
            auto *item = new QTableWidgetItem(row.cells.value(c));
            if (rightAligned_.contains(c))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (row.text.isValid())
                item->setForeground(row.text);
            if (row.background.isValid())
                item->setBackground(row.background);
            setItem(r, c, item);
        }
    }
    setCurrentCell(rows.isEmpty() ? -1 : 0, rows.isEmpty() ? -1 : 0);
}

void RowGrid::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && onEnter) {
        onEnter();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

} // namespace tivra
