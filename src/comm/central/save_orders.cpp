/*
 * Sends one proposal item's per-store rows as command 036 and reads back the item's ordered
 * quantity; the raw reply is also kept in the session's msgResult.
 */
#include "comm/central/save_orders.h"

namespace tivra::central {

QString SaveOrders::payload(qint64 itemId, const QList<Row> &rows)
{
    QString out;
    for (const Row &r : rows) {
        QString note = r.note;
        // CRLF is replaced first so a Windows line break becomes one Tab, not two; e.g. "a\r\nb"
        // gives "a\tb".
        note.replace(QLatin1String("\r\n"), QStringLiteral("\t")).replace(u'\n', u'\t').replace(u'\r', u'\t');
        out += QString::number(itemId) + NUL + r.store + NUL + QString::number(r.quantity) + NUL + note + NUL
               + QString::number(r.lineId) + RS;
    }
    return out;
}

const Outcome &SaveOrders::run(qint64 itemId, const QList<Row> &rows)
{
    ordered = 0;
    if (!send(QStringLiteral("036"), payload(itemId, rows), 0))
        return finish(false);
    session_.msgResult = reply_;
    ordered = qint64(reply_.trimmed().toDouble());
    return finish(true);
}

} // namespace tivra::central
