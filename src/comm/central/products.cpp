/*
 * Asks the central for products by their (code, unit) keys and stores the reply in Produto in one
 * transaction. run joins each key's two parts with NUL and ends it with RS. import then puts each
 * type 5 record that has at least eight fields and a code. It commits only if no fault arose.
 */
#include "comm/central/products.h"

#include "comm/import_table.h"
#include "comm/reply_records.h"
#include "data/db/database.h"

namespace tivra::central {

const Outcome &Products::run(const QList<QPair<QString, QString>> &keys)
{
    lRecebeuProdutosCadastro = false;
    QString payload;
    for (const auto &k : keys)
        payload += k.first + NUL + k.second + RS;
    if (!send(QStringLiteral("046"), payload, 0))
        return finish(false);
    lRecebeuProdutosCadastro = import(reply_);
    return finish(lRecebeuProdutosCadastro);
}

bool Products::import(const QString &payload)
{
    if (!session_.connection)
        return false;
    db::Connection &c = *session_.connection;
    db::Transaction tx(c, db::TxMode::Immediate);
    ImportTable products(c, QStringLiteral("Produto"), QStringLiteral("001"), fieldNames({"CCDPROD", "CODUNID"}), {},
                         fieldNames({"DESCR", "CCDMARCA", "QTDE", "IPI", "PESO"}));
    QString fault = !tx.ok() ? c.lastError().message : products.ok() ? QString() : products.error();
    if (!fault.isEmpty())
        return refuse(QStringLiteral("Não foi possível abrir cadastro de produtos[2]\r\n") + fault);
    const QList<QStringList> records = replyRecords(payload);
    const int total = int(records.size());
    int done = 0;
    for (const QStringList &record : records) {
        ++done;
        // Progress is shown every 500 records and on the last one; with 1200 records it appears at
        // 500, 1000 and 1200.
        if (done % 500 == 0 || done == total) {
            session_.setProgress(done, total);
            session_.setMessage(QStringLiteral("Produtos recebidos...importando [") + QString::number(done)
                       + QStringLiteral(" de ") + QString::number(total).rightJustified(10) + u']');
        }
        if (record.size() < 8 || record.at(0).trimmed() != QLatin1String("5"))
            continue;
        const ReplyFields f(record, &fault);
        // A record without a product code is skipped rather than stored under an empty key.
        if (f.key(2).isEmpty())
            continue;
        if (!products.put({f.key(2), f.key(3)}, {f.text(4), f.key(5), f.number(6), f.number(7), f.number(8)}))
            fault = products.error();
        if (!fault.isEmpty())
            break;
    }
    // Progress is set to -1, -1 on every way out of the loop, before the commit.
    session_.setProgress(-1, -1);
    if (fault.isEmpty() && !tx.commit())
        fault = c.lastError().message;
    if (!fault.isEmpty())
        return refuse(QStringLiteral("Não foi possível importar os produtos recebidos; nada foi gravado.\r\n") + fault);
    return true;
}

} // namespace tivra::central
