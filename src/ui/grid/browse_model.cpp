/*
 * Shows a BoundDataSet as a table of columns_, exposing shown_ rows to the view. fetchMore and
 * ensureRow grow shown_ a chunk at a time, reread cuts or grows it, and reset recomputes it. The
 * dataset's signals drive the model: rowsReset resets it, rowsReread rereads, rows added at the
 * top are inserted at row 0, a change of current row repaints the two row headers affected, and a
 * value change repaints the matching cells. fields() caches the dataset's fields until
 * forgetFields, and fieldOf caches each column's field by name. Marks are record numbers taken
 * from markField_, not row positions.
 */
#include "ui/grid/browse_model.h"

#include <algorithm>

#include "base/picture.h"
#include "ui/controls/t_db_label.h"

#include <QFont>

namespace tivra {
namespace {

// A column's colour for the cell; nothing (the grid's own) when it gives no valid colour.
QVariant cellColour(const std::function<QColor(int)> &handler, int row)
{
    const QColor colour = handler ? handler(row) : QColor();
    return colour.isValid() ? QVariant(colour) : QVariant();
}

} // namespace

BrowseModel::BrowseModel(QObject *parent) : QAbstractTableModel(parent) {}

const QList<BoundField> &BrowseModel::fields() const
{
    // The fields are read on first request. fieldOf_ is cleared along with them because its
    // indexes point into the old list.
    if (!fieldsKnown_) {
        fields_ = dataSet_ ? dataSet_->fields() : QList<BoundField>();
        fieldOf_.clear();
        fieldsKnown_ = true;
    }
    return fields_;
}

void BrowseModel::forgetFields()
{
    fieldsKnown_ = false;
    fields_.clear();
    fieldOf_.clear();
}

void BrowseModel::setDataSet(BoundDataSet *dataSet)
{
    forgetFields();
    // The old dataset's connections to this model are cut first, so its signals no longer reach
    // it.
    if (dataSet_)
        disconnect(dataSet_, nullptr, this, nullptr);
    dataSet_ = dataSet;
    if (dataSet_) {
        connect(dataSet_, &BoundDataSet::rowsReset, this, &BrowseModel::reset);
        connect(dataSet_, &BoundDataSet::rowsReread, this, &BrowseModel::reread);
        connect(dataSet_, &BoundDataSet::rowsAboutToBeAddedAtTop, this,
                [this](int count) { beginInsertRows(QModelIndex(), 0, count - 1); });
        connect(dataSet_, &BoundDataSet::rowsAddedAtTop, this, [this](int count) {
            shown_ += count;
            // The row the record selector marks moves down by the number of rows inserted above
            // it.
            if (markedRow_ >= 0)
                markedRow_ += count;
            endInsertRows();
        });
        connect(dataSet_, &BoundDataSet::currentRowChanged, this, [this](int row) {
            // Only the rows that lose and gain the mark: a header of many rows is not gone through.
            for (const int changed : {markedRow_, row})
                if (changed >= 0 && changed < shown_)
                    Q_EMIT headerDataChanged(Qt::Vertical, changed, changed);
            markedRow_ = row;
        });
        connect(dataSet_, &BoundDataSet::valueChanged, this, [this](int row, int field) {
            // Rows not shown yet need no repaint.
            if (row >= shown_)
                return;
            for (int c = 0; c < columns_.size(); ++c)
                if (field < 0 || fieldOf(c) == field || columns_[c].OnGetData)
                    Q_EMIT dataChanged(index(row, c), index(row, c));
        });
        connect(dataSet_, &QObject::destroyed, this, [this] {
            dataSet_ = nullptr; // its own parts are gone already: ask it nothing
            forgetFields();
            reset();
        });
    }
    reset();
}

void BrowseModel::setColumns(const QList<TBrwColumn> &columns)
{
    beginResetModel();
    columns_ = columns;
    fieldOf_.clear();
    endResetModel();
}

// The first chunk, and as far as the current row, so the grid can show it at once; rows in
// memory all at once.
int BrowseModel::rowsToShow() const
{
    return !dataSet_ || !dataSet_->isOpen() ? 0
           : dataSet_->rowsInMemory()        ? dataSet_->rowCount()
                                             : qMin(dataSet_->rowCount(), qMax(chunk, dataSet_->currentRow() + 1));
}

void BrowseModel::reset()
{
    beginResetModel();
    forgetFields(); // a query run again may bring other fields
    shown_ = rowsToShow();
    markedRow_ = dataSet_ ? dataSet_->currentRow() : -1;
    endResetModel();
}

// The same columns over other rows: rows added or taken at the end, and the views (the grid's
// own) repaint every row on rowsReread. No dataChanged over every cell: Qt's headers take any
// change of cells for a change of their own size and measure every column's header again.
void BrowseModel::reread()
{
    if (!keepLayout_ || !keepLayout_() || columns_.isEmpty()) {
        reset();
        return;
    }
    Q_EMIT rowsAboutToBeReread();
    const int rows = rowsToShow();
    // Example: if 300 rows are shown and 120 are now to be shown, rows 120 to 299 are removed; if
    // 500 are to be shown, rows 300 to 499 are inserted.
    if (rows < shown_) {
        beginRemoveRows(QModelIndex(), rows, shown_ - 1);
        shown_ = rows;
        endRemoveRows();
    } else {
        growTo(rows);
    }
    // No header signal is sent here; the views repaint every row on rowsReread.
    markedRow_ = dataSet_ ? dataSet_->currentRow() : -1;
    Q_EMIT rowsReread();
}

int BrowseModel::fieldOf(int column) const
{
    if (!dataSet_ || column < 0 || column >= columns_.size() || columns_[column].cFieldName.isEmpty())
        return -1;
    const QList<BoundField> &all = fields();
    const QString &name = columns_[column].cFieldName;
    // Entries added by the resize start with an empty name. Since an empty cFieldName returns
    // earlier, their first lookup always searches.
    if (fieldOf_.size() != columns_.size())
        fieldOf_.resize(columns_.size());
    FieldOf &known = fieldOf_[column];
    if (known.name != name) { // a column's field may be changed through column()
        known.name = name;
        known.field = -1;
        for (int i = 0; i < all.size(); ++i)
            if (all[i].name.compare(name, Qt::CaseInsensitive) == 0) {
                known.field = i;
                break;
            }
    }
    return known.field;
}

QVariant BrowseModel::cellValue(int row, int column) const
{
    if (column < 0 || column >= columns_.size() || row < 0 || row >= shown_)
        return {};
    const TBrwColumn &c = columns_[column];
    QVariant value;
    if (c.OnGetData)
        value = c.OnGetData(row);
    const int field = fieldOf(column);
    if (!value.isValid() && field >= 0)
        value = dataSet_->value(row, field);
    // OnGetValue runs even on an invalid value, for example a column with no field and no data
    // handler.
    return c.OnGetValue ? c.OnGetValue(value) : value;
}

QString BrowseModel::cellText(int row, int column) const
{
    const QVariant value = cellValue(row, column);
    const int field = fieldOf(column);
    // Decimals come only from the field; a column without a field passes -1.
    const int decimals = field >= 0 ? fields().at(field).decimals : -1;
    const QString picture = columns_.value(column).cPicture;
    return picture.isEmpty() ? plainText(value, decimals) : transform(value, picture, decimals);
}

void BrowseModel::growTo(int rows)
{
    if (rows <= shown_)
        return;
    beginInsertRows(QModelIndex(), shown_, rows - 1);
    shown_ = rows;
    endInsertRows();
}

void BrowseModel::ensureRow(int row)
{
    if (!dataSet_ || row < shown_)
        return;
    // Chunks are fetched until the row has been read or the dataset has no more. A fetch that
    // returns 0 rows ends the loop so it cannot spin.
    while (dataSet_->rowCount() <= row && dataSet_->canFetchMore())
        if (dataSet_->fetchMore(chunk) == 0)
            break;
    // The row may still lie past the end, so only rows that were actually read are shown.
    growTo(qMin(row + 1, dataSet_->rowCount()));
}

int BrowseModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : shown_;
}

int BrowseModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant BrowseModel::data(const QModelIndex &index, int role) const
{
    // IndexIsValid checks that the row and column are within this model's counts, so columns_ can
    // be indexed directly.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const TBrwColumn &c = columns_[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        return cellText(index.row(), index.column());
    case Qt::EditRole:
        return cellValue(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(c.alignment);
    case Qt::ForegroundRole:
        return cellColour(c.OnClrText, index.row());
    case Qt::BackgroundRole:
        return cellColour(c.OnClrPane, index.row());
    case Qt::FontRole:
        if (c.lBold) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    default:
        return {};
    }
}

QVariant BrowseModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columns_.size())
        return columns_[section].cHeader;
    // The row header is a record selector marking the current row; a grid row's number is not
    // the row's place in the table (a table cursor's grid starts at the stretch it read).
    if (orientation == Qt::Vertical && role == Qt::DisplayRole) {
        // Example: a current row that is also marked shows ▸✓, a marked row shows ✓, the current
        // row shows ▸, and any other row shows nothing.
        const bool current = dataSet_ && section == dataSet_->currentRow();
        if (isMarked(section))
            return current ? QStringLiteral("\u25B8\u2713") : QStringLiteral("\u2713");
        return current ? QStringLiteral("\u25B8") : QString();
    }
    if (orientation == Qt::Vertical && role == Qt::SizeHintRole && rowHeaderSize_.isValid())
        return rowHeaderSize_;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags BrowseModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Only a column that allows editing and shows a dataset field is editable; computed columns
    // stay read-only.
    if (index.isValid() && columns_[index.column()].lEditable && fieldOf(index.column()) >= 0)
        f |= Qt::ItemIsEditable;
    return f;
}

bool BrowseModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // An editable cell implies a dataset and a field, since fieldOf returns -1 without them, so
    // dataSet_ is used unchecked.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    if (!dataSet_->setValue(index.row(), fieldOf(index.column()), value))
        return false;
    Q_EMIT dataChanged(index, index);
    return true;
}

bool BrowseModel::canFetchMore(const QModelIndex &parent) const
{
    if (parent.isValid() || !dataSet_)
        return false;
    // There is more to show when the dataset holds rows not yet exposed or can read more.
    return shown_ < dataSet_->rowCount() || dataSet_->canFetchMore();
}

void BrowseModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // The dataset reads more only when its rows fall short of one more chunk; then up to a chunk
    // more rows are shown.
    if (dataSet_->rowCount() < shown_ + chunk && dataSet_->canFetchMore())
        dataSet_->fetchMore(chunk);
    growTo(qMin(shown_ + chunk, dataSet_->rowCount()));
}

void BrowseModel::setMarkField(int field)
{
    markField_ = field;
    marks_.clear();
    // Any row header may lose its tick, so all of them are repainted.
    if (rowCount() > 0)
        Q_EMIT headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
}

qint64 BrowseModel::recnoOf(int row) const
{
    return dataSet_ && markField_ >= 0 && row >= 0 ? dataSet_->value(row, markField_).toLongLong() : 0;
}

bool BrowseModel::isMarked(int row) const
{
    return !marks_.isEmpty() && marks_.contains(recnoOf(row));
}

void BrowseModel::toggleMark(int row)
{
    const qint64 recno = recnoOf(row);
    // A record number of 0 or less cannot be marked, which also covers the case where no mark
    // field is set.
    if (recno <= 0)
        return;
    // remove returns false when the record is absent, so this single call toggles the mark.
    if (!marks_.remove(recno))
        marks_.insert(recno);
    Q_EMIT headerDataChanged(Qt::Vertical, row, row);
}

QList<qint64> BrowseModel::markedRecnos() const
{
    QList<qint64> out(marks_.cbegin(), marks_.cend());
    // The list is sorted because a QSet keeps no order.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace tivra
