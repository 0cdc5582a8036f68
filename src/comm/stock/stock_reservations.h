#pragma once
#include "comm/stock/stock_connection.h"

#include <QDate>
#include <QList>

namespace tivra::stock {

// One open reservation of the logged-in store (026).
struct OwnReservation
{
    QString ccdprod, codunid, descri;
    qint64 qtde = 0;
    double preco = 0;
    QDate data;
    int origem = 0; // 3: made through this program
    QString codigo;
};

// 026: lines of nine NUL-separated fields with a quantity above zero; others are skipped. Empty
// on an error reply or when no whole reply came (lError).
QList<OwnReservation> parseOwnReservations(const QString &reply);
QList<OwnReservation> fetchOwnReservations(StockConnection &connection, const QString &ccdprod, const QString &codunid);

// 027: cancels a reservation; done when the reply begins with "027", refused with the server's
// text otherwise, in doubt when no reply came.
Outcome cancelReservation(StockConnection &connection, const QString &codigo);

} // namespace tivra::stock
