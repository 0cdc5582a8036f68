#pragma once
#include "ui/grid/array_data_set.h"

#include <functional>

namespace tivra {

// In-memory rows whose edits are first offered to a handler, which stores them or refuses.
class CheckedRows : public ArrayDataSet
{
    Q_OBJECT
public:
    using ArrayDataSet::ArrayDataSet;
    std::function<bool(int row, int field, const QVariant &value)> onEdit;

    bool setValue(int row, int field, const QVariant &value) override;
};

} // namespace tivra
