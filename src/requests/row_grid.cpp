/*
 * Two read-only tables with single-row selection, the same look and the same Enter and
 * double-click hook. RowGrid copies every cell into its own items on setRows. RowView keeps only a
 * row count and a function; its private Model calls that function when the view asks for a row and
 * caches the last row made. Both make the first row current after a fill, and RowView keeps that
 * change from onRowChanged with the filling_ flag.
 */
#include "requests/row_grid.h"

#include <QBrush>
#include <QHeaderView>
#include <QItemSelectionModel>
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
    // A double click on any cell runs onEnter, the same action as Enter on the current row.
    connect(this, &QTableWidget::cellDoubleClicked, this, [this] {
        if (onEnter)
            onEnter();
    });
}

void RowGrid::setRows(const QList<Row> &rows)
{
    // Blocks the table's own signals while items are replaced and the first row becomes current,
    // so listeners connected to the table see none of these changes.
    const QSignalBlocker block(this);
    clearContents();
    setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const Row &row = rows.at(r);
        for (int c = 0; c < columnCount(); ++c) {
            // A row with fewer cells than columns leaves the rest blank, because value() yields an
            // empty string past the end; extra cells are ignored. The table owns each item once
            // setItem takes it.
            auto *item = new QTableWidgetItem(row.cells.value(c));
            if (rightAligned_.contains(c))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // An invalid colour leaves that role unset on the item, so the table's palette
            // applies.
            if (row.text.isValid())
                item->setForeground(row.text);
            if (row.background.isValid())
                item->setBackground(row.background);
            setItem(r, c, item);
        }
    }
    // Row 0, column 0 becomes current; with no rows, -1 clears the current cell.
    setCurrentCell(rows.isEmpty() ? -1 : 0, rows.isEmpty() ? -1 : 0);
}

void RowGrid::keyPressEvent(QKeyEvent *event)
{
    // Enter is taken only when onEnter is set; otherwise the key goes on to the table's default
    // handling.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && onEnter) {
        onEnter();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

// The rows of a RowView: the last row made is kept, since a paint asks for a row's cells one
// after another.
class RowView::Model : public QAbstractTableModel
{
public:
    Model(const QStringList &headers, QObject *parent) : QAbstractTableModel(parent), headers_(headers) {}

    void setRows(int count, std::function<RowGrid::Row(int)> row)
    {
        // The reset drops the cached row before the new function is used, so a row made by the
        // previous function never shows in the new list.
        beginResetModel();
        count_ = count;
        make_ = std::move(row);
        madeRow_ = -1;
        made_ = {};
        endResetModel();
    }
    QList<int> rightAligned;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : count_; }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(headers_.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= count_)
            return {};
        switch (role) {
        case Qt::DisplayRole:
            // Every role goes through row(). The roles a paint asks for one cell, and the cells of
            // one row, therefore reuse a single call of the row function, as long as the requests
            // for that row come one after another.
            return row(index.row()).cells.value(index.column());
        case Qt::ForegroundRole:
            return row(index.row()).text.isValid() ? QVariant(QBrush(row(index.row()).text)) : QVariant();
        case Qt::BackgroundRole:
            return row(index.row()).background.isValid() ? QVariant(QBrush(row(index.row()).background)) : QVariant();
        case Qt::TextAlignmentRole:
            return rightAligned.contains(index.column()) ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Vertical headers and other roles fall back to the base class; a section past the header
        // list yields an empty label.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return headers_.value(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    // A cache of one row: the last row made is returned when it is asked for again, otherwise
    // make_ is called and its result kept. make_ must accept every row from 0 to count-1.
    const RowGrid::Row &row(int r) const
    {
        if (r != madeRow_) {
            made_ = make_(r);
            madeRow_ = r;
        }
        return made_;
    }

    QStringList headers_;
    int count_ = 0;
    std::function<RowGrid::Row(int)> make_;
    mutable int madeRow_ = -1;
    mutable RowGrid::Row made_;
};

RowView::RowView(const QString &name, const QStringList &headers, QWidget *parent)
    : QTableView(parent), model_(new Model(headers, this))
{
    setObjectName(name);
    setModel(model_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    connect(this, &QTableView::doubleClicked, this, [this] {
        if (onEnter)
            onEnter();
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!filling_ && onRowChanged)
            onRowChanged();
    });
}

void RowView::setRows(int count, std::function<RowGrid::Row(int)> row)
{
    // filling_ keeps the currentRowChanged that setting the first row emits from reaching
    // onRowChanged.
    filling_ = true;
    model_->setRows(count, std::move(row));
    setCurrentCell(count == 0 ? -1 : 0, count == 0 ? -1 : 0);
    filling_ = false;
}

void RowView::setRightAligned(const QList<int> &columns)
{
    model_->rightAligned = columns;
}

int RowView::rowCount() const
{
    return model_->rowCount();
}

int RowView::current() const
{
    // Even with rows present, the result is -1 when no index is current.
    return rowCount() == 0 ? -1 : currentIndex().row();
}

void RowView::setCurrentCell(int row, int column)
{
    setCurrentIndex(model_->index(row, column));
}

void RowView::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && onEnter) {
        onEnter();
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace tivra
