#pragma once
#include "comm/stock/stock_connection.h"

#include <QDate>
#include <QList>

namespace tivra {
namespace db {
class Connection;
}
namespace stock {

// One product line of the stock list, as the SaldoAss cache keeps it.
struct StockRow
{
    QString ccdprod, codunid, descr, ccdmarca, unidade, mensagem;
    qint64 qtde = 0, qtdecx = 0, qtdecxs = 0;
    double preco = 0, sdvalido = 0, vverba = 0;
    QDate valido;
    int ncompensa = 0;

    qint64 available() const { return qtde - qtdecx; }
};

// Columns from 1 of a (trimmed) product line; the units per package (347-365) only on a line
// longer than 346 characters, and only when above zero.
StockRow parseStockLine(const QString &line);

// The 001 reply, read in memory: a heading, product lines, the terminator.
struct StockList
{
    enum class Kind {
        Rows,       // more than two lines: the products between the first and the last
        Empty,      // a heading and the terminator: nothing in stock
        Unreadable, // fewer lines
        Error,      // the server reported an error (".ERROR.")
    };
    Kind kind = Kind::Unreadable;
    QList<StockRow> rows;
    double availableValue = 0; // sum of available × price
};
StockList parseStockList(const QString &reply);

// Empties the cache and writes the rows, in one transaction; false (the cache as it was) after
// putting the reason in `why`.
bool storeStockList(db::Connection &connection, const QList<StockRow> &rows, QString *why);

// The value available in the cache (available × price summed in the list's order), as the stock
// window shows it; reservations made or cancelled since the list came count.
double availableValue(db::Connection &connection);

// 001: the whole stock list. The caller stores it; a time-out gives Kind::Unreadable with
// lError set on the connection.
StockList fetchStockList(StockConnection &connection, QString *reply = nullptr);

} // namespace stock
} // namespace tivra
