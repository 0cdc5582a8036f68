/*
 * Keeps one control in step with one dataset field. bind connects the dataset's signals to
 * refresh, which passes the current row's value to the show callback. write sets writing_ while
 * the dataset stores the value, so the valueChanged it emits does not redraw the control being
 * edited.
 */
#include "ui/controls/data_link.h"

namespace tivra {

DataLink::DataLink(QObject *owner, Show show) : QObject(owner), show_(std::move(show)) {}

void DataLink::bind(BoundDataSet *dataSet, const QString &field)
{
    // Drops only this link's connections to the old dataset before taking the new one.
    if (dataSet_)
        disconnect(dataSet_, nullptr, this, nullptr);
    dataSet_ = dataSet;
    field_ = field;
    if (dataSet_) {
        connect(dataSet_, &BoundDataSet::currentRowChanged, this, &DataLink::refresh);
        connect(dataSet_, &BoundDataSet::rowsReset, this, &DataLink::refresh);
        connect(dataSet_, &BoundDataSet::valueChanged, this, [this](int row, int changed) {
            // Changes to other rows or other fields are ignored; a field of -1 means the whole row
            // changed.
            if (!writing_ && row == dataSet_->currentRow() && (changed < 0 || changed == fieldIndex()))
                refresh();
        });
    }
    // Shows the value at once instead of waiting for the next signal.
    refresh();
}

bool DataLink::isBound() const
{
    return dataSet_ && fieldIndex() >= 0;
}

int DataLink::fieldIndex() const
{
    return dataSet_ ? dataSet_->fieldIndex(field_) : -1;
}

BoundField DataLink::field() const
{
    const int index = fieldIndex();
    return index < 0 ? BoundField{} : dataSet_->fields().at(index);
}

QVariant DataLink::read() const
{
    return isBound() ? dataSet_->fieldValue(field_) : QVariant();
}

bool DataLink::write(const QVariant &value)
{
    if (!isBound())
        return false;
    writing_ = true;
    const bool ok = dataSet_->setFieldValue(field_, value);
    writing_ = false;
    return ok;
}

void DataLink::refresh()
{
    if (show_ && isBound())
        show_(read());
}

} // namespace tivra
