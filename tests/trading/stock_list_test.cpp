/*
 * Checks the pure readers of the stock server's replies without a server: fixed-column product
 * lines, the kind of a whole list reply and its available value, the login's store code and
 * digest, the reserve quantity guard, due dates, and the user's own reservations. Each function is
 * fed built text, and the parsed values are compared field by field.
 */
#include "comm/stock/stock_list.h"
#include "comm/stock/stock_login.h"
#include "comm/stock/stock_due_dates.h"
#include "comm/stock/stock_reservations.h"
#include "comm/stock/stock_reserve.h"

#include <gtest/gtest.h>

namespace tivra::test {
namespace {

// A product line written column by column, as the stock server's layout places them.
QString productLine(const QString &perPack)
{
    // Column widths in order: 7, 3, 10, 19, 10, 100, 4, 46 blanks, 4, 10, 12, 100, 1, 19 and 1,
    // which add up to 346. Numbers are right-aligned and texts left-justified.
    QString line = QStringLiteral("0000123") + QStringLiteral("002") + QStringLiteral("%1").arg(70, 10)
                   + QStringLiteral("%1").arg(QStringLiteral("12.50"), 19) + QStringLiteral("%1").arg(20, 10)
                   + QStringLiteral("ARROZ TIPO 1 5KG").leftJustified(100) + QStringLiteral("0007")
                   + QString(46, u' ') + QStringLiteral("FD  ") + QStringLiteral("31/03/2026")
                   + QStringLiteral("%1").arg(QStringLiteral("15.00"), 12)
                   + QStringLiteral("LOTE COM VALIDADE CURTA").leftJustified(100) + QStringLiteral("2")
                   + QStringLiteral("%1").arg(QStringLiteral("0.75"), 19) + QStringLiteral("S");
    // A null perPack leaves the line at exactly 346 columns; any other string is added after that
    // column.
    return perPack.isNull() ? line : line + perPack;
}

TEST(StockLine, ColumnsOfAProductLine)
{
    const QString line = productLine({});
    // 346 confirms that the widths in productLine match the parser's layout before any field is
    // checked.
    ASSERT_EQ(line.size(), 346);
    const stock::StockRow r = stock::parseStockLine(line);
    EXPECT_EQ(r.ccdprod, QStringLiteral("0000123"));
    EXPECT_EQ(r.codunid, QStringLiteral("002"));
    EXPECT_EQ(r.qtde, 70);
    EXPECT_DOUBLE_EQ(r.preco, 12.5);
    EXPECT_EQ(r.qtdecx, 20);
    // available() is qtde minus qtdecx: 70 − 20 = 50.
    EXPECT_EQ(r.available(), 50);
    EXPECT_EQ(r.descr, QStringLiteral("ARROZ TIPO 1 5KG"));
    EXPECT_EQ(r.ccdmarca, QStringLiteral("0007"));
    // The four-column unit "FD  " comes back without its trailing blanks.
    EXPECT_EQ(r.unidade, QStringLiteral("FD"));
    EXPECT_EQ(r.valido, QDate(2026, 3, 31));
    EXPECT_DOUBLE_EQ(r.sdvalido, 15.0);
    EXPECT_EQ(r.mensagem, QStringLiteral("LOTE COM VALIDADE CURTA"));
    EXPECT_EQ(r.ncompensa, 2);
    EXPECT_DOUBLE_EQ(r.vverba, 0.75);
}

struct PerPackCase
{
    const char *name;
    QString tail; // what follows column 346 (null: nothing)
    qint64 perPack;
};

class StockLinePerPack : public ::testing::TestWithParam<PerPackCase>
{
};

// qtdecxs is read only from what follows column 346.
TEST_P(StockLinePerPack, OnlyALongerLineWithAPositiveValueCarriesIt)
{
    EXPECT_EQ(stock::parseStockLine(productLine(GetParam().tail)).qtdecxs, GetParam().perPack);
}

// No tail or a tail of zero gives 0, and 24 gives 24. "   6" is shorter than 19 columns but is
// still read as 6.
INSTANTIATE_TEST_SUITE_P(Cases, StockLinePerPack,
                         ::testing::Values(PerPackCase{"exactly346", QString(), 0},
                                           PerPackCase{"longerWithZero", QStringLiteral("%1").arg(0, 19), 0},
                                           PerPackCase{"longerWith24", QStringLiteral("%1").arg(24, 19), 24},
                                           PerPackCase{"longerCut", QStringLiteral("   6"), 6}),
                         [](const auto &info) { return std::string(info.param.name); });

struct ReplyCase
{
    const char *name;
    QString reply;
    stock::StockList::Kind kind;
    int rows;
};

class StockReply : public ::testing::TestWithParam<ReplyCase>
{
};

// Checks only the kind and the row count; the columns are covered by StockLine.
TEST_P(StockReply, LinesOfTheReply)
{
    const stock::StockList list = stock::parseStockList(GetParam().reply);
    EXPECT_EQ(list.kind, GetParam().kind);
    EXPECT_EQ(list.rows.size(), GetParam().rows);
}

// The heading line and the end marker that frame a complete list reply.
const QString kHead = QStringLiteral("001 SALDO DE ESTOQUE\r\n");
const QString kEnd = QStringLiteral("/.END./\r\n");

// Without the heading the reply is unreadable. Heading plus end is Empty. A blank line between
// products makes no row, so three products give three rows. An /.ERROR./ marker gives Error and
// drops rows already read.
INSTANTIATE_TEST_SUITE_P(
    Cases, StockReply,
    ::testing::Values(ReplyCase{"nothing", QString(), stock::StockList::Kind::Unreadable, 0},
                      ReplyCase{"oneLine", QStringLiteral("SERVIDOR OCUPADO\r\n"), stock::StockList::Kind::Unreadable, 0},
                      ReplyCase{"headingAndEnd", kHead + kEnd, stock::StockList::Kind::Empty, 0},
                      ReplyCase{"oneProduct", kHead + productLine({}) + QStringLiteral("\r\n") + kEnd,
                                stock::StockList::Kind::Rows, 1},
                      ReplyCase{"manyWithAnEmptyLine",
                                kHead + productLine({}) + QStringLiteral("\r\n\r\n") + productLine(QStringLiteral("12"))
                                    + QStringLiteral("\r\n") + productLine({}) + QStringLiteral("\r\n") + kEnd,
                                stock::StockList::Kind::Rows, 3},
                      ReplyCase{"error", QStringLiteral("ACESSO NEGADO/.ERROR./\r\n"), stock::StockList::Kind::Error, 0},
                      ReplyCase{"errorAfterRows", kHead + productLine({}) + QStringLiteral("\r\n/.ERROR./\r\n"),
                                stock::StockList::Kind::Error, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(StockReply, TheAvailableValueSumsAvailableTimesPrice)
{
    const stock::StockList list =
        stock::parseStockList(kHead + productLine({}) + QStringLiteral("\r\n") + productLine({}) + QStringLiteral("\r\n") + kEnd);
    // Two lines, each with 50 available at 12.50: 2 × 50 × 12.5 = 1250.
    EXPECT_DOUBLE_EQ(list.availableValue, 2 * 50 * 12.5);
}

TEST(StockLogin, TheStoreIsTheTypedNumberInSixDigits)
{
    const QList<QPair<QString, QString>> cases = {{QStringLiteral("12"), QStringLiteral("000012")},
                                                  {QStringLiteral(" 000101 "), QStringLiteral("000101")},
                                                  {QStringLiteral("101"), QStringLiteral("000101")},
                                                  {QStringLiteral("abc"), QStringLiteral("000000")}};
    // The store code is trimmed and left-padded with zeros to six digits. Non-numeric input
    // becomes 000000.
    for (const auto &[typed, store] : cases)
        EXPECT_EQ(stock::StockLogin::storeCode(typed), store) << typed.toStdString();
}

TEST(StockLogin, TheDigestTakesThePasswordTrimmedInUpperCase)
{
    // md5("000101ESTOQUETIVRA-EST-26")
    EXPECT_EQ(stock::StockLogin::digest(QStringLiteral("000101"), QStringLiteral(" estoque "), QStringLiteral("TIVRA-EST-26")),
              stock::StockLogin::digest(QStringLiteral("000101"), QStringLiteral("ESTOQUE"), QStringLiteral("TIVRA-EST-26")));
    // The third argument also feeds the digest, so changing it alone must change the result.
    EXPECT_NE(stock::StockLogin::digest(QStringLiteral("000101"), QStringLiteral("estoque"), QStringLiteral("A")),
              stock::StockLogin::digest(QStringLiteral("000101"), QStringLiteral("estoque"), QStringLiteral("B")));
}

TEST(StockReserveGuard, ZeroAndAboveAvailableAreRefused)
{
    struct Case
    {
        qint64 quantity, available;
        QString refusal;
    };
    // An empty refusal means the reserve is allowed. Reserving exactly the available amount is
    // accepted, one more is refused, and zero or less asks for a quantity.
    const QList<Case> cases = {
        {0, 10, QStringLiteral("Informe a qtde")},
        {-1, 10, QStringLiteral("Informe a qtde")},
        {10, 10, QString()},
        {11, 10, QStringLiteral("A quantidade que está sendo reservada não pode ser maior que o saldo disponível")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(stock::reserveRefusal(c.quantity, c.available), c.refusal) << c.quantity << " of " << c.available;
}

TEST(StockDueDates, LinesBetweenHeadingAndEndThatBeginWithADate)
{
    // Only a complete reply gives dates. The heading is ignored, a line that doesn't start with a
    // date is skipped, and text after the date is ignored. An error marker empties the result even
    // if dates came before it.
    EXPECT_TRUE(stock::parseDueDates(QStringLiteral("025 VENCIMENTOS\r\n/.END./\r\n")).isEmpty());
    EXPECT_EQ(stock::parseDueDates(QStringLiteral("025 V\r\n06/04/2026  PARCELA\r\nA COMBINAR\r\n13/04/2026\r\n/.END./\r\n")),
              (QList<QDate>{QDate(2026, 4, 6), QDate(2026, 4, 13)}));
    EXPECT_TRUE(stock::parseDueDates(QStringLiteral("025 V\r\n06/04/2026\r\n/.ERROR./\r\n")).isEmpty());
}

TEST(StockOwnReservations, LinesOfNineFieldsAndAQuantity)
{
    const QChar nul(0);
    const auto line = [&](const QString &qty, int fields) -> QString {
        // The quantity sits at index 3, the date at 5, the origin at 7 and the reservation code at
        // 8.
        const QStringList all = {QStringLiteral("0000001"), QStringLiteral("002"), QStringLiteral("ARROZ"), qty,
                                 QStringLiteral("3.50"), QStringLiteral("09/03/2026"), QString(), QStringLiteral("3"),
                                 QStringLiteral("R000001")};
        return all.mid(0, fields).join(nul) + QStringLiteral("\r\n");
    };
    // Of the four lines, quantities 0 and −1 are dropped and the 8-field line is dropped too,
    // leaving only the line with quantity 4.
    const QString reply = QStringLiteral("026 RESERVAS\r\n") + line(QStringLiteral("4"), 9) + line(QStringLiteral("0"), 9)
                          + line(QStringLiteral("-1"), 9) + line(QStringLiteral("7"), 8) + QStringLiteral("/.END./\r\n");
    const QList<stock::OwnReservation> rows = stock::parseOwnReservations(reply);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0).qtde, 4);
    EXPECT_EQ(rows.at(0).origem, 3);
    EXPECT_EQ(rows.at(0).codigo, QStringLiteral("R000001"));
    EXPECT_EQ(rows.at(0).data, QDate(2026, 3, 9));
}

} // namespace
} // namespace tivra::test
