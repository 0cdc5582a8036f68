#pragma once
#include "data/query_records.h"
#include "data/data_set.h"

#include "base/value.h"

#include <memory>

// A dataset over any SELECT: the rows live in its record set (TBQSADSRecords) and can be edited
// and written back. MYQUERY answers one opened. GUI thread only.
namespace tivra {

class TBQSADSDataSource;

class TSQLQuery : public TDataSet, public ValueObject
{
    Q_OBJECT
public:
    explicit TSQLQuery(TBQSADSDataSource *dataSource = nullptr, QObject *parent = nullptr);
    ~TSQLQuery() override;

    QString className() const override { return QStringLiteral("TSQLQUERY"); }

    QString cSelect;        // the statement; "?" markers take aParams
    QVariantList aParams;
    QString cProcessName;

    TBQSADSDataSource *DataSource() const { return ds_; }
    // Takes the source's process name; an open query re-reads from the new source.
    void SetDataSource(TBQSADSDataSource *dataSource);
    TBQSADSRecords &records() { return *records_; }
    const TBQSADSRecords &records() const { return *records_; }

    // Without a data source the program's main one is used.
    bool Open() override;
    bool Close() override;
    bool IsOpen() const override { return records_->IsOpen(); }
    // Closes, puts the parameters into the new statement (or keeps the current statement and
    // its values when none is given), opens. A freed query raises a run-time error.
    bool ReOpen(const QString &sql = {}, const QVariantList &params = {});
    void Free();
    QString cTableName() const { return records_->cTable(); }

    int FieldCount() const override { return records_->FCount(); }
    sql::Column FieldInfo(int pos) const override;

    int RowCount() const override { return records_->RecCount(); }
    int RowNo() const override;
    bool GoRow(int row) override { return records_->Goto(row); }
    QVariant RowValue(int row, int pos) const override { return records_->RowValue(row, pos); }

    int RecNo() const override { return records_->RecNo(); }
    int RecCount() const override { return IsOpen() ? records_->RecCount() : 0; }
    bool Eof() const override { return records_->Eof(); }
    bool Bof() const override { return records_->Bof(); }
    bool GoTop() override { return records_->GoTop(); }
    bool GoBottom() override { return records_->GoBottom(); }
    int Skip(int n = 1) override { return records_->Skip(n); }

    using TDataSet::FieldGet;
    using TDataSet::FieldPut;
    QVariant FieldGet(int pos) const override { return records_->FieldGet(pos); }
    bool FieldPut(int pos, const QVariant &value) override { return records_->FieldPut(pos, value); }

    bool Edit() override { return records_->Edit(); }
    bool AddNew() override { return records_->AddNew(); }
    bool Update() override;
    bool Cancel() override { return records_->Cancel(); }
    bool Delete() override;
    bool IsEditing() const override { return records_->IsEditing(); }
    bool FieldModified(int pos) const override { return records_->FieldModified(pos); }
    void SetFieldModified(int pos, bool modified) override { records_->SetFieldModified(pos, modified); }

    bool Seek(const QString &field, const QVariant &value, bool partial = true)
    {
        return records_->Seek(field, value, partial);
    }
    bool Locate(const QString &condition, const QVariantList &params = {})
    {
        return records_->Locate(condition, params);
    }
    bool Filter(const QString &condition, const QVariantList &params = {})
    {
        return records_->Filter(condition, params);
    }
    bool Sort(const QString &order);
    std::unique_ptr<TSQLQuery> Clone() const;

    // Names table code uses.
    bool DbGoTo(int row) { return GoRow(row); }
    bool DbGoTop() { return GoTop(); }
    bool DbGoBottom() { return GoBottom(); }
    int dbSkip(int n = 1) { return Skip(n); }
    // A query has no index orders: these only leave a note in the debug log.
    bool OrdSetFocus(const QString &caller = {});
    bool dbSeek(const QString &caller = {});
    bool dbFilter(const QString &caller = {});
    bool dbSetOrder(const QString &caller = {});
    // Edits the current row, or starts a new one when there is none.
    bool TravReg();
    bool DBUnlock();

private:
    void attach();
    bool logOnly(const char *operation, const QString &caller);

    TBQSADSDataSource *ds_;
    std::unique_ptr<TBQSADSRecords> records_;
    bool freed_ = false;
};

// A query over one whole table ("SELECT * FROM " + table).
class TSqlTable : public TSQLQuery
{
    Q_OBJECT
public:
    explicit TSqlTable(const QString &table, TBQSADSDataSource *dataSource = nullptr, QObject *parent = nullptr)
        : TSQLQuery(dataSource, parent)
    {
        cSelect = QStringLiteral("SELECT * FROM ") + table;
    }
    QString className() const override { return QStringLiteral("TSQLTABLE"); }
};

} // namespace tivra
