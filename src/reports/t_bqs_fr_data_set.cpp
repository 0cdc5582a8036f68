/*
 * Binds a program dataset to a report under a name. Construction registers the binding with its
 * owner, and destruction unlinks it and deregisters it if still listed. Link saves the row and
 * signal state, compiles the filter and moves to the first row that passes. first and next skip
 * rejected rows, and each move re-queries details with the current master key before OnChange
 * runs. FieldGet checks calculated fields before dataset fields.
 */
#include "reports/t_bqs_fr_data_set.h"

#include "base/diagnostics_log.h"
#include "data/data_set.h"
#include "data/data_set_context.h"
#include "data/value_variant.h"
#include "reports/t_bqs_fast_report.h"

namespace tivra {

TBqsFrDataSet::TBqsFrDataSet(TBqsFastReport *owner, const QString &name, TDataSet *dataSet, bool handedIn)
    : cName(name), FromComponente(handedIn), owner_(owner), dataSet_(dataSet)
{
    if (owner_)
        owner_->AddDataSet(this);
}

TBqsFrDataSet::~TBqsFrDataSet()
{
    // Unlinking first gives the dataset back its row and signal state before the owner lets the
    // binding go.
    if (linked_)
        UnLink();
    // The contains check keeps a binding the owner has already dropped from being removed again.
    if (owner_ && owner_->aDataSets().contains(this))
        owner_->RemoveDataSet(this);
}

void TBqsFrDataSet::AddCalcField(const QString &name, CalcField callback)
{
    calcFields_.append({name, std::move(callback)});
}

void TBqsFrDataSet::AddTQ(TBqsFrDataSet *detail, const QString &keyField)
{
    details_.append({detail, keyField});
}

void TBqsFrDataSet::AddParser(const QString &tag, const QString &value)
{
    debugLog(QStringLiteral("Adicionou ") + tag + u' ' + value);
    parsers_.append({tag, value});
}

QStringList TBqsFrDataSet::fieldNames() const
{
    QStringList names;
    if (dataSet_)
        for (int i = 1; i <= dataSet_->FieldCount(); ++i)
            names << dataSet_->FieldName(i);
    for (const auto &c : calcFields_)
        names << c.first;
    return names;
}

void TBqsFrDataSet::Link()
{
    if (!dataSet_ || linked_)
        return;
    // RowNo is saved here and restored in UnLink only when it is above 0.
    savedRow_ = dataSet_->RowNo();
    // Windows showing the dataset stay still while the report walks it.
    savedSignals_ = dataSet_->blockSignals(true);
    linked_ = true;
    // The callback, when set, is asked once per link; its text replaces cFilter_.
    const QString text = filterBlock_ ? filterBlock_() : cFilter_;
    filter_ = xbase::Expression();
    if (!text.trimmed().isEmpty()) {
        filterRow_ = std::make_unique<DataSetContext>(*dataSet_, cName);
        filter_ = xbase::Expression::compile(text, *filterRow_);
        // The dataset is repositioned only when a filter exists; without one, Link leaves the
        // current row alone.
        first();
    }
}

void TBqsFrDataSet::UnLink()
{
    if (!linked_)
        return;
    linked_ = false;
    filter_ = xbase::Expression();
    filterRow_.reset();
    if (!dataSet_)
        return;
    if (savedRow_ > 0)
        dataSet_->GoRow(savedRow_);
    dataSet_->blockSignals(savedSignals_);
}

bool TBqsFrDataSet::passes()
{
    // At end of data, or with no filter, the row counts as passing, which ends the skip loops at
    // Eof. A filter that throws rejects the row.
    if (filter_.isEmpty() || dataSet_->Eof())
        return true;
    try {
        return filter_.test(*filterRow_);
    } catch (const std::exception &) {
        return false;
    }
}

void TBqsFrDataSet::first()
{
    if (!dataSet_)
        return;
    dataSet_->GoTop();
    while (!passes())
        dataSet_->Skip(1);
    moved();
}

void TBqsFrDataSet::next()
{
    if (!dataSet_)
        return;
    // The do-while always moves at least one row before testing the filter.
    do
        dataSet_->Skip(1);
    while (!passes());
    moved();
}

bool TBqsFrDataSet::eof() const
{
    // A missing, closed or empty dataset counts as ended.
    return !dataSet_ || !dataSet_->IsOpen() || dataSet_->Eof() || dataSet_->RowCount() == 0;
}

void TBqsFrDataSet::moved()
{
    TQMove();
    if (OnChange)
        OnChange(dataSet_);
}

void TBqsFrDataSet::TQMove()
{
    if (!dataSet_ || eof())
        return;
    for (const auto &[detail, key] : details_) {
        // A detail with no key of its own uses KeyField; the master's value for that field becomes
        // the only parameter. Details without reopen are skipped.
        const QString field = key.isEmpty() ? KeyField : key;
        if (detail && detail->reopen)
            detail->reopen(detail->cQuery, {toValue(dataSet_->FieldGet(field))});
    }
}

Value TBqsFrDataSet::FieldGet(const QString &name)
{
    // Calculated names are matched uppercased with spaces removed, so "Valor Total" finds
    // VALORTOTAL. Dataset fields are looked up by the name merely trimmed, with positions starting
    // at 1.
    const QString wanted = name.trimmed().toUpper().remove(u' ');
    try {
        for (auto &[calcName, callback] : calcFields_)
            if (calcName.toUpper().remove(u' ') == wanted)
                return callback(*this);
        if (!dataSet_ || eof())
            return Value(QString());
        const int pos = dataSet_->FieldPos(name.trimmed());
        if (pos <= 0)
            return Value(QString());
        const Value v = toValue(dataSet_->FieldGet(pos));
        return v.isText() ? Value(v.toText().trimmed()) : v;
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("TBqsFrDataSet:FieldGet ") + QString::fromLocal8Bit(e.what()) + u' ' + name);
        return Value(QString());
    }
}

Value TBqsFrDataSet::value(const QString &field) const
{
    // FieldGet is non-const, so the const interface casts to reach it.
    return const_cast<TBqsFrDataSet *>(this)->FieldGet(field);
}

} // namespace tivra
