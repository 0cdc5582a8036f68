/*
 * Reads the 001 stock list from fixed columns into StockRow values, sums the available value, and
 * rewrites the SaldoAss cache from those rows. fetchStockList only sends and parses;
 * storeStockList and availableValue work on the database alone. addReserved later changes QTDECX,
 * which availableValue counts.
 */
#include "comm/stock/stock_list.h"

#include "comm/received_number.h"
#include "data/db/database.h"

namespace tivra::stock {

namespace {

// Columns counted from 1, as the layout gives them.
QString column(const QString &line, int from, int to) { return line.mid(from - 1, to - from + 1).trimmed(); }

// Read as every number the central sends: a text that is no number is 0, never an exponent.
double number(const QString &line, int from, int to)
{
    return receivedNumber(QStringView(line).mid(from - 1, to - from + 1)).value_or(0.0);
}

// The value is cut toward zero, so "12.9" gives 12 and a text that is no number gives 0.
qint64 whole(const QString &line, int from, int to) { return qint64(number(line, from, to)); }

} // namespace

StockRow parseStockLine(const QString &line)
{
    StockRow row;
    row.ccdprod = line.mid(0, 7);
    row.codunid = line.mid(7, 3);
    row.qtde = whole(line, 11, 20);
    row.preco = number(line, 21, 39);
    row.qtdecx = whole(line, 40, 49);
    row.descr = column(line, 50, 149);
    row.ccdmarca = column(line, 150, 153);
    // Columns 154 to 199 are not read.
    row.unidade = column(line, 200, 203);
    row.valido = QDate::fromString(column(line, 204, 213), QStringLiteral("dd/MM/yyyy"));
    row.sdvalido = number(line, 214, 225);
    row.mensagem = column(line, 226, 325);
    // Only the single column 326 is read.
    row.ncompensa = int(whole(line, 326, 326));
    row.vverba = number(line, 327, 345);
    if (line.size() > 346) {
        const qint64 perPack = whole(line, 347, 365);
        if (perPack > 0)
            row.qtdecxs = perPack;
    }
    return row;
}

StockList parseStockList(const QString &reply)
{
    StockList list;
    if (reply.contains(QLatin1String(".ERROR."))) {
        list.kind = StockList::Kind::Error;
        return list;
    }
    QStringList lines = reply.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // A heading and terminator with nothing between them count as Empty. Fewer lines stay
    // Unreadable, the default kind.
    if (lines.size() == 2)
        list.kind = StockList::Kind::Empty;
    if (lines.size() <= 2)
        return list;
    list.kind = StockList::Kind::Rows;
    // The first and last lines are skipped. Blank body lines are ignored.
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        if (lines.at(i).trimmed().isEmpty())
            continue;
        // The line is trimmed before parsing, so its columns count from its first non-blank
        // character.
        const StockRow row = parseStockLine(lines.at(i).trimmed());
        // Example: qtde 10 with qtdecx 4 at price 2.5 adds 15.
        list.availableValue += double(row.available()) * row.preco;
        list.rows.append(row);
    }
    return list;
}

double availableValue(db::Connection &connection)
{
    double value = 0;
    db::Statement st(connection, QStringLiteral("SELECT COALESCE(QTDE, 0) - COALESCE(QTDECX, 0), COALESCE(PRECO, 0) "
                                                "FROM SaldoAss ORDER BY sr_recno"));
    while (st.ok() && st.step() == db::Statement::Step::Row)
        value += double(st.value(0).toLongLong()) * st.value(1).toDouble();
    return value;
}

bool storeStockList(db::Connection &connection, const QList<StockRow> &rows, QString *why)
{
    // The delete and every insert share one transaction. They are only kept by the commit below,
    // which runs when all of them succeeded.
    db::Transaction tx(connection, db::TxMode::Immediate);
    db::Statement clear(connection, QStringLiteral("DELETE FROM SaldoAss"));
    db::Statement insert(connection,
                         QStringLiteral("INSERT INTO SaldoAss (CCDPROD, CODUNID, DESCR, CCDMARCA, QTDE, QTDECX, PRECO, "
                                        "RESERVA, UNIDADE, SDVALIDO, VALIDO, MENSAGEM, NCOMPENSA, VVERBA, QTDECXS) "
                                        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 0, ?8, ?9, ?10, ?11, ?12, ?13, ?14)"));
    bool ok = tx.ok() && clear.ok() && insert.ok() && clear.exec();
    for (const StockRow &r : rows) {
        // The loop stops at the first failed bind or insert.
        if (!ok)
            break;
        insert.reset();
        // RESERVA is always written as 0. An invalid date is stored as null, not as text.
        ok = insert.bindAll({r.ccdprod, r.codunid, r.descr, r.ccdmarca, r.qtde, r.qtdecx, r.preco, r.unidade,
                             r.sdvalido, r.valido.isValid() ? QVariant(r.valido.toString(Qt::ISODate)) : QVariant(),
                             r.mensagem, r.ncompensa, r.vverba, r.qtdecxs})
             && insert.exec();
    }
    if (ok && tx.commit())
        return true;
    if (why)
        *why = connection.lastError().message;
    return false;
}

StockList fetchStockList(StockConnection &connection, QString *reply)
{
    StockList list;
    if (!connection.SendCMD(QStringLiteral("001")))
        return list;
    const QString text = connection.Read();
    if (reply)
        *reply = text;
    if (connection.lError)
        return list;
    return parseStockList(text);
}

} // namespace tivra::stock
