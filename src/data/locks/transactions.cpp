/*
 * Pairs the beginning and closing of a transaction on the main data source with an optional
 * lock-server lock and the program's busy flag. lockServerHeld records whether this process took
 * the server's lock. releaseLockServer runs when BeginTrans fails and at every close, and it calls
 * release only while that flag is set.
 */
#include "data/locks/transactions.h"

#include "base/dialogs.h"
#include "base/error_handler.h"
#include "base/services.h"
#include "base/wait_busy.h"
#include "data/data_source.h"
#include "data/data_error.h"
#include "data/sql_helpers.h"

namespace tivra {

namespace {
const Services::LockServer &lockServer() { return services().lockServer; }

bool &lockServerHeld()
{
    static bool held = false;
    return held;
}

void raise(const QString &message)
{
    BQSXSERROR(BQS_GENERROR(0, QStringLiteral("BEGINTRANSACTION"), message));
}

void releaseLockServer()
{
    if (lockServerHeld() && lockServer().release)
        lockServer().release();
    lockServerHeld() = false;
}
} // namespace

bool BQSBEGINTRANSACTION(bool useLockServer)
{
    TBQSADSDataSource *ds = MDATASOURCE();
    if (!ds || !ds->lConnected())
        return false;
    // A nested begin is refused only on the lock-server path, and before acquire, so the server's
    // lock is never asked for twice.
    if (useLockServer && lockServer().acquire) {
        if (ds->InTransaction()) {
            raise(QStringLiteral("JÁ EXISTE UMA TRANSAÇÃO INICIADA"));
            return false;
        }
        if (!lockServer().acquire()) {
            raise(QStringLiteral("ERRO AO INICIAR TRANSACAO"));
            return false;
        }
        lockServerHeld() = true;
    }
    if (!ds->BeginTrans()) {
        releaseLockServer();
        raise(QStringLiteral("ERRO AO INICIAR TRANSACAO: ") + ds->GetError());
        return false;
    }
    setAppBusy(true);
    return true;
}

bool BQSCLOSETRANSACTION(bool success, const QString &successMessage, const QString &failureMessage)
{
    TBQSADSDataSource *ds = MDATASOURCE();
    bool committed = false;
    if (ds && ds->InTransaction()) {
        // With success false, CommitTrans is never called and the transaction rolls back; a failed
        // commit also rolls back.
        committed = success && ds->CommitTrans();
        if (!committed)
            ds->RollBackTrans();
    }
    // Runs even when no transaction was open, so a close always clears the busy flag and any held
    // server lock.
    releaseLockServer();
    setAppBusy(false);
    if (committed && !successMessage.isEmpty())
        dataAlert(successMessage, CNOMEUSU());
    else if (!committed && !failureMessage.isEmpty())
        dataAlert(failureMessage, CNOMEUSU());
    return committed;
}

} // namespace tivra
