/*
 * Tests the request report: which requests each choice prints, the grand total, the header and
 * item lines, and the window that builds the choice. print sends the report to a TPrinter whose
 * presenter captures the documents instead of showing them. It then keeps every text item and the
 * numbers found in the code column. The last test drives TImprimeSol by key presses alone and
 * checks the captured page.
 */
#include "dialog_script.h"
#include "fixed_clock.h"
#include "follow_up_fixture.h"
#include "reports/printer.h"
#include "requests/request_report.h"
#include "requests/t_imprime_sol.h"
#include "settle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tivra {
namespace {
using test::settle;

struct Printed
{
    // The value printRequestReport returns, which is 0 when no grand total is printed.
    double total = 0;
    QStringList texts; // every page's, trimmed
    QStringList numbers; // the request numbers, in print order
};

Printed print(test::RequestInstall &db, const RequestReportChoice &choice)
{
    TPrinter printer;
    QList<PageDocument> shown;
    // Capturing here lets the test inspect pages; each presented document is appended.
    printer.presenter = [&shown](const PageDocument &doc) { shown << doc; };
    Printed out;
    // A fixed header makes the header text checks exact, for example "Informações geradas em:
    // 14/12/2026 às 08:00:00".
    RequestReportHeader header{QStringLiteral("CENTRAL TESTE"), QStringLiteral("LOJA UM"), QDate(2026, 12, 14),
                               QStringLiteral("08:00:00")};
    out.total = printRequestReport(choice, requestReportRows(db.c(), choice), header, printer);
    // One document is expected even when nothing matches, as in the case with status 9.
    EXPECT_EQ(shown.size(), 1);
    for (const PageDocument &doc : shown)
        for (const Page &p : doc.pages())
            for (const PageItem &item : p.items()) {
                if (item.kind != PageItem::Kind::Text)
                    continue;
                out.texts << item.text.trimmed();
                // The request number column starts at x 70. Its heading "Código" sits in the same
                // column and is left out, so only numbers remain.
                if (item.box.x() == 70 && item.text != QStringLiteral("Código"))
                    out.numbers << item.text;
            }
    return out;
}

// Which requests each choice prints (by the number the report shows) and the grand total.
TEST(RequestReport, SelectionsAndTotals)
{
    test::FollowUpInstall db;
    test::FixedClock clock;
    const QString one = QStringLiteral("000001");
    struct Case
    {
        const char *name;
        RequestReportChoice choice;
        QStringList printed; // request numbers
        double total;
    };
    // Each choice gives the first and last day, the store, the origin (-1 for any), whether items
    // print, and the item status (-1 for any). For example, 12 to 13 December for 000001 keeps
    // requests 2 and 3 for 32.75. A single day prints request 1 but no grand total, so 0 is
    // expected.
    const QList<Case> cases = {
        {"the store's period", {{2026, 12, 11}, {2026, 12, 14}, one, -1, false, -1}, {"1", "2", "3", "4"}, 53.75},
        {"both ends of the period included", {{2026, 12, 12}, {2026, 12, 13}, one, -1, false, -1}, {"2", "3"}, 32.75},
        {"another store", {{2026, 12, 1}, {2026, 12, 31}, QStringLiteral("000002"), -1, false, -1}, {"5"}, 7.25},
        {"one day prints no grand total", {{2026, 12, 14}, {2026, 12, 14}, one, -1, false, -1}, {"1"}, 0},
        {"one origin", {{2026, 12, 1}, {2026, 12, 31}, one, 3, false, -1}, {"3"}, 25.50},
        {"items of every status: the items' amounts", {{2026, 12, 1}, {2026, 12, 31}, one, -1, true, -1}, {"1", "2", "3", "4"}, 53.75},
        {"items of status 8: only requests having one", {{2026, 12, 1}, {2026, 12, 31}, one, -1, true, 8}, {"3"}, 20},
        {"items of a status none has", {{2026, 12, 1}, {2026, 12, 31}, one, -1, true, 9}, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Printed p = print(db, c.choice);
        EXPECT_EQ(p.numbers, c.printed);
        EXPECT_DOUBLE_EQ(p.total, c.total);
        // The "Total Geral R$" label appears exactly when a nonzero total is expected.
        EXPECT_EQ(p.texts.contains(QStringLiteral("Total Geral R$")), c.total != 0);
    }
}

TEST(RequestReport, ItemLinesOriginColumnAndHeader)
{
    test::FollowUpInstall db;
    test::FixedClock clock;
    // The description is 75 characters, so the checks below show it split into the first 60 and
    // the remaining 15.
    const QString longText = QString(60, u'A') + QString(15, u'B');
    db.sql({QStringLiteral("UPDATE produto SET descr = '%1' WHERE ccdprod = '0000002'").arg(longText),
            "UPDATE itemsol SET tipoent = 1 WHERE ccdsol = 'abcd000003' AND itemseq = '001'"});
    const Printed all = print(db, {{2026, 12, 12}, {2026, 12, 13}, QStringLiteral("000001"), -1, true, -1});
    for (const QString &t : {QStringLiteral("CENTRAL TESTE"), QStringLiteral("RELATÓRIO DE SOLICITAÇÕES DE COMPRA"),
                             QStringLiteral("Período de 12/12/2026 à 13/12/2026"), QStringLiteral("LOJA UM"),
                             QStringLiteral("Informações geradas em: 14/12/2026 às 08:00:00"), QStringLiteral("Origem"),
                             QStringLiteral("Pré-Aprovada"), QStringLiteral("Entregar Mercado"), QStringLiteral("Analisado"),
                             QString(60, u'A'), QString(15, u'B'), QStringLiteral("1-1"), QStringLiteral("10,00"),
                             QStringLiteral("Total Geral R$"), QStringLiteral("32,75")})
        EXPECT_TRUE(all.texts.contains(t)) << t.toStdString() << "\n" << all.texts.join(u'\n').toStdString();
    // The full 75-character text must never appear as a single item.
    EXPECT_FALSE(all.texts.contains(longText));

    // One origin: its line in the header, no origin column; a status chosen: no status text.
    const Printed one = print(db, {{2026, 12, 12}, {2026, 12, 13}, QStringLiteral("000001"), 3, true, 2});
    EXPECT_TRUE(one.texts.contains(QStringLiteral("Origem: Pré-Aprovada")));
    EXPECT_FALSE(one.texts.contains(QStringLiteral("Origem")));
    EXPECT_FALSE(one.texts.contains(QStringLiteral("Analisado")));
    EXPECT_TRUE(one.texts.contains(QString(60, u'A')));
}

// The window by typed keys: items ticked, a status chosen, Enter prints the report.
TEST(RequestReport, WindowByTypedKeys)
{
    test::FollowUpInstall db;
    test::DialogScript dialogs;
    test::FixedClock clock;
    TPrinter printer;
    QList<PageDocument> shown;
    printer.presenter = [&shown](const PageDocument &doc) { shown << doc; };
    TImprimeSol w(db.c());
    w.printer = &printer;
    w.show();
    settle();
    auto *status = w.findChild<QComboBox *>(QStringLiteral("cmbStatus"));
    // The status box stays disabled until the items box is ticked.
    EXPECT_FALSE(status->isEnabled());
    // The start date opens on the first day of the month.
    EXPECT_EQ(w.findChild<QDateEdit *>(QStringLiteral("DataIni"))->date(), QDate(2026, 12, 1));
    auto *items = w.findChild<QCheckBox *>(QStringLiteral("impSol"));
    items->setFocus();
    QTest::keyClick(items, Qt::Key_Space);
    settle();
    EXPECT_TRUE(status->isEnabled());
    status->setFocus();
    // Nine Down presses from the first entry reach "Nota Fiscal", which the choice reports as
    // status 8.
    for (int i = 0; i < 9; ++i)
        QTest::keyClick(status, Qt::Key_Down);
    EXPECT_EQ(status->currentText(), QStringLiteral("Nota Fiscal"));
    const RequestReportChoice c = w.choice();
    EXPECT_EQ(c.itemStatus, 8);
    EXPECT_EQ(c.store, QStringLiteral("000001"));
    EXPECT_EQ(c.origin, -1);
    // Return prints directly. The 20,00 it must show matches the status-8 total in
    // SelectionsAndTotals.
    QTest::keyClick(status, Qt::Key_Return);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().page(0).texts().join(u'|').contains(QStringLiteral("20,00")))
        << shown.first().page(0).texts().join(u'|').toStdString();
}

} // namespace
} // namespace tivra
