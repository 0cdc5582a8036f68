/*
 * Builds the export of one store's requests as Windows-1252 bytes and saves it atomically.
 * requestXml reads the store's CNPJ once, then the store's requests in the date range in stored
 * order, and for each request its items, wrapping each request in solicitacao and items tags. Each
 * value line is escaped with xmlEscaped before it is encoded. Query failures do not stop the
 * export; they are gathered into one flag reported through `ok`.
 */
#include "requests/request_xml.h"

#include "data/catalogue/key_match.h"
#include "base/cp1252.h"
#include "base/date_text.h"
#include "base/xbase_format.h"
#include "data/db/stored_date.h"
#include "domain/agenda_codes.h"
#include "requests/request_sql.h"

#include <QSaveFile>

namespace tivra {

namespace {

// Every tag line, the bare ones included, ends with CR LF; only the opening <TIVRA> and the
// closing </TIVRA> get none.
const QByteArray kLineEnd("\r\n");

QString trimmedText(const QVariant &v) { return v.toString().trimmed(); }

} // namespace

// Each of the five characters is replaced by its entity and everything else is copied as is: Tom &
// "Jo" becomes Tom &amp; &quot;Jo&quot;. The reserve covers only the unescaped size, so text with
// entities grows past it.
QString xmlEscaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        switch (ch.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&apos;"); break;
        default: out += ch;
        }
    }
    return out;
}

QByteArray requestXml(db::Connection &c, const QString &store, const QDate &first, const QDate &last,
                      const XmlProgress &progress, bool *ok)
{
    QByteArray out("<TIVRA>");
    bool good = true;
    // One element per line: the value is escaped, the whole line is encoded to Windows-1252, then
    // CR LF is appended.
    const auto line = [&out](const QString &tag, const QString &value) {
        out += cp1252::fromUnicode(u'<' + tag + u'>' + xmlEscaped(value) + QStringLiteral("</") + tag + u'>');
        out += kLineEnd;
    };
    // Structural tags are written as given, with no escaping or encoding.
    const auto bare = [&out](const char *tag) {
        out += tag;
        out += kLineEnd;
    };
    // Read once for the whole file; every request repeats the same value.
    const QVariant cnpj = requests_sql::value(c, QStringLiteral("SELECT CNPJ FROM lojas WHERE CODIGO = ?"), {store});
    bool queried = false;
    const auto requests = requests_sql::rows(
        c,
        QStringLiteral("SELECT CODIGO, DATA, IFNULL(TOTAL, 0) FROM solicit WHERE CCDFIC = ? AND DATA BETWEEN ? AND ? "
                       "ORDER BY sr_recno"),
        {store, first.toString(Qt::ISODate), last.toString(Qt::ISODate)}, &queried);
    // A failed query does not stop the export; it only makes `ok` false at the end.
    good = good && queried;
    for (int r = 0; r < requests.size(); ++r) {
        const QVariantList &request = requests.at(r);
        const QString code = trimmedText(request.at(0));
        bare("<solicitacao>");
        line(QStringLiteral("codigo"), code);
        line(QStringLiteral("data"), dateToText(storedDate(request.at(1))));
        // As stored: 14 characters, blanks included.
        line(QStringLiteral("cnpj"), cnpj.toString().leftJustified(14, u' '));
        line(QStringLiteral("total"), numberToText(request.at(2).toDouble(), 18, 2));
        bare("<items>");
        const auto items = requests_sql::rows(
            c,
            QStringLiteral("SELECT i.CCDPROD, i.CODUNID, p.DESCR, p.CCDMARCA, m.DESCRI, IFNULL(p.QTDE, 0), "
                           "IFNULL(i.QTDEPED, 0), IFNULL(i.PRECO, 0), i.OBSER, i.CCDTIV, i.CCDITIV "
                           "FROM itemsol i LEFT JOIN produto p ON PADR(p.CCDPROD, 7) || PADR(p.CODUNID, 3) = PADR(i.CCDPROD, 7) || PADR(i.CODUNID, 3) AND p.CCDPROD = i.CCDPROD AND p.CODUNID = i.CODUNID "
                           "LEFT JOIN marcas m ON m.CODIGO = p.CCDMARCA WHERE ")
                + keyMatch(c, "itemsol", {"CCDSOL"}, {"?1"}, "i") + QStringLiteral("i.CCDSOL = ?1 ORDER BY i.sr_recno"),
            {code}, &queried);
        good = good && queried;
        for (int i = 0; i < items.size(); ++i) {
            const QVariantList &it = items.at(i);
            bare("<item>");
            line(QStringLiteral("uc"), PRD_COD_ABREV(trimmedText(it.at(0)), trimmedText(it.at(1))));
            line(QStringLiteral("descricao"), trimmedText(it.at(2)));
            line(QStringLiteral("codigoMarca"), trimmedText(it.at(3)));
            line(QStringLiteral("descricaoMarca"), trimmedText(it.at(4)));
            line(QStringLiteral("qtdeNaEmbalagem"), numberToText(it.at(5).toDouble()));
            line(QStringLiteral("QtdeSolicitada"), numberToText(it.at(6).toDouble()));
            line(QStringLiteral("Preco"), numberToText(it.at(7).toDouble(), 2));
            line(QStringLiteral("observacao"), trimmedText(it.at(8)));
            line(QStringLiteral("codigoSolTIV"), trimmedText(it.at(9)));
            line(QStringLiteral("codigoItemSOLTIV"), trimmedText(it.at(10)));
            bare("</item>");
            // Called only after an item, so a request without items reports nothing. With 2
            // requests of 3 and 0 items, the calls are (1,2,1,3), (1,2,2,3) and (1,2,3,3), and
            // none for the second request.
            if (progress)
                progress(r + 1, int(requests.size()), i + 1, int(items.size()));
        }
        bare("</items>");
        bare("</solicitacao>");
    }
    // No CR LF follows the closing tag.
    out += "</TIVRA>";
    if (ok)
        *ok = good;
    return out;
}

bool saveWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit. When the write
    // comes up short, commit is never reached and the temporary file is discarded, so any existing
    // file stays as it was.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

} // namespace tivra
