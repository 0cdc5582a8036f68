/*
 * Tests the window that lists unsent requests of ended agendas and the pre-defined quantities
 * query, both through their widgets and through the data functions under them. Each test builds
 * its own follow-up database and scripts any dialog the window opens. It calls settle() after
 * showing a window or pressing a key, so queued work finishes before anything is checked. The
 * pre-defined tests check the row query's count, total and unit prices against worked numbers,
 * then the window's labels and the printed listing. A printer presenter captures that listing as
 * page documents instead of showing a preview.
 */
#include "dialog_script.h"
#include "fixed_clock.h"
#include "follow_up_fixture.h"
#include "printout_support.h"
#include "reports/printer.h"
#include "requests/pre_defined.h"
#include "requests/row_grid.h"
#include "requests/t_consulta_pre_def.h"
#include "requests/t_mostra_solicitacoes_antigas.h"
#include "settle.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

namespace tivra {
namespace {
using test::settle;

// Counts the requests still at status 0, which these tests treat as unsent. It reads the database
// directly, so it sees what the window has really deleted.
int unsent(test::RequestInstall &db)
{
    return db.value(QStringLiteral("SELECT COUNT(*) FROM solicit WHERE status = 0")).toInt();
}

// Every agenda's unsent requests are listed and go with their items when the window closes,
// whether by "Continuar >>" or by Esc; sent and implanted ones stay.
TEST(UnsentOfEndedAgenda, ListedAndDeletedOnAnyClose)
{
    // Runs the same scenario twice, closing by the button and then by Esc. Each pass gets a fresh
    // database, so the first pass's deletions cannot carry into the second.
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Esc" : "Continuar");
        test::FollowUpInstall db;
        test::DialogScript dialogs;
        // Adds an unsent PAUTA00 request for store 000002 with one item. The listing must then
        // cover a second agenda besides the PAUTA01 ones, and that item must go with its request.
        db.sql({"INSERT INTO solicit (codigo, ccdfic, ccdlis, data, status) VALUES ('abcd000009', '000002', 'PAUTA00', '2026-11-01', 0)",
                "INSERT INTO itemsol (ccdsol, itemseq, ccdprod, codunid, qtdeped, preco) VALUES ('abcd000009', '001', '0000001', '001', 1, 1)"});
        {
            // Scoped so the window is destroyed before the table counts below, which then check
            // only what it left behind.
            TMostraSolicitacoesAntigas w(db.c());
            w.show();
            settle();
            auto *grid = w.findChild<RowGrid *>(QStringLiteral("oBrwSolicit"));
            QStringList listed;
            // Columns 1 and 2 hold the request code and the agenda, joined as code/agenda so the
            // expected list reads plainly.
            for (int r = 0; r < grid->rowCount(); ++r)
                listed << grid->item(r, 1)->text() + u'/' + grid->item(r, 2)->text();
            EXPECT_EQ(listed, (QStringList{"abcd000001/PAUTA01", "abcd000005/PAUTA01", "abcd000009/PAUTA00"}));
            EXPECT_EQ(unsent(db), 3); // nothing goes while the user reads
            if (escape) {
                QTest::keyClick(grid, Qt::Key_Escape);
            } else {
                auto *next = w.findChild<QPushButton *>(QStringLiteral("btnContinuar"));
                // The button gets focus first so that Space reaches it as a click.
                next->setFocus();
                QTest::keyClick(next, Qt::Key_Space);
            }
            settle();
            EXPECT_FALSE(w.isVisible());
            // Either way of closing removes all status-0 requests: 3 before, 0 after.
            EXPECT_EQ(unsent(db), 0);
        }
        // Three requests remain, those not at status 0, which the close leaves alone.
        EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM solicit")).toInt(), 3);
        // No item may be left pointing at a deleted request, so items must be removed together
        // with their request.
        EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM itemsol WHERE ccdsol NOT IN (SELECT codigo FROM solicit)")).toInt(), 0);
    }
}

// Moving down one row selects the second listed request, abcd000005. The view button must open
// TVisualizaSOL on that one, not on the first.
TEST(UnsentOfEndedAgenda, ViewOfTheSelectedRequest)
{
    test::FollowUpInstall db;
    test::DialogScript dialogs;
    TMostraSolicitacoesAntigas w(db.c());
    w.show();
    settle();
    auto *grid = w.findChild<RowGrid *>(QStringLiteral("oBrwSolicit"));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    QString shown;
    // Registered before the click because the view opens as a dialog. The handler reads its code
    // field and returns 1 as the dialog's result.
    dialogs.expectWindow(QStringLiteral("TVisualizaSOL"), [&](QDialog &view) {
        shown = view.findChild<QLineEdit *>(QStringLiteral("CODIGO"))->text();
        return 1;
    });
    auto *view = w.findChild<QPushButton *>(QStringLiteral("btnVisualiza"));
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_EQ(shown, QStringLiteral("abcd000005"));
}

TEST(PreDefined, CountTotalAndUnitPrice)
{
    test::FollowUpInstall db;
    // Store 000001 gets a second row (3 of item I3) beside the one already installed, and store
    // 000002 gets its only row (7 of item I2).
    db.sql({"INSERT INTO defcnd (codigo, ccdfic, ccdlis, codlprom, qtde, partic, status) VALUES "
            "('D2', '000001', 'PAUTA01', 'I3', 3, 5, 0), ('D3', '000002', 'PAUTA01', 'I2', 7, 1, 0)"});
    struct Case
    {
        const char *name;
        QString agenda, store;
        int count;
        double total;
    };
    // Totals are quantity times price summed over the rows. For store 000001 that is 24 × 10 + 3 ×
    // 7.25 = 261.75, and for store 000002 it is 7 × 5.5 = 38.5. An agenda with no rows gives a
    // count of 0 and a total of 0.
    const QList<Case> cases = {
        {"two rows", QStringLiteral("PAUTA01"), QStringLiteral("000001"), 2, 24 * 10 + 3 * 7.25},
        {"the other store", QStringLiteral("PAUTA01"), QStringLiteral("000002"), 1, 7 * 5.5},
        {"no row in that agenda", QStringLiteral("PAUTA00"), QStringLiteral("000001"), 0, 0},
    };
    for (const Case &c : cases) {
        const PreDefined data = preDefinedRows(db.c(), c.agenda, c.store);
        EXPECT_EQ(data.count, c.count) << c.name;
        EXPECT_DOUBLE_EQ(data.total, c.total) << c.name;
    }
    // The second row here is the I3 row added above, whose description is OLEO 900ML.
    const PreDefined one = preDefinedRows(db.c(), QStringLiteral("PAUTA01"), QStringLiteral("000001"));
    EXPECT_DOUBLE_EQ(one.rows.at(0).unitPrice, 1);   // 10.00 a pack of 10
    EXPECT_DOUBLE_EQ(one.rows.at(1).unitPrice, 0);   // pack quantity 0
    EXPECT_EQ(one.rows.at(1).description, QStringLiteral("OLEO 900ML"));
}

// The window opens on the first agenda and store, showing one row worth 240,00 (24 × 10) with a
// decimal comma. One step down the store combo shows the other store, which has nothing in that
// agenda. One step up restores the first store before printing.
TEST(PreDefined, WindowChoicesAndListing)
{
    test::FollowUpInstall db;
    test::DialogScript dialogs;
    test::FixedClock clock;
    TPrinter printer;
    QList<PageDocument> shown;
    // The presenter replaces the preview, so each finished document is kept for inspection.
    printer.presenter = [&shown](const PageDocument &doc) { shown << doc; };
    TConsultaPreDef w(db.c());
    w.printer = &printer;
    w.show();
    settle();
    EXPECT_EQ(w.findChild<QComboBox *>(QStringLiteral("cmbLista"))->currentText(), QStringLiteral("Pauta de dezembro"));
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lbQtde"))->text(), QStringLiteral("1"));
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lbTotal"))->text(), QStringLiteral("240,00"));

    auto *store = w.findChild<QComboBox *>(QStringLiteral("cmbLoja"));
    store->setFocus();
    QTest::keyClick(store, Qt::Key_Down);
    settle();
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lbQtde"))->text(), QStringLiteral("0"));
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lbTotal"))->text(), QStringLiteral("0,00"));
    QTest::keyClick(store, Qt::Key_Up);
    settle();

    auto *print = w.findChild<QPushButton *>(QStringLiteral("btnImprimir"));
    print->setFocus();
    QTest::keyClick(print, Qt::Key_Space);
    ASSERT_EQ(shown.size(), 1);
    const QString texts = shown.first().page(0).texts().join(u'\n');
    // Quantities and money are right-aligned in fixed-width fields, which is why the expected
    // texts have leading blanks.
    for (const QString &t : {QStringLiteral("PRÉ-DEFINIDAS - PAUTA: Pauta de dezembro Loja: LOJA UM"), QStringLiteral("Produto"),
                             QStringLiteral("Unitário R$"), QStringLiteral("ARROZ 5KG"), QStringLiteral("    24"),
                             QStringLiteral("    240,00")})
        EXPECT_TRUE(texts.contains(t)) << t.toStdString() << "\n" << texts.toStdString();
    // Printing must leave the grid on screen.
    EXPECT_TRUE(w.findChild<RowGrid *>(QStringLiteral("oBrwPreDef"))->isVisible());
}

// An 80-character description wraps in its column: every word of it is printed, none reaches
// "Qtde", and the row's numbers stay on its first line.
TEST(PreDefined, ALongDescriptionWrapsBeforeTheQuantity)
{
    test::FixedClock clock;
    PreDefined data;
    const QString description = test::numberedWords(QStringLiteral("ITEM"), 80);
    // Rows are built by hand with no database, so only printPreDefined decides the layout. The
    // 80-character description is made of numbered words, so any word dropped or repeated by the
    // wrap shows in the join below.
    data.rows << PreDefinedRow{description, 24, 10, 240, 1, 5, 0} << PreDefinedRow{QStringLiteral("OLEO 900ML"), 3, 7.25, 21.75, 0, 1, 0};
    data.count = 2;
    data.total = 261.75;
    TPrinter printer;
    QList<PageDocument> shown;
    printer.presenter = [&shown](const PageDocument &doc) { shown << doc; };
    printPreDefined(data, QStringLiteral("PRÉ-DEFINIDAS"), nullptr, &printer);
    ASSERT_EQ(shown.size(), 1);
    const Page &page = shown.first().page(0);
    double quantityX = 0;
    QList<const PageItem *> products;
    // Records the left edge of the Qtde heading and every text at x = 50, the description column,
    // that begins with ITEM or OLEO. Continuation lines of the wrap also start with ITEM, because
    // each word is ITEM followed by its number.
    for (const PageItem &item : page.items()) {
        if (item.kind != PageItem::Kind::Text)
            continue;
        if (item.text == u"Qtde")
            quantityX = item.box.x();
        else if (item.box.x() == 50 && (item.text.startsWith(u"ITEM") || item.text.startsWith(u"OLEO")))
            products << &item;
    }
    ASSERT_GT(quantityX, 0);
    // At least two lines for the wrapped description, plus one for OLEO 900ML.
    ASSERT_GE(products.size(), 3);
    QStringList lines;
    for (const PageItem *item : products) {
        EXPECT_LT(test::textRight(*item), quantityX) << item->text.toStdString();
        lines << item->text;
    }
    // Joining the lines with single blanks must give back the full description followed by the
    // second row's.
    EXPECT_EQ(lines.join(u' ').toStdString(), QString(description + QStringLiteral(" OLEO 900ML")).toStdString());
    // The next row starts below the last line of the wrapped one.
    EXPECT_GT(products.last()->box.y(), products.at(products.size() - 2)->box.y());
    const auto quantity = std::find_if(page.items().begin(), page.items().end(),
                                       [](const PageItem &item) { return item.text == u"    24"; });
    ASSERT_NE(quantity, page.items().end());
    // The quantity 24 must print on the wrapped description's first line, not its last.
    EXPECT_EQ(quantity->box.y(), products.first()->box.y());
}

} // namespace
} // namespace tivra
