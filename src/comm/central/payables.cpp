/*
 * Requests a store's financial records since a date and imports them in one transaction through
 * PayablesWriter. The first fault stops the loop and skips the commit, and it is reported through
 * refuse. That fault may come from opening the transaction, preparing the writer, reading fields
 * or writing a record.
 */
#include "comm/central/payables.h"

#include "comm/central/payables_writer.h"

namespace tivra::central {

const Outcome &Payables::run(const QString &store, const QDate &since)
{
    lRecebeuContas = false;
    session_.setMessage(QStringLiteral("Solicitando dados financeiros..."));
    if (!send(QStringLiteral("047"), store + NUL + dateText(since), 0))
        return finish(false);
    lRecebeuContas = import(reply_);
    return finish(lRecebeuContas);
}

bool Payables::import(const QString &payload)
{
    if (!session_.connection)
        return false;
    db::Connection &c = *session_.connection;
    session_.setMessage(QStringLiteral("Importando dados financeiros"));
    db::Transaction tx(c, db::TxMode::Immediate);
    PayablesWriter writer(c);
    QString fault = tx.ok() ? writer.fault() : c.lastError().message;
    for (const QStringList &record : replyRecords(payload)) {
        if (!fault.isEmpty())
            break;
        // Records with fewer than two fields carry no type and are skipped without a fault.
        if (record.size() < 2)
            continue;
        const ReplyFields f(record, &fault);
        QString error;
        if (!writer.write(f, error) && fault.isEmpty())
            fault = error;
    }
    if (fault.isEmpty() && !tx.commit())
        fault = c.lastError().message;
    if (!fault.isEmpty())
        return refuse(QStringLiteral("Não foi possível importar os dados financeiros recebidos; nada foi gravado.\r\n") + fault);
    return true;
}

} // namespace tivra::central
