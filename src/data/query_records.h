#pragma once
#include "data/edit_buffer.h"
#include "data/sql/grid_filter.h"
#include "data/sql/select_clauses.h"
#include "data/sql/sql_result.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

// The in-memory, editable result of any SELECT: the rows of a query dataset.
//
// THREADING: GUI thread only.
//
// Rows are read whole when the record set is opened or refreshed. The current row is copied
// into an edit buffer; Update writes the buffer back to the statement's base table, only the
// columns that come from that table, and only to the one row whose sr_recno was loaded (or,
// without sr_recno in the result, the one row its key column names: a key that matches several
// rows writes nothing). Row numbers are 1-based, in the statement's order.
namespace tivra {

class TBQSADSDataSource;

class TBQSADSRecords
{
public:
    explicit TBQSADSRecords(TBQSADSDataSource *dataSource);

    TBQSADSDataSource *dataSource() const { return ds_; }

    // What to do when the position is about to leave a row with unsaved changes. The default
    // posts the changes; the answer of a UI hook may also discard them or keep the row.
    enum class LeaveEdited { Post, Discard, Stay };
    std::function<LeaveEdited()> onLeaveEdited;
    // Called after rows were re-read, the current row moved or a row was written.
    std::function<void()> onRowsChanged;
    std::function<void()> onMoved;

    // Statement. Parameters are the values of the statement's "?" markers, in order.
    void SetQuery(const QString &sql, const QVariantList &params = {});
    void SetTable(const QString &table); // "SELECT * FROM " + table
    QString cQuery;
    QVariantList aParams;

    bool Open();
    bool IsOpen() const { return open_; }
    bool Close();
    bool Execute(); // re-read, keeping the row number when still valid
    bool Refresh() { return Execute(); }
    // The statement as run now (filter, order, limit applied) and its values.
    QString GetQuery(QVariantList *bound = nullptr) const;

    const sql::SelectClauses &clauses() const { return clauses_; }
    QString cTable() const { return clauses_.table; }
    QString cAlias() const { return clauses_.alias; }

    // Filter (bound values for its "?" markers); an empty condition removes it. Re-reads.
    QString Filter() const { return cFilter_; }
    bool Filter(const QString &condition, const QVariantList &params = {});
    bool Sort(const QString &order);
    bool SetLimit(const QString &limit);
    // The grid's filter bar as the filter; an empty answer restores the initial filter.
    bool ApplyGridFilter(QList<sql::GridFilterColumn> &columns);

    // Shape
    const QList<sql::Column> &aFields() const { return result_.columns; }
    int FCount() const { return int(result_.columns.size()); }
    int FieldCount() const { return FCount(); }
    int FieldPos(const QString &name) const; // 1-based; 0 when absent
    QString FieldName(int pos) const;
    QString FieldType(int pos) const;
    int FieldLen(int pos) const;
    int FieldDec(int pos) const;
    // Whether Update may write the column: it comes from the base table (never a joined
    // table's column or an expression).
    bool FieldWritable(int pos) const;

    // Navigation
    int RecCount() const { return int(result_.rows.size()); }
    int RecNo() const { return nRecno_; }
    int KeyNo() const { return nRecno_; }
    int KeyCount() const { return RecCount(); }
    bool KeyGoto(int row) { return Goto(row); }
    bool Eof() const { return lEof_; }
    bool Bof() const { return lBof_; }
    bool GoTop();
    bool GoBottom();
    bool Goto(int row);
    int Skip(int n = 1);  // rows moved
    int nSkip(int n);     // step by step; the signed number of rows actually moved
    // Random access for grids, without moving: the stored value of a row (1-based).
    QVariant RowValue(int row, int pos) const;
    QVariantList GetRows() const;

    // Buffer
    QVariant FieldGet(int pos) const;
    QVariant FieldGet(const QString &name) const;
    bool FieldPut(int pos, const QVariant &value);
    bool FieldPut(const QString &name, const QVariant &value);
    bool FieldModified(int pos) const;
    void SetFieldModified(int pos, bool modified);
    bool lDirty() const { return buffer_.editing; }
    bool lOnAppend() const { return buffer_.appending; }
    bool IsEditing() const { return buffer_.changing(); }
    void Blank();

    // Writing
    bool Edit();
    bool AddNew(bool blank = true);
    bool Update();
    bool Cancel();
    bool Delete();
    bool Save() { return true; }
    bool CanEdit() const { return !clauses_.from.isEmpty() && !clauses_.table.isEmpty(); }
    bool CanBrowse() const { return true; }
    // No row is ever locked: a write names its row by record number inside its own transaction.
    bool RecLock() { return true; }
    bool RecUnLock() { return true; }
    QString chavePrimaria;                      // key column set by a window
    QString PrimaryField = QStringLiteral("SR_RECNO");
    bool autoRefresh = true;
    qint64 InsertID = 0;
    QString GetPrimary() const;

    // Searching
    bool Locate(const QString &condition, const QVariantList &params = {});
    bool Seek(const QString &field, const QVariant &value, bool partial = true);
    bool Seek(const QList<std::pair<QString, QVariant>> &pairs, bool partial = true);

    // A new record set on the same source and statement, opened at the same row when this one is.
    std::unique_ptr<TBQSADSRecords> Clone() const;

private:
    bool fetch();
    void load(int row);
    QVariantList blankRow() const;
    bool settleBeforeMove();
    bool moveTo(const std::function<void()> &move);
    bool writeInsert();
    bool writeUpdate();
    bool checkWritable(const QString &what);
    int writeKeyPos() const;
    bool changedColumns(QStringList &names, QVariantList &values);
    void stampChange(QStringList &names, QVariantList &values) const;
    int findRow(int column, const QVariant &value) const;
    void fail(const QString &message);
    bool seekMatches(const QList<std::pair<int, QVariant>> &pairs, int row, bool partial) const;
    void changed();

    TBQSADSDataSource *ds_;
    sql::SelectClauses clauses_;
    QString cFilter_, initialFilter_;
    QVariantList filterParams_, initialFilterParams_;
    sql::Result result_;
    bool open_ = false;
    int nRecno_ = 1;
    bool lBof_ = true, lEof_ = true;
    EditBuffer buffer_; // the current row: editing is lDirty, appending lOnAppend
};

} // namespace tivra
