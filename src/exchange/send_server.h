#pragma once
#include "base/notice.h"
#include "comm/order_batch.h"

// The send route and the purchase-limit check of the centrals with the online agenda, through
// the central's server.
namespace tivra {

class MainForm;

// Asks the gate of the newest agenda (042), sends each file (049), has the central import it
// (050) and asks the central's code of every request (051). Marks what it delivered and deletes
// the files it sent or skipped. The result is that of the last file sent.
bool EnviaPeloVIRIVAverov(MainForm &main, const QList<OrderBatchFile> &files, bool &gateClosed,
                          const NoticeSink &tell = {});

// Asks the central's server about order files whose send went unanswered: the central imports
// what it holds (050), and a file with a request the central knows (051) is marked sent with its
// codes; one with none is freed to go again. How many files the central held; `settled` false
// while some remain in doubt. What the central and the connection say goes to `tell` (empty:
// shown as it comes).
int settleServerInFlight(MainForm &main, bool &settled, const NoticeSink &tell = {});

// The store's purchase limit (061): true when a request of `total` may be sent.
bool consultaLimiteCompra(MainForm &main, const QString &store, double total, const NoticeSink &tell = {});

// "1.234,56"; blank for zero.
QString limitAmount(double value);

} // namespace tivra
