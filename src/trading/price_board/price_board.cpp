/*
 * Implements the price board's data calls: choosing the server for a central, reading which
 * (product, unit) pairs have prices, mirroring that into the local Produto.COTADO flag, reading
 * one product's prices and order intentions, and inserting new prices and orders. Reads and
 * inserts go through the caller's TBQSADSDataSource with every value passed as a bound parameter;
 * markQuoted alone writes the local database. The post functions return an empty string on success
 * and a message otherwise, so callers can show it as it stands.
 */
#include "trading/price_board/price_board.h"

#include "base/clock.h"
#include "base/win_path.h"
#include "comm/builtin_endpoints.h"
#include "data/data_source.h"
#include "data/db/database.h"

#include <QDir>
#include <QFileInfo>

namespace tivra::price_board {

const QStringList kLotKinds{QStringLiteral("Valor"), QStringLiteral("Núm de Unidades"), QStringLiteral("Peso (Kgs)")};

bool centralHasBoard(const QString &central)
{
    static const QStringList centrals{QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003"),
                                      QStringLiteral("999")};
    // Surrounding spaces are ignored, so " 001 " counts as "001".
    return centrals.contains(central.trimmed());
}

std::optional<db::ServerSettings> serverFor(const QString &central, const NoticeSink &notice, const QString &settingsFile)
{
    if (!centralHasBoard(central)) {
        report(notice, Notice::Kind::Stop, QStringLiteral("Identificador da associação não configurado"),
               QStringLiteral("Cotação"));
        return std::nullopt;
    }
    const std::optional<NetworkDatabase> d = networkDatabase(central, notice, settingsFile);
    if (!d)
        return std::nullopt;
    db::ServerSettings s;
    s.host = d->server;
    // A port of zero or less keeps the ServerSettings default.
    if (d->port > 0)
        s.port = d->port;
    s.database = d->database;
    s.user = d->user;
    s.password = d->password;
    // A file named without a folder is beside TIV.INI.
    if (!d->caFile.isEmpty())
        s.caFile = QFileInfo(resolvePath(settingsFile)).absoluteDir().absoluteFilePath(d->caFile);
    s.requireTls = d->requireTls;
    s.origin = QStringLiteral("[ODBC] de TIV.INI");
    return s;
}

QList<QPair<QString, QString>> quotedProducts(TBQSADSDataSource &remote, bool *ok)
{
    QList<QPair<QString, QString>> out;
    const sql::Result r =
        remote.QueryArray(QStringLiteral("select distinct ccdprod,codunid from cotacao order by ccdprod,codunid"), {}, ok);
    for (const auto &row : r.rows)
        out.append({row.at(0).toString().trimmed(), row.at(1).toString().trimmed()});
    return out;
}

bool markQuoted(db::Connection &local, const QList<QPair<QString, QString>> &pairs)
{
    // Clearing and marking share one transaction; any failing step returns false before the
    // commit.
    db::Transaction tx(local);
    if (!tx.ok())
        return false;
    // The IS NULL test is needed because NULL <> 0 is not true, so without it a NULL flag would be
    // left as it is.
    db::Statement clear(local, QStringLiteral("UPDATE Produto SET COTADO = 0 WHERE COTADO IS NULL OR COTADO <> 0"));
    if (!clear.exec())
        return false;
    db::Statement mark(local, QStringLiteral("UPDATE Produto SET COTADO = 1 WHERE CCDPROD = ?1 AND CODUNID = ?2"));
    for (const auto &[product, unit] : pairs) {
        // Reset before rebinding, so the one prepared statement is reused for each pair.
        mark.reset();
        if (!mark.bind(1, product) || !mark.bind(2, unit) || !mark.exec())
            return false;
    }
    return tx.commit();
}

QList<PostedPrice> latestPrices(TBQSADSDataSource &remote, const QString &product, const QString &unit)
{
    QList<PostedPrice> out;
    const sql::Result r = remote.QueryArray(
        QStringLiteral("SELECT dataCotacao, precoCotacao, ccdfic, LoteMinimo, TipodeLote, nomeFonte, observacao FROM cotacao "
                       "WHERE ccdprod = ? AND codunid = ? ORDER BY dataCotacao DESC, id DESC LIMIT 30"),
        {product, unit});
    for (const auto &row : r.rows)
        out << PostedPrice{row.at(0).toDate(),
                           row.at(1).toDouble(),
                           row.at(2).toString().trimmed(),
                           row.at(3).toDouble(),
                           row.at(4).toString().trimmed(),
                           row.at(5).toString().trimmed(),
                           row.at(6).toString()};
    return out;
}

QList<OrderIntention> orderIntentions(TBQSADSDataSource &remote, const QString &product, const QString &unit)
{
    QList<OrderIntention> out;
    const sql::Result r = remote.QueryArray(QStringLiteral("SELECT CCDFIC, QTDE, DataPedido, HoraPedido FROM pedido "
                                                           "WHERE ccdprod = ? AND codunid = ? "
                                                           "ORDER BY DataPedido DESC, HoraPedido DESC, id DESC"),
                                            {product, unit});
    for (const auto &row : r.rows)
        out << OrderIntention{row.at(0).toString().trimmed(), row.at(1).toDouble(), row.at(2).toDate(),
                              row.at(3).toString().trimmed()};
    return out;
}

QString postPrice(TBQSADSDataSource &remote, const QString &product, const QString &unit, const PostedPrice &price)
{
    // Checked in cents, so 0.004 gives 0 and is refused while 0.01 gives 1 and passes.
    if (!(qRound64(price.preco * 100) > 0))
        return QStringLiteral("O valor da cotação não foi informado");
    if (price.loteMinimo < 0)
        return QStringLiteral("O lote mínimo não pode ser negativo");
    if (!remote.RunDirect(QStringLiteral("INSERT INTO cotacao (ccdprod, codunid, precoCotacao, ccdfic, dataCotacao, observacao, "
                                         "LoteMinimo, TipodeLote, nomeFonte) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          false,
                          {product, unit, price.preco, price.ccdfic, clock::today(), price.observacao, price.loteMinimo,
                           price.tipoDeLote, price.nomeFonte}))
        return QStringLiteral("Não foi possível incluir registro de cotação\r\n") + remote.GetError();
    return {};
}

QString postOrder(TBQSADSDataSource &remote, const QString &product, const QString &unit, const QString &store,
                  double quantity)
{
    // Written as a negation so that a NaN quantity is refused too.
    if (!(quantity > 0))
        return QStringLiteral("A quantidade deve ser maior que zero");
    // Only whole numbers from 1 to 999999 pass, e.g. 12.5 is refused.
    if (quantity > 999999 || quantity != std::floor(quantity))
        return QStringLiteral("A quantidade deve ser um número inteiro de até 6 dígitos");
    // One reading of the clock gives both the date and the time, so the two always agree, even
    // around midnight.
    const QDateTime now = clock::now();
    if (!remote.RunDirect(QStringLiteral("INSERT INTO pedido (ccdprod, codunid, CCDFIC, QTDE, DataPedido, HoraPedido) "
                                         "VALUES (?, ?, ?, ?, ?, ?)"),
                          false,
                          {product, unit, store, quantity, now.date(), now.time().toString(QStringLiteral("hh:mm:ss"))}))
        return QStringLiteral("Não foi possível gravar a solicitação\r\n") + remote.GetError();
    return {};
}

} // namespace tivra::price_board
