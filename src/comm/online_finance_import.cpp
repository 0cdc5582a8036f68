/*
 * Imports the central's financial, invoice and product replies into local tables. Each call runs
 * in one immediate transaction, which is committed only when no fault arose. PayablesWriter holds
 * the ImportTable views and delete statements that the payables and invoice imports share, and its
 * write handles record types 3, 4 and 7. Each import keeps the first fault in a single string,
 * stops on it, and shows it in an alert before returning false.
 */
#include "comm/socket_proposta.h"

#include "base/clock.h"
#include "base/dialogs.h"
#include "comm/import_table.h"
#include "comm/reply_records.h"
#include "data/db/database.h"

namespace tivra {

namespace {

// Turns column-name literals into the QStringList that ImportTable takes.
QStringList names(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *n : list)
        out << QString::fromLatin1(n);
    return out;
}

// A deletion flag: the field's key, upper-cased, must equal T, so both t and T mark it.
bool marked(const ReplyFields &f, int n) { return f.key(n).toUpper() == QLatin1String("T"); }

// Receivables, bank movements, bank bills and their links, as the payables and invoice replies
// write them. The caller holds the transaction.
struct PayablesWriter
{
    explicit PayablesWriter(db::Connection &connection) : c(connection) {}

    db::Connection &c;
    // Several ImportTable objects name the same table with different value columns, so which one
    // is used decides which columns a put supplies. For example, bills gives due date, value, bank
    // and status, while newBills gives CNOSSO and CCDFIC.
    ImportTable receivables{c, QStringLiteral("finARec"), QStringLiteral("001"), names({"CCODIG"}), {},
                            names({"DDTDOC", "NVALOR", "CSITPG", "CSITAP", "CDESCR", "CDOCUM", "CODMOV", "CCDDTB",
                                   "CCDFIC"})};
    ImportTable movements{c, QStringLiteral("bolsa"), QStringLiteral("001"), names({"CCODIG"}), {},
                          names({"CDCONTA", "CDMVTO", "DDTMOV", "NVALOR", "NACRES", "NDECRE"})};
    ImportTable movementStore{c, QStringLiteral("bolsa"), QStringLiteral("001"), names({"CCODIG"}), {},
                              names({"CCDFIC"})};
    ImportTable newBills{c, QStringLiteral("agrupNos"), QStringLiteral("001"), names({"CODIGO"}), {},
                         names({"CNOSSO", "CCDFIC"})};
    ImportTable bills{c, QStringLiteral("agrupNos"), QStringLiteral("001"), names({"CODIGO"}), {},
                      names({"VENCTO", "NVALOR", "CCDBCO", "STATUS"})};
    ImportTable cancelled{c, QStringLiteral("agrupNos"), QStringLiteral("001"), names({"CODIGO"}), {},
                          names({"Revisar", "DataCan"})};
    ImportTable printed{c, QStringLiteral("agrupNos"), QStringLiteral("001"), names({"CODIGO"}), {},
                        names({"impAsso"})};
    // links has key columns only: a row ties a bill to a receivable, and its presence is the whole
    // record.
    ImportTable links{c, QStringLiteral("tbNosso"), QStringLiteral("001"), names({"CCDAGRUP", "CCDAREC"}), {}, {}};
    db::Statement dropReceivable{c, QStringLiteral("DELETE FROM finARec WHERE sr_recno = ?")};
    db::Statement dropMovement{c, QStringLiteral("DELETE FROM bolsa WHERE sr_recno = ?")};

    // Reports the first table or statement that failed to open, in declaration order; an empty
    // result means the writer can be used.
    QString fault() const
    {
        for (const ImportTable *t : {&receivables, &movements, &movementStore, &newBills, &bills, &cancelled,
                                     &printed, &links})
            if (!t->ok())
                return t->error();
        if (!dropReceivable.ok() || !dropMovement.ok())
            return c.lastError().message;
        return {};
    }

    // Deletes one row by record number, resetting the statement before binding and again after, so
    // each use starts from the same state.
    bool drop(db::Statement &st, qint64 recno)
    {
        st.reset();
        st.bind(1, recno);
        const bool ok = st.step() == db::Statement::Step::Done;
        st.reset();
        return ok;
    }

    // A record of type 3, 4 or 7; false with `error` on a fault.
    bool write(const ReplyFields &f, QString &error)
    {
        // Field 1 is the record type; records of any other type fall through and count as success
        // without writing.
        const QString type = f.key(1);
        if (type == QLatin1String("3")) {
            const QString key = f.key(8);
            // A record without a key is skipped, not treated as a fault.
            if (key.isEmpty())
                return true;
            // find gives a negative value on a fault, 0 when no row matches, and the record number
            // otherwise.
            const qint64 recno = receivables.find({key});
            if (recno < 0)
                return (error = receivables.error()), false;
            // Field 12 set to T deletes the receivable. There is nothing to do when it does not
            // exist; otherwise the delete must succeed, or the connection's message becomes the
            // error.
            if (marked(f, 12))
                return recno == 0 || drop(dropReceivable, recno) || ((error = c.lastError().message), false);
            // Otherwise the receivable is upserted from fields 2 to 7 and 9 to 11, in the order of
            // its value columns; field 8 is the key.
            if (!receivables.put({key}, {f.date(2), f.number(3), f.key(4), f.key(5), f.text(6), f.key(7), f.key(9),
                                         f.key(10), f.key(11)}))
                return (error = receivables.error()), false;
        } else if (type == QLatin1String("4")) {
            const QString key = f.key(2);
            if (key.isEmpty())
                return true;
            const qint64 recno = movements.find({key});
            if (recno < 0)
                return (error = movements.error()), false;
            // Movements take field 2 as the key and field 9 as the deletion flag.
            if (marked(f, 9))
                return recno == 0 || drop(dropMovement, recno) || ((error = c.lastError().message), false);
            // CCDFIC (field 10) is written separately, and only when the record has that field, so
            // a shorter movement record leaves it unchanged. If movements failed, its error is
            // reported; otherwise the failure came from movementStore.
            if (!movements.put({key}, {f.key(3), f.key(4), f.date(5), f.number(6), f.number(7), f.number(8)})
                || (f.has(10) && !movementStore.put({key}, {f.key(10)})))
                return (error = movements.ok() ? movementStore.error() : movements.error()), false;
        } else if (type == QLatin1String("7")) {
            const QString key = f.key(2);
            if (key.isEmpty())
                return true;
            // Bills are never deleted here. A bill not yet present first gets CNOSSO and CCDFIC
            // from fields 3 and 4, then every bill gets due date, value, bank and status from
            // fields 5 to 7 and 9.
            const qint64 recno = bills.find({key});
            if (recno < 0)
                return (error = bills.error()), false;
            if (recno == 0 && !newBills.put({key}, {f.key(3), f.key(4)}))
                return (error = newBills.error()), false;
            const double status = f.number(9);
            if (!bills.put({key}, {f.date(5), f.number(6), f.key(7), status}))
                return (error = bills.error()), false;
            // Status 2 sets Revisar and stores today's date in DataCan.
            if (status == 2 && !cancelled.put({key}, {true, clock::today()}))
                return (error = cancelled.error()), false;
            // impAsso is written only when the record has more than nine fields; it is true when
            // field 10 is exactly 1.
            if (f.size() > 9 && !printed.put({key}, {f.key(10) == QLatin1String("1")}))
                return (error = printed.error()), false;
            // Field 8 names the receivable. The bill–receivable link is added only when absent,
            // and an existing link is left as it is.
            const QString receivable = f.key(8);
            const qint64 link = links.find({key, receivable});
            if (link < 0 || (link == 0 && !links.put({key, receivable}, {})))
                return (error = links.error()), false;
        }
        return true;
    }
};

} // namespace

bool TSocketProposta::importPayables(const QString &payload)
{
    if (!connection)
        return false;
    db::Connection &c = *connection;
    setMessage(QStringLiteral("Importando dados financeiros"));
    db::Transaction tx(c, db::TxMode::Immediate);
    PayablesWriter writer(c);
    // A failed transaction start or a table that failed to open sets the fault before the loop, so
    // the loop ends before its first record.
    QString fault = tx.ok() ? writer.fault() : c.lastError().message;
    // ReplyFields is handed the fault string and may set it itself; the loop stops at the first
    // fault from either ReplyFields or the writer.
    for (const QStringList &record : replyRecords(payload)) {
        if (!fault.isEmpty())
            break;
        // Records with fewer than two fields carry no type and are skipped.
        if (record.size() < 2)
            continue;
        const ReplyFields f(record, &fault);
        QString error;
        // The writer's error is kept only when ReplyFields has not already set an earlier fault.
        if (!writer.write(f, error) && fault.isEmpty())
            fault = error;
    }
    if (fault.isEmpty() && !tx.commit())
        fault = c.lastError().message;
    if (!fault.isEmpty()) {
        MsgAlert(QStringLiteral("Não foi possível importar os dados financeiros recebidos; nada foi gravado.\r\n") + fault);
        return false;
    }
    return true;
}

// Streams the received invoice file record by record. Type 1 adds a new invoice or removes an
// existing one, type 2 adds items, types 3 and 4 go to the payables writer, and type 6 deletes an
// invoice row. Progress goes out every 1000 records, then at the last, and -1,-1 marks the end.
bool TSocketProposta::importInvoices()
{
    if (!connection || !oFile)
        return false;
    db::Connection &c = *connection;
    ReplyFile file(oFile->fileName());
    if (!file.open()) {
        MsgAlert(QStringLiteral("Não foi possível ler as notas recebidas: ") + file.errorString());
        return false;
    }
    const int total = file.total();
    setMessage(QStringLiteral("Notas recebidas...importando documentos"));
    if (onProgress)
        onProgress(0, total);
    db::Transaction tx(c, db::TxMode::Immediate);
    PayablesWriter writer(c);
    ImportTable invoices(c, QStringLiteral("NFSaida"), QStringLiteral("001"), names({"CODIGO"}), {},
                         names({"CCDFIC", "DATA", "CCDCFOP", "DOCUM", "DTEMI", "BASEICMS", "VLRICMS", "BASEICMSS",
                                "VLRICMSS", "VLRPROD", "VLRFRETE", "VLRSEGUR", "VLROUTRA", "VLRIPI", "VLRDESCO",
                                "VLRTOTAL", "DataRet", "PESOBRUTO", "chaveNFe"}));
    ImportTable items(c, QStringLiteral("itemnfs"), QStringLiteral("001"), names({"ccdNf", "ItemSEq"}), {},
                      names({"ccdProd", "codUnid", "Qtde", "Preco", "IPI", "Icms", "Reducao", "Situa", "Verba", "Recup",
                             "CCDCFOP"}));
    db::Statement dropItems(c, QStringLiteral("DELETE FROM itemnfs WHERE ccdNf = ?"));
    db::Statement dropInvoice(c, QStringLiteral("DELETE FROM NFSaida WHERE CODIGO = ?"));
    // Any table or statement that failed to open sets the fault here, so the loop never starts.
    QString fault = tx.ok() ? writer.fault() : c.lastError().message;
    if (fault.isEmpty())
        fault = !invoices.ok() ? invoices.error() : !items.ok() ? items.error() : QString();
    if (fault.isEmpty() && (!dropItems.ok() || !dropInvoice.ok()))
        fault = c.lastError().message;
    // Runs a single-key delete; a failure sets fault only when none is set yet, so the first fault
    // is the one reported.
    const auto run = [&](db::Statement &st, const QString &key) {
        st.reset();
        st.bind(1, key);
        if (st.step() != db::Statement::Step::Done && fault.isEmpty())
            fault = c.lastError().message;
        st.reset();
    };
    QStringList fields;
    int done = 0;
    // Whether the invoice of the items that follow it is kept here, known from its own record.
    QString lastInvoice;
    bool lastKept = false;
    // The loop also stops when lError is set. Nothing is then committed, and the call returns
    // false without an alert of its own.
    while (fault.isEmpty() && !lError && file.next(fields)) {
        ++done;
        // With a total of 2500, for example, progress is reported at 1000, 2000 and 2500.
        if (onProgress && (done % 1000 == 0 || done == total))
            onProgress(done, total);
        if (fields.size() < 2)
            continue;
        const ReplyFields f(fields, &fault);
        const QString type = f.key(1);
        const QString key = f.key(2);
        if (type == QLatin1String("1")) {
            // QtdeNotas counts every invoice record received, whether or not it is kept.
            ++QtdeNotas;
            // Clearing lastInvoice makes the next item record look up its invoice again, since
            // this record may have added or removed it.
            lastInvoice.clear();
            if (key.isEmpty())
                continue;
            const qint64 recno = invoices.find({key});
            if (recno < 0) {
                fault = invoices.error();
            } else if (recno > 0) {
                // An existing invoice is removed, items first, when field 6 (DOCUM) is empty or
                // field 21 is set; otherwise it is left unchanged, since invoices are only added,
                // never updated. Field 21 is tested but never stored.
                if (f.key(6).isEmpty() || !f.key(21).isEmpty()) {
                    run(dropItems, key);
                    run(dropInvoice, key);
                }
            } else if (!f.key(6).isEmpty() && f.key(21).isEmpty()) {
                // Only a new invoice with a document number and an empty field 21 is added, from
                // fields 3 to 20 and field 22.
                if (!invoices.add({key}, {f.key(3), f.date(4), f.key(5), f.key(6), f.date(7), f.number(8), f.number(9),
                                          f.number(10), f.number(11), f.number(12), f.number(13), f.number(14),
                                          f.number(15), f.number(16), f.number(17), f.number(18), f.date(19),
                                          f.number(20), f.key(22)}))
                    fault = invoices.error();
            }
        } else if (type == QLatin1String("2")) {
            // Items of an invoice the installation does not keep (cancelled, or never valid)
            // would be orphans: they follow their invoice or nothing.
            if (key != lastInvoice) {
                lastInvoice = key;
                // The invoice is looked up once for each run of items with the same key; items
                // whose invoice is not in the table are skipped.
                lastKept = !key.isEmpty() && invoices.find({key}) > 0;
            }
            if (!lastKept)
                continue;
            // Items are keyed by invoice and field 3 (ItemSEq); an item already present is left as
            // it is.
            const QVariantList match = {key, f.key(3)};
            const qint64 recno = items.find(match);
            if (recno < 0)
                fault = items.error();
            else if (recno == 0
                     && !items.add(match, {f.key(4), f.key(5), f.number(6), f.number(7), f.number(8), f.number(9),
                                           f.number(10), f.key(11), f.number(12), f.number(13), f.key(14)}))
                fault = items.error();
        } else if (type == QLatin1String("3") || type == QLatin1String("4")) {
            // Payables records in the invoice file use the shared writer; type 7 bills match no
            // branch here.
            QString error;
            if (!writer.write(f, error) && fault.isEmpty())
                fault = error;
        } else if (type == QLatin1String("6")) {
            // Type 6 deletes the invoice row by its key and clears lastInvoice, so the items that
            // follow look up their invoice again.
            lastInvoice.clear();
            if (!key.isEmpty())
                run(dropInvoice, key);
        }
    }
    if (onProgress)
        onProgress(-1, -1);
    // The commit happens only when there is no fault and lError is unset.
    if (fault.isEmpty() && !lError && !tx.commit())
        fault = c.lastError().message;
    if (!fault.isEmpty()) {
        MsgAlert(QStringLiteral("Não foi possível importar as notas recebidas; nada foi gravado.\r\n") + fault);
        return false;
    }
    return !lError;
}

// Upserts products from records of type 5, keyed by product and unit code (fields 2 and 3).
// Progress and the status message are updated every 500 records and at the last one.
bool TSocketProposta::importProducts(const QString &payload)
{
    if (!connection)
        return false;
    db::Connection &c = *connection;
    db::Transaction tx(c, db::TxMode::Immediate);
    ImportTable products(c, QStringLiteral("Produto"), QStringLiteral("001"), names({"CCDPROD", "CODUNID"}), {},
                         names({"DESCR", "CCDMARCA", "QTDE", "IPI", "PESO"}));
    // A failed transaction start or product table that failed to open is reported with its own
    // message, before any record is read.
    QString fault = !tx.ok() ? c.lastError().message : products.ok() ? QString() : products.error();
    if (!fault.isEmpty()) {
        MsgAlert(QStringLiteral("Não foi possível abrir cadastro de produtos[2]\r\n") + fault);
        return false;
    }
    const QList<QStringList> records = replyRecords(payload);
    const int total = int(records.size());
    int done = 0;
    for (const QStringList &record : records) {
        ++done;
        if (onProgress && (done % 500 == 0 || done == total)) {
            onProgress(done, total);
            setMessage(QStringLiteral("Produtos recebidos...importando [") + QString::number(done)
                       + QStringLiteral(" de ") + QString::number(total).rightJustified(10) + u']');
        }
        // At least eight fields are needed, because field 8 (PESO) is the last one read.
        if (record.size() < 8 || record.at(0).trimmed() != QLatin1String("5"))
            continue;
        const ReplyFields f(record, &fault);
        // A record without a product code is skipped.
        if (f.key(2).isEmpty())
            continue;
        if (!products.put({f.key(2), f.key(3)}, {f.text(4), f.key(5), f.number(6), f.number(7), f.number(8)}))
            fault = products.error();
        // The check also catches a fault that ReplyFields set while converting this record.
        if (!fault.isEmpty())
            break;
    }
    if (onProgress)
        onProgress(-1, -1);
    if (fault.isEmpty() && !tx.commit())
        fault = c.lastError().message;
    if (!fault.isEmpty()) {
        MsgAlert(QStringLiteral("Não foi possível importar os produtos recebidos; nada foi gravado.\r\n") + fault);
        return false;
    }
    return true;
}

} // namespace tivra
