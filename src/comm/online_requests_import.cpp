/*
 * Imports the central's purchase requests into solicit, and their items and analysis events into
 * itemsol and itemAna. Each call runs in one immediate transaction, committed only when there is
 * no fault. A request is matched by the installation's own code or else by the central's code.
 * When neither gives a local code, one is drawn with a generator seeded from the store and central
 * codes. After the items are committed, the request's distinct product and unit pairs are passed
 * to BuscaProdutosCadastro.
 */
#include "comm/socket_proposta.h"

#include "base/dialogs.h"
#include "comm/import_table.h"
#include "comm/reply_records.h"
#include "data/db/database.h"
#include "domain/agenda_codes.h"

#include <QRandomGenerator>

namespace tivra {

namespace {

// These replies are split on BEL, which is passed to replyRecords.
const QChar BEL(7);

QStringList names(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *n : list)
        out << QString::fromLatin1(n);
    return out;
}

// Four letters no request of the installation has yet, drawn as a statement draws them: the
// same store and central code always give the same letters.
QString newRequestCode(ImportTable &requests, const QString &store, const QString &central)
{
    // The predicate counts a code as taken whenever find is nonzero, so a lookup fault also counts
    // as taken.
    QRandomGenerator draw = statementCodeDraw(store, central);
    return drawRequestCode(draw, QString(), [&requests](const QString &code) { return requests.find({code}) != 0; });
}

} // namespace

bool TSocketProposta::importRequestList(const QString &payload)
{
    // An empty or blank payload succeeds without opening a transaction.
    if (payload.trimmed().isEmpty())
        return true;
    if (!connection)
        return false;
    db::Connection &c = *connection;
    db::Transaction tx(c, db::TxMode::Immediate);
    // byCode writes the request's values. newRow only creates a row carrying its central code, so
    // a request seen for the first time gets CCDTIV before byCode fills it.
    ImportTable byCode(c, QStringLiteral("solicit"), QStringLiteral("001"), names({"CODIGO"}), {},
                       names({"CCDFIC", "TOTAL", "DATA", "ORIGEM", "NITEMS", "NITEMSA", "STATUS", "SITUACAO"}));
    ImportTable newRow(c, QStringLiteral("solicit"), QStringLiteral("001"), names({"CODIGO"}), {}, names({"CCDTIV"}));
    // Finds the oldest local request (lowest sr_recno) for a central code.
    db::Statement byCentral(c, QStringLiteral("SELECT CODIGO FROM solicit WHERE CCDTIV = ? ORDER BY sr_recno LIMIT 1"));
    QString fault = !tx.ok() ? c.lastError().message : !byCode.ok() ? byCode.error() : newRow.error();
    if (fault.isEmpty() && !byCentral.ok())
        fault = c.lastError().message;
    if (!fault.isEmpty()) {
        MsgAlert(QStringLiteral("Não foi possível abrir solicitaçao de compra\r\n") + fault);
        return false;
    }
    // Only records of type 1 are requests; all others are skipped.
    for (const QStringList &record : replyRecords(payload, BEL)) {
        if (record.size() < 2 || record.at(0).trimmed() != QLatin1String("1"))
            continue;
        const ReplyFields f(record, &fault);
        // Field 7 is the central's code, field 2 the installation's own code.
        const QString central = f.key(7);
        QString code = f.key(2);
        // Requests typed on the central's site carry no code of the installation's own.
        if (f.number(6) == 3)
            code.clear();
        // Without a local code, the request is matched by its central code, and a request with
        // neither code is skipped. One whose central code is unknown gets a newly drawn code,
        // seeded from field 3 and the central code.
        if (code.isEmpty()) {
            if (central.isEmpty())
                continue;
            byCentral.reset();
            byCentral.bind(1, central);
            if (byCentral.step() == db::Statement::Step::Row)
                code = byCentral.value(0).toString().trimmed();
            byCentral.reset();
            if (code.isEmpty())
                code = newRequestCode(newRow, f.key(3), central);
        }
        const qint64 recno = byCode.find({code});
        if (recno == 0 && !newRow.put({code}, {central}))
            fault = newRow.error();
        // Fields 3 to 6 and 8 to 11 fill the request; field 6 is ORIGEM, whose value 3 cleared the
        // local code above.
        if (fault.isEmpty()
            && !byCode.put({code}, {f.key(3), f.number(4), f.date(5), f.number(6), f.number(8), f.number(9),
                                    f.number(10), f.number(11)}))
            fault = byCode.error();
        if (!fault.isEmpty())
            break;
    }
    if (fault.isEmpty() && !tx.commit())
        fault = c.lastError().message;
    if (!fault.isEmpty()) {
        MsgAlert(QStringLiteral("Não foi possível gravar a lista de solicitações recebida; nada foi gravado.\r\n") + fault);
        return false;
    }
    return true;
}

// Writes one request's items (type 01), item deletions (02), analysis events (03) and event
// deletions (04) in a transaction scoped to the inner block. Once that block has committed, it
// collects the request's product pairs for BuscaProdutosCadastro.
bool TSocketProposta::importRequestItems(const QString &payload, const QString &centralRequest)
{
    if (payload.trimmed().isEmpty())
        return true;
    if (!connection)
        return false;
    db::Connection &c = *connection;
    // missing is set when an item's request has no local row; the transaction is then not
    // committed and the call returns false.
    bool missing = false;
    {
        db::Transaction tx(c, db::TxMode::Immediate);
        // items is keyed by the central's request and item codes; bySequence, newItem and moveItem
        // address the same table by local request code, ITEMSEQ and TVSITEM.
        ImportTable items(c, QStringLiteral("itemsol"), QStringLiteral("004"), names({"CCDTIV", "CCDITIV"}), {},
                          names({"QTDEPED", "PRECO", "PRAZO", "CCDANA", "CODLPROM", "FCODLPROM", "CCDCND"}));
        ImportTable bySequence(c, QStringLiteral("itemsol"), QStringLiteral("001"),
                               names({"CCDSOL", "ITEMSEQ", "TVSITEM"}), {}, {});
        ImportTable newItem(c, QStringLiteral("itemsol"), QStringLiteral("001"), names({"CCDSOL", "ITEMSEQ", "TVSITEM"}),
                            {}, names({"CCDTIV", "CCDITIV", "CCDPROD", "CODUNID"}));
        ImportTable moveItem(c, QStringLiteral("itemsol"), QStringLiteral("001"),
                             names({"CCDSOL", "ITEMSEQ", "TVSITEM"}), {}, names({"CCDTIV", "CCDITIV"}));
        ImportTable events(c, QStringLiteral("itemAna"), QStringLiteral("001"), names({"CODIGO"}), {},
                           names({"TIPO_REG", "QTDE", "CCDANA", "CCDNFE", "CCDNFS", "CCDSOL", "CCDISOL", "CCDFICT",
                                  "CDOCUM", "DTALTER", "HORALTER"}));
        db::Statement request(c, QStringLiteral("SELECT CODIGO FROM solicit WHERE CCDTIV = ? ORDER BY sr_recno LIMIT 1"));
        db::Statement dropItem(c, QStringLiteral("DELETE FROM itemsol WHERE CCDTIV = ? AND CCDITIV = ?"));
        db::Statement dropEvent(c, QStringLiteral("DELETE FROM itemAna WHERE CODIGO = ?"));
        QString fault = tx.ok() ? QString() : c.lastError().message;
        for (const ImportTable *t : {&items, &bySequence, &newItem, &moveItem, &events})
            if (fault.isEmpty() && !t->ok())
                fault = t->error();
        if (fault.isEmpty() && (!request.ok() || !dropItem.ok() || !dropEvent.ok()))
            fault = c.lastError().message;
        if (!fault.isEmpty()) {
            MsgAlert(QStringLiteral("Erro ao abrir items da análise\r\n") + fault);
            return false;
        }
        const auto run = [&](db::Statement &st, const QVariantList &values) {
            st.reset();
            for (int i = 0; i < values.size(); ++i)
                st.bind(i + 1, values.at(i));
            if (st.step() != db::Statement::Step::Done && fault.isEmpty())
                fault = c.lastError().message;
            st.reset();
        };
        for (const QStringList &record : replyRecords(payload, BEL)) {
            if (record.size() < 2)
                continue;
            const ReplyFields f(record, &fault);
            const QString type = f.key(1);
            if (type == QLatin1String("01")) {
                // Field 18 is the central's request code, and the item's local request is the
                // oldest solicit row that has it.
                const QString central = f.key(18);
                QString code;
                request.reset();
                request.bind(1, central);
                if (!central.isEmpty() && request.step() == db::Statement::Step::Row)
                    code = request.value(0).toString().trimmed();
                request.reset();
                // An unknown request stops the whole import: break leaves the loop, and missing
                // makes the call return before the commit.
                if (code.isEmpty()) {
                    missing = true;
                    break;
                }
                const QVariantList key = {central, f.key(2)};
                qint64 recno = items.find(key);
                // Field 15 holds ITEMSEQ in its first three characters and TVSITEM after them, so
                // "0011234" gives 001 and 1234. A local item found that way but absent under the
                // central's codes is moved onto them by writing CCDTIV and CCDITIV, then looked up
                // again.
                const QString reference = f.key(15);
                if (recno == 0 && !reference.isEmpty()) {
                    const QVariantList local = {code, reference.left(3), reference.mid(3, 4)};
                    if (bySequence.find(local) > 0 && moveItem.put(local, key))
                        recno = items.find(key);
                }
                // An item still absent gets a new row with the central's codes, the product (field
                // 3) and the unit (field 4); with an empty reference, ITEMSEQ and TVSITEM are
                // empty.
                if (recno == 0
                    && !newItem.put({code, reference.left(3), reference.mid(3)}, {central, f.key(2), f.key(3), f.key(4)}))
                    fault = newItem.error();
                // New and existing items alike then get quantity, price, term and the other values
                // from fields 6, 9, 11, 12, 16 and 17; CCDCND takes the central request code.
                if (fault.isEmpty()
                    && !items.put(key, {f.number(6), f.number(9), f.number(11), f.key(12), f.key(16), f.key(17), central}))
                    fault = items.error();
            } else if (type == QLatin1String("02")) {
                // Type 02 deletes an item by central request and item codes (fields 2 and 3).
                if (!f.key(2).isEmpty())
                    run(dropItem, {f.key(2), f.key(3)});
            } else if (type == QLatin1String("03")) {
                // Events are keyed by field 4 and only added; an existing event is left as it is.
                const QString key = f.key(4);
                if (!key.isEmpty() && events.find({key}) == 0
                    && !events.put({key}, {f.key(2), f.number(3), f.key(5), f.key(6), f.key(7), f.key(8), f.key(9),
                                           f.key(10), f.key(11), f.date(12), f.key(13)}))
                    fault = events.error();
            } else if (type == QLatin1String("04")) {
                // Type 04 deletes the event with the key in field 4.
                if (!f.key(4).isEmpty())
                    run(dropEvent, {f.key(4)});
            }
            if (!fault.isEmpty())
                break;
        }
        if (missing) {
            MsgAlert(QStringLiteral("solicitação não localizada"));
            return false;
        }
        if (fault.isEmpty() && !tx.commit())
            fault = c.lastError().message;
        if (!fault.isEmpty()) {
            MsgAlert(QStringLiteral("Não foi possível gravar os itens da solicitação; nada foi gravado.\r\n") + fault);
            return false;
        }
    }
    // The products of the request's items that the installation does not know yet.
    QList<QPair<QString, QString>> keys;
    {
        // Runs after the commit: gathers the distinct product and unit pairs of every item stored
        // under the given central request.
        db::Statement st(c, QStringLiteral("SELECT DISTINCT CCDPROD, CODUNID FROM itemsol WHERE CCDTIV = ?"));
        st.bind(1, centralRequest.trimmed());
        while (st.ok() && st.step() == db::Statement::Step::Row)
            keys.append({st.value(0).toString(), st.value(1).toString()});
    }
    // Products are fetched only when there are pairs and lClose is unset. A failure there is
    // shown, but the call still returns true, since the items are already committed.
    if (!keys.isEmpty() && !lClose && !BuscaProdutosCadastro(keys))
        MsgAlert(QStringLiteral("Não foi possível carregar produtos..."));
    return true;
}

} // namespace tivra
