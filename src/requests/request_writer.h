#pragma once
#include "requests/save_plan.h"

#include <QDateTime>
#include <QStringList>

#include <functional>

class QRandomGenerator;

// Writes the planned requests, header and items, all in one transaction: each store's request
// gets a new code from the request counter and status 0, and the given rows leave the request in
// progress (tmpSol, by recno). Anything that fails undoes the whole save. GUI thread only.
namespace tivra {

namespace db {
class Connection;
}

struct WriteProgress
{
    std::function<void(int store, int stores, const QString &storeCode)> onStore; // store from 1
    std::function<void(int item, int items)> onItem;                              // item from 1
};

struct WriteOutcome
{
    bool lGravou = false;
    QStringList codes; // one per written request, in store order
    QString error;     // why nothing was written
};

WriteOutcome writeRequests(db::Connection &c, const QList<EntryRow> &rows, const QList<PlannedRequest> &plan,
                           const QString &agenda, const QDateTime &now, QRandomGenerator &random,
                           const WriteProgress &progress = {});

} // namespace tivra
