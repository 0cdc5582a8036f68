#pragma once
#include "requests/entry_row.h"

#include <QList>
#include <QStringList>

#include <functional>

// Which requests a save writes: one per store that has a quantity or a pre-approved item in
// the request in progress, each with the rows written for that store.
namespace tivra {

struct PlannedItem
{
    int row = 0;        // index into the rows given to planSave
    int quantity = 0;   // the store's quantity, 0 for a pre-approved or note-only row
    QString sequence;   // ITEMSEQ: "001", "002", ...
};

struct PlannedRequest
{
    QString store;
    QList<PlannedItem> items;
    double total = 0;   // sum of price x quantity, exact to the cent
};

// Whether an agenda item is pre-approved for a store.
using PreApproved = std::function<bool(const QString &item, const QString &store)>;

// Stores in store order; rows in entry order. A store gets a request when a row has a quantity
// for it or an item pre-approved for it; its request then carries those rows and every row
// with a note.
QList<PlannedRequest> planSave(const QList<EntryRow> &rows, const QStringList &stores,
                               const PreApproved &preApproved);

// The items one request holds: its item sequence has three digits, as in the central's
// statement lines, and its item count three places.
constexpr int kMaxRequestItems = 999;
// Why the plan cannot be written as it stands (a request of more items than it holds); empty
// when it can.
QString planFault(const QList<PlannedRequest> &plan, const std::function<QString(const QString &store)> &storeName = {});

} // namespace tivra
