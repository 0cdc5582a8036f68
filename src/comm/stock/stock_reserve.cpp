/*
 * Checks and sends a reservation with command 002, then updates the cache row with addReserved.
 * reserveRefusal is checked first, so nothing is sent for a bad quantity.
 */
#include "comm/stock/stock_reserve.h"

#include "data/catalogue/key_match.h"
#include "data/db/database.h"

namespace tivra::stock {

QString reserveRefusal(qint64 quantity, qint64 available)
{
    // An empty string means the reservation may go ahead. Examples: 0 gives "Informe a qtde", and
    // 5 against an available 3 gives the second text.
    if (quantity <= 0)
        return QStringLiteral("Informe a qtde");
    if (quantity > available)
        return QStringLiteral("A quantidade que está sendo reservada não pode ser maior que o saldo disponível");
    return {};
}

Outcome StockReserve::run(const QString &store, const QString &ccdprod, const QString &codunid, qint64 quantity,
                          qint64 available)
{
    if (const QString why = reserveRefusal(quantity, available); !why.isEmpty())
        return Outcome::refused(Notice::Kind::Alert, why);
    // This is checked before sending so that an earlier lost reply gets its own message.
    if (connection_.lError)
        return Outcome::refused(Notice::Kind::Alert, QStringLiteral("A conexão com o servidor de estoque falhou."));
    // The product's code and unit go as the cache keeps them, trailing blanks included.
    const QString line = QStringLiteral("002 ") + store + u',' + ccdprod.leftJustified(7) + u','
                         + codunid.leftJustified(3) + u',' + QStringLiteral("%1").arg(quantity, 10);
    if (!connection_.SendCMD(line))
        return Outcome::refused(Notice::Kind::Alert, QStringLiteral("A conexão com o servidor de estoque foi perdida."));
    const QString reply = connection_.Read();
    // The server may have made the reservation, so the user is told to check it before trying
    // again.
    if (connection_.lError)
        return Outcome::inDoubt(Notice::Kind::Alert,
                                QStringLiteral("O servidor de estoque não respondeu à reserva: confira em \"Consulta "
                                               "Reservas\" antes de reservar de novo."));
    // The match ignores case and may be anywhere in the reply.
    if (reply.trimmed().toUpper().contains(QLatin1String("RESERVAOK")))
        return Outcome::done();
    return Outcome::refused(Notice::Kind::Alert,
                            QStringLiteral("Não foi possível efetuar a reserva\r\n\r\n") + reply.trimmed() + QStringLiteral("\r\n"));
}

bool addReserved(db::Connection &connection, const QString &ccdprod, const QString &codunid, qint64 quantity, bool mark)
{
    db::Statement st(connection,
                     QStringLiteral("UPDATE SaldoAss SET QTDECX = COALESCE(QTDECX, 0) + ?1, RESERVA = CASE WHEN ?2 THEN 1 "
                                    "ELSE RESERVA END WHERE ")
                         + keyMatch(connection, "SaldoAss", {"CCDPROD", "CODUNID"}, {"?3", "?4"})
                         + QStringLiteral("CCDPROD = ?3 AND CODUNID = ?4"));
    // The code and unit are bound trimmed, unlike the padded command line. The result is false
    // when no row changed.
    return st.ok() && st.bindAll({quantity, mark ? 1 : 0, ccdprod.trimmed(), codunid.trimmed()}) && st.exec()
           && connection.changes() > 0;
}

} // namespace tivra::stock
