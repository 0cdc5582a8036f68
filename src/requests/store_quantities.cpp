/*
 * Keeps the rows of the per-store quantity grid and checks each edit. setStores builds every row
 * from parallel lists and keeps the pre-approved quantities, which setValue then compares with
 * each typed quantity.
 */
#include "requests/store_quantities.h"

#include "base/dialogs.h"
#include "requests/entry_row.h"
#include "requests/quantity_rules.h"

namespace tivra {

StoreQuantities::StoreQuantities(const QString &central, QObject *parent) : ArrayDataSet(parent), central_(central) {}

void StoreQuantities::setStores(const QList<int> &quantities, const QStringList &names, const QList<int> &preApproved)
{
    preApproved_ = preApproved;
    QList<QVariantList> rows;
    for (int i = 0; i < quantities.size(); ++i) {
        const int pre = preApproved.value(i);
        rows << QVariantList{quantities.at(i), names.value(i),
                             pre > 0 ? QString::number(pre) : QString(6, QLatin1Char(' '))};
    }
    setRows(rows);
}

bool StoreQuantities::setValue(int row, int field, const QVariant &value)
{
    if (field != 0)
        return false;
    // Out-of-range input is clamped, not refused: -5 becomes 0, and anything above
    // kLargestQuantity becomes kLargestQuantity before the pre-approved check sees it.
    const int typed = qBound(0, value.toInt(), kLargestQuantity);
    if (quantityBelowPreApproved(central_, preApproved_.value(row), typed)) {
        MsgAlert(quantityBelowPreApprovedText());
        return false;
    }
    if (!ArrayDataSet::setValue(row, field, typed))
        return false;
    Q_EMIT valueChanged(row, field);
    return true;
}

} // namespace tivra
