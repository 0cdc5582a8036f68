// The same amount rounds to the same digits wherever it is written: the total the request save
// stores, the order file's TOTAL and PRECO columns, SQL STR() and ROUND(), pictures and XROUND.
#include "base/numbers.h"
#include "comm/order_batch.h"
#include "comm/order_file.h"
#include "requests/request_checks.h"
#include "requests/request_writer.h"
#include "requests/save_plan.h"
#include "request_fixture.h"
#include "base/picture.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tivra {
namespace {

// Every request here belongs to this store, and the order batch writes one file for it.
const QString kStore = QStringLiteral("000002");

struct Line
{
    double price;
    int quantity;
};

struct MoneyCase
{
    const char *name;
    QList<Line> lines; // one request of store 000002
    const char *text;  // the total to two decimals, with a point
};

// price × quantity summed as a double, the way noise gets into an amount.
double binarySum(const QList<Line> &lines)
{
    double sum = 0;
    for (const Line &l : lines)
        sum += l.price * l.quantity;
    return sum;
}

// Turns the point form into the decimal comma used by the @E pictures and the order file.
QString withComma(QString text) { return text.replace(u'.', u','); }

// Asks the install's database for STR(number, width, decimals), which pads to the width and, as
// the last test shows, fills it with asterisks when the number does not fit.
QString sqlStr(test::RequestInstall &db, double number, int width, int decimals)
{
    return db.value(QStringLiteral("SELECT STR(?, ?, ?)"), {number, width, decimals}).toString();
}

// Columns from..to (from 1) of a line, trimmed.
QString columns(const QByteArray &line, int from, int to)
{
    // Positions count from 1 and include both ends, so columns(line, 23, 37) takes 15 bytes.
    return QString::fromLatin1(line.mid(from - 1, to - from + 1)).trimmed();
}

const MoneyCase kMoney[] = {
    {"1.005", {{1.005, 1}}, "1.01"},
    {"0.285", {{0.285, 1}}, "0.29"},
    {"1.015", {{1.015, 1}}, "1.02"},
    {"2.675", {{2.675, 1}}, "2.68"},
    {"-0.5", {{-0.5, 1}}, "-0.50"},
    {"-1.005", {{-1.005, 1}}, "-1.01"},
    {"-2.5", {{-2.5, 1}}, "-2.50"},
    {"-0.005", {{-0.005, 1}}, "-0.01"},
    {"0.0049999", {{0.0049999, 1}}, "0.00"},
    {"-0.001 has no minus sign", {{-0.001, 1}}, "0.00"},
    {"0", {{0, 1}}, "0.00"},
    {"-0", {{-0.0, 1}}, "0.00"},
    {"0.1 x 3", {{0.1, 3}}, "0.30"},
    // A price its field holds (ten whole digits), a total past it.
    {"99999999999.995", {{999999999.99995, 100}}, "100000000000.00"},
    {"999990009000.00 from its quantities and prices",
     {{288164.02, 4915}, {115357.42, 56839}, {561262.16, 9157}, {9868872.73, 99999}, {719.93, 1}},
     "999990009000.00"},
};

TEST(RoundingAgreement, MoneyHasTheSameDigitsInTheSaveTheOrderFileStrAndPictures)
{
    for (const MoneyCase &c : kMoney) {
        SCOPED_TRACE(c.name);
        const QString expected = QString::fromLatin1(c.text);
        const double amount = binarySum(c.lines);
        // A fresh install per case keeps solicit down to the one request saved below.
        test::RequestInstall db;

        // The amount must read the same through SQL STR, both pictures, XROUND and SQL ROUND
        // before anything is saved.
        EXPECT_EQ(sqlStr(db, amount, 15, 2).trimmed(), expected);
        EXPECT_EQ(transform(amount, QStringLiteral("@E 999999999999999.99")).trimmed(), withComma(expected));
        EXPECT_EQ(transform(amount, QStringLiteral("999999999999999.99")).trimmed(), expected);
        EXPECT_EQ(XROUND(amount, 2), expected.toDouble());
        EXPECT_EQ(db.value(QStringLiteral("SELECT ROUND(?, 2)"), {amount}).toDouble(), expected.toDouble());

        // The request save stores the total…
        QList<EntryRow> rows;
        // Items are numbered I1, I2… with products 0000001, 0000002…, each with a quantity for
        // kStore only.
        for (qsizetype i = 0; i < c.lines.size(); ++i) {
            EntryRow r;
            r.agenda = QStringLiteral("PAUTA01");
            r.item = QStringLiteral("I%1").arg(i + 1);
            r.product = QStringLiteral("%1").arg(i + 1, 7, 10, QLatin1Char('0'));
            r.unit = QStringLiteral("001");
            r.price = c.lines.at(i).price;
            r.quantities = {{kStore, c.lines.at(i).quantity}};
            rows << r;
        }
        QRandomGenerator random(7);
        const QList<PlannedRequest> plan = planSave(rows, {kStore}, preApprovedLookup(db.c()));
        const WriteOutcome saved = writeRequests(db.c(), rows, plan, QStringLiteral("PAUTA01"),
                                                 QDateTime(QDate(2026, 12, 14), QTime(9, 30)), random);
        ASSERT_TRUE(saved.lGravou) << saved.error.toStdString();
        // The stored total is already rounded, so as a number it equals the expected text.
        EXPECT_EQ(db.value(QStringLiteral("SELECT total FROM solicit")).toDouble(), expected.toDouble());
        EXPECT_EQ(db.value(QStringLiteral("SELECT STR(total, 15, 2) FROM solicit")).toString().trimmed(), expected);

        // …and the order file built from it carries the same digits.
        db.sql({"UPDATE lojas SET cnpj = '11222333000181', razao = 'LOJA DOIS LTDA' WHERE codigo = '000002'"});
        QTemporaryDir folder;
        OrderBatch batch;
        // The trailing slash makes the path a folder for the batch's files.
        ASSERT_TRUE(batch.GeraArquivos(db.c(), folder.path() + u'/', QStringLiteral("1.0"))) << batch.error.toStdString();
        ASSERT_EQ(batch.aFiles.size(), 1);
        QFile file(batch.aFiles.at(0).path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        // The file has three lines besides one per item.
        ASSERT_EQ(lines.size(), 3 + c.lines.size());
        // The first line carries the request total in columns 23 to 37, with a decimal comma.
        EXPECT_EQ(columns(lines.at(0), 23, 37), withComma(expected));
        for (qsizetype i = 0; i < c.lines.size(); ++i) {
            const double price = c.lines.at(i).price;
            const QString priceText = transform(price, QStringLiteral("@E 999999999999999.99")).trimmed();
            // Item lines carry the price in columns 28 to 42, matching both the @E picture and STR
            // of the same price.
            EXPECT_EQ(columns(lines.at(1 + i), 28, 42), priceText);
            EXPECT_EQ(priceText, withComma(sqlStr(db, price, 15, 2).trimmed()));
        }
        // With a single line of quantity 1, the price equals the total, so the price column must
        // show the expected text as well.
        if (c.lines.size() == 1 && c.lines.at(0).quantity == 1) {
            EXPECT_EQ(columns(lines.at(1), 28, 42), withComma(expected));
        }
    }
}

TEST(RoundingAgreement, WholeNumbersAndQuantitiesRoundHalvesAwayFromZero)
{
    struct Case
    {
        double number;
        const char *text;
    } cases[] = {{-0.5, "-1"}, {-2.5, "-3"}, {2.5, "3"}, {0.5, "1"}, {-0.4999, "0"}, {1e15 - 0.5, "1000000000000000"}};
    test::RequestInstall db;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString expected = QString::fromLatin1(c.text);
        EXPECT_EQ(sqlStr(db, c.number, 19, 0).trimmed(), expected);
        EXPECT_EQ(transform(c.number, QStringLiteral("9999999999999999")).trimmed(), expected);
        EXPECT_EQ(XROUND(c.number, 0), expected.toDouble());
        EXPECT_EQ(db.value(QStringLiteral("SELECT ROUND(?)"), {c.number}).toDouble(), expected.toDouble());
    }
    // The order file's quantity column.
    OrderRequest request;
    request.code = QStringLiteral("abcd000001");
    request.date = QDate(2026, 12, 14);
    // The items' 2.5 and -2.5 must reach the quantity column, 23 to 27, as 3 and -3.
    request.items = {{QStringLiteral("I1"), 2.5, 1, QStringLiteral("001"), {}, 0},
                     {QStringLiteral("I2"), -2.5, 1, QStringLiteral("002"), {}, 0}};
    QByteArray out;
    QString error;
    ASSERT_TRUE(writeOrderFile({kStore, QStringLiteral("11222333000181"), QStringLiteral("LOJA")}, {request},
                               QStringLiteral("1.0"), out, error))
        << error.toStdString();
    const QList<QByteArray> lines = out.split('\n');
    EXPECT_EQ(columns(lines.at(1), 23, 27), QStringLiteral("3"));
    EXPECT_EQ(columns(lines.at(2), 23, 27), QStringLiteral("-3"));
}

TEST(RoundingAgreement, AmountsNearTenToTheFifteenAgreeOrAreRefusedAlike)
{
    struct Case
    {
        double number;
        const char *text;
    } cases[] = {
        {999999999999999.9, "999999999999999.90"},
        {1e15 + 0.125, "1000000000000000.10"}, // its shortest digits: 1000000000000000.1
        {-123456789012345.67, "-123456789012345.67"},
        {999999999999.995, "1000000000000.00"},
    };
    test::RequestInstall db;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString expected = QString::fromLatin1(c.text);
        EXPECT_EQ(sqlStr(db, c.number, 19, 2).trimmed(), expected);
        EXPECT_EQ(transform(c.number, QStringLiteral("@E 9999999999999999.99")).trimmed(), withComma(expected));
        EXPECT_EQ(XROUND(c.number, 2), expected.toDouble());
        // Wider than the order file's fifteen columns: refused there, asterisks in STR(x, 15, 2).
        EXPECT_EQ(sqlStr(db, c.number, 15, 2), QString(15, u'*'));
        OrderRequest request;
        request.code = QStringLiteral("abcd000001");
        request.date = QDate(2026, 12, 14);
        request.total = c.number;
        QByteArray out;
        QString error;
        // writeOrderFile must refuse the total and name it, with a decimal comma, in its error.
        EXPECT_FALSE(writeOrderFile({kStore, QStringLiteral("11222333000181"), QStringLiteral("LOJA")}, {request},
                                    QStringLiteral("1.0"), out, error));
        EXPECT_TRUE(error.contains(withComma(expected))) << error.toStdString();
    }
}

} // namespace
} // namespace tivra
