/*
 * Lists the logged-in store's open reservations for a product with command 026 and cancels one
 * with command 027. Each command maps its send failure, missing reply and server text to an empty
 * list or an Outcome.
 */
#include "comm/stock/stock_reservations.h"

#include "comm/received_number.h"

namespace tivra::stock {

QList<OwnReservation> parseOwnReservations(const QString &reply)
{
    QList<OwnReservation> out;
    if (reply.contains(QLatin1String(".ERROR.")))
        return out;
    for (const QString &line : bodyLines(reply)) {
        const QStringList f = line.split(QChar(0));
        // Field 6 is never read.
        if (f.size() < 9)
            continue;
        // A quantity that is no number reads as 0, so the line is skipped.
        const qint64 quantity = qint64(receivedNumber(QStringView(f.at(3))).value_or(0.0));
        if (quantity <= 0)
            continue;
        out.append({f.at(0), f.at(1), f.at(2).trimmed(), quantity, receivedNumber(QStringView(f.at(4))).value_or(0.0),
                    QDate::fromString(f.at(5).trimmed(), QStringLiteral("dd/MM/yyyy")), f.at(7).trimmed().toInt(),
                    f.at(8).trimmed()});
    }
    return out;
}

QList<OwnReservation> fetchOwnReservations(StockConnection &connection, const QString &ccdprod, const QString &codunid)
{
    if (!connection.SendCMD(QStringLiteral("026 ") + ccdprod.leftJustified(7) + u',' + codunid.leftJustified(3)))
        return {};
    const QString reply = connection.Read();
    return connection.lError ? QList<OwnReservation>() : parseOwnReservations(reply);
}

Outcome cancelReservation(StockConnection &connection, const QString &codigo)
{
    if (!connection.SendCMD(QStringLiteral("027 ") + codigo.trimmed()))
        return Outcome::refused(Notice::Kind::Alert, QStringLiteral("A conexão com o servidor de estoque foi perdida."));
    const QString reply = connection.Read();
    if (connection.lError)
        return Outcome::inDoubt(Notice::Kind::Alert, QStringLiteral("O servidor de estoque não respondeu ao cancelamento."));
    // The reply is trimmed first, so leading blanks before "027" still count as done.
    if (reply.trimmed().startsWith(QLatin1String("027")))
        return Outcome::done();
    return Outcome::refused(Notice::Kind::Alert, reply.trimmed());
}

} // namespace tivra::stock
