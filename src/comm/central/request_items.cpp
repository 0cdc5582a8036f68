/*
 * Fetches a request's items from the central and stores them, then fetches the products they name.
 * A 01 record puts an item under the central's request and item codes. Before that it links the
 * item to one sent from here or, failing that, appends a new item under the local request. A 02
 * record deletes an item, a 03 adds an analysis event once, and a 04 deletes one. Everything is
 * written in one transaction, and a 01 for a request not in solicit aborts it. After the commit,
 * the items' products are asked for through products.run unless the session is closing.
 */
#include "comm/central/request_items.h"

#include "data/catalogue/key_match.h"
#include "comm/import_table.h"
#include "comm/item_reference.h"
#include "comm/reply_records.h"
#include "data/db/database.h"

namespace tivra::central {

const Outcome &RequestItems::run(const QString &centralRequest)
{
    lRecebeuListaSol = false;
    if (!send(QStringLiteral("057"), centralRequest, 20))
        return finish(false);
    lRecebeuListaSol = import(reply_, centralRequest);
    return finish(lRecebeuListaSol);
}

bool RequestItems::import(const QString &payload, const QString &centralRequest)
{
    // A blank reply counts as received without a transaction being opened.
    if (payload.trimmed().isEmpty())
        return true;
    if (!session_.connection)
        return false;
    db::Connection &c = *session_.connection;
    // Set when a 01 names a request absent from solicit; it is checked after the loop so that the
    // refusal names this case and not a store fault.
    bool missing = false;
    {
        // Scoped so that the transaction and its statements end before the product query and fetch
        // below.
        db::Transaction tx(c, db::TxMode::Immediate);
        ImportTable items(c, QStringLiteral("itemsol"), QStringLiteral("004"), fieldNames({"CCDTIV", "CCDITIV"}), {},
                          fieldNames({"QTDEPED", "PRECO", "PRAZO", "CCDANA", "CODLPROM", "FCODLPROM", "CCDCND"}));
        ImportTable newItem(c, QStringLiteral("itemsol"), QStringLiteral("001"), fieldNames({"CCDSOL", "ITEMSEQ", "TVSITEM"}),
                            {}, fieldNames({"CCDTIV", "CCDITIV", "CCDPROD", "CODUNID"}));
        ImportTable events(c, QStringLiteral("itemAna"), QStringLiteral("001"), fieldNames({"CODIGO"}), {},
                           fieldNames({"TIPO_REG", "QTDE", "CCDANA", "CCDNFE", "CCDNFS", "CCDSOL", "CCDISOL", "CCDFICT",
                                       "CDOCUM", "DTALTER", "HORALTER"}));
        db::Statement request(c, QStringLiteral("SELECT CODIGO, DATA FROM solicit WHERE CCDTIV = ? ORDER BY sr_recno LIMIT 1"));
        // The items sent from here that the central has not been linked to yet, from a sequence on,
        // in key order: the reference names the first its rule finds (namesOwnItem), as a
        // statement's does.
        db::Statement ownItem(c, QStringLiteral("SELECT sr_recno, ITEMSEQ, TVSITEM FROM itemsol WHERE ")
                                     + keyMatch(c, "itemsol", {"CCDSOL"}, {"?1"})
                                     + QStringLiteral("CCDSOL = ?1 AND ITEMSEQ >= ?2 AND coalesce(CCDTIV, '') = '' "
                                                      "ORDER BY ITEMSEQ, TVSITEM, sr_recno"));
        db::Statement linkItem(c, QStringLiteral("UPDATE itemsol SET CCDTIV = ?1, CCDITIV = ?2 WHERE sr_recno = ?3"));
        db::Statement dropItem(c, QStringLiteral("DELETE FROM itemsol WHERE ") + keyMatch(c, "itemsol", {"CCDTIV", "CCDITIV"}, {"?1", "?2"})
                                      + QStringLiteral("CCDTIV = ?1 AND CCDITIV = ?2"));
        db::Statement dropEvent(c, QStringLiteral("DELETE FROM itemAna WHERE CODIGO = ?"));
        QString fault = tx.ok() ? QString() : c.lastError().message;
        for (const ImportTable *t : {&items, &newItem, &events})
            if (fault.isEmpty() && !t->ok())
                fault = t->error();
        if (fault.isEmpty() && (!request.ok() || !ownItem.ok() || !linkItem.ok() || !dropItem.ok() || !dropEvent.ok()))
            fault = c.lastError().message;
        if (!fault.isEmpty())
            return refuse(QStringLiteral("Erro ao abrir items da análise\r\n") + fault);
        // Binds the values in order from parameter 1 and steps once. It records the first failure
        // in fault without stopping the caller, and resets the statement around the step for
        // reuse.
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
                const QString central = f.key(18);
                QString code;
                QDate sent;
                request.reset();
                request.bind(1, central);
                if (!central.isEmpty() && request.step() == db::Statement::Step::Row) {
                    code = request.value(0).toString().trimmed();
                    const QVariant date = request.value(1);
                    // DATA may come back as a date or as text; text is read from its first ten
                    // characters as an ISO date.
                    sent = date.typeId() == QMetaType::QDate ? date.toDate()
                                                              : QDate::fromString(date.toString().left(10), Qt::ISODate);
                }
                request.reset();
                if (code.isEmpty()) {
                    missing = true;
                    break;
                }
                const QVariantList key = {central, f.key(2)};
                qint64 recno = items.find(key);
                const QString reference = f.key(15);
                // Only a non-empty prefix, derived from the item's reference and the request's
                // date, leads to a search for an item sent from here.
                const QString prefix = ownItemPrefix(reference, sent);
                // The central's codes as the item keeps them, cut to their fields.
                const QVariantList centralKey = items.storedMatch();
                if (recno == 0 && !prefix.isEmpty()) {
                    // The prefix's first three characters bound the sequence search from below.
                    // Rows come in ITEMSEQ order, so the scan stops once a sequence's leading
                    // characters pass them.
                    const QString from = prefix.left(3).trimmed();
                    ownItem.reset();
                    ownItem.bind(1, code);
                    ownItem.bind(2, from);
                    qint64 own = 0;
                    db::Statement::Step step = db::Statement::Step::Done;
                    // Stepping ends at the first row namesOwnItem accepts, at the end of the rows,
                    // or on an error, which is reported after the loop.
                    while (own == 0 && (step = ownItem.step()) == db::Statement::Step::Row) {
                        const QString sequence = ownItem.value(1).toString();
                        if (QStringView(sequence).left(from.size()) > QStringView(from))
                            break; // past every sequence the prefix may name
                        if (namesOwnItem(prefix, sequence, ownItem.value(2).toString()))
                            own = ownItem.value(0).toLongLong();
                    }
                    if (step == db::Statement::Step::Error && fault.isEmpty())
                        fault = c.lastError().message;
                    ownItem.reset();
                    if (own > 0) {
                        // Linking writes the central's codes into the local item. The item is then
                        // looked up again by the central key, and not finding it is a fault.
                        run(linkItem, {centralKey.value(0), centralKey.value(1), own});
                        recno = fault.isEmpty() ? items.find(key) : -1;
                        if (recno <= 0 && fault.isEmpty())
                            fault = QStringLiteral("O item %1 da solicitação %2 não pôde ser ligado ao item da central.")
                                        .arg(prefix, code);
                    }
                }
                // Appended, never looked up by its reference: the items of a request typed at the
                // central have none, and would all fall on one row.
                if (recno == 0
                    && !newItem.add({code, reference.left(3), reference.mid(3)}, {central, f.key(2), f.key(3), f.key(4)}))
                    fault = newItem.error();
                // Whether it was found, linked or appended, the item then has its fields put under
                // the central key, with CCDCND set to the central request code.
                if (fault.isEmpty()
                    && !items.put(key, {f.number(6), f.number(9), f.number(11), f.key(12), f.key(16), f.key(17), central}))
                    fault = items.error();
            } else if (type == QLatin1String("02")) {
                if (!f.key(2).isEmpty())
                    run(dropItem, {f.key(2), f.key(3)});
            } else if (type == QLatin1String("03")) {
                const QString key = f.key(4);
                // An event is stored only when its code is new; an event already present keeps its
                // fields.
                if (!key.isEmpty() && events.find({key}) == 0
                    && !events.put({key}, {f.key(2), f.number(3), f.key(5), f.key(6), f.key(7), f.key(8), f.key(9),
                                           f.key(10), f.key(11), f.date(12), f.key(13)}))
                    fault = events.error();
            } else if (type == QLatin1String("04")) {
                if (!f.key(4).isEmpty())
                    run(dropEvent, {f.key(4)});
            }
            if (!fault.isEmpty())
                break;
        }
        // A 01 for an unknown request refuses the whole reply before the commit, even when earlier
        // records were written.
        if (missing)
            return refuse(QStringLiteral("solicitação não localizada"));
        if (fault.isEmpty() && !tx.commit())
            fault = c.lastError().message;
        if (!fault.isEmpty())
            return refuse(QStringLiteral("Não foi possível gravar os itens da solicitação; nada foi gravado.\r\n") + fault);
    }
    // The products of the request's items that the installation does not know yet.
    QList<QPair<QString, QString>> keys;
    {
        // Takes every distinct product and unit on the items of the trimmed central request; a
        // statement that fails to prepare yields no keys.
        db::Statement st(c, QStringLiteral("SELECT DISTINCT CCDPROD, CODUNID FROM itemsol WHERE ")
                                + keyMatch(c, "itemsol", {"CCDTIV"}, {"?1"}) + QStringLiteral("CCDTIV = ?1"));
        st.bind(1, centralRequest.trimmed());
        while (st.ok() && st.step() == db::Statement::Step::Row)
            keys.append({st.value(0).toString(), st.value(1).toString()});
    }
    // A failed product fetch only raises an alert; the items are already committed, so import
    // still reports success.
    if (!keys.isEmpty() && !session_.lClose && !products.run(keys).ok())
        alert(QStringLiteral("Não foi possível carregar produtos..."));
    return true;
}

} // namespace tivra::central
