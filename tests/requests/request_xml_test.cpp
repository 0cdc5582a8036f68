/*
 * Exports a store's saved requests for a date range as XML bytes through requestXml, and writes
 * files with saveWhole. One test pins the full output of a one-item request. Others check that the
 * range includes both end days, that no request gives a bare root element, and that a request
 * without items keeps an empty items element. The last checks that saveWhole replaces a file
 * completely or reports an error.
 */
#include "follow_up_fixture.h"

#include "requests/request_xml.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tivra {
namespace {

// Marks the calling test as failed if the export reports trouble, then returns the bytes.
QByteArray exported(test::RequestInstall &db, const QString &store, QDate first, QDate last)
{
    bool ok = false;
    const QByteArray bytes = requestXml(db.c(), store, first, last, {}, &ok);
    EXPECT_TRUE(ok);
    return bytes;
}

// The whole file of one request of one item, byte for byte: CR LF after every line but the
// opening and closing document tags, the total in 18 places, Windows-1252 text, escaped markup.
TEST(RequestXml, GoldenBytes)
{
    test::FollowUpInstall db;
    // These updates put markup characters, accented letters, a CR LF and an apostrophe into
    // exported fields. They also set a total with one decimal and leave request abcd000003 with a
    // single item.
    db.sql({"UPDATE produto SET descr = 'AÇÚCAR <CRISTAL> & \"FINO\"' WHERE ccdprod = '0000001'",
            "UPDATE marcas SET descri = 'TIO JOÃO' WHERE codigo = '0001'",
            "UPDATE itemsol SET obser = 'entregar cedo' || char(13, 10) || 'portão 2''s' WHERE ccdsol = 'abcd000003' AND itemseq = '001'",
            "UPDATE solicit SET total = 1234.5 WHERE codigo = 'abcd000003'",
            "DELETE FROM itemsol WHERE ccdsol = 'abcd000003' AND itemseq = '002'"});
    const QByteArray expected =
        "<TIVRA><solicitacao>\r\n"
        "<codigo>abcd000003</codigo>\r\n"
        "<data>12/12/2026</data>\r\n"
        "<cnpj>12345678000199</cnpj>\r\n"
        "<total>           1234.50</total>\r\n"
        "<items>\r\n"
        "<item>\r\n"
        "<uc>1-1</uc>\r\n"
        "<descricao>A\xC7\xDA" "CAR &lt;CRISTAL&gt; &amp; &quot;FINO&quot;</descricao>\r\n"
        "<codigoMarca>0001</codigoMarca>\r\n"
        "<descricaoMarca>TIO JO\xC3O</descricaoMarca>\r\n"
        "<qtdeNaEmbalagem>10</qtdeNaEmbalagem>\r\n"
        "<QtdeSolicitada>2</QtdeSolicitada>\r\n"
        "<Preco>10.00</Preco>\r\n"
        "<observacao>entregar cedo\r\nport\xE3o 2&apos;s</observacao>\r\n"
        "<codigoSolTIV>000135</codigoSolTIV>\r\n"
        "<codigoItemSOLTIV>001</codigoItemSOLTIV>\r\n"
        "</item>\r\n"
        "</items>\r\n"
        "</solicitacao>\r\n"
        "</TIVRA>";
    // A one-day range on 12/12/2026 selects only request abcd000003.
    const QDate day(2026, 12, 12);
    EXPECT_EQ(exported(db, QStringLiteral("000001"), day, day), expected);
}

TEST(RequestXml, RangesAndEmptyRequests)
{
    test::FollowUpInstall db;
    struct Case
    {
        const char *name;
        QDate first, last;
        QList<QByteArray> codes;
    };
    const QList<Case> cases = {
        {"no request in the range", QDate(2026, 12, 1), QDate(2026, 12, 10), {}},
        {"both ends included", QDate(2026, 12, 11), QDate(2026, 12, 13), {"abcd000004", "abcd000003", "abcd000002"}},
        {"one day, the last of the range", QDate(2026, 12, 14), QDate(2026, 12, 14), {"abcd000001"}},
    };
    for (const Case &c : cases) {
        const QByteArray bytes = exported(db, QStringLiteral("000001"), c.first, c.last);
        QList<QByteArray> found;
        // Each code is the ten bytes after the eight-byte "<codigo>" tag.
        for (qsizetype at = bytes.indexOf("<codigo>"); at >= 0; at = bytes.indexOf("<codigo>", at + 1))
            found << bytes.mid(at + 8, 10);
        // Sorted in descending order so the expected lists read from the highest code down,
        // whatever order the export uses.
        std::sort(found.begin(), found.end(), std::greater<>());
        EXPECT_EQ(found, c.codes) << c.name;
        if (c.codes.isEmpty()) {
            // With no request, the root element is written with no line break inside it.
            EXPECT_EQ(bytes, QByteArray("<TIVRA></TIVRA>")) << c.name;
        }
    }
    // Request abcd000001 keeps its header but loses every item.
    db.sql({"DELETE FROM itemsol WHERE ccdsol = 'abcd000001'"});
    const QByteArray bytes = exported(db, QStringLiteral("000001"), QDate(2026, 12, 14), QDate(2026, 12, 14));
    EXPECT_TRUE(bytes.contains("<items>\r\n</items>\r\n")) << bytes.constData();
}

TEST(RequestXml, TheFileIsWrittenWholeOrNotAtAll)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pedidos.XML"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The old content is longer than the new one, so any bytes left at the end would show.
    old.write("older file, longer than the new one");
    old.close();
    EXPECT_TRUE(saveWhole(path, "<TIVRA></TIVRA>"));
    QFile now(path);
    ASSERT_TRUE(now.open(QIODevice::ReadOnly));
    EXPECT_EQ(now.readAll(), QByteArray("<TIVRA></TIVRA>"));

    QString error;
    // The folder does not exist, so the save must return false and fill the error.
    EXPECT_FALSE(saveWhole(dir.filePath(QStringLiteral("no/such/folder/x.XML")), "<TIVRA></TIVRA>", &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
} // namespace tivra
