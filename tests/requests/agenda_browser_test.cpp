/*
 * Tests the agenda browser against a small installed database: the rules `deleteAgenda` applies
 * when removing an agenda, the `TConsultaLista` window's delete button, item filter, requesters
 * grid and notice button, the brand list, and that the lookup queries use indexes. Each test
 * builds a fresh `AgendaInstall`, and most also open the window under a `test::FixedClock`, call
 * `settle()` to let it load, and drive it with key or mouse events. Dialogs are answered through
 * scoped `test::DialogScript` expectations, and results are checked both on screen and by counting
 * rows with SQL.
 */
#include "base/pastas.h"
#include "data/db/database.h"
#include "requests/agenda_browse.h"
#include "requests/t_consulta_lista.h"
#include "requests/t_visualiza_edital.h"
#include "requests/t_visualiza_item_pauta.h"
#include "ui/grid/t_db_browse.h"
#include "dialog_script.h"
#include "fixed_clock.h"
#include "request_fixture.h"
#include "settle.h"
#include "typed_keys.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace tivra {
namespace {

using test::settle;

// PAUTA00 (ended 01/11) and PAUTA01 (the newest, to 20/12), both with items and one request each.
struct AgendaInstall : test::RequestInstall
{
    // Adds two items to PAUTA00 and three requests: one for PAUTA00 and two for PAUTA01. Both
    // PAUTA01 requests ask for item I1, so later tests can tell an item with requesters from one
    // without.
    AgendaInstall()
    {
        sql({"INSERT INTO itemlst (ccdlis, codigo, ccdprod, codunid, coduc, descri, ccdmarca, preco) VALUES "
             "('PAUTA00', 'O1', '0000001', '001', '1-1', 'ARROZ 5KG', '0001', 9), "
             "('PAUTA00', 'O2', '0000002', '001', '2-1', 'FEIJAO 1KG', '0002', 5)",
             "INSERT INTO solicit (codigo, ccdfic, ccdlis, data, status) VALUES "
             "('abcd000001', '000001', 'PAUTA00', '2026-10-20', 1), ('abce000002', '000002', 'PAUTA01', '2026-12-10', 0), "
             "('abcf000003', '000001', 'PAUTA01', '2026-12-11', 0)",
             "INSERT INTO itemsol (ccdsol, itemseq, ccdprod, codunid, qtdeped, status, codlprom) VALUES "
             "('abcd000001', '001', '0000001', '001', 3, 1, 'O1'), ('abce000002', '001', '0000001', '001', 4, 0, 'I1'), "
             "('abcf000003', '001', '0000001', '001', 6, 0, 'I1')"});
    }
    // Runs a single-value query and returns it as an integer, for the `COUNT(*)` checks.
    qint64 count(const QString &query) { return value(query).toLongLong(); }
};

// Collects the trimmed text of one grid column, top row first, so the tests can compare what the
// grid shows with a plain list.
QStringList column(TDBBrowse *grid, int col)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->browseModel()->cellText(r, col).trimmed();
    return out;
}

// One row of the parameterised deletion test; `name` also becomes the gtest case name, so it must
// stay a valid identifier.
struct DeletionCase
{
    const char *name;
    QDate today;
    const char *agenda;
    // An end date written to the agenda before deleting, so a case can set its own end date
    // relative to `today`.
    const char *end; // the agenda's end date set first; null keeps it
    AgendaDeletion expected;
};

class AgendaDeletionRules : public ::testing::TestWithParam<DeletionCase>
{
};

TEST_P(AgendaDeletionRules, refusesTheNewestAndThoseInForce)
{
    const DeletionCase &k = GetParam();
    AgendaInstall db;
    // Only cases with an `end` rewrite `datafim`; the others keep the end dates the install sets.
    if (k.end)
        db.sql({QStringLiteral("UPDATE lista SET datafim = '%1' WHERE codigo = '%2'").arg(QLatin1String(k.end), QLatin1String(k.agenda))});
    const QString agenda = QString::fromLatin1(k.agenda);
    // Total item count taken before the call, so the final check can show that a permitted delete
    // removes only that agenda's items.
    const qint64 items = db.count(QStringLiteral("SELECT COUNT(*) FROM itemlst"));
    EXPECT_EQ(deleteAgenda(db.c(), agenda, k.today), k.expected);
    const bool gone = k.expected == AgendaDeletion::Allowed;
    // For a missing code there is no agenda row or item to check, so only the totals below apply.
    if (k.expected != AgendaDeletion::Missing) {
        EXPECT_EQ(db.count(QStringLiteral("SELECT COUNT(*) FROM lista WHERE codigo = '%1'").arg(agenda)), gone ? 0 : 1);
        // Expects PAUTA00 to keep its 2 items and PAUTA01 its 3 when refused. For example,
        // `PAUTA01` gives 2 + 1 = 3.
        EXPECT_EQ(db.count(QStringLiteral("SELECT COUNT(*) FROM itemlst WHERE ccdlis = '%1'").arg(agenda)),
                  gone ? 0 : 2 + (agenda == u"PAUTA01"));
    }
    // Only an allowed delete, which here is always PAUTA00 with 2 items, lowers the total; every
    // refusal and the missing code leave it unchanged.
    EXPECT_EQ(db.count(QStringLiteral("SELECT COUNT(*) FROM itemlst")), gone ? items - 2 : items);
    // requests of any agenda stay
    EXPECT_EQ(db.count(QStringLiteral("SELECT COUNT(*) FROM solicit")), 3);
    EXPECT_EQ(db.count(QStringLiteral("SELECT COUNT(*) FROM itemsol")), 3);
}

// Covers each outcome. The newest agenda is refused whether it is in force or expired, so that
// check comes before the date check. An older agenda whose end date equals today counts as in
// force. An older one that has ended can be deleted. An unknown code reports Missing.
INSTANTIATE_TEST_SUITE_P(
    Cases, AgendaDeletionRules,
    ::testing::Values(DeletionCase{"newestInForce", QDate(2026, 12, 14), "PAUTA01", nullptr, AgendaDeletion::Newest},
                      DeletionCase{"newestExpired", QDate(2027, 2, 1), "PAUTA01", nullptr, AgendaDeletion::Newest},
                      DeletionCase{"olderEndingToday", QDate(2026, 12, 14), "PAUTA00", "2026-12-14", AgendaDeletion::InForce},
                      DeletionCase{"olderExpired", QDate(2026, 12, 14), "PAUTA00", nullptr, AgendaDeletion::Allowed},
                      DeletionCase{"missing", QDate(2026, 12, 14), "NENHUMA", nullptr, AgendaDeletion::Missing}),
    [](const auto &info) { return std::string(info.param.name); });

// Walks the window's delete button through each outcome. On the newest agenda it only shows an
// alert. On the older one it asks first: "Não" (0) keeps the agenda, "Sim" (1) removes it, reloads
// the combo box and moves the selection to the remaining agenda.
TEST(AgendaBrowser, deletesAnExpiredAgendaAfterTheQuestionAndMovesToTheNewest)
{
    test::FixedClock clock;
    AgendaInstall db;
    TConsultaLista w(db.ds);
    w.show();
    settle();
    auto *agendas = w.findChild<QComboBox *>(QStringLiteral("cmbLista"));
    ASSERT_EQ(agendas->count(), 2);
    EXPECT_EQ(agendas->itemText(0), QStringLiteral("Pauta de dezembro")); // newest first
    auto *remove = w.findChild<QPushButton *>(QStringLiteral("btnExcluir"));
    {
        test::DialogScript dialogs;
        dialogs.expect(DialogKind::Alert, QStringLiteral("Ela é a mais recente."));
        remove->setFocus();
        QTest::keyClick(remove, Qt::Key_Space);
    }
    agendas->setFocus();
    // Moves the combo box from the newest entry at index 0 to the older PAUTA00.
    QTest::keyClick(agendas, Qt::Key_Down);
    settle();
    ASSERT_EQ(w.selectedAgenda(), QStringLiteral("PAUTA00"));
    {
        test::DialogScript dialogs;
        dialogs.expect(DialogKind::NoYes, QStringLiteral("Tem certeza que deseja remover esta pauta?"), 0);
        remove->setFocus();
        QTest::keyClick(remove, Qt::Key_Space);
    }
    EXPECT_EQ(db.count(QStringLiteral("SELECT COUNT(*) FROM lista")), 2); // "Não" keeps it
    {
        test::DialogScript dialogs;
        dialogs.expect(DialogKind::NoYes, QStringLiteral("Tem certeza que deseja remover esta pauta?"), 1);
        remove->setFocus();
        QTest::keyClick(remove, Qt::Key_Space);
    }
    settle();
    EXPECT_EQ(db.count(QStringLiteral("SELECT COUNT(*) FROM lista WHERE codigo = 'PAUTA00'")), 0);
    EXPECT_EQ(db.count(QStringLiteral("SELECT COUNT(*) FROM itemlst WHERE ccdlis = 'PAUTA00'")), 0);
    // The PAUTA00 request is still there after its agenda and items are gone.
    EXPECT_EQ(db.count(QStringLiteral("SELECT COUNT(*) FROM solicit WHERE ccdlis = 'PAUTA00'")), 1);
    EXPECT_EQ(agendas->count(), 1);
    EXPECT_EQ(w.selectedAgenda(), QStringLiteral("PAUTA01"));
    // After the move, the items grid shows PAUTA01's item codes.
    EXPECT_EQ(column(w.findChild<TDBBrowse *>(QStringLiteral("oBrwItens")), 0), (QStringList{"1-1", "2-1", "3-1"}));
}

// Adds products whose names hold an accent, a `%`, an underscore-free near match and an
// apostrophe. The filter box must match "óleo" against both "OLEO" and "ÓLEO". `%` and `_` must be
// taken as literal characters and not as SQL wildcards, so "100%" does not match "1000" and "_"
// matches nothing. A quote must reach the query without breaking it.
TEST(AgendaBrowser, typedFilterIsLiteralAndIgnoresCaseAndAccents)
{
    test::FixedClock clock;
    AgendaInstall db;
    db.sql({"INSERT INTO produto (ccdprod, codunid, descr, ccdmarca) VALUES "
            "('0000004', '001', 'ÓLEO DE SOJA', '0002'), ('0000005', '001', 'SUCO 100% UVA', '0002'), "
            "('0000006', '001', 'SUCO 1000 UVA', '0002'), ('0000007', '001', 'BISCOITO D''AGUA', '0001')",
            "INSERT INTO itemlst (ccdlis, codigo, ccdprod, codunid, coduc, ccdmarca, preco) VALUES "
            "('PAUTA01', 'I4', '0000004', '001', '4-1', '0002', 8), ('PAUTA01', 'I5', '0000005', '001', '5-1', '0002', 3), "
            "('PAUTA01', 'I6', '0000006', '001', '6-1', '0002', 3), ('PAUTA01', 'I7', '0000007', '001', '7-1', '0001', 2)"});
    TConsultaLista w(db.ds);
    w.show();
    settle();
    auto *grid = w.findChild<TDBBrowse *>(QStringLiteral("oBrwItens"));
    auto *box = w.findChild<QLineEdit *>(QStringLiteral("edTexto"));
    auto *filter = w.findChild<QPushButton *>(QStringLiteral("btnFiltra"));
    // Opens the filter box with the button, clears the previous text, types the new filter and
    // confirms it, then returns the description column (column 1).
    const auto typeFilter = [&](const QString &text) {
        filter->setFocus();
        QTest::keyClick(filter, Qt::Key_Space);
        settle();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        test::typeText(box, text);
        QTest::keyClick(box, Qt::Key_Return);
        settle();
        return column(grid, 1);
    };
    EXPECT_EQ(typeFilter(QStringLiteral("óleo")), (QStringList{"OLEO 900ML", "ÓLEO DE SOJA"}));
    EXPECT_EQ(typeFilter(QStringLiteral("100%")), (QStringList{"SUCO 100% UVA"}));
    EXPECT_EQ(typeFilter(QStringLiteral("_")), QStringList{});
    EXPECT_EQ(typeFilter(QStringLiteral("d'agua")), (QStringList{"BISCOITO D'AGUA"}));

    // Esc in the box goes back without filtering again
    filter->setFocus();
    QTest::keyClick(filter, Qt::Key_Space);
    settle();
    ASSERT_TRUE(box->isVisible());
    test::typeText(box, QStringLiteral("x"));
    QTest::keyClick(box, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(w.isVisible());
    // The grid still shows the result of the last confirmed filter, "d'agua", so the typed "x" was
    // discarded.
    EXPECT_EQ(column(grid, 1), (QStringList{"BISCOITO D'AGUA"}));
}

// Selecting an item row fills the requests grid with the requests that name that item. Row 0 is
// I1, which both PAUTA01 requests ask for; row 1 has none. The item detail view then shows
// labelled fields for the selected item.
TEST(AgendaBrowser, showsWhoRequestedTheItemAndItsDetail)
{
    test::FixedClock clock;
    AgendaInstall db;
    TConsultaLista w(db.ds);
    w.show();
    settle();
    auto *grid = w.findChild<TDBBrowse *>(QStringLiteral("oBrwItens"));
    auto *requests = w.findChild<TDBBrowse *>(QStringLiteral("oBrwSol"));
    grid->setCurrentIndex(grid->model()->index(0, 0));
    settle();
    EXPECT_EQ(w.selectedItem(), QStringLiteral("I1"));
    QStringList codes = column(requests, 1);
    // Sorted because the test does not depend on the order the grid lists requests in.
    codes.sort();
    EXPECT_EQ(codes, (QStringList{"abce000002", "abcf000003"}));
    grid->setCurrentIndex(grid->model()->index(1, 0));
    settle();
    EXPECT_EQ(requests->model()->rowCount(), 0); // nobody asked for it

    // Built for the item selected last, row 1, whose code is 2-1.
    TVisualizaItemPauta view(db.c(), w.selectedItem());
    EXPECT_EQ(view.shown(QStringLiteral("Código")), QStringLiteral("2-1"));
    EXPECT_EQ(view.shown(QStringLiteral("Pauta")), QStringLiteral("PAUTA01 Pauta de dezembro"));
    EXPECT_EQ(view.shown(QStringLiteral("Marca")), QStringLiteral("CAMIL"));
    EXPECT_EQ(view.shown(QStringLiteral("Válida até")), QStringLiteral("20/12/2026"));
}

// The new item's own brand is OUTRA, but its unit is 002 while the only product with that code is
// unit 001. OUTRA is left out, so brands come from the product matched on both code and unit, not
// from the item row.
TEST(AgendaBrowser, brandsComeFromProductsOfTheSameUnit)
{
    AgendaInstall db;
    db.sql({"INSERT INTO marcas (codigo, descri) VALUES ('0003', 'OUTRA')",
            "INSERT INTO produto (ccdprod, codunid, descr, ccdmarca) VALUES ('0000009', '001', 'CAFE', '0003')",
            "INSERT INTO itemlst (ccdlis, codigo, ccdprod, codunid, coduc, ccdmarca) VALUES "
            "('PAUTA01', 'I9', '0000009', '002', '9-2', '0003')"});
    QStringList names;
    for (const CodeName &b : agendaBrands(db.c(), QStringLiteral("PAUTA01")))
        names << b.name;
    EXPECT_EQ(names, (QStringList{"CAMIL", "TIO JOAO"}));
}

// Runs each lookup once after clearing the scan log. Any statement that did a full table scan or
// built an automatic index is then reported as a failure, with its SQL and counts.
TEST(AgendaBrowser, lookUpsFollowIndexes)
{
    test::FixedClock clock;
    AgendaInstall db;
    TConsultaLista w(db.ds);
    w.show();
    settle();
    // Cleared after the window has loaded, so only the calls below are checked.
    db.c().resetScans();
    agendaItems(db.c(), QStringLiteral("PAUTA01"), QStringLiteral("0002"), QStringLiteral("óleo"));
    agendaBrands(db.c(), QStringLiteral("PAUTA01"));
    agendaItemRequests(db.c(), QStringLiteral("I1"));
    agendaHead(db.c(), QStringLiteral("PAUTA01"));
    agendaDeletionRefusal(db.c(), QStringLiteral("PAUTA00"), QDate(2026, 12, 14));
    for (const db::StatementScans &s : db.c().scans())
        ADD_FAILURE() << s.sql.toStdString() << " scanned " << s.fullScanSteps << " / auto " << s.autoIndexRows;
}

// With no notice file for PAUTA01 the button only shows an alert. Once the fixture RTF is copied
// into the notice folder, the viewer opens, shows its text, and its print button opens one page
// preview.
TEST(NoticeViewer, showsTheAgendasNoticeOrSaysThereIsNone)
{
    test::FixedClock clock;
    AgendaInstall db;
    TConsultaLista w(db.ds);
    w.show();
    settle();
    auto *notice = w.findChild<QPushButton *>(QStringLiteral("btnEdital"));
    {
        test::DialogScript dialogs;
        dialogs.expect(DialogKind::Alert, QStringLiteral("Não foi encontrado um edital para esta pauta"));
        QTest::mouseClick(notice, Qt::LeftButton);
    }
    QDir().mkpath(PATHRTF());
    // Installs the fixture under the file name the viewer looks up for PAUTA01.
    QFile::copy(QStringLiteral(TIVRA_FIXTURES "/rtf/edital.rtf"), PATHRTF() + QStringLiteral("epauta01.rtf"));
    test::DialogScript dialogs;
    QString shown;
    int printed = 0;
    // Reads the shown text and presses print from inside the viewer while it is open, then closes
    // it with result 1.
    dialogs.expectWindow(QStringLiteral("TVisualizaEdital"), [&](QDialog &d) {
        shown = d.findChild<QTextEdit *>(QStringLiteral("oRich"))->toPlainText();
        QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("btnImprimir")), Qt::LeftButton);
        return 1;
    });
    // Counts preview windows, which the print button is expected to open exactly once.
    dialogs.expectWindow(QStringLiteral("TPagePreview"), [&](QDialog &) {
        ++printed;
        return 0;
    });
    QTest::mouseClick(notice, Qt::LeftButton);
    EXPECT_TRUE(shown.contains(QStringLiteral("EDITAL DA PAUTA 0000000042"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Preços válidos até"))) << shown.toStdString();
    EXPECT_EQ(printed, 1);

    // With an empty file path the viewer shows a fixed "no notice" text instead of loading
    // anything.
    TVisualizaEdital none(QString(), QStringLiteral("PAUTA01"), QStringLiteral("x"), QDate());
    EXPECT_EQ(none.text()->toPlainText(), QStringLiteral("NÃO TEM NENHUM EDITAL DEFINIDO PARA ESTA PAUTA"));
    // a code from the central is never a path
    EXPECT_TRUE(noticeFile(QStringLiteral("../x")).isEmpty());
}

} // namespace
} // namespace tivra
