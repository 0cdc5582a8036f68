#pragma once
#include "comm/order_file.h"
#include "comm/outcome.h"

#include <QList>
#include <QString>

#include <functional>

namespace tivra::db {
class Connection;
}

// The batch of a send: every unsent request (status 0) of the installation, in store order,
// one order file per run of one store's requests, written in the export folder.
namespace tivra {

class OrderBatch
{
public:
    // The store's purchase limit for the first request of a run; true when it may be sent.
    // Empty: every request may be sent.
    std::function<bool(const QString &store, double total)> AVALIALIMITE;
    // What the user is told while the batch is built and read back, in order.
    NoticeSink notice;

    // Builds the files; false with `error` (already told through `notice`) when a request cannot
    // be written as the layout asks: then no file is left.
    bool GeraArquivos(db::Connection &connection, const QString &exportFolder, const QString &version);
    // Reads every file back from the export folder and compares it with its requests, before
    // any route takes them: a file that differs is deleted and leaves the batch (its requests
    // stay unsent, the user is told through `notice`). False when one did.
    bool readBack();
    // Deletes the batch's files still in the export folder.
    void removeFiles() const;

    QList<OrderBatchFile> aFiles;
    QString error;
};

// Requests of the batch that reached the central: status 1, never lowering a higher one.
bool markRequestsSent(db::Connection &connection, const QList<qint64> &recnos);

// The store of a code, when registered.
bool findStore(db::Connection &connection, const QString &code, OrderStore &store);

} // namespace tivra
