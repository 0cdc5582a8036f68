#pragma once
#include "data/cursor_order.h"
#include "data/cursor_rows.h"
#include "data/data_set.h"
#include "data/db/statement_cache.h"
#include "data/edit_buffer.h"

#include <QHash>
#include <QList>

#include <functional>
#include <memory>

// A cursor over one table, walked in an index order the way table code expects: GoTop, Skip,
// Seek on a whole or partial key (soft or not), scopes, a filter, relations to child cursors,
// bookmarks by record number, append, edit and delete.
//
// THREADING: GUI thread only.
//
// Rows are read in small batches with keyset navigation: the next batch is the rows after the
// current (key, sr_recno) in the order, so walking a large table costs one indexed query per
// batch and never reads the whole table. RecNo() is the record number (sr_recno); RowNo() and
// RowCount() number the rows of the current order, scope and filter for grids. Both count rows,
// which costs a scan of the index: they are counted only when asked (and kept until the cursor
// moves), so a move never counts; currentChanged() carries -1 for a row number not counted yet.
// A grid over a large table reads the rows near the current one with RowsAfter/RowsBefore.
namespace tivra {

class TBQSADSDataSource;
class TWStruct;
class TableLocks;

class TDbfDataSet : public TDataSet
{
    Q_OBJECT
public:
    // Without a data source the main one is used when opening. The alias defaults to the table.
    TDbfDataSet(TBQSADSDataSource *dataSource, const QString &table, const QString &alias = {},
                QObject *parent = nullptr);
    ~TDbfDataSet() override;

    QString cTable() const { return table_; }
    QString cAlias() const { return alias_; }

    // Opens the table shared, or exclusively when lExclusive is set before. An exclusive open
    // is refused while anyone (another station or cursor) has the table open, and a shared one
    // while someone holds it exclusively; the hold lasts until Close.
    bool Open() override;
    bool Close() override;
    bool IsOpen() const override { return open_; }
    bool lExclusive = false;

    // Index orders. OrdSetFocus answers the previous order's name; an unknown name keeps the
    // current order. Order 0 / the empty name is record order.
    void AddOrder(const CursorOrder &order);
    // Every tag of the table's declaration, in order; a key that does not compile is reported
    // and left out.
    void AddOrders(const TWStruct &declaration);
    QString OrdSetFocus(const QString &name);
    QString OrdSetFocus(int number);
    QString IndexOrd() const { return order_.name; }

    // Scope on the current order's key: rows whose key lies between top and bottom, a bottom
    // that is a partial text key taking every key that starts with it. Empty values clear it.
    void SetScope(const QVariant &top, const QVariant &bottom);
    void ClearScope() { SetScope({}, {}); }
    // An SQL condition over the table's columns, "?" markers bound to params.
    void SetFilter(const QString &condition, const QVariantList &params = {});
    QString Filter() const { return filter_; }

    // After every move of this cursor the child seeks the key computed from this cursor's row.
    void SetRelation(TDbfDataSet *child, std::function<QVariant(const TDbfDataSet &)> key);
    void ClearRelations() { relations_.clear(); }

    // Seeks the first row of the order whose key is the value or starts with it (text keys; a
    // date given for a text key is taken as DTOS gives it).
    // Not found: Eof, or with soft the row that would follow the value.
    bool Seek(const QVariant &key, bool soft = false);
    bool Found() const { return found_; }
    // Moves to a record by its number; anything else leaves Eof.
    bool DbGoto(qint64 recno);
    qint64 GetBookmark() const { return recno_; }
    bool GotoBookmark(qint64 recno) { return DbGoto(recno); }

    // Where a row stands in the current order: its key and record number. The empty place
    // (record number 0) stands before the first row and after the last.
    struct Place
    {
        QVariant key;
        qint64 recno = 0;
    };
    Place CurrentPlace() const { return eof_ ? Place() : Place{key_, recno_}; }
    Place PlaceOf(const QVariantList &row) const;
    // Up to `count` rows of the current order, scope and filter after the place (from the first
    // row for the empty place), or before it nearest first (from the last row), read by key
    // without moving the cursor. Each row holds the field values, then the order's key.
    QList<QVariantList> RowsAfter(const Place &from, int count) const;
    QList<QVariantList> RowsBefore(const Place &from, int count) const;
    // The same into a block of rows (appended; each row the fields, then the order's key), without
    // a list of values per row; answers how many rows came.
    int ReadRows(const Place &from, bool backwards, int count, CursorRows &into) const;
    // Up to `before` rows before the place, nearest first, then the row at it (or the first after
    // it) and up to `after` - 1 more, in one statement; answers how many came before it.
    int ReadAround(const Place &at, int before, int after, CursorRows &into) const;
    Place PlaceOf(const CursorRows &rows, int row) const;
    qint64 RecNoOf(const CursorRows &rows, int row) const { return rows.integer(row, recnoColumn_); }
    const QList<sql::Column> &Columns() const { return columns_; }

    // A grid that shows the rows around the current one after a jump tells how many it reads
    // (0, 0: none): a seek then reads them with the row it looks for, in the same statement,
    // and keeps them until the cursor moves again, for the grid to take (TakeRowsAround). None
    // before and one after: the row found alone, for a grid that reads the rest later.
    void SetRowsAround(int before, int after);
    // No grid reads them any more: the block they were read into goes too.
    void DropRowsAround();
    // The rows the last seek read around the current row for those numbers, handed over (the
    // block given takes their place); false when there are none.
    bool TakeRowsAround(int before, int after, CursorRows &into, int &beforeRead);

    int FieldCount() const override { return int(columns_.size()); }
    sql::Column FieldInfo(int pos) const override;

    int RowCount() const override;
    int RowNo() const override;
    bool GoRow(int row) override;
    QVariant RowValue(int row, int pos) const override;

    int RecNo() const override { return int(recno_); }
    int RecCount() const override; // every record of the table
    bool Eof() const override { return eof_; }
    bool Bof() const override { return bof_; }
    bool GoTop() override;
    bool GoBottom() override;
    int Skip(int n = 1) override;

    using TDataSet::FieldGet;
    using TDataSet::FieldPut;
    QVariant FieldGet(int pos) const override;
    bool FieldPut(int pos, const QVariant &value) override;
    // The current row's value as read, whatever the edit buffer holds.
    QVariant FieldStored(int pos) const;

    bool Edit() override;
    bool AddNew() override;
    bool Update() override;
    bool Cancel() override;
    bool Delete() override;
    bool IsEditing() const override { return buffer_.changing(); }
    bool FieldModified(int pos) const override;
    void SetFieldModified(int pos, bool modified) override;

private:
    struct Where
    {
        QString sql;
        QVariantList params;
    };
    Where where(bool withScope = true) const;
    QString select() const;
    QString orderBy(bool reverse) const;
    // Reads up to `count` rows after (or before, backwards) the current row in the order.
    QList<QVariantList> readFrom(bool backwards, bool fromCurrent, int count) const;
    QList<QVariantList> readBeyond(const Place &from, bool backwards, int count) const;
    QList<QVariantList> readPage(int page) const;
    QList<QVariantList> readWhere(const QString &extra, const QVariantList &extraParams,
                                  bool reverse, int count, int offset = 0) const;
    QString readSql(const QString &extra, bool reverse, bool offset) const;
    struct Reads
    {
        QString from[2], beyond[2]; // [backwards]: from the first (last) row, beyond a place
        QString around;
        QVariantList params; // of the filter and scope
        bool ready = false;
    };
    const Reads &reads() const;
    // The condition and its values for the rows beyond a place (backwards: before it), the place
    // itself included when `inclusive`.
    QString beyond(bool backwards, bool inclusive) const;
    QVariantList placeParams(const Place &at) const;
    // Steps a statement of the cursor's reads into a block; answers the rows added.
    int stepInto(const QString &sql, const QVariantList &params, CursorRows &into, int *firstPart = nullptr) const;
    void setRow(QVariantList raw); // the fields, then the order's key
    void setEof();
    bool settleBeforeMove();
    bool holdOpen(); // the shared or exclusive open of the table; false, reported, when refused
    void afterMove();
    void invalidate();
    int scalar(const QString &sql, const QVariantList &params = {}) const;
    bool keyStartsWith(const QVariant &key, const QVariant &value) const;

    TBQSADSDataSource *ds_;
    QString table_, alias_;
    bool open_ = false;
    std::unique_ptr<TableLocks> openHold_;
    QList<sql::Column> columns_;
    QList<sql::Column> readColumns_; // the fields, then the key as stored
    int recnoColumn_ = -1;
    QList<CursorOrder> orders_;
    CursorOrder order_;
    QVariant scopeTop_, scopeBottom_;
    QString filter_;
    QVariantList filterParams_;
    struct Relation
    {
        TDbfDataSet *child;
        std::function<QVariant(const TDbfDataSet &)> key;
    };
    QList<Relation> relations_;

    EditBuffer buffer_; // the current row
    QVariant key_;             // the order's key of the current row
    qint64 recno_ = 0;
    bool eof_ = true, bof_ = true, found_ = false;
    QList<QVariantList> ahead_; // rows already read after the current one
    int batch_ = 16;
    mutable QHash<int, QList<QVariantList>> pages_; // grid pages of rows
    mutable int rowCount_ = -1;
    mutable int rowNo_ = -1; // the current row's number once counted; -1: not counted
    mutable Reads reads_;
    int aroundBefore_ = 0, aroundAfter_ = 0;
    CursorRows around_;       // read by the last seek around the current row
    int aroundRead_ = 0;      // of which before it
    qint64 aroundRecno_ = 0;  // the row they are around; 0: none kept
};

} // namespace tivra
