#pragma once
#include "data/data_set.h"
#include "ui/controls/bound_data_set.h"
#include "ui/grid/cursor_window.h"

#include <QPointer>

#include <memory>

namespace tivra {

class TDbfDataSet;
class TSQLQuery;

// A dataset of the data layer (query dataset, table cursor, in-memory table) as grids and
// controls see it. The dataset stays the caller's; its moves, re-reads and row writes reach the
// grid, and the grid's moves reach it. Searches and filters use what the dataset offers: a
// query dataset searches and filters through its record set; a table cursor filters with SQL,
// seeks its index for the field its order is keyed on, and shows a stretch of its order around
// the current row (CursorWindow), so its rows are never counted; any dataset can be searched by
// prefix row by row.
class DataSetAdapter : public BoundDataSet
{
    Q_OBJECT
public:
    explicit DataSetAdapter(TDataSet &dataSet, QObject *parent = nullptr);
    ~DataSetAdapter() override;

    TDataSet *source() const { return source_; }
    // For a table cursor: the field (0-based) its current order is keyed on, so a typed search
    // in that field seeks the index; -1: none.
    void setKeyField(int field) { keyField_ = field; }

    QList<BoundField> fields() const override;
    bool isOpen() const override;
    int rowCount() const override;
    bool canFetchMore() const override;
    int fetchMore(int rows) override;
    bool canFetchBefore() const override;
    int fetchBefore(int rows) override;
    QVariant value(int row, int field) const override;
    bool setValue(int row, int field, const QVariant &value) override;
    bool isAppending() const override;
    QString order() const override;
    bool setOrder(const QString &expression, bool descending) override;
    int seek(int field, const QString &prefix) override;
    int locate(const QString &condition, const QVariantList &parameters) override;
    bool setFilter(const QString &condition, const QVariantList &parameters) override;
    bool applyGridFilter(QList<sql::GridFilterColumn> &columns) override;
    // A typed search over a table cursor moves to its match by one look-up and holds that row
    // alone; the rows around it are read here, once, before the grid paints or moves by them
    // (also queued after the search, for the grid's next paint); answers whether it read them.
    bool readRowsLeft();
    bool rowsLeft() const { return rowsLeft_; }

protected:
    bool moveTo(int row) override;

private:
    TSQLQuery *query() const;
    TDbfDataSet *cursor() const;
    void followMove();
    void follow(int rowNo); // 1-based, 0: no row
    void followCursor();
    void centreCursor(bool reread = false);
    int rowsBefore() const;
    int rowsAfter() const;
    int startMargin() const;
    int seekRowByRow(int field, const QString &prefix);
    int seekCursorRowByRow(int field, const QString &prefix);

    QPointer<TDataSet> source_;
    int keyField_ = -1;
    std::unique_ptr<CursorWindow> window_; // a table cursor's rows the grid shows
    bool moving_ = false;                  // the grid is moving the cursor to one of its rows
    bool lookingUp_ = false;               // a typed search is moving the cursor
    bool rowsLeft_ = false;                // the row found is held alone, the rows around it not read yet
};

// The type letter grids and pictures use for a column type of the data layer (C V Q M N B I D L).
QChar boundType(const QString &columnType);

} // namespace tivra
