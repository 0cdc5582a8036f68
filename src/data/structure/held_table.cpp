/*
 * Takes a table's exclusive open and its table lock together, retrying a few times, and returns
 * the holder or null; also words the notice for a table left unchanged.
 */
#include "data/structure/held_table.h"

#include "data/locks/lock_retry.h"
#include "data/structure/tw_struct.h"

namespace tivra {

std::unique_ptr<TableLocks> holdAlone(db::Connection &db, const QString &table)
{
    auto hold = std::make_unique<TableLocks>(db, table);
    LockRetry waits;
    waits.tries = kHeldTableTries;
    waits.silentSeries = 1;
    bool open = false;
    const bool alone = retryLock(waits, [&] {
        // Once the open succeeds it is kept across tries, so later tries only retry the lock.
        open = open || hold->openExclusive();
        return open && hold->lockTable();
    });
    if (alone)
        return hold;
    if (open)
        hold->releaseOpen();
    return nullptr;
}

QString heldText(const TWStruct &table)
{
    return QStringLiteral("Não será possível recriar o arquivo: %1\r\n\r\nA tabela está em uso por outra estação; a "
                          "estrutura será refeita na próxima entrada.")
        .arg(table.cNameDBF);
}

} // namespace tivra
