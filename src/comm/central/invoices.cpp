/*
 * Runs command 045 for a store, a last invoice and a date, then imports the file in one immediate
 * transaction. Record kind 1 adds, deletes or fills the key of an invoice; kind 2 adds invoice
 * items; kinds 3 and 4 go to PayablesWriter; kind 6 deletes an invoice row. Any fault or server
 * error stops the import, and nothing is committed. The outcome depends only on whether the file
 * arrived; importOk holds whether it was imported.
 */
#include "comm/central/invoices.h"

#include "data/catalogue/key_match.h"
#include "comm/central/payables_writer.h"

namespace tivra::central {

// Only a line that is exactly "045" announces the file.
bool Invoices::announcesFile(const QString &line) const { return line == QLatin1String("045"); }

const Outcome &Invoices::run(const QString &store, const QString &lastInvoice, const QDate &since)
{
    lRecebeuArq = false;
    importOk = false;
    if (!fetch(QStringLiteral("045"), store + NUL + lastInvoice + NUL + dateText(since)))
        return finish(false);
    lRecebeuArq = true;
    importOk = import();
    session_.dropFile();
    // A failed import still finishes as done because the file arrived; callers read importOk for
    // the import itself.
    return finish(lRecebeuArq);
}

bool Invoices::import()
{
    if (!session_.connection)
        return false;
    db::Connection &c = *session_.connection;
    // fetch has already made sure the received file exists.
    ReplyFile file(session_.receivedFile()->fileName());
    if (!open(file, QStringLiteral("Não foi possível ler as notas recebidas: "),
              QStringLiteral("Notas recebidas...importando documentos")))
        return false;
    const int total = file.total();
    db::Transaction tx(c, db::TxMode::Immediate);
    PayablesWriter writer(c);
    ImportTable invoices(c, QStringLiteral("NFSaida"), QStringLiteral("001"), fieldNames({"CODIGO"}), {},
                         fieldNames({"CCDFIC", "DATA", "CCDCFOP", "DOCUM", "DTEMI", "BASEICMS", "VLRICMS", "BASEICMSS",
                                     "VLRICMSS", "VLRPROD", "VLRFRETE", "VLRSEGUR", "VLROUTRA", "VLRIPI", "VLRDESCO",
                                     "VLRTOTAL", "DataRet", "PESOBRUTO", "chaveNFe"}));
    ImportTable items(c, QStringLiteral("itemnfs"), QStringLiteral("001"), fieldNames({"ccdNf", "ItemSEq"}), {},
                      fieldNames({"ccdProd", "codUnid", "Qtde", "Preco", "IPI", "Icms", "Reducao", "Situa", "Verba", "Recup",
                                  "CCDCFOP"}));
    // An invoice a statement brought first has no key (statements carry none): the central's
    // copy fills it, and nothing else of what is kept here changes.
    ImportTable keys(c, QStringLiteral("NFSaida"), QStringLiteral("001"), fieldNames({"CODIGO"}), {}, fieldNames({"chaveNFe"}));
    db::Statement keyOf(c, QStringLiteral("SELECT chaveNFe FROM NFSaida WHERE sr_recno = ?"));
    db::Statement dropItems(c, QStringLiteral("DELETE FROM itemnfs WHERE ") + keyMatch(c, "itemnfs", {"ccdNf"}, {"?1"})
                                   + QStringLiteral("ccdNf = ?1"));
    db::Statement dropInvoice(c, QStringLiteral("DELETE FROM NFSaida WHERE CODIGO = ?"));
    // The first setup problem becomes the fault, checked in this order: the transaction, the
    // writer, the tables, then the statements.
    QString fault = tx.ok() ? writer.fault() : c.lastError().message;
    if (fault.isEmpty())
        fault = !invoices.ok() ? invoices.error() : !items.ok() ? items.error() : QString();
    if (fault.isEmpty() && !keys.ok())
        fault = keys.error();
    if (fault.isEmpty() && (!dropItems.ok() || !dropInvoice.ok() || !keyOf.ok()))
        fault = c.lastError().message;
    // Each statement here is a DELETE, which must finish with Done. A row or an error records the
    // first fault.
    const auto run = [&](db::Statement &st, const QString &key) {
        st.reset();
        st.bind(1, key);
        if (st.step() != db::Statement::Step::Done && fault.isEmpty())
            fault = c.lastError().message;
        st.reset();
    };
    QStringList fields;
    int done = 0;
    while (fault.isEmpty() && !session_.lError && file.next(fields)) {
        ++done;
        // Progress is updated every 1000 records and at the last one.
        if (done % 1000 == 0 || done == total)
            session_.setProgress(done, total);
        if (fields.size() < 2)
            continue;
        const ReplyFields f(fields, &fault);
        const QString type = f.key(1);
        const QString key = f.key(2);
        if (type == QLatin1String("1")) {
            // The counter grows for every invoice record, including those with an empty key.
            ++QtdeNotas;
            if (key.isEmpty())
                continue;
            // find returns a negative value on error, 0 when the invoice is absent, and its record
            // number otherwise.
            const qint64 recno = invoices.find({key});
            if (recno < 0) {
                fault = invoices.error();
            } else if (recno > 0) {
                // An existing invoice whose field 6 is empty or whose field 21 is set is deleted
                // together with its items.
                if (f.key(6).isEmpty() || !f.key(21).isEmpty()) {
                    run(dropItems, key);
                    run(dropInvoice, key);
                } else if (!f.key(22).isEmpty()) {
                    // Otherwise, when the record carries a key in field 22, the stored key is read
                    // and written only if it is blank.
                    keyOf.reset();
                    keyOf.bind(1, recno);
                    const bool read = keyOf.step() == db::Statement::Step::Row;
                    const bool missing = read && keyOf.value(0).toString().trimmed().isEmpty();
                    keyOf.reset();
                    if (!read)
                        fault = c.lastError().message;
                    else if (missing && !keys.put({key}, {f.key(22)}))
                        fault = keys.error();
                }
            } else if (!f.key(6).isEmpty() && f.key(21).isEmpty()) {
                // A new invoice is added only under the condition that would otherwise delete it,
                // so a cancelled invoice is never created.
                if (!invoices.add({key}, {f.key(3), f.date(4), f.key(5), f.key(6), f.date(7), f.number(8), f.number(9),
                                          f.number(10), f.number(11), f.number(12), f.number(13), f.number(14),
                                          f.number(15), f.number(16), f.number(17), f.number(18), f.date(19),
                                          f.number(20), f.key(22)}))
                    fault = invoices.error();
            }
        } else if (type == QLatin1String("2")) {
            // Stored whether or not their invoice is kept here: the central may send an
            // invoice's items apart from the invoice itself.
            if (key.isEmpty())
                continue;
            // Items are keyed by invoice and sequence, and an item already stored is left
            // unchanged.
            const QVariantList match = {key, f.key(3)};
            const qint64 recno = items.find(match);
            if (recno < 0)
                fault = items.error();
            else if (recno == 0
                     && !items.add(match, {f.key(4), f.key(5), f.number(6), f.number(7), f.number(8), f.number(9),
                                           f.number(10), f.key(11), f.number(12), f.number(13), f.key(14)}))
                fault = items.error();
        } else if (type == QLatin1String("3") || type == QLatin1String("4")) {
            QString error;
            // Writer errors are kept only if no fault came before.
            if (!writer.write(f, error) && fault.isEmpty())
                fault = error;
        } else if (type == QLatin1String("6")) {
            // Kind 6 deletes only the invoice row, not its items.
            if (!key.isEmpty())
                run(dropInvoice, key);
        }
    }
    session_.setProgress(-1, -1);
    // The commit is tried only when there was no fault and no server error.
    if (fault.isEmpty() && !session_.lError && !tx.commit())
        fault = c.lastError().message;
    // The import's own fault is reported before a server stop.
    if (!fault.isEmpty())
        return refuse(QStringLiteral("Não foi possível importar as notas recebidas; nada foi gravado.\r\n") + fault);
    if (session_.lError)
        return stoppedByServer(QStringLiteral("das notas recebidas"));
    return true;
}

} // namespace tivra::central
