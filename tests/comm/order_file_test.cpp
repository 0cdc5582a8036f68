/*
 * Tests writing and reading order files. One store's requests become fixed-column Windows-1252
 * lines joined by CRLF: a 00 header for each request, an 01 line for each item, an 05 line for an
 * item with a note, an 09 count closing each request, and a 99 trailer at the end. Reading the
 * bytes back must give orders that sameOrders finds equal. The helpers build one store and
 * requests that share a date and an agenda, so each test varies only the items, totals and notes.
 */
#include "comm/order_file.h"

#include <gtest/gtest.h>

namespace tivra {
namespace {

OrderStore store()
{
    return {QStringLiteral("000101"), QStringLiteral("11222333000181"), QStringLiteral("MERCADO SÃO JOÃO LTDA")};
}

OrderItem item(const char *code, double qty, double price, const char *seq, const QString &note = {}, int priority = 0)
{
    return {QString::fromLatin1(code), qty, price, QString::fromLatin1(seq), note, priority};
}

OrderRequest request(const char *code, double total, QList<OrderItem> items)
{
    OrderRequest r;
    r.code = QString::fromLatin1(code);
    r.date = QDate(2026, 3, 9);
    r.total = total;
    r.agenda = QStringLiteral("0000000002");
    r.items = items;
    return r;
}

QByteArray blanks(int n) { return QByteArray(n, ' '); }

TEST(OrderFile, TwoRequestsOfOneStoreWithAThreeLineNoteGiveTheseBytes)
{
    const QString note = QStringLiteral("Entregar pela manhã\r\nSó embalagem de 5 kg\r\nLigar antes");
    const QList<OrderRequest> requests = {
        request("abcd000001", 1234.5, {item("0000000007", 10, 12.3, "001", note, 2), item("0000000012", 3, 370.5, "002")}),
        request("efgh000002", 25, {item("0000000003", 5, 5, "001")}),
    };
    QByteArray out;
    QString error;
    ASSERT_TRUE(writeOrderFile(store(), requests, QStringLiteral("8.0.19.65"), out, error)) << error.toStdString();

    // Written column by column from the layout, in Windows-1252 ("Ã" is 0xC3, "ã" 0xE3, "Ó" 0xD3).
    const QByteArray razao = QByteArray("MERCADO S\xC3O JO\xC3O LTDA") + blanks(50 - 21);
    // A header holds the code, the day-first date, the total right-aligned in 15 columns with a
    // comma sign, the store's tax number and name padded to 50, the agenda, and the version string
    // last.
    const QByteArray header1 = "00" "abcd000001" "09/03/2026" + blanks(8) + "1234,50" + blanks(6)
                               + "11222333000181" + blanks(3) + razao + "0000000002" + blanks(9) + "2" + "8.0.19.65";
    const QByteArray header2 = "00" "efgh000002" "09/03/2026" + blanks(10) + "25,00" + blanks(6)
                               + "11222333000181" + blanks(3) + razao + "0000000002" + blanks(9) + "2" + "8.0.19.65";
    // Each note line becomes its own piece, padded to 79 columns and ended by a NUL byte.
    const QByteArray piece1 = QByteArray("Entregar pela manh\xE3") + blanks(79 - 19);
    const QByteArray piece2 = QByteArray("S\xF3 embalagem de 5 kg") + blanks(79 - 20);
    const QByteArray piece3 = QByteArray("Ligar antes") + blanks(79 - 11);
    const QByteArray nul(1, '\0');
    const QList<QByteArray> lines = {
        header1,
        "01" + blanks(10) + "0000000007" "   10" + blanks(10) + "12,30" "0000001",
        "05" "0000000007" "2" + piece1 + nul + piece2 + nul + piece3 + nul,
        "01" + blanks(10) + "0000000012" "    3" + blanks(9) + "370,50" "0000002",
        "09" "    2",
        header2,
        "01" + blanks(10) + "0000000003" "    5" + blanks(11) + "5,00" "0000001",
        "09" "    1",
        "99" "    9" "    3",
    };
    // The last line has no CRLF after it.
    EXPECT_EQ(out, lines.join("\r\n"));

    QList<OrderRequest> read;
    ASSERT_TRUE(readOrderFile(out, read, error)) << error.toStdString();
    EXPECT_TRUE(sameOrders(requests, read, error)) << error.toStdString();
    EXPECT_EQ(orderFileName(QStringLiteral("000101"), QStringLiteral("abcd000001")), QStringLiteral("000101abcd000001.PED"));
}

TEST(OrderFile, OneRequestWithTwoItemsEndsWithSixAndTwo)
{
    QByteArray out;
    QString error;
    ASSERT_TRUE(writeOrderFile(store(), {request("abcd000001", 10, {item("1", 1, 5, "1"), item("2", 1, 5, "2")})},
                               QStringLiteral("1.0"), out, error));
    // The file must end right after the trailer, with no closing CRLF.
    EXPECT_TRUE(out.endsWith("\r\n99    6    2")) << out.right(20).toStdString();
    EXPECT_FALSE(out.endsWith("\r\n"));
}

TEST(OrderFile, ALongNoteLineIsWrappedAtWordsIntoPiecesOfSeventyNine)
{
    const QString word = QStringLiteral("palavra ");
    // Twelve 8-character words with the last blank removed: 12 × 8 − 1 = 95.
    const QString note = word.repeated(12).trimmed(); // 95 characters
    QByteArray out;
    QString error;
    ASSERT_TRUE(writeOrderFile(store(), {request("abcd000001", 1, {item("7", 1, 1, "1", note, 1)})}, {}, out, error));
    const QByteArray line = out.split('\n').at(2);
    ASSERT_TRUE(line.startsWith("05"));
    // Skips "05", the 10-column item code and the priority column, then drops the '\r' left by
    // splitting on '\n'.
    const QList<QByteArray> pieces = line.mid(13).chopped(1).split('\0');
    ASSERT_EQ(pieces.size(), 3); // two pieces and what follows the last NUL
    // Nine words (71 characters) fill the first piece, padded to 79. The other three words (23
    // characters) go to the second piece.
    EXPECT_EQ(pieces.at(0), word.repeated(9).trimmed().toLatin1() + blanks(79 - 71));
    EXPECT_EQ(pieces.at(1), word.repeated(3).trimmed().toLatin1() + blanks(79 - 23));
}

TEST(OrderFile, AValueWiderThanItsColumnsStopsTheFileWithAMessage)
{
    struct Case
    {
        const char *what;
        OrderRequest request;
        const char *field;
    };
    // Each value is one column too wide, or needs more than its field holds: 100000 has six digits
    // against QTDE's five, and 1e13 with two places exceeds the 15 columns of TOTAL and PRECO.
    const Case cases[] = {
        {"quantity of six digits", request("abcd000001", 1, {item("7", 100000, 1, "1")}), "QTDE"},
        {"total of sixteen characters", request("abcd000001", 1e13, {item("7", 1, 1, "1")}), "TOTAL"},
        {"unit price too wide", request("abcd000001", 1, {item("7", 1, 1e13, "1")}), "PRECO"},
        {"agenda item code of eleven", request("abcd000001", 1, {item("00000000071", 1, 1, "1")}), "CODLPROM"},
        {"request code of eleven", request("abcd0000011", 1, {}), "CODIGO"},
    };
    for (const Case &c : cases) {
        QByteArray out;
        QString error;
        EXPECT_FALSE(writeOrderFile(store(), {c.request}, {}, out, error)) << c.what;
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.field))) << c.what << ": " << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("solicitação"))) << c.what;
        // A failed write leaves out empty, so no partial file is ever produced.
        EXPECT_TRUE(out.isEmpty()) << c.what;
    }
}

TEST(OrderFile, ReadingBackRefusesFilesThatDoNotAddUp)
{
    QByteArray good;
    QString error;
    ASSERT_TRUE(writeOrderFile(store(), {request("abcd000001", 10, {item("1", 1, 5, "1"), item("2", 1, 5, "2")})}, {}, good, error));
    // Each variant breaks one rule the reader enforces: a trailer must be present, the 09 count
    // must match the items, lines must be separated by CRLF, and the trailer must be complete.
    const QByteArray cases[] = {
        good.left(good.lastIndexOf("\r\n")),              // no trailer
        QByteArray(good).replace("09    2", "09    3"),   // wrong item count
        QByteArray(good).replace("\r\n01", "\n01"),       // LF alone
        good.left(good.size() - 1),                      // short trailer
    };
    for (const QByteArray &bytes : cases) {
        QList<OrderRequest> read;
        EXPECT_FALSE(readOrderFile(bytes, read, error)) << bytes.toStdString();
    }
    QList<OrderRequest> read;
    ASSERT_TRUE(readOrderFile(good, read, error));
    read[0].items[1].quantity = 2;
    // A quantity changed after reading makes the orders differ, and the error names the request
    // code.
    EXPECT_FALSE(sameOrders({request("abcd000001", 10, {item("1", 1, 5, "1"), item("2", 1, 5, "2")})}, read, error));
    EXPECT_TRUE(error.contains(QStringLiteral("abcd000001")));
}

} // namespace
} // namespace tivra
