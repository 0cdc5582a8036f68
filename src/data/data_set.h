#pragma once
#include "data/sql/sql_result.h"

#include <QObject>
#include <QVariant>

#include <functional>

// The interface every dataset offers: query datasets (TSQLQuery), table cursors (TDbfDataSet)
// and in-memory datasets (TMemDataSet). Grid models are built on it.
//
// THREADING: GUI thread only.
//
// Two ways to walk rows:
//  - as a grid does: RowCount() rows numbered 1..RowCount() in the current order, RowValue(row,
//    pos) reads any of them without moving, GoRow(row) makes one current, RowNo() tells which;
//  - as xBase code does: GoTop, Skip, Eof, Bof, RecNo (the record number for a table cursor, the
//    row number otherwise), FieldGet/FieldPut on the current row's buffer.
// Field positions are 1-based. Signals tell a grid when to reload, repaint a row or move.
namespace tivra {

class TDataSet : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~TDataSet() override = default;

    virtual bool Open() = 0;
    virtual bool Close() = 0;
    virtual bool IsOpen() const = 0;

    virtual int FieldCount() const = 0;
    virtual sql::Column FieldInfo(int pos) const = 0;
    QString FieldName(int pos) const { return FieldInfo(pos).name; }
    QString FieldType(int pos) const { return FieldInfo(pos).type; }
    int FieldLen(int pos) const { return FieldInfo(pos).length; }
    int FieldDec(int pos) const { return FieldInfo(pos).decimals; }
    int FieldPos(const QString &name) const; // 0 when absent

    // Grid access
    virtual int RowCount() const = 0;
    virtual int RowNo() const = 0; // 0 when on no row
    virtual bool GoRow(int row) = 0;
    virtual QVariant RowValue(int row, int pos) const = 0;

    // xBase access
    virtual int RecNo() const = 0;
    virtual int RecCount() const = 0;
    virtual bool Eof() const = 0;
    virtual bool Bof() const = 0;
    virtual bool GoTop() = 0;
    virtual bool GoBottom() = 0;
    virtual int Skip(int n = 1) = 0;
    bool HasRecords() const { return IsOpen() && RowCount() > 0; }

    virtual QVariant FieldGet(int pos) const = 0;
    QVariant FieldGet(const QString &name) const { return FieldGet(FieldPos(name)); }
    virtual bool FieldPut(int pos, const QVariant &value) = 0;
    bool FieldPut(const QString &name, const QVariant &value) { return FieldPut(FieldPos(name), value); }
    // A value typed by the user: a logical for a numeric field becomes 1 or 0, and OnEditChange
    // fires.
    bool VarPut(int pos, const QVariant &value, bool fromUser = false);

    virtual bool Edit() = 0;
    virtual bool AddNew() = 0;
    virtual bool Update() = 0;
    virtual bool Cancel() = 0;
    virtual bool Delete() = 0;
    virtual bool IsEditing() const = 0;
    virtual bool FieldModified(int pos) const = 0;
    virtual void SetFieldModified(int pos, bool modified) = 0;
    // While editing: true marks the first field modified, false clears every flag.
    bool Modified(bool modified);

    // A field named "cargo" when the dataset has one; else a value of its own.
    QVariant Cargo() const;
    void SetCargo(const QVariant &value);

    int ntOperacao = 0; // 1 insert, 2 edit, 3 delete: the last write
    std::function<void(int pos)> OnEditChange;
    std::function<void()> OnSort;

Q_SIGNALS:
    void rowsReset();          // rows re-read, re-ordered or filtered: reload everything
    void rowChanged(int row);  // that row's values changed
    void currentChanged(int row); // the new RowNo(); -1 when a table cursor has not counted it

private:
    QVariant cargo_;
};

} // namespace tivra
