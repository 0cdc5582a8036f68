/*
 * Logs a connection in with command 004. It sends the store code and an MD5 digest built from the
 * store, the password and the connection's salt, then turns the reply into an Outcome.
 */
#include "comm/stock/stock_login.h"

#include "base/cp1252.h"

#include <QCryptographicHash>

namespace tivra::stock {

QString StockLogin::storeCode(const QString &typed)
{
    bool number = false;
    const qlonglong value = typed.trimmed().toLongLong(&number);
    // Anything that is not a positive number becomes 0. Examples: "42" gives "000042", "abc" and
    // "-5" give "000000", and "1234567" keeps its last six digits, "234567".
    return QStringLiteral("%1").arg(number && value > 0 ? value : 0, 6, 10, QLatin1Char('0')).right(6);
}

QString StockLogin::digest(const QString &store, const QString &password, const QString &salt)
{
    // The text is encoded as CP1252 before hashing. toHex gives lower-case hexadecimal.
    const QByteArray text = cp1252::fromUnicode(store + password.trimmed().toUpper() + salt);
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex());
}

Outcome StockLogin::run(const QString &store, const QString &password)
{
    if (!connection_.SendCMD(QStringLiteral("004 ") + store + u',' + digest(store, password, connection_.salt)))
        return Outcome::refused(Notice::Kind::Alert, QStringLiteral("A conexão com o servidor de estoque foi perdida."));
    const QString reply = connection_.Read();
    if (connection_.lError)
        return Outcome::inDoubt(Notice::Kind::Alert, QStringLiteral("O servidor de estoque não respondeu ao login."));
    if (reply.contains(QLatin1String("SENHA OK")))
        return Outcome::done();
    const qsizetype end = reply.indexOf(QLatin1String("/."));
    // Without "/." in the reply, the refusal carries an empty reason.
    return Outcome::refused(Notice::Kind::Alert, end < 0 ? QString() : reply.left(end).trimmed());
}

} // namespace tivra::stock
