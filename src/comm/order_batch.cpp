/*
 * Builds the order files of one send. unsentRequests lists the requests not yet sent that no file
 * in flight holds, sorted by store. GeraArquivos cuts that list into runs of one store and writes
 * one file per run into the export folder, keeping them in aFiles. readBack rereads those files
 * and drops any that differ, and removeFiles deletes the ones still listed. markRequestsSent
 * raises the status of the record numbers it is given, in one transaction.
 */
#include "comm/order_batch.h"

#include "data/catalogue/key_match.h"
#include "comm/import_table.h"
#include "comm/order_in_flight.h"
#include "data/db/database.h"
#include "data/structure/key_expression.h"
#include "data/structure/tw_struct.h"
#include "domain/request_status.h"

#include <QFile>

namespace tivra {

namespace {

// One solicit row as the query reads it: recno is sr_recno, store is CCDFIC and agenda is CCDLIS.
struct Pending
{
    qint64 recno;
    QString code, store, agenda;
    double total;
    QDate date;
};

QList<Pending> unsentRequests(db::Connection &c)
{
    QList<Pending> out;
    // Requests whose file may already be at the central wait until it is asked.
    if (!ensureInFlightTable(c))
        return out;
    // Status 0 is the beginning "0" of the key of the order by status and store, whose index
    // holds the requests of every status: the unsent ones are a range of it, not a scan.
    static const QString byStatus = []() -> QString {
        // Worked out once per process. The first solicit tag whose compiled key starts with the
        // status expression gives that key's exact text, so the range below uses the indexed
        // expression. With no such tag, or no table, the plain expression is used.
        const TWStruct *solicit = localTable(QStringLiteral("solicit"));
        for (const TWTag &tag : solicit ? solicit->tags() : QList<TWTag>()) {
            const CompiledKey key = compileKeyExpression(tag.key, *solicit);
            if (key.ok && key.sql.startsWith(QLatin1String("STR(\"STATUS\", 1, 0)")))
                return u'(' + key.sql + u')';
        }
        return QStringLiteral("STR(STATUS, 1, 0)");
    }();
    // The key is text, so the bounds are texts too: any key text starting with "0" sorts at or
    // after "0" and before "1". Sorting by store, then record number, keeps each store's requests
    // next to each other, which the grouping loop of GeraArquivos needs.
    db::Statement st(c, QStringLiteral("SELECT sr_recno, CODIGO, CCDFIC, CCDLIS, TOTAL, DATA FROM solicit WHERE ")
                            + byStatus + QStringLiteral(" >= ?1 AND ") + byStatus + QStringLiteral(" < ?2 AND ")
                            + notInFlightCondition() + QStringLiteral(" ORDER BY CCDFIC, sr_recno"));
    if (!st.bindAll({QString::number(RequestNotSent), QString::number(RequestSent)}))
        return out;
    while (st.step() == db::Statement::Step::Row)
        out.append({st.value(0).toLongLong(), st.value(1).toString(), st.value(2).toString(),
                    st.value(3).toString(), st.value(4).toDouble(),
                    QDate::fromString(st.value(5).toString(), Qt::ISODate)});
    return out;
}

QList<OrderItem> requestItems(db::Connection &c, const QString &code)
{
    QList<OrderItem> items;
    // sameOrders compares items position by position, so this order is also the order in which the
    // file is checked.
    db::Statement st(c, QStringLiteral("SELECT CODLPROM, QTDEPED, PRECO, ITEMSEQ, OBSER, PRIORIDADE FROM itemsol WHERE ")
                            + keyMatch(c, "itemsol", {"CCDSOL"}, {"?1"})
                            + QStringLiteral("CCDSOL = ?1 ORDER BY ITEMSEQ, TVSITEM, sr_recno"));
    st.bind(1, code);
    while (st.step() == db::Statement::Step::Row)
        items.append({st.value(0).toString(), st.value(1).toDouble(), st.value(2).toDouble(),
                      st.value(3).toString(), st.value(4).toString(), int(st.value(5).toLongLong())});
    return items;
}

// Replaces any file of that name.
bool saveFile(const QString &path, const QByteArray &bytes, QString &error)
{
    QFile out(path);
    if (out.exists() && !out.remove()) {
        error = QStringLiteral("Não foi possível apagar o arquivo ") + path;
        return false;
    }
    // A short write or a failed flush counts as a failure, and the partial file is then removed so
    // no half order stays in the folder.
    if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.flush())
        return true;
    error = QStringLiteral("Não foi possível gravar o arquivo ") + path;
    out.remove();
    return false;
}

} // namespace

bool findStore(db::Connection &c, const QString &code, OrderStore &store)
{
    // With duplicate codes the first row by record number wins; with none, store is left
    // untouched.
    db::Statement st(c, QStringLiteral("SELECT CODIGO, CNPJ, RAZAO FROM lojas WHERE CODIGO = ?1 ORDER BY sr_recno LIMIT 1"));
    st.bind(1, code);
    if (st.step() != db::Statement::Step::Row)
        return false;
    store = {st.value(0).toString(), st.value(1).toString(), st.value(2).toString()};
    return true;
}

bool OrderBatch::GeraArquivos(db::Connection &c, const QString &exportFolder, const QString &version)
{
    aFiles.clear();
    error.clear();
    const QList<Pending> pending = unsentRequests(c);
    // i advances only in the body. A refused limit or an unknown store skips just that one
    // request, so the next one of the same store starts a new run and is checked again. For
    // example, A1 refused, then A2 and A3, give one file named after A2 that holds A2 and A3. An
    // unknown store is alerted once per request.
    for (qsizetype i = 0; i < pending.size();) {
        const Pending &first = pending.at(i);
        OrderStore store;
        if (AVALIALIMITE && !AVALIALIMITE(first.store, first.total)) {
            ++i;
            continue;
        }
        if (!findStore(c, first.store, store)) {
            report(notice, Notice::Kind::Alert, QStringLiteral("A Loja ") + first.store + QStringLiteral(" não foi encontrada..."));
            ++i;
            continue;
        }
        OrderBatchFile file;
        file.store = store;
        file.fileName = orderFileName(first.store, first.code);
        file.path = exportFolder + file.fileName;
        for (; i < pending.size() && pending.at(i).store == first.store; ++i) {
            const Pending &p = pending.at(i);
            OrderRequest request{p.recno, p.code, p.date, p.total, p.agenda, requestItems(c, p.code)};
            if (request.items.isEmpty())
                report(notice, Notice::Kind::Alert, QStringLiteral("Não foi encontrado nenhum item na solicitação: ") + p.code);
            file.requests.append(request);
        }
        QByteArray bytes;
        // Either step leaves error set. The files already saved are deleted and the batch is
        // emptied; saveFile has already removed its own partial file.
        if (!writeOrderFile(store, file.requests, version, bytes, error) || !saveFile(file.path, bytes, error)) {
            report(notice, Notice::Kind::Stop, error);
            removeFiles();
            aFiles.clear();
            return false;
        }
        aFiles.append(file);
    }
    return true;
}

bool OrderBatch::readBack()
{
    bool all = true;
    for (qsizetype i = 0; i < aFiles.size();) {
        const OrderBatchFile &file = aFiles.at(i);
        QFile local(file.path);
        QList<OrderRequest> read;
        QString problem;
        if (local.open(QIODevice::ReadOnly) && readOrderFile(local.readAll(), read, problem)
            && sameOrders(file.requests, read, problem)) {
            ++i;
            continue;
        }
        local.close();
        // An empty problem means the file could not be opened, since readOrderFile and sameOrders
        // both set it when they fail.
        report(notice, Notice::Kind::Stop,
               QStringLiteral("Não foi possível enviar a solicitação de Compra. ( ERRO ENV ) \r\n")
                   + (problem.isEmpty() ? QStringLiteral("Não foi possível ler o arquivo ") + file.path : problem));
        // The path is used before removeAt, since file refers into aFiles; after removeAt the same
        // i names the next file.
        QFile::remove(file.path);
        aFiles.removeAt(i);
        all = false;
    }
    return all;
}

void OrderBatch::removeFiles() const
{
    for (const OrderBatchFile &file : aFiles)
        QFile::remove(file.path);
}

bool markRequestsSent(db::Connection &c, const QList<qint64> &recnos)
{
    db::Transaction tx(c, db::TxMode::Immediate);
    // STATUS < ?2 leaves a higher status as it is. Any failure returns before commit is reached.
    // An empty list commits an empty transaction and gives true.
    db::Statement st(c, QStringLiteral("UPDATE solicit SET STATUS = ?2 WHERE sr_recno = ?1 AND STATUS < ?2"));
    if (!tx.ok() || !st.ok())
        return false;
    for (qint64 recno : recnos) {
        st.reset();
        if (!st.bindAll({recno, int(RequestSent)}) || !st.exec())
            return false;
    }
    return tx.commit();
}

} // namespace tivra
