/*
 * Implements the query dataset by forwarding cursor, field and edit calls to an owned record set
 * and turning its callbacks into the dataset's signals. The record set is replaced whole when the
 * data source changes or the query is cloned, and attach must run after each replacement. Open
 * uses cSelect and aParams as they stand; ReOpen rewrites them from a statement with markers
 * before opening, and after Free a later ReOpen throws.
 */
#include "data/tsql_query.h"

#include "data/data_source.h"
#include "data/sql/sql_params.h"
#include "data/sql_helpers.h"

#include "base/runtime_error.h"

namespace tivra {

TSQLQuery::TSQLQuery(TBQSADSDataSource *dataSource, QObject *parent)
    : TDataSet(parent), ds_(dataSource), records_(std::make_unique<TBQSADSRecords>(dataSource))
{
    if (ds_)
        cProcessName = ds_->cProcessName;
    attach();
}

TSQLQuery::~TSQLQuery() = default;

void TSQLQuery::attach()
{
    // The callbacks live on the record set object and capture this, so each new record set needs
    // them set again.
    records_->onRowsChanged = [this] { Q_EMIT rowsReset(); };
    records_->onMoved = [this] { Q_EMIT currentChanged(RowNo()); };
}

void TSQLQuery::SetDataSource(TBQSADSDataSource *dataSource)
{
    const bool wasOpen = IsOpen();
    auto fresh = std::make_unique<TBQSADSRecords>(dataSource);
    // Only the primary key and the leave-edited handler carry over to the new record set; its rows
    // come from reopening below.
    fresh->chavePrimaria = records_->chavePrimaria;
    fresh->onLeaveEdited = records_->onLeaveEdited;
    records_ = std::move(fresh);
    ds_ = dataSource;
    if (ds_)
        cProcessName = ds_->cProcessName.toUpper();
    attach();
    if (wasOpen && !Open())
        Q_EMIT rowsReset(); // the rows of the old source are gone even when the new one fails
}

bool TSQLQuery::Open()
{
    if (!ds_) {
        if (!MDATASOURCE())
            return false;
        SetDataSource(MDATASOURCE());
    }
    records_->SetQuery(cSelect, aParams);
    return records_->Open();
}

bool TSQLQuery::Close()
{
    const bool ok = records_->Close();
    Q_EMIT rowsReset(); // a grid shows no closed rows
    return ok;
}

bool TSQLQuery::ReOpen(const QString &sql, const QVariantList &params)
{
    if (freed_)
        throw RuntimeError(QStringLiteral("SQLQUERY:Erro ao reabrir sqlquery, não use end."));
    if (IsOpen())
        Close();
    if (!sql.isEmpty()) {
        const sql::BoundSql bound = sql::convertParams(sql, params);
        // On missing parameters the query stays closed and cSelect and aParams keep their earlier
        // values; an empty sql keeps them too, and then params is ignored.
        if (!bound.ok()) {
            if (ds_)
                ds_->NewError(QStringLiteral("Faltam parâmetros para o comando\r\nSQL: ") + sql, sql);
            return false;
        }
        cSelect = bound.sql;
        aParams = bound.params;
    }
    return Open();
}

void TSQLQuery::Free()
{
    Close();
    freed_ = true;
}

sql::Column TSQLQuery::FieldInfo(int pos) const
{
    // Positions are 1-based: pos 1 reads aFields().at(0), while 0 or anything past FieldCount
    // answers an empty column.
    if (pos < 1 || pos > FieldCount())
        return sql::Column();
    return records_->aFields().at(pos - 1);
}

int TSQLQuery::RowNo() const
{
    // 0 means no current row: an empty set, before the first row, or past the last (RecNo 6 of 5
    // rows).
    return records_->RecCount() == 0 || records_->Bof() || records_->RecNo() > records_->RecCount()
               ? 0
               : records_->RecNo();
}

bool TSQLQuery::Update()
{
    // Read before the write so ntOperacao and the signal describe the row that was being edited; 1
    // marks an insert, 2 an edit.
    const bool inserting = records_->lOnAppend();
    const int row = RowNo();
    if (!records_->Update())
        return false;
    ntOperacao = inserting ? 1 : 2;
    if (!records_->autoRefresh)
        Q_EMIT rowChanged(row);
    return true;
}

bool TSQLQuery::Delete()
{
    if (!records_->Delete())
        return false;
    ntOperacao = 3;
    return true;
}

bool TSQLQuery::Sort(const QString &order)
{
    const bool ok = records_->Sort(order);
    // OnSort runs whether or not the sort succeeded.
    if (OnSort)
        OnSort();
    return ok;
}

std::unique_ptr<TSQLQuery> TSQLQuery::Clone() const
{
    auto copy = std::make_unique<TSQLQuery>(ds_);
    copy->cSelect = cSelect;
    copy->aParams = aParams;
    copy->cProcessName = cProcessName;
    // The copy's constructor made its own record set; it is replaced by a clone of this one, so
    // attach must run again.
    copy->records_ = records_->Clone();
    copy->attach();
    return copy;
}

bool TSQLQuery::logOnly(const char *operation, const QString &caller)
{
    DataError e;
    e.kind = DataError::Log;
    e.text = QString::fromLatin1(operation) + QStringLiteral(" sendo chamado em ") + caller;
    reportDataError(e);
    return false;
}

bool TSQLQuery::OrdSetFocus(const QString &caller)
{
    return logOnly("OrdSetFocus", caller);
}

bool TSQLQuery::dbSeek(const QString &caller)
{
    return logOnly("dbSeek", caller);
}

bool TSQLQuery::dbFilter(const QString &caller)
{
    return logOnly("dbFilter", caller);
}

bool TSQLQuery::dbSetOrder(const QString &caller)
{
    return logOnly("dbSetOrder", caller);
}

bool TSQLQuery::TravReg()
{
    return RowNo() > 0 ? Edit() : AddNew();
}

bool TSQLQuery::DBUnlock()
{
    return IsEditing() ? Update() : true;
}

} // namespace tivra
