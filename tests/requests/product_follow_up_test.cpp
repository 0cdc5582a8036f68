/*
 * Tests the product follow-up reports. productReportRows selects rows for each ProductReport kind
 * by store and period, printProductReport lays them out, and TProdReportWindow runs both from its
 * controls. ProductInstall adds invoice items and one request link, so the received listings have
 * items both with and without a request. Selections are checked as lists of codes, one list per
 * case. Printing goes to a TPrinter whose presenter captures the page documents. The window tests
 * script each dialog they expect and check that none is left pending.
 */
#include "dialog_script.h"
#include "fixed_clock.h"
#include "follow_up_fixture.h"
#include "reports/printer.h"
#include "requests/product_follow_up.h"
#include "requests/t_prod_report_window.h"
#include "settle.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tivra {
namespace {
using test::settle;

// The follow-up fixture plus invoice items: 000501/001 arroz answers two request items (prices
// 10.00 and 5.50 against 9.50 billed), 000502/001 feijão answers one, 000502/002 óleo answers
// none, 000601/001 is the other store's.
struct ProductInstall : test::FollowUpInstall
{
    ProductInstall()
    {
        // The itemana row links request 000135 item 002 to ccdnfs 000501001, which joins invoice
        // 000501 and item 001. Setting abcd000002's items to status 9 makes it the only cancelled
        // request.
        sql({"INSERT INTO itemnfs (ccdnf, itemseq, ccdprod, codunid, qtde, preco) VALUES "
             "('000501', '001', '0000001', '001', 2, 9.5), ('000502', '001', '0000002', '001', 1, 5.5), "
             "('000502', '002', '0000003', '001', 3, 7.25), ('000601', '001', '0000003', '001', 1, 7.25)",
             "INSERT INTO itemana (codigo, ccdsol, ccdisol, tipo_reg, ccdnfs) VALUES "
             "('0000011', '000135', '002', 'VE', '000501001')",
             "UPDATE itemsol SET status = 9 WHERE ccdsol = 'abcd000002'"});
    }
};

// The rows' request or invoice codes in report order, used to compare selections.
QStringList codes(const QList<ProductReportRow> &rows)
{
    QStringList out;
    for (const ProductReportRow &r : rows)
        out << r.code;
    return out;
}

TEST(ProductFollowUp, SelectionsByStatusPeriodAndStore)
{
    ProductInstall db;
    // Store 000001 over all of December 2026, the choice most cases use.
    const ProductReportChoice december{{2026, 12, 1}, {2026, 12, 31}, QStringLiteral("000001")};
    struct Case
    {
        const char *name;
        ProductReport kind;
        ProductReportChoice choice;
        QStringList codes;
    };
    // Requested rows are grouped by status, so item codes repeat out of order. Both ends of a
    // period count: 12 to 13 December keeps three rows, and a one-day period on 12 December still
    // finds abcd000003. Cancelled takes status 9 only, and Awaiting takes status 3 or below.
    const QList<Case> cases = {
        {"requested, grouped by status", ProductReport::Requested, december, {"001", "002", "002", "001", "001", "001"}},
        {"requested, both ends of the period", ProductReport::Requested, {{2026, 12, 12}, {2026, 12, 13}, december.store},
         {"002", "001", "001"}},
        {"requested, the other store", ProductReport::Requested, {december.first, december.last, QStringLiteral("000002")}, {"001"}},
        {"received for a request", ProductReport::ReceivedForRequest, december, {"501", "502"}},
        {"received without a request", ProductReport::ReceivedWithoutRequest, december, {"502"}},
        {"received, the other store", ProductReport::ReceivedForRequest, {december.first, december.last, QStringLiteral("000002")},
         {"601"}},
        {"received, a period before the invoices", ProductReport::ReceivedForRequest, {{2026, 12, 1}, {2026, 12, 12}, december.store},
         {}},
        {"cancelled: status 9 only", ProductReport::Cancelled, december, {"abcd000002"}},
        {"awaiting: status 3 or below", ProductReport::Awaiting, december, {"abcd000001", "abcd000001", "abcd000003"}},
        {"awaiting, a one-day period", ProductReport::Awaiting, {{2026, 12, 12}, {2026, 12, 12}, december.store}, {"abcd000003"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(codes(productReportRows(db.c(), c.kind, c.choice)), c.codes) << c.name;
    // The statuses ascend, which is the grouping behind the first case's code order.
    QList<int> statuses;
    for (const ProductReportRow &r : productReportRows(db.c(), ProductReport::Requested, december))
        statuses << r.status;
    EXPECT_EQ(statuses, (QList<int>{0, 0, 2, 5, 8, 9}));
}

// Every invoice item of the store and period is in exactly one of the two "received" listings.
TEST(ProductFollowUp, AnInvoiceItemIsInExactlyOneReceivedListing)
{
    ProductInstall db;
    const ProductReportChoice december{{2026, 12, 1}, {2026, 12, 31}, QStringLiteral("000001")};
    QStringList seen;
    // Both received listings are joined and sorted, and each of the store's invoice items must
    // appear once. Invoice 000502 reaches both listings: feijão with a request, óleo without one.
    // Invoice 000601 belongs to the other store and is absent.
    for (const ProductReport kind : {ProductReport::ReceivedForRequest, ProductReport::ReceivedWithoutRequest})
        for (const ProductReportRow &r : productReportRows(db.c(), kind, december))
            seen << r.code + u'/' + r.description;
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (QStringList{"501/ARROZ 5KG", "502/FEIJAO 1KG", "502/OLEO 900ML"}));
}

// What one print produced: the captured documents and printProductReport's result.
struct Listing
{
    QList<PageDocument> shown;
    bool done = false;
};

// Selects the rows and prints them with no parent widget, capturing each document through the
// presenter. The clock stays fixed only while this function runs.
Listing print(test::RequestInstall &db, ProductReport kind, const ProductReportChoice &choice)
{
    test::FixedClock clock;
    TPrinter printer;
    Listing out;
    printer.presenter = [&out](const PageDocument &doc) { out.shown << doc; };
    out.done = printProductReport(kind, productReportRows(db.c(), kind, choice), nullptr, &printer);
    return out;
}

// Two "SOL => " lines under one invoice item, each price coloured against the billed one.
TEST(ProductFollowUp, RequestLinesUnderAnInvoiceItemWithPriceColours)
{
    ProductInstall db;
    const Listing l = print(db, ProductReport::ReceivedForRequest, {{2026, 12, 1}, {2026, 12, 31}, QStringLiteral("000001")});
    ASSERT_EQ(l.shown.size(), 1);
    const Page &page = l.shown.first().page(0);
    // Three SOL lines in all: two under the arroz item and one under feijão.
    EXPECT_EQ(page.texts().count(QStringLiteral("SOL => ")), 3);
    QList<QPair<QString, QColor>> prices;
    // Prices sit at x = 1400 and contain a decimal comma. Each billed price prints black, followed
    // by its request prices. A request price shows green when above the billed one (10,00 against
    // 9,50 or 5,50) and red when below it (5,50 against 9,50).
    for (const PageItem &item : page.items())
        if (item.kind == PageItem::Kind::Text && item.box.x() == 1400 && item.text.contains(u','))
            prices << qMakePair(item.text.trimmed(), item.colour);
    const QList<QPair<QString, QColor>> expected = {
        {"9,50", Qt::black}, {"10,00", QColor(0, 128, 0)}, {"5,50", QColor(255, 0, 0)},
        {"5,50", Qt::black}, {"10,00", QColor(0, 128, 0)}};
    EXPECT_EQ(prices, expected);
    // Request 000135, linked through itemana, is printed as well.
    EXPECT_TRUE(page.texts().contains(QStringLiteral("000135")));
}

TEST(ProductFollowUp, EmptyPeriodPrintsHeadingsAndZeroTotal)
{
    ProductInstall db;
    // January has no rows, yet the listing still prints its headings and a zero total.
    const Listing l = print(db, ProductReport::Requested, {{2026, 1, 1}, {2026, 1, 31}, QStringLiteral("000001")});
    ASSERT_EQ(l.shown.size(), 1);
    const QStringList texts = l.shown.first().page(0).texts();
    for (const QString &t : {QStringLiteral("Item"), QStringLiteral("Descricao"), QStringLiteral("R$"), QStringLiteral("      0,00")})
        EXPECT_TRUE(texts.contains(t)) << t.toStdString() << "\n" << texts.join(u'\n').toStdString();
}

TEST(ProductFollowUp, WindowWithOneStoreByTypedKeys)
{
    ProductInstall db;
    // With one store left, the window hides the store combo and its label and picks that store
    // itself.
    db.sql({"DELETE FROM lojas WHERE codigo = '000002'"});
    test::DialogScript dialogs;
    test::FixedClock clock;
    TPrinter printer;
    QList<PageDocument> shown;
    printer.presenter = [&shown](const PageDocument &doc) { shown << doc; };
    TProdReportWindow w(db.c(), ProductReport::Awaiting, QStringLiteral("tprodEsperando"));
    w.printer = &printer;
    w.show();
    settle();
    EXPECT_FALSE(w.findChild<QComboBox *>(QStringLiteral("cmbLoja"))->isVisible());
    EXPECT_FALSE(w.findChild<QLabel *>(QStringLiteral("lbLojas"))->isVisible());
    EXPECT_EQ(w.choice().store, QStringLiteral("000001"));
    // Under the fixed clock the start date is 1 December 2026.
    EXPECT_EQ(w.findChild<QDateEdit *>(QStringLiteral("DataIni"))->date(), QDate(2026, 12, 1));
    auto *print = w.findChild<QPushButton *>(QStringLiteral("btnImprimir"));
    auto *end = w.findChild<QDateEdit *>(QStringLiteral("DataFim"));
    end->setFocus();
    QTest::keyClick(end, Qt::Key_Return); // Enter prints
    ASSERT_EQ(shown.size(), 1);
    const QString texts = shown.first().page(0).texts().join(u'\n');
    for (const QString &t : {QStringLiteral("Esperando entrega"), QStringLiteral("Período da Solicitação"),
                             QStringLiteral("abcd000003"), QStringLiteral("21,00")})
        EXPECT_TRUE(texts.contains(t)) << t.toStdString() << "\n" << texts.toStdString();
    // The print button is enabled again once the listing ends.
    EXPECT_TRUE(print->isEnabled());
}

// "Cancelar" pressed while the listing runs, and confirmed: no preview, the parameters again.
TEST(ProductFollowUp, CancelledListingShowsNothing)
{
    ProductInstall db;
    test::DialogScript dialogs;
    test::FixedClock clock;
    TPrinter printer;
    QList<PageDocument> shown;
    printer.presenter = [&shown](const PageDocument &doc) { shown << doc; };
    TProdReportWindow w(db.c(), ProductReport::Requested, QStringLiteral("tProdPedidos"));
    w.printer = &printer;
    w.show();
    settle();
    // Scripts 1 as the answer to the confirmation. The queued click lands once printing lets
    // events through, so the cancel arrives mid-listing.
    dialogs.expect(DialogKind::NoYes, QStringLiteral("Deseja cancelar a impressão?"), 1);
    // Pressed as soon as the listing lets events through.
    QMetaObject::invokeMethod(w.findChild<QPushButton *>(QStringLiteral("btnCancelar")), "click", Qt::QueuedConnection);
    auto *print = w.findChild<QPushButton *>(QStringLiteral("btnImprimir"));
    print->setFocus();
    QTest::keyClick(print, Qt::Key_Space);
    EXPECT_TRUE(shown.isEmpty());
    // The page stack is back at index 0, the parameters page, and every scripted dialog was used.
    EXPECT_EQ(w.findChild<QWidget *>(QStringLiteral("oPages1"))->property("currentIndex").toInt(), 0);
    EXPECT_TRUE(print->isEnabled());
    EXPECT_EQ(dialogs.pending(), 0);
}

// A listing whose rows cannot be read says so instead of printing an empty listing.
TEST(ProductFollowUp, UnreadableRowsAreReportedNotPrintedEmpty)
{
    ProductInstall db;
    // Dropping itemana makes the received query fail. The result must be empty and ok must be
    // false, which is how a caller tells a failure from a period with no rows.
    db.sql({"DROP TABLE itemana"});
    bool ok = true;
    EXPECT_TRUE(productReportRows(db.c(), ProductReport::ReceivedForRequest, {{2026, 1, 1}, {2026, 12, 31}, QStringLiteral("000001")}, &ok)
                    .isEmpty());
    EXPECT_FALSE(ok);

    test::DialogScript dialogs;
    test::FixedClock clock;
    TPrinter printer;
    QList<PageDocument> shown;
    printer.presenter = [&shown](const PageDocument &doc) { shown << doc; };
    TProdReportWindow w(db.c(), ProductReport::ReceivedForRequest, QStringLiteral("tProdEntregues"));
    w.printer = &printer;
    w.show();
    settle();
    // The window must raise this stop message instead of presenting an empty listing, and leave
    // the print button usable.
    dialogs.expect(DialogKind::Stop, QStringLiteral("Não foi possível ler os dados do banco de dados"));
    auto *print = w.findChild<QPushButton *>(QStringLiteral("btnImprimir"));
    print->setFocus();
    QTest::keyClick(print, Qt::Key_Space);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_TRUE(print->isEnabled());
}

} // namespace
} // namespace tivra
