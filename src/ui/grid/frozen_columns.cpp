/*
 * Keeps a second table view over the grid's left edge that shows only the grid's first count_
 * columns in display order, kept in step with the grid. The constructor hooks the grid's header
 * and scroll-bar signals: column widths, column moves and sideways scrolls rerun follow(), row
 * heights are copied, and vertical scrolling is mirrored both ways. setCount() has to run before
 * the view appears: it adopts the grid's model and selection model, then calls follow(). follow()
 * hides or shows columns, orders them as the grid does and sizes the view over the grid's rows,
 * while setGap() and updateGeometries() leave room below the header for a bar.
 */
#include "ui/grid/frozen_columns.h"

#include <QHeaderView>
#include <QScrollBar>

namespace tivra {

FrozenColumns::FrozenColumns(QTableView *grid) : QTableView(grid), grid_(grid)
{
    // No focus, so keys and the current cell stay with the grid while this view paints the same
    // cells.
    setFocusPolicy(Qt::NoFocus);
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // Same scroll mode as the grid, so the mirrored scroll bar values stand for the same rows in
    // both views.
    setVerticalScrollMode(grid->verticalScrollMode());
    // Stays hidden until follow() finds columns to freeze.
    hide();
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int size) {
                setColumnWidth(column, size);
                follow();
            });
    connect(grid->horizontalHeader(), &QHeaderView::sectionMoved, this, &FrozenColumns::follow);
    connect(grid->horizontalScrollBar(), &QAbstractSlider::valueChanged, this, &FrozenColumns::follow);
    connect(grid->verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int row, int, int size) { setRowHeight(row, size); });
    // The two connections mirror each other; setValue emits valueChanged only when the value
    // differs, so each scroll echoes back once and stops.
    connect(grid->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(), &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, grid->verticalScrollBar(), &QAbstractSlider::setValue);
}

void FrozenColumns::setCount(int columns)
{
    // A negative count becomes 0, which makes follow() hide the view.
    count_ = qMax(0, columns);
    // The model is adopted only when it differs, so repeated calls do not add another
    // headerDataChanged handler.
    if (model() != grid_->model()) {
        setModel(grid_->model());
        // As the grid: the record selector's mark lays nothing out again.
        for (QAbstractItemView *view : {static_cast<QAbstractItemView *>(this), static_cast<QAbstractItemView *>(horizontalHeader()),
                                        static_cast<QAbstractItemView *>(verticalHeader())})
            disconnect(model(), SIGNAL(headerDataChanged(Qt::Orientation,int,int)), view, SLOT(_q_headerDataChanged()));
        connect(model(), &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation orientation) {
            if (orientation == Qt::Horizontal)
                scheduleDelayedItemsLayout();
        });
    }
    if (selectionModel() != grid_->selectionModel())
        setSelectionModel(grid_->selectionModel());
    follow();
}

void FrozenColumns::setGap(int pixels)
{
    gap_ = pixels;
    updateGeometries();
}

void FrozenColumns::follow()
{
    QAbstractItemModel *m = grid_->model();
    if (count_ == 0 || !m || m->columnCount() == 0) {
        hide();
        return;
    }
    const QHeaderView *header = grid_->horizontalHeader();
    // Set only when it changed: setting it makes the header place every row again.
    if (verticalHeader()->defaultSectionSize() != grid_->verticalHeader()->defaultSectionSize())
        verticalHeader()->setDefaultSectionSize(grid_->verticalHeader()->defaultSectionSize());
    horizontalHeader()->setFixedHeight(header->height());
    horizontalHeader()->setHighlightSections(header->highlightSections());
    int width = 0;
    for (int column = 0; column < m->columnCount(); ++column) {
        // A column is frozen when the grid shows it at a display position below count_: with
        // count_ 2 and columns shown in the order 3, 0, 1, columns 3 and 0 are frozen, and width
        // sums their sizes.
        const bool frozen = header->visualIndex(column) < count_ && !header->isSectionHidden(column);
        setColumnHidden(column, !frozen);
        if (frozen) {
            setColumnWidth(column, header->sectionSize(column));
            width += header->sectionSize(column);
        }
    }
    // Same left-to-right order as the grid.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        horizontalHeader()->moveSection(horizontalHeader()->visualIndex(column), visual);
    }
    // A column scrolled partly under the frozen ones is covered whole: no piece of its text
    // shows beside them.
    const int straddling = grid_->columnAt(width);
    // With a frozen width of 150 and column 4 starting at 120 with size 80, width becomes 120 + 80
    // = 200 and covers column 4 whole.
    if (straddling >= 0 && header->visualIndex(straddling) >= count_
        && grid_->columnViewportPosition(straddling) < width)
        width = grid_->columnViewportPosition(straddling) + header->sectionSize(straddling);
    const QRect rows = grid_->viewport()->geometry();
    // The view is placed from the rows' left edge and the header's top down to the last row, and
    // raise() keeps it above the grid's viewport.
    setGeometry(rows.left(), header->y(), width, rows.bottom() - header->y() + 1);
    show();
    raise();
}

void FrozenColumns::updateGeometries()
{
    QTableView::updateGeometries();
    // With no gap the base layout stands.
    if (gap_ <= 0)
        return;
    const int headerHeight = horizontalHeader()->height();
    const QMargins margins = viewportMargins();
    // The top margin holds the header plus the gap, so rows start at the same height as the grid's
    // rows below its bar.
    if (margins.top() != headerHeight + gap_)
        setViewportMargins(margins.left(), headerHeight + gap_, margins.right(), margins.bottom());
    horizontalHeader()->setGeometry(0, 0, viewport()->width(), headerHeight);
}

} // namespace tivra
