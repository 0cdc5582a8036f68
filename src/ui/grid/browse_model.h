#pragma once
#include "ui/controls/bound_data_set.h"
#include "ui/grid/t_brw_column.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QSet>
#include <QSize>

#include <functional>

namespace tivra {

// The rows of a dataset as grid columns. Rows are taken from the dataset a chunk at a time as
// the view scrolls, so a large table never sits whole in the grid.
class BrowseModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit BrowseModel(QObject *parent = nullptr);

    void setDataSet(BoundDataSet *dataSet);
    BoundDataSet *dataSet() const { return dataSet_; }
    void setColumns(const QList<TBrwColumn> &columns);
    const QList<TBrwColumn> &columns() const { return columns_; }
    TBrwColumn &column(int index) { return columns_[index]; }
    int fieldOf(int column) const; // the dataset field the column shows, -1 when none
    // The dataset's fields, kept until it is set again or reset: every cell painted asks for them.
    const QList<BoundField> &fields() const;

    // The value a cell shows before formatting: the data handler's answer or the field's value,
    // passed through the value handler.
    QVariant cellValue(int row, int column) const;
    // The cell's text as shown: formatted with the column's picture, else as plain text.
    QString cellText(int row, int column) const;
    // Makes sure the row has been taken from the dataset (a search may land past the last chunk).
    void ensureRow(int row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    // The size of every row's header (the record selector), as the view measures its mark: the
    // view then asks no row's text to size its header.
    void setRowHeaderSize(const QSize &size) { rowHeaderSize_ = size; }

    // Rows before the first one, for a dataset showing a stretch of its order.
    bool canFetchBefore() const { return dataSet_ && dataSet_->canFetchBefore(); }
    int fetchBefore() { return canFetchBefore() ? dataSet_->fetchBefore(chunk) : 0; }

    static constexpr int chunk = 256;

    // Whether the view can keep its layout when the rows are read again (not while a cell is
    // being edited); without it, or when it answers false, a re-read resets the model.
    void setKeepLayout(std::function<bool()> keep) { keepLayout_ = std::move(keep); }

    // Rows marked by the record number in `field` (-1: none): a mark belongs to the record, so it
    // stays on it when the rows are read again, filtered or sorted. Marked rows show a tick in
    // their row header.
    void setMarkField(int field);
    int markField() const { return markField_; }
    qint64 recnoOf(int row) const;
    bool isMarked(int row) const;
    void toggleMark(int row);
    QList<qint64> markedRecnos() const;

Q_SIGNALS:
    // Around a re-read that kept the layout: the rows changed in place (their views repaint them
    // all), the view's current cell may have moved with rows taken off the end.
    void rowsAboutToBeReread();
    void rowsReread();

private:
    void reset();
    void reread();
    int rowsToShow() const;
    void growTo(int rows);

    void forgetFields();

    int markField_ = -1;
    QSet<qint64> marks_;

    QPointer<BoundDataSet> dataSet_;
    QList<TBrwColumn> columns_;
    mutable QList<BoundField> fields_;
    mutable bool fieldsKnown_ = false;
    struct FieldOf
    {
        QString name;
        int field = -1;
    };
    mutable QList<FieldOf> fieldOf_; // per column, with the name it was found for
    int shown_ = 0;
    int markedRow_ = -1; // the row the record selector marks
    QSize rowHeaderSize_;
    std::function<bool()> keepLayout_;
};

} // namespace tivra
