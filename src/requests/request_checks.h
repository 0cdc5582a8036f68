#pragma once
#include "requests/entry_row.h"
#include "requests/save_plan.h"

#include <QList>
#include <QStringList>

// What a save looks at before writing: the pre-approved quantities, the rows that block it and
// the pre-approved items the central will add for a store's first request of the agenda.
namespace tivra {

namespace db {
class Connection;
}

class FunctionRegistry;

// The pre-approved quantity of a store for an agenda item as the quantity dialogs show it
// ("@E 9999999"), six blanks when the store has none for the item.
QString PREAPROVADA(db::Connection &c, const QString &store, const QString &item);
// The agenda item's price per unit of its product's pack; 0 when the item or the product is
// missing or the pack quantity is 0.
double PRECOUNITARIO(db::Connection &c, const QString &item);
// Both by name, on the main data source.
void registerRequestCheckFunctions(FunctionRegistry &registry);

// Pre-approved rows looked up by item code and store code.
PreApproved preApprovedLookup(db::Connection &c);
// The pre-approved quantity of a store for an item; 0 when none.
int preApprovedQuantity(db::Connection &c, const QString &item, const QString &store);

// Descriptions of the rows with no quantity and no note whose item no store has pre-approved.
QStringList blockingItems(const QList<EntryRow> &rows, const QStringList &stores, const PreApproved &preApproved);

struct PreviewLine
{
    QString coduc, description;
    int quantity = 0;
    double price = 0, subtotal = 0, participation = 0;
};

struct PreApprovedPreview
{
    QString store;
    QList<PreviewLine> lines;
    double total = 0;
};

// The pending pre-approved items of the store for the agenda that the request in progress
// leaves out; empty when the store already has a request for the agenda.
PreApprovedPreview preApprovedPreview(db::Connection &c, const QString &agenda, const QString &store,
                                      const QList<EntryRow> &rows);

} // namespace tivra
