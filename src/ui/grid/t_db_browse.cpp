#include "ui/grid/t_db_browse.h"

#include "data/scripting_switch.h"
#include "ui/grid/data_set_adapter.h"
#include "ui/grid/filter_bar.h"
#include "ui/grid/frozen_columns.h"
#include "ui/grid/typed_search.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleOptionHeader>

namespace tivra {

TDBBrowse::TDBBrowse(QWidget *parent)
    : TBrowse(parent), model_(new BrowseModel(this)), filterBar_(new FilterBar(horizontalHeader(), this))
{
    setModel(model_);
    // The record selector's mark moving changes one row header's text, never a size: Qt would lay
    // the whole view out again for any header change, so only the column headers' changes do.
    // The headers are item views of the model as well, laid out again the same way.
    for (QAbstractItemView *view : {static_cast<QAbstractItemView *>(this), static_cast<QAbstractItemView *>(horizontalHeader()),
                                    static_cast<QAbstractItemView *>(verticalHeader())})
        disconnect(model_, SIGNAL(headerDataChanged(Qt::Orientation,int,int)), view, SLOT(_q_headerDataChanged()));
    connect(model_, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation orientation) {
        if (orientation == Qt::Horizontal)
            scheduleDelayedItemsLayout();
    });
    // Rows read again around a jump keep the layout, unless a cell is being edited; the current
    // cell then follows the dataset as after a reset, without moving the dataset back.
    model_->setKeepLayout([this] { return state() != EditingState; });
    const auto forgetPlace = [this] { placed_ = {}; };
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, forgetPlace);
    connect(model_, &QAbstractItemModel::layoutAboutToBeChanged, this, forgetPlace);
    connect(model_, &QAbstractItemModel::rowsAboutToBeInserted, this, forgetPlace);
    connect(model_, &QAbstractItemModel::rowsAboutToBeRemoved, this, forgetPlace);
    connect(model_, &BrowseModel::rowsAboutToBeReread, this, [this] {
        placed_ = {};
        rereadWasSelfMove_ = selfMove_;
        selfMove_ = true;
    });
    connect(model_, &BrowseModel::rowsReread, this, [this] {
        selfMove_ = rereadWasSelfMove_;
        viewport()->update();
        if (frozen())
            frozen()->viewport()->update();
        if (seeking_)
            followPending_ = true; // the search goes to the row itself once it is done
        else
            followAfterReread();
    });
    filterBar_->hide();
    horizontalHeader()->setSortIndicatorShown(false);
    // The record selector keeps its width wherever its mark is: every row's header is as large as
    // the marked one, measured once, so no row's header is measured as the rows change.
    verticalHeader()->setMinimumWidth(verticalHeader()->fontMetrics().horizontalAdvance(QChar(0x25B8)) + 12);
    QStyleOptionHeader marked;
    marked.initFrom(verticalHeader());
    marked.orientation = Qt::Vertical;
    marked.text = QString(QChar(0x25B8));
    marked.section = 0;
    QSize markSize = style()->sizeFromContents(QStyle::CT_HeaderSection, &marked, QSize(), verticalHeader());
    markSize.setHeight(verticalHeader()->defaultSectionSize());
    model_->setRowHeaderSize(markSize);
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (AutoOrder)
            Sort(column);
    });
    connect(filterBar_, &FilterBar::applyRequested, this, &TDBBrowse::applyFilter);
    // Scrolled to the first row read: the rows before it are read once the scroll is done.
    const auto atTop = [this] {
        if (model_->canFetchBefore())
            QMetaObject::invokeMethod(this, &TDBBrowse::fetchRowsAbove, Qt::QueuedConnection);
    };
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, this, [this, atTop](int value) {
        if (value == verticalScrollBar()->minimum())
            atTop();
    });
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, atTop);
    // Nor does a reset move the dataset: an editor closed by it hands the focus on, and Qt then
    // moves the current cell to a row that now holds another record.
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        rereadWasSelfMove_ = selfMove_;
        selfMove_ = true;
    });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        selfMove_ = rereadWasSelfMove_;
        filterBar_->setColumnCount(model_->columnCount());
        followAfterReread();
    });
}

// After the rows have reached every view: moving now could fetch rows mid-reset.
void TDBBrowse::followAfterReread()
{
    QMetaObject::invokeMethod(this, [this] {
        if (model_->rowCount() > 0 && model_->columnCount() > 0 && dataSet())
            goToRow(qMax(0, dataSet()->currentRow()));
    }, Qt::QueuedConnection);
}

void TDBBrowse::SetDataSet(BoundDataSet *dataSet, bool refresh, bool keepColumns)
{
    Q_UNUSED(keepColumns); // columns a window gave are always kept, bound to fields by name
    const bool build = dataSet && model_->columns().isEmpty();
    if (build) {
        QList<TBrwColumn> columns;
        for (const BoundField &field : dataSet->fields()) {
            if (hiddenWhileScripting(field.name))
                continue;
            TBrwColumn column;
            column.cHeader = field.name;
            column.cFieldName = field.name;
            column.alignment = (field.type == u'N' ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            columns << column;
        }
        model_->setColumns(columns);
    }
    if (dataSet_)
        disconnect(dataSet_, nullptr, this, nullptr);
    dataSet_ = dataSet;
    model_->setDataSet(dataSet);
    if (build)
        fitColumnsToFields(dataSet);
    if (dataSet) {
        connect(dataSet, &BoundDataSet::currentRowChanged, this, [this](int row) {
            if (!selfMove_)
                goToRow(row);
        });
    }
    if (refresh)
        viewport()->update();
}

void TDBBrowse::setColumns(const QList<TBrwColumn> &columns)
{
    model_->setColumns(columns);
    for (int c = 0; c < columns.size(); ++c)
        if (columns[c].nWidth > 0)
            setColumnWidth(c, columns[c].nWidth);
}

// Columns built from the fields start as wide as the field's text (within reason) or its header.
void TDBBrowse::fitColumnsToFields(const BoundDataSet *dataSet)
{
    const QList<BoundField> fields = dataSet->fields();
    const QFontMetrics text = fontMetrics();
    const QFontMetrics header = horizontalHeader()->fontMetrics();
    for (int c = 0; c < columnTotal(); ++c) {
        const int field = model_->fieldOf(c);
        if (field < 0)
            continue;
        const BoundField &f = fields.at(field);
        const int chars = f.type == u'D' ? 10 : f.type == u'L' ? 3
                          : f.length > 0 ? qBound(4, f.length, 40) : 12;
        const int wide = qMax(text.horizontalAdvance(QString(chars, u'0')),
                              header.horizontalAdvance(model_->columns().at(c).cHeader) + 8);
        setColumnWidth(c, wide + 12);
    }
}

void TDBBrowse::goToRow(int row, bool scroll)
{
    if (row < 0 || model_->columnCount() == 0)
        return;
    model_->ensureRow(row);
    // A reset of the rows loses the current cell: the column the user was on stays selected.
    const int column = currentIndex().isValid() ? currentIndex().column()
                       : lastColumn_ >= 0 && lastColumn_ < model_->columnCount() ? lastColumn_
                                                                                 : firstVisibleColumn(false);
    const QModelIndex target = model_->index(row, qMax(0, column));
    if (!target.isValid())
        return;
    if (!scroll) {
        if (target == currentIndex() && selectionModel()->isSelected(target))
            return; // keys typed on to a match held alone, as the last one
        const bool wasSearching = selfMove_;
        selfMove_ = true;
        setCurrentIndex(target);
        selfMove_ = wasSearching;
        return;
    }
    if (target == currentIndex() && placedNow(target) == placed_ && selectionModel()->isSelected(target))
        return; // the grid shows the cell where its last move put it: the move would change nothing
    // Every row is repainted after the move: the rows on screen are not scrolled in place first
    // (a copy painted over at once), and the grid scrolls once, to where the row is wanted,
    // instead of first to the nearest place that shows it (and the frozen columns with it).
    QList<QAbstractItemView *> views{this};
    if (frozen() && frozen()->isVisible())
        views << frozen();
    QList<std::pair<bool, bool>> kept; // updates turned off here, auto scroll
    for (QAbstractItemView *view : views) {
        // A viewport whose updates are off already (its window's doing) is left as it is.
        kept.append({view->viewport()->updatesEnabled(), view->hasAutoScroll()});
        if (kept.last().first)
            view->viewport()->setUpdatesEnabled(false);
        view->setAutoScroll(false);
    }
    const bool wasSearching = selfMove_;
    selfMove_ = true;
    setCurrentIndex(target);
    selfMove_ = wasSearching;
    scrollTo(target, AutoRefresh ? QAbstractItemView::PositionAtCenter : QAbstractItemView::EnsureVisible);
    for (qsizetype i = 0; i < views.size(); ++i) {
        views[i]->setAutoScroll(kept[i].second);
        if (kept[i].first)
            views[i]->viewport()->setUpdatesEnabled(true);
        views[i]->viewport()->update();
    }
    placed_ = placedNow(target);
}

TDBBrowse::Placed TDBBrowse::placedNow(const QModelIndex &cell) const
{
    return {cell.row(),
            cell.column(),
            horizontalScrollBar()->value(),
            verticalScrollBar()->value(),
            QRect(horizontalHeader()->sectionPosition(cell.column()), 0, columnWidth(cell.column()), rowHeight(cell.row())),
            viewport()->size()};
}

// The rows read before the first one go above it, and the rows on screen stay where they were.
void TDBBrowse::fetchRowsAbove()
{
    QScrollBar *bar = verticalScrollBar();
    if (bar->value() != bar->minimum())
        return;
    const int added = model_->fetchBefore();
    if (added == 0)
        return;
    updateGeometries();
    bar->setValue(bar->value() + (verticalScrollMode() == ScrollPerItem ? added : rowViewportPosition(added)));
}

void TDBBrowse::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    TBrowse::currentChanged(current, previous);
    if (current.isValid())
        lastColumn_ = current.column();
    if (selfMove_ || current.row() == previous.row())
        return;
    clearSearch(); // moving to another row starts a new search
    if (dataSet() && current.isValid()) {
        selfMove_ = true;
        const bool moved = dataSet()->setCurrentRow(current.row());
        selfMove_ = false;
        if (!moved) // the dataset keeps its row (an edit it would not leave): so does the grid
            QMetaObject::invokeMethod(this, [this] {
                if (dataSet())
                    goToRow(dataSet()->currentRow());
            }, Qt::QueuedConnection);
    }
}

void TDBBrowse::Seek(const QString &text)
{
    if (!dataSet() || !dataSet()->isOpen())
        return;
    selfMove_ = true;
    seeking_ = true;
    followPending_ = false;
    const bool keep = onSeek_ ? onSeek_(*this, text) : Localiza(text);
    seeking_ = false;
    selfMove_ = false;
    if (!keep) {
        if (followPending_)
            followAfterReread();
        viewport()->update();
        QApplication::beep();
        Q_EMIT beep();
        return;
    }
    searchText_ = text;
    showSearch();
    // A match whose rows around it are left to read is scrolled to once they are read.
    const auto *adapter = qobject_cast<const DataSetAdapter *>(dataSet());
    goToRow(dataSet()->currentRow(), !adapter || !adapter->rowsLeft());
}

void TDBBrowse::clearSearch()
{
    searchText_.clear();
    showSearch();
}

void TDBBrowse::showSearch()
{
    if (auto *edit = qobject_cast<QLineEdit *>(searchDisplay_.data()))
        edit->setText(searchText_);
    else if (auto *label = qobject_cast<QLabel *>(searchDisplay_.data()))
        label->setText(searchText_);
}

bool TDBBrowse::Localiza(const QString &text)
{
    if (searchText_.isEmpty() && text.isEmpty())
        return false;
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return true;
    BoundDataSet *ds = dataSet();
    const TBrwColumn &column = model_->columns().at(current.column());
    const int field = model_->fieldOf(current.column());
    if (field < 0)
        return false;
    const SearchStep step = typedSearchStep(model_->fields().at(field).type, column.searchExpression(), text);
    int row = -1;
    switch (step.kind) {
    case SearchStep::Refuse:
        return false;
    case SearchStep::Accept:
        return true;
    case SearchStep::Seek:
        row = ds->seek(field, text);
        break;
    case SearchStep::Locate:
        row = ds->locate(step.condition, step.parameters);
        break;
    }
    // Not found, or a row the dataset would not move to: it stays on its row.
    return row >= 0 && ds->setCurrentRow(row);
}

bool TDBBrowse::Sort(int column)
{
    BoundDataSet *ds = dataSet();
    if (!ds || column < 0 || column >= columnTotal() || model_->fieldOf(column) < 0
        || model_->columns().at(column).noSort)
        return false;
    const TBrwColumn &c = model_->columns().at(column);
    const bool descending = column == sortColumn_ && !sortDescending_;
    if (!ds->setOrder(c.cSortEval.isEmpty() ? c.cFieldName : c.cSortEval, descending))
        return false;
    sortColumn_ = column;
    sortDescending_ = descending;
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    return true;
}

int TDBBrowse::ColIndex() const
{
    return currentIndex().isValid() ? currentIndex().column() + 1 : 0;
}

int TDBBrowse::firstVisibleColumn(bool last) const
{
    const QHeaderView *header = horizontalHeader();
    for (int i = 0; i < header->count(); ++i) {
        const int logical = header->logicalIndex(last ? header->count() - 1 - i : i);
        if (!header->isSectionHidden(logical))
            return logical;
    }
    return -1;
}

void TDBBrowse::selectColumn(int column)
{
    if (column < 0)
        return;
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    const QModelIndex target = model_->index(row, column);
    if (!target.isValid())
        return;
    setCurrentIndex(target);
    scrollTo(target);
}

void TDBBrowse::NextCol()
{
    const QHeaderView *header = horizontalHeader();
    if (!currentIndex().isValid())
        return;
    for (int v = header->visualIndex(currentIndex().column()) + 1; v < header->count(); ++v)
        if (!header->isSectionHidden(header->logicalIndex(v)))
            return selectColumn(header->logicalIndex(v));
}

void TDBBrowse::PriorCol()
{
    const QHeaderView *header = horizontalHeader();
    if (!currentIndex().isValid())
        return;
    for (int v = header->visualIndex(currentIndex().column()) - 1; v >= 0; --v)
        if (!header->isSectionHidden(header->logicalIndex(v)))
            return selectColumn(header->logicalIndex(v));
}

void TDBBrowse::CopyCell()
{
    const QModelIndex current = currentIndex();
    const QString text = current.isValid() ? model_->cellText(current.row(), current.column()).trimmed() : QString();
    if (text.isEmpty())
        QApplication::clipboard()->clear();
    else
        QApplication::clipboard()->setText(text);
}

void TDBBrowse::setFilterBarVisible(bool visible)
{
    filterVisible_ = visible;
    filterBar_->setVisible(visible);
    if (btnFilter)
        btnFilter->setChecked(visible);
    updateGeometries();
}

bool TDBBrowse::applyFilter()
{
    BoundDataSet *ds = dataSet();
    if (!ds)
        return false;
    QList<sql::GridFilterColumn> columns;
    for (int c = 0; c < columnTotal(); ++c) {
        const int field = model_->fieldOf(c);
        sql::GridFilterColumn column;
        column.text = filterBar_->entry(c);
        column.canFilter = field >= 0;
        if (field >= 0) {
            column.name = model_->columns().at(c).searchExpression();
            column.type = QString(ds->fields().at(field).type);
        }
        columns << column;
    }
    clearSearch();
    const bool ok = ds->applyGridFilter(columns);
    for (int c = 0; c < columns.size(); ++c) // entries the filter could not use come back empty
        if (columns[c].text.isEmpty())
            filterBar_->setEntry(c, QString());
    return ok;
}

int TDBBrowse::filterBarHeight() const
{
    return fontMetrics().height() + 8;
}

void TDBBrowse::updateGeometries()
{
    TBrowse::updateGeometries();
    if (BoundDataSet *ds = dataSet())
        ds->setRowsShown(viewport()->height() / qMax(1, verticalHeader()->defaultSectionSize()) + 1);
    if (frozen())
        frozen()->setGap(filterVisible_ ? filterBarHeight() : 0);
    if (!filterVisible_)
        return;
    // The filter row sits between the header and the rows.
    const int barHeight = filterBarHeight();
    QHeaderView *header = horizontalHeader();
    const int headerHeight = header->isHidden() ? 0 : header->height();
    const QMargins margins = viewportMargins();
    if (margins.top() != headerHeight + barHeight)
        setViewportMargins(margins.left(), headerHeight + barHeight, margins.right(), margins.bottom());
    const QRect rows = viewport()->geometry();
    header->setGeometry(rows.left(), rows.top() - barHeight - headerHeight, rows.width(), headerHeight);
    filterBar_->setGeometry(rows.left(), rows.top() - barHeight, rows.width(), barHeight);
    filterBar_->sync();
    if (frozen())
        frozen()->follow();
    filterBar_->raise(); // the entries of frozen columns stay reachable
}

// A typed search over a table cursor leaves the rows around its match to be read when they are
// shown, or before a key or a click moves by them.
void TDBBrowse::readRowsLeft()
{
    auto *adapter = qobject_cast<DataSetAdapter *>(dataSet());
    if (adapter && adapter->readRowsLeft())
        goToRow(qMax(0, dataSet()->currentRow()));
}

void TDBBrowse::paintEvent(QPaintEvent *event)
{
    readRowsLeft();
    TBrowse::paintEvent(event);
}

void TDBBrowse::keyPressEvent(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (ctrl) {
        switch (event->key()) {
        case Qt::Key_Home:
            selectColumn(firstVisibleColumn(false));
            return;
        case Qt::Key_End:
            selectColumn(firstVisibleColumn(true));
            if (horizontalScrollBar())
                horizontalScrollBar()->setValue(horizontalScrollBar()->maximum());
            return;
        case Qt::Key_C:
            CopyCell(); // not Qt's copy, which would put the unformatted cell back
            return;
        case Qt::Key_Left:
        case Qt::Key_Right:
            if (AutoOrder) {
                event->key() == Qt::Key_Left ? PriorCol() : NextCol();
                if (currentIndex().isValid())
                    Sort(currentIndex().column());
                return;
            }
            break;
        case Qt::Key_F2:
            setFilterBarVisible(!filterVisible_);
            break;
        case Qt::Key_Space:
            if (model_->markField() >= 0) {
                model_->toggleMark(dataSet() ? dataSet()->currentRow() : -1);
                return;
            }
            break;
        default:
            break;
        }
        readRowsLeft();
        TBrowse::keyPressEvent(event);
        return;
    }
    if (state() != EditingState && model_->columnCount() > 0 && !(event->modifiers() & Qt::AltModifier)) {
        if (event->key() == Qt::Key_Backspace) {
            if (!searchText_.isEmpty())
                Seek(searchText_.chopped(1));
            return;
        }
        const QString typed = event->text();
        // A cell that edits as the user types takes the key; other cells search with it.
        const bool editsOnTyping = (editTriggers() & AnyKeyPressed)
                                   && (model_->flags(currentIndex()) & Qt::ItemIsEditable);
        if (!editsOnTyping && !typed.isEmpty() && typed.at(0).unicode() > 31 && typed.at(0) != QChar(0x7f)) {
            Seek(searchText_ + typed);
            return;
        }
    }
    readRowsLeft();
    TBrowse::keyPressEvent(event);
}

void TDBBrowse::mousePressEvent(QMouseEvent *event)
{
    readRowsLeft();
    if (model_->markField() >= 0 && (event->modifiers() & Qt::ControlModifier)) {
        const QModelIndex at = indexAt(event->position().toPoint());
        if (at.isValid())
            model_->toggleMark(at.row());
    }
    TBrowse::mousePressEvent(event);
}

bool TDBBrowse::SetBookmarkByRecno()
{
    const int field = dataSet() ? dataSet()->fieldIndex(QStringLiteral("SR_RECNO")) : -1;
    model_->setMarkField(field);
    return field >= 0;
}

QVariant TDBBrowse::Bookmark() const
{
    if (!dataSet() || model_->markField() < 0)
        return {};
    return model_->recnoOf(dataSet()->currentRow());
}

bool TDBBrowse::GotoBookmark(const QVariant &recno)
{
    if (!dataSet() || model_->markField() < 0)
        return false;
    const int row = dataSet()->locate(QStringLiteral("sr_recno = ?"), {recno});
    if (row < 0 || !dataSet()->setCurrentRow(row))
        return false;
    goToRow(row);
    return true;
}

} // namespace tivra
