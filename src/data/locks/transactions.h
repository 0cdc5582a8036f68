#pragma once
#include <QString>

#include <functional>

// The transaction pair for writers that need one, on the main data source. GUI thread only.
namespace tivra {

// Begins a transaction (and, with lockServer and a lock server in the program's services
// (Services::lockServer), takes its lock);
// sets the program's busy flag. False, with the error reported, when it could not begin.
bool BQSBEGINTRANSACTION(bool lockServer = false);
// Commits (success) or rolls back, shows the matching message when one is given, releases the
// lock server's lock and the busy flag. A commit that fails rolls back, shows the failure
// message and answers false.
bool BQSCLOSETRANSACTION(bool success, const QString &successMessage = {},
                         const QString &failureMessage = QStringLiteral("Erro ao gravar"));

} // namespace tivra
