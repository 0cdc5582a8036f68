#pragma once
#include "comm/order_file.h"

#include <QStringList>

namespace tivra::db {
class Connection;
}

// Order files whose rename to ".PED" was asked of the central without its answer being seen:
// a lost reply, or the program ending between the rename and the status update, would leave
// requests the central holds unsent here, to be sent again. Each file is recorded, with its
// requests, in a transaction of its own before the rename, and the record is cleared in the
// transaction that marks those requests sent, or once the central is seen not to hold the file.
// While a file's fate is unknown its requests go by no route; the next send asks the central.
namespace tivra {

class TFtpExchange;

bool recordInFlight(db::Connection &connection, const OrderBatchFile &file);
bool clearInFlight(db::Connection &connection, const QString &fileName);
// Its requests get status 1 and its record goes, in one transaction.
bool markInFlightSent(db::Connection &connection, const QString &fileName);
QStringList filesInFlight(db::Connection &connection);
// The condition that leaves out of a batch the requests of files in flight (alias "solicit").
QString notInFlightCondition();
// Creates the record's table when missing; every function above does it too.
bool ensureInFlightTable(db::Connection &connection);

enum class AtCentral { Held, NotHeld, Unknown };
// Whether the central's order folder holds the file under its final name; Unknown when the
// folder cannot be listed. The session must be open.
AtCentral orderAtCentral(TFtpExchange &ftp, const QString &fileName);

// Asks the central about every file in flight: held ones are marked sent, the others' records
// are cleared (their requests go again); the copies a stopped send left in `exportFolder` go
// too. `confirmed` counts the files marked sent. True when no file is left in doubt. The
// session must be open.
bool settleInFlight(TFtpExchange &ftp, db::Connection &connection, const QString &exportFolder, int &confirmed);

} // namespace tivra
