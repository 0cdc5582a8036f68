#pragma once
#include "requests/entry_row.h"
#include "requests/store_order.h"
#include "ui/form.h"

class QPushButton;

// The quantities of one row of the request in progress for every store, with the note and
// priority for the buyer. "&Gravar" (result 1) leaves the edited row in row().
namespace tivra {

class QuoteGroup;
class StoreQuantities;
class TDBBrowse;

class TEditQtdeMulti : public TForm
{
    Q_OBJECT
public:
    // preApproved: per store, in the order of `stores`; 0 when none.
    TEditQtdeMulti(const QString &central, const EntryRow &row, const QList<StoreSlot> &stores,
                   const QList<int> &preApproved, double unitPrice, QWidget *parent = nullptr);

    EntryRow row() const { return row_; }
    TDBBrowse *Browse() const { return browse_; }

private:
    void gravar();

    QString central_;
    EntryRow row_;
    QList<StoreSlot> stores_;
    StoreQuantities *quantities_;
    TDBBrowse *browse_;
    QuoteGroup *quote_;
    QPushButton *gravar_;
};

} // namespace tivra
