#pragma once
#include "comm/outcome.h"
#include "data/db/server_settings.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// The network's price board: the prices member stores post for the catalogue's products
// (table cotacao) and their order intentions (table pedido), on the network's database server.
// Every value is bound; nothing here shows a window. GUI thread only.
namespace tivra {

class TBQSADSDataSource;
namespace db {
class Connection;
}

namespace price_board {

// Whether the central has the board: "001", "002", "003" or "999".
bool centralHasBoard(const QString &central);
// The network database's server from the built-in endpoints ([ODBC] of the settings file:
// DSN = server, Porta, Database, user, PWD); none (after telling why) for a central without it.
std::optional<db::ServerSettings> serverFor(const QString &central, const NoticeSink &notice,
                                            const QString &settingsFile = QStringLiteral(".\\TIV.INI"));

struct PostedPrice
{
    QDate data;
    double preco = 0;
    QString ccdfic;
    double loteMinimo = 0;
    QString tipoDeLote, nomeFonte, observacao;
};

struct OrderIntention
{
    QString ccdfic;
    double qtde = 0;
    QDate data;
    QString hora;
};

extern const QStringList kLotKinds; // "Valor", "Núm de Unidades", "Peso (Kgs)"

// The (product, unit) pairs that have posted prices, in order; ok false when the query failed.
QList<QPair<QString, QString>> quotedProducts(TBQSADSDataSource &remote, bool *ok);
// The catalogue's COTADO flags: 1 for the pairs given, 0 for every other product; one transaction.
bool markQuoted(db::Connection &local, const QList<QPair<QString, QString>> &pairs);
// The product's latest 30 prices and its order intentions, newest first.
QList<PostedPrice> latestPrices(TBQSADSDataSource &remote, const QString &product, const QString &unit);
QList<OrderIntention> orderIntentions(TBQSADSDataSource &remote, const QString &product, const QString &unit);

// Posts the store's own price; the refusal or failure, or empty.
QString postPrice(TBQSADSDataSource &remote, const QString &product, const QString &unit, const PostedPrice &price);
// Registers an order intention of the store; the refusal or failure, or empty.
QString postOrder(TBQSADSDataSource &remote, const QString &product, const QString &unit, const QString &store,
                  double quantity);

} // namespace price_board
} // namespace tivra
