#pragma once
#include "ui/grid/array_data_set.h"

// The rows of the per-store quantity grid: quantity, store name, pre-approved quantity as text.
// Only the quantity takes edits: cut to what the order file carries, and refused below the
// pre-approved quantity where the central asks for it.
namespace tivra {

class StoreQuantities : public ArrayDataSet
{
public:
    StoreQuantities(const QString &central, QObject *parent = nullptr);

    // preApproved: per row; 0 when none.
    void setStores(const QList<int> &quantities, const QStringList &names, const QList<int> &preApproved);
    int quantity(int row) const { return value(row, 0).toInt(); }

    bool setValue(int row, int field, const QVariant &value) override;

private:
    QString central_;
    QList<int> preApproved_;
};

} // namespace tivra
