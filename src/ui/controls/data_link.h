#pragma once
#include "ui/controls/bound_data_set.h"

#include <QPointer>
#include <functional>

namespace tivra {

// Ties one control to one field of a dataset: the control is shown the field's value of the
// current row whenever the row or the value changes, and writes the edited value back.
class DataLink : public QObject
{
    Q_OBJECT
public:
    using Show = std::function<void(const QVariant &)>;
    DataLink(QObject *owner, Show show);

    void bind(BoundDataSet *dataSet, const QString &field);
    bool isBound() const;
    BoundDataSet *dataSet() const { return dataSet_; }
    QString fieldName() const { return field_; }
    BoundField field() const;   // empty name when unbound or unknown
    int fieldIndex() const;     // -1 when unbound or unknown

    QVariant read() const;
    bool write(const QVariant &value);
    void refresh();

private:
    QPointer<BoundDataSet> dataSet_;
    QString field_;
    Show show_;
    bool writing_ = false;
};

} // namespace tivra
