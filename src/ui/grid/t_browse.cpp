/*
 * The base grid: single-cell selection, movable columns, and an inactive highlight that matches
 * the active one. event() sends an unshifted Tab to the next control, scrollTo keeps the sideways
 * place for frozen columns, and updateGeometries keeps the frozen overlay in step. After an
 * accepted edit, closeEditor and AvancaColunaEdicao move the editor on through moveEditorTo, which
 * is queued so it runs after the editor has closed. SaveGrid and RestoreGrid pass the layout text
 * between the grid and a file.
 */
#include "ui/grid/t_browse.h"

#include "ui/controls/next_control.h"
#include "ui/grid/frozen_columns.h"
#include "ui/grid_layout.h"
#include "ui/layout_file.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalBlocker>

namespace tivra {

TBrowse::TBrowse(QWidget *parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    horizontalHeader()->setSectionsMovable(true);
    // The row height is the font height plus 4 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    // The current row keeps its look when the grid loses the focus.
    QPalette p = palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        p.setColor(QPalette::Inactive, role, p.color(QPalette::Active, role));
    setPalette(p);
}

bool TBrowse::event(QEvent *event)
{
    // Tab leaves the grid for its next control; Qt would take it for cell navigation first.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // This applies only outside editing and with columns; Shift+Tab, or Tab with no next
        // control, goes on to Qt.
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier) && model()
            && model()->columnCount() > 0 && state() != EditingState) {
            if (QWidget *next = NextControl::resolve(this, Qt::Key_Tab)) {
                next->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
    }
    return QTableView::event(event);
}

void TBrowse::setFrozenColumns(int columns)
{
    // The overlay is made once, and later calls only change the count; the reset connection uses
    // the model set at that time.
    if (!frozen_) {
        frozen_ = new FrozenColumns(this);
        if (model())
            connect(model(), &QAbstractItemModel::modelReset, frozen_, &FrozenColumns::follow);
    }
    frozen_->setCount(columns);
}

int TBrowse::frozenColumns() const
{
    return frozen_ ? frozen_->count() : 0;
}

void TBrowse::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // Frozen handling applies only while the overlay shows and the index's column is displayed
    // among its first count() columns.
    const bool inFrozen = frozen_ && !frozen_->isHidden() && index.isValid()
                          && horizontalHeader()->visualIndex(index.column()) < frozen_->count();
    if (!inFrozen) {
        QTableView::scrollTo(index, hint);
        return;
    }
    // Qt would scroll the grid under the frozen columns to that column too, pushing the
    // others sideways out of sight: the sideways place is kept, silently, as it was.
    QScrollBar *across = horizontalScrollBar();
    // Signals are blocked so follow() and the other handlers on the bar ignore the temporary
    // sideways scroll.
    const QSignalBlocker quiet(across);
    const int kept = across->value();
    QTableView::scrollTo(index, hint);
    across->setValue(kept);
}

void TBrowse::updateGeometries()
{
    QTableView::updateGeometries();
    if (frozen_)
        frozen_->follow();
}

void TBrowse::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // RevertModelCache means the edit was dropped; any other hint counts as accepted.
    const bool accepted = hint != QAbstractItemDelegate::RevertModelCache;
    // When moving on, Qt's own hint is replaced by NoHint, so Qt does not move the editor as well.
    QTableView::closeEditor(editor, AvancaColuna && accepted ? QAbstractItemDelegate::NoHint : hint);
    if (AvancaColuna && accepted) {
        bool cancel = false;
        AvancaColunaEdicao(cancel);
    }
}

void TBrowse::commitAndMoveRow(QWidget *editor, int step)
{
    commitData(editor);
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    const QModelIndex current = currentIndex();
    // Past the first or last row the sibling is invalid, and the cursor stays.
    const QModelIndex target = current.siblingAtRow(current.row() + step);
    if (target.isValid()) {
        setCurrentIndex(target);
        scrollTo(target);
    }
}

void TBrowse::AvancaColunaEdicao(bool &cancel)
{
    if (OnAvancaColunaEdicao)
        OnAvancaColunaEdicao(cancel);
    const QModelIndex current = currentIndex();
    // The handler can cancel, and a missing current cell or model also stops the move.
    if (cancel || !current.isValid() || !model())
        return;
    QHeaderView *header = horizontalHeader();
    // Goes right in display order from the current column to the first shown, editable column of
    // the same row.
    for (int visual = header->visualIndex(current.column()) + 1; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!header->isSectionHidden(column) && (model()->flags(model()->index(current.row(), column)) & Qt::ItemIsEditable)) {
            moveEditorTo(current.row(), column);
            return;
        }
    }
    // Wraps to logical column primeiraColuna-1 of the next row, held within the model's columns;
    // on the last row nothing moves.
    if (current.row() + 1 < model()->rowCount())
        moveEditorTo(current.row() + 1, qBound(0, primeiraColuna - 1, model()->columnCount() - 1));
}

// Posted, so the move runs after the edit that caused it has been handled.
void TBrowse::moveEditorTo(int row, int column)
{
    // The model is checked again because the queued call runs later.
    QMetaObject::invokeMethod(this, [this, row, column] {
        if (!model())
            return;
        const QModelIndex target = model()->index(row, column);
        setCurrentIndex(target);
        scrollTo(target);
    }, Qt::QueuedConnection);
}

void TBrowse::SaveGrid(const QString &fileName) const
{
    writeLayoutFile(fileName, gridLayoutText(*this));
}

void TBrowse::RestoreGrid(const QString &fileName)
{
    const QString text = readLayoutFile(fileName); // a missing file is no error
    // Empty text leaves the grid's layout as it is.
    if (!text.isEmpty())
        applyGridLayout(*this, text);
}

} // namespace tivra
