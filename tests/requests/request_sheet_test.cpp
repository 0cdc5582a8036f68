/*
 * Renders saved requests into paged documents. loadSavedRequest reads a request from the follow-up
 * fixture, and requestSheet lays it out at a fixed print time. The tests check the texts on each
 * page and the y of chosen lines, including where the page breaks and what the continuation line
 * says.
 */
#include "follow_up_fixture.h"

#include "pages/page_painter.h"
#include "requests/request_sheet.h"

#include <gtest/gtest.h>

namespace tivra {
namespace {

// Printed as "Data: 14/12/2026" and "Hora: 10:30:05"; "Emitida em" takes the request's own date
// instead.
const QDateTime kNow(QDate(2026, 12, 14), QTime(10, 30, 5));

// The y of every text that begins with `start`, page by page.
QList<double> textsAt(const Page &page, const QString &start)
{
    QList<double> ys;
    for (const PageItem &item : page.items()) {
        if (item.kind == PageItem::Kind::Text && item.text.startsWith(start))
            ys << item.box.y();
    }
    return ys;
}

TEST(RequestSheet, CodeLineWithAndWithoutTheCentralsCode)
{
    test::FollowUpInstall db;
    struct Case
    {
        QString request;
        QString line;
    };
    // Request 1 prints its number alone with a trailing point, while request 3 prints "3.135", its
    // number followed by 135.
    const QList<Case> cases = {
        {QStringLiteral("abcd000001"), QStringLiteral("Código: 1.         Emitida em: 14/12/2026")},
        {QStringLiteral("abcd000003"), QStringLiteral("Código: 3.135         Emitida em: 12/12/2026")},
    };
    for (const Case &c : cases) {
        const PageDocument doc = requestSheet(loadSavedRequest(db.c(), c.request), kNow);
        ASSERT_EQ(doc.pageCount(), 1);
        EXPECT_TRUE(doc.page(0).texts().contains(c.line)) << dumpDocument(doc).toStdString();
    }
}

TEST(RequestSheet, HeaderItemsAndTotal)
{
    test::FollowUpInstall db;
    const SavedRequest r = loadSavedRequest(db.c(), QStringLiteral("abcd000003"));
    ASSERT_TRUE(r.found);
    const PageDocument doc = requestSheet(r, kNow);
    const QStringList texts = doc.page(0).texts();
    for (const QString &expected :
         {QStringLiteral("Página: 001"), QStringLiteral("Data: 14/12/2026"), QStringLiteral("Hora: 10:30:05"),
          QStringLiteral("TIVRA - Apoio às Compras"), QStringLiteral("Solicitação de Compras"),
          QStringLiteral("Pauta: PAUTA01 Pauta de dezembro Válida até: 20/12/2026"),
          QStringLiteral("Associado: MERCADO UM LTDA     CNPJ:  12345678000199"),
          QStringLiteral("Origem:  Pré-Aprovada            Status: Implantada              Total R$        25,50"
                         "             Núm de Items:      2"),
          QStringLiteral("1-1 ARROZ 5KG"), QStringLiteral("2-1 FEIJAO 1KG"), QStringLiteral("Total R$: "),
          QStringLiteral("       25,50")})
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << "\n" << dumpDocument(doc).toStdString();
    // The first item line sits at y 342 and lines are 45 apart, so with two items at 342 and 387
    // the total line follows at 432.
    EXPECT_EQ(textsAt(doc.page(0), QStringLiteral("1-1 ")), QList<double>{342});
    EXPECT_EQ(textsAt(doc.page(0), QStringLiteral("Total R$: ")), QList<double>{432});
}

// Sixty items: the first page holds lines from y 342 until the next would reach 2800, the
// following pages start at y 340 under the same header, and each break says the next page.
TEST(RequestSheet, PageBreaks)
{
    test::FollowUpInstall db;
    QStringList rows;
    // Items 101 to 160 point at product 0000009, which prints with the key "9-1 ".
    for (int i = 1; i <= 60; ++i)
        rows << QStringLiteral("INSERT INTO itemsol (ccdsol, itemseq, ccdprod, codunid, qtdeped, preco) "
                               "VALUES ('abcd000002', '%1', '0000009', '001', 1, 1)")
                    .arg(100 + i);
    db.sql(rows);
    const PageDocument doc = requestSheet(loadSavedRequest(db.c(), QStringLiteral("abcd000002")), kNow);
    ASSERT_EQ(doc.pageCount(), 2);
    // A missing product prints an empty description after its key.
    EXPECT_EQ(textsAt(doc.page(0), QStringLiteral("3-1 OLEO")), QList<double>{342});
    const QList<double> first = textsAt(doc.page(0), QStringLiteral("9-1 "));
    ASSERT_FALSE(first.isEmpty());
    // The first page holds the OLEO line at 342 and 53 of the new lines: 342 + 53 × 45 = 2727. A
    // further line at 2772 would end at 2817, past 2800.
    EXPECT_EQ(first.last(), 2727); // 54 lines: the next would end at 2817
    // The continuation line takes the next line's place, 45 below the last item.
    EXPECT_EQ(textsAt(doc.page(0), QStringLiteral("Continua Página:   2")), QList<double>{first.last() + 45});
    const QList<double> second = textsAt(doc.page(1), QStringLiteral("9-1 "));
    ASSERT_FALSE(second.isEmpty());
    // Later pages start two units higher than the first, at 340.
    EXPECT_EQ(second.first(), 340);
    // With 53 lines on the first page, the other 7 go to the second.
    EXPECT_EQ(first.size() + second.size(), 60);
    EXPECT_EQ(first.size(), 53);
    EXPECT_TRUE(doc.page(1).texts().contains(QStringLiteral("Página: 002")));
    EXPECT_TRUE(doc.page(1).texts().contains(QStringLiteral("TIVRA - Apoio às Compras")));
}

} // namespace
} // namespace tivra
