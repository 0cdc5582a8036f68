/*
 * Tests that drive the request entry window (TSolicitacao) against a test installation database,
 * with a fixed clock and a DialogScript that answers the alerts, questions and child windows the
 * window opens. Each test builds the window with openEntry, picks agenda items with selectItem,
 * then clicks buttons or sends keys and checks the tmpsol, solicit and itemsol tables and the
 * labels and grids the clerk sees. Answers to child windows (typeQuantities, typeQuantity, or
 * inline lambdas) are registered with DialogScript before the click that opens the window. Alerts
 * raised while the window opens are therefore registered before openEntry is called.
 */
#include "base/clock.h"
#include "base/services.h"
#include "dialog_script.h"
#include "fixed_clock.h"
#include "request_fixture.h"
#include "requests/t_edit_qtde_multi.h"
#include "requests/t_edita_qtde_simples.h"
#include "requests/t_solicitacao.h"
#include "requests/work_request.h"
#include "settle.h"
#include "ui/grid/frozen_columns.h"
#include "ui/grid/t_db_browse.h"

#include <QApplication>
#include <QColor>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <functional>
#include <memory>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace tivra {
namespace {
using test::settle;
using test::FixedClock;

// Finds a named child of any type; a missing one is recorded as a non-fatal failure that names it,
// and the null pointer is still returned to the caller.
template <typename T>
T *child(QWidget &window, const char *name)
{
    T *found = window.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// A grid cell's text as the grid shows it.
QString cellText(TDBBrowse *grid, int row, int column)
{
    // Trimmed so that comparisons against codes such as "2-1" or prices such as "5,50" ignore any
    // padding the model adds.
    return grid->browseModel()->cellText(row, column).trimmed();
}

// Opens request entry on the installation, as the main window would.
std::unique_ptr<TSolicitacao> openEntry(test::RequestInstall &db, const QString &central = QStringLiteral("001"))
{
    // Shown and settled before returning, so whatever the window does on opening (loading the
    // agenda, alerting about an expired agenda, refusing a request held elsewhere) has already
    // happened when the caller gets it back.
    auto w = std::make_unique<TSolicitacao>(db.ds);
    w->cID = central;
    w->show();
    settle();
    return w;
}

// Selects the agenda item shown with that display code in the item grid.
void selectItem(TSolicitacao &w, const QString &coduc)
{
    // Scans every row and compares the display code in column 1; the first match becomes current,
    // on column 1.
    auto *grid = child<TDBBrowse>(w, "oBrwItems");
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        if (cellText(grid, r, 1) == coduc) {
            grid->setCurrentIndex(grid->model()->index(r, 1));
            return;
        }
    // Non-fatal, so the test goes on with whatever row was current before.
    ADD_FAILURE() << "no item " << coduc.toStdString();
}

// Answers the multi-store dialog: quantities per grid row, a note and a priority, "&Gravar".
auto typeQuantities(QList<int> quantities, QString note = {}, int priority = 0)
{
    // Captured by value because the lambda only runs later, when DialogScript sees the dialog
    // open; its return value is the dialog's result after "&Gravar".
    return [=](QDialog &d) {
        d.show();
        settle();
        auto *grid = child<TDBBrowse>(d, "Browse");
        // Row r of the dialog's grid is the r-th store, so {3, 5} gives 3 to the first store and 5
        // to the second; the quantity sits in column 0.
        for (int r = 0; r < quantities.size(); ++r)
            grid->model()->setData(grid->model()->index(r, 0), quantities.at(r));
        if (!note.isEmpty())
            child<QPlainTextEdit>(d, "oMemo1")->setPlainText(note);
        // Priorities are radio buttons named "Prioridade" plus the number, so 3 checks
        // "Prioridade3"; 0 leaves the default untouched.
        if (priority > 0)
            child<QRadioButton>(d, qPrintable(QStringLiteral("Prioridade%1").arg(priority)))->setChecked(true);
        child<QPushButton>(d, "btnGravar")->click();
        return d.result();
    };
}

TEST(RequestEntryWindow, TwoStoresTypedAndSavedGiveTwoUnsentRequests)
{
    test::RequestInstall db;
    FixedClock fixed(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    test::DialogScript dialogs;
    // Counts how often the save hands the requests on; the lambda captures db and sent by
    // reference.
    int sent = 0;
    services().requestSender = [&](QWidget *) {
        ++sent;
        // The sender finds the saved requests waiting with status 0.
        EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM solicit WHERE status = 0")).toInt(), 2);
        return true;
    };

    auto entry = openEntry(db);
    TSolicitacao &w = *entry;
    // 000002 comes before 000001, so every per-store list below (grid rows, saved requests)
    // follows that order.
    EXPECT_EQ(w.aLojas(), (QStringList{"000002", "000001"})); // by sequence

    // Several stores: the first add brings the row in empty, the second asks per store.
    selectItem(w, QStringLiteral("2-1"));
    child<QPushButton>(w, "btnIncluir")->click();
    // Registered before the second click, which is the one that opens the per-store dialog; the
    // answer gives 3 to 000002, 5 to 000001, with a note and priority 3.
    dialogs.expectWindow(QStringLiteral("TEditQtdeMulti"), typeQuantities({3, 5}, QStringLiteral("vi por 5,20"), 3));
    child<QPushButton>(w, "btnIncluir")->click();
    selectItem(w, QStringLiteral("3-1"));
    child<QPushButton>(w, "btnIncluir")->click();
    // 0 for 000002 and 2 for 000001, so only 000001's request will carry I3.
    dialogs.expectWindow(QStringLiteral("TEditQtdeMulti"), typeQuantities({0, 2}));
    child<QPushButton>(w, "btnAltera")->click(); // the request grid stands on the new row
    // Boxes 3 + 5 + 0 + 2 = 10; two rows (I2, I3); total 8 × 5,50 + 2 × 7,25 = 44,00 + 14,50 =
    // 58,50.
    EXPECT_EQ(child<QLabel>(w, "lbQtdeCaixas")->text(), QStringLiteral("10"));
    EXPECT_EQ(child<QLabel>(w, "lbQtdeItems")->text(), QStringLiteral("2"));
    EXPECT_EQ(child<QLabel>(w, "lbTotal")->text(), QStringLiteral("58,50"));

    // Store 000001 saves its first request of the agenda without its pre-approved rice.
    dialogs.expectWindow(QStringLiteral("TMostraErrosPreDef"), [](QDialog &d) {
        d.show();
        EXPECT_EQ(child<QLabel>(d, "lbAssociado")->text(), QStringLiteral("LOJA UM"));
        child<QPushButton>(d, "btnContinua")->click();
        return d.result();
    });
    child<QPushButton>(w, "btnGravar")->click();
    EXPECT_EQ(sent, 1);

    // Ordered by record number, so the rows come out in the order they were written: 000002's
    // request first, then 000001's.
    const auto requests = db.rows(QStringLiteral("SELECT codigo, ccdfic, status, origem, nitems, total FROM solicit "
                                                 "ORDER BY sr_recno"));
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.at(0).at(1).toString(), QStringLiteral("000002"));
    EXPECT_EQ(requests.at(1).at(1).toString(), QStringLiteral("000001"));
    // I3 was typed only for 000001, so only that store's request carries it.
    const QList<QStringList> items = {{"I2:3:3:vi por 5,20"}, {"I2:5:3:vi por 5,20", "I3:2:0:"}};
    // 000002: 3 × 5,50 = 16,50; 000001: 5 × 5,50 + 2 × 7,25 = 27,50 + 14,50 = 42,00, together the
    // 58,50 the label showed.
    const double totals[] = {16.5, 42.0};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(requests.at(i).at(2).toInt(), 0);
        EXPECT_EQ(requests.at(i).at(3).toInt(), 0);
        QStringList got;
        for (const QVariantList &it : db.rows(QStringLiteral("SELECT codlprom, qtdeped, prioridade, obser FROM itemsol "
                                                             "WHERE ccdsol = ? ORDER BY itemseq"),
                                              {requests.at(i).at(0)}))
            got << QStringList{it.at(0).toString(), it.at(1).toString(), it.at(2).toString(), it.at(3).toString()}
                       .join(QLatin1Char(':'));
        EXPECT_EQ(got, items.at(i));
        // nitems must match the number of itemsol rows written for that request.
        EXPECT_EQ(requests.at(i).at(4).toInt(), got.size());
        EXPECT_DOUBLE_EQ(requests.at(i).at(5).toDouble(), totals[i]);
    }
    // The save empties the request in progress, which leaves "&Gravar" with nothing to save.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM tmpsol")).toInt(), 0);
    EXPECT_FALSE(child<QPushButton>(w, "btnGravar")->isEnabled());
    // Cleared because the hook captures this test's locals by reference, and they end with the
    // test.
    services().requestSender = nullptr;
    w.close(); // nothing in progress: no question
}

} // namespace
} // namespace tivra

namespace tivra {
namespace {

TEST(RequestEntryWindow, OneStoreAsksTheQuantityAtOnceAndAnEmptySaveKeepsTheNotes)
{
    test::RequestInstall db;
    // Leaving a single store makes the window ask the quantity at once instead of adding an empty
    // row.
    db.sql({"DELETE FROM lojas WHERE codigo = '000001'"});
    FixedClock fixed(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    test::DialogScript dialogs;
    auto entry = openEntry(db);
    TSolicitacao &w = *entry;

    selectItem(w, QStringLiteral("3-1"));
    dialogs.expectWindow(QStringLiteral("TEditaQtdeSimples"), [](QDialog &d) {
        d.show();
        // Quantity 0 with a note: the row is added but carries no quantity for anyone.
        child<QSpinBox>(d, "edQtde")->setValue(0);
        child<QPushButton>(d, "btnCotacao")->click();
        child<QPlainTextEdit>(d, "oMemo1")->setPlainText(QStringLiteral("concorrente vende a 6,90"));
        child<QPushButton>(d, "btnOk")->click();
        return d.result();
    });
    // Sent straight to the item grid as an event, so the focus does not matter; Enter there adds
    // the current item like "Incluir".
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(child<TDBBrowse>(w, "oBrwItems"), &enter);
    ASSERT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM tmpsol")).toInt(), 1);

    // A note without quantity is no request for anyone: nothing is written, nothing is lost.
    dialogs.expect(DialogKind::Alert, QStringLiteral("nada foi gravado"));
    child<QPushButton>(w, "btnGravar")->click();
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM solicit")).toInt(), 0);
    // The note typed in the dialog survives the refused save.
    EXPECT_EQ(db.value(QStringLiteral("SELECT obser FROM tmpsol")).toString(), QStringLiteral("concorrente vende a 6,90"));

    // Leaving with rows asks; "Não" keeps the window open.
    dialogs.expect(DialogKind::NoYes, QStringLiteral("Deseja sair mesmo assim?"), 0);
    child<QPushButton>(w, "btnSair")->click();
    EXPECT_TRUE(w.isVisible());
    dialogs.expect(DialogKind::NoYes, QStringLiteral("Deseja sair mesmo assim?"), 1);
    child<QPushButton>(w, "btnSair")->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM tmpsol")).toInt(), 1); // kept for later
}

TEST(RequestEntryWindow, RowsWithoutQuantityBlockTheSave)
{
    test::RequestInstall db;
    FixedClock fixed(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    test::DialogScript dialogs;
    auto entry = openEntry(db);
    TSolicitacao &w = *entry;
    selectItem(w, QStringLiteral("2-1"));
    // With several stores the row comes in with quantity 0, which is what the save refuses.
    child<QPushButton>(w, "btnIncluir")->click(); // several stores: comes in with no quantity
    dialogs.expectWindow(QStringLiteral("TMostraItemsErros"), [](QDialog &d) {
        d.show();
        auto *grid = child<TDBBrowse>(d, "Browse");
        EXPECT_EQ(grid->model()->rowCount(), 1);
        // The list shows the product description, not the code.
        EXPECT_EQ(cellText(grid, 0, 0), QStringLiteral("FEIJAO 1KG"));
        child<QPushButton>(d, "btnRetorna")->click();
        return d.result();
    });
    child<QPushButton>(w, "btnGravar")->click();
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM solicit")).toInt(), 0);

    // Answered with 1 so the only row is removed; with no rows left every button that needs one is
    // disabled.
    dialogs.expect(DialogKind::NoYes, QStringLiteral("Deseja remover o produto abaixo selecionado?"), 1);
    child<QPushButton>(w, "btnRemover")->click();
    for (const char *name : {"btnAltera", "btnRemover", "btnImprimir", "btnGravar"})
        EXPECT_FALSE(child<QPushButton>(w, name)->isEnabled()) << name;
}

TEST(RequestEntryWindow, AgendaNotStartedRefusesItemsAndEndedWarnsOnOpening)
{
    test::RequestInstall db;
    // The agenda opens at 08:30 on the 14th; the first clock stands one minute earlier.
    db.sql({"UPDATE lista SET dataini = '2026-12-14', horaini = '08:30' WHERE codigo = 'PAUTA01'"});
    {
        FixedClock fixed(QDateTime(QDate(2026, 12, 14), QTime(8, 29)));
        test::DialogScript dialogs;
        auto entry = openEntry(db);
        TSolicitacao &w = *entry;
        // Opening before the start raises nothing; the refusal comes only when an item is added.
        dialogs.expect(DialogKind::Alert, QStringLiteral("Ainda não é possível"));
        child<QPushButton>(w, "btnIncluir")->click();
        EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM tmpsol")).toInt(), 0);
    }
    {
        // Registered before openEntry because this alert is raised while the window opens.
        FixedClock fixed(QDateTime(QDate(2026, 12, 20), QTime(18, 0)));
        test::DialogScript dialogs;
        dialogs.expect(DialogKind::Alert, QStringLiteral("A data e hora de fechamento da pauta já passou."));
        auto entry = openEntry(db);
        TSolicitacao &w = *entry;
        // The validity label is styled red for an agenda past its closing.
        EXPECT_TRUE(child<QLabel>(w, "lbValida")->styleSheet().contains(QStringLiteral("red")));
    }
}

TEST(RequestEntryWindow, TheRequestInProgressIsHeldByOneStation)
{
    test::RequestInstall db;
    // A second WorkRequest on the same connection takes the hold first, standing for another
    // station.
    WorkRequest other(db.c());
    ASSERT_TRUE(other.hold());
    FixedClock fixed(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Alert, QStringLiteral("aberta em outra estação"));
    auto entry = openEntry(db);
    TSolicitacao &w = *entry;
    // The window refuses to stay open after the alert.
    EXPECT_FALSE(w.isVisible());
}

} // namespace
} // namespace tivra

namespace tivra {
namespace {

TEST(RequestEntryWindow, ACodeThatMatchesNothingLosesItsLastCharacter)
{
    test::RequestInstall db;
    FixedClock fixed(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    test::DialogScript dialogs;
    auto entry = openEntry(db);
    TSolicitacao &w = *entry;
    auto *code = child<QLineEdit>(w, "edCodigo");
    auto *grid = child<TDBBrowse>(w, "oBrwItems");
    struct Step
    {
        QString typed;
        QString kept;
        int rows;
    };
    // "2-9" matches no code, so its last character is dropped and "2-" is kept; "2-1" then matches
    // one item.
    const Step steps[] = {{"2", "2", 1}, {"2-", "2-", 1}, {"2-9", "2-", 1}, {"2-1", "2-1", 1}};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.typed.toStdString());
        // setText alone does not emit textEdited in Qt, so the signal is raised by hand as if the
        // clerk had typed.
        code->setText(s.typed);
        Q_EMIT code->textEdited(s.typed);
        EXPECT_EQ(code->text(), s.kept);
        EXPECT_EQ(grid->model()->rowCount(), s.rows);
    }
    // The description box narrows without refusing anything.
    auto *description = child<QLineEdit>(w, "edDescricao");
    // No description contains "NADA": the box keeps the text and the list goes empty, unlike the
    // code box.
    description->setText(QStringLiteral("NADA"));
    Q_EMIT description->textEdited(QStringLiteral("NADA"));
    EXPECT_EQ(description->text(), QStringLiteral("NADA"));
    EXPECT_EQ(grid->model()->rowCount(), 0);
}

TEST(RequestEntryWindow, AnExpiredAgendaEmptiesTheRequestInProgressAndRefusesTheSave)
{
    test::RequestInstall db;
    // A row in progress left from before, which opening an expired agenda must discard.
    db.sql({"INSERT INTO tmpsol (ccdlis, codigo, descri, qtde1, qtdett, preco) VALUES ('PAUTA01', 'I2', 'FEIJAO', 1, 1, 5.5)"});
    FixedClock fixed(QDateTime(QDate(2026, 12, 21), QTime(9, 0)));
    test::DialogScript dialogs;
    // Registered before openEntry because the expired agenda is reported while the window opens.
    dialogs.expect(DialogKind::Alert, QStringLiteral("A data e hora de fechamento da pauta já passou."));
    auto entry = openEntry(db);
    TSolicitacao &w = *entry;
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM tmpsol")).toInt(), 0);
    dialogs.expect(DialogKind::Alert, QStringLiteral("está vencida"));
    child<QPushButton>(w, "btnIncluir")->click();
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM tmpsol")).toInt(), 0);
}

// The item list as its user reads it: pictures, the columns that stay in place, and the colours
// that tell pre-approved items, items already asked for and the quotation class.
TEST(RequestEntryWindow, TheItemGridShowsPricesColoursAndKeepsItsFirstColumnsInPlace)
{
    test::RequestInstall db;
    // preconf equal to the 5,50 price leaves "R$ NF" empty; the variation is (5,50 − 8) / 8 × 100
    // = −31,25%.
    db.sql({"UPDATE itemlst SET preconf = 5.5, precoan = 8 WHERE codigo = 'I2'"});
    FixedClock fixed(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    test::DialogScript dialogs;
    auto entry = openEntry(db);
    TSolicitacao &w = *entry;
    auto *grid = child<TDBBrowse>(w, "oBrwItems");
    // Columns 0 to 4 stay in place while the rest scroll sideways.
    EXPECT_EQ(grid->frozenColumns(), 5);
    ASSERT_EQ(grid->model()->rowCount(), 3);
    selectItem(w, QStringLiteral("2-1"));
    // Once in the request, I2's code cell turns grey (212, 212, 212).
    child<QPushButton>(w, "btnIncluir")->click(); // in the request now
    settle();

    const auto background = [grid](int row, int column) {
        return grid->model()->index(row, column).data(Qt::BackgroundRole).value<QColor>();
    };
    const auto foreground = [grid](int row, int column) {
        return grid->model()->index(row, column).data(Qt::ForegroundRole).value<QColor>();
    };
    struct Row
    {
        const char *coduc;
        const char *price, *nf, *previous, *variation;
        QColor preApproved, code, description;
    };
    // I1 is pre-approved for a store; I2 is in the request, of class 1, with the note price equal
    // to its price (no "R$ NF") and 31.25% cheaper than before.
    const Row rows[] = {
        {"1-1", "10,00", "", "0,00", "", QColor(128, 0, 0), QColor(), QColor(Qt::black)},
        {"2-1", "5,50", "", "8,00", "-31,250", QColor(), QColor(212, 212, 212), QColor(0, 128, 0)},
        {"3-1", "7,25", "", "0,00", "", QColor(), QColor(), QColor(Qt::black)},
    };
    for (int r = 0; r < 3; ++r) {
        const Row &e = rows[r];
        SCOPED_TRACE(e.coduc);
        ASSERT_EQ(cellText(grid, r, 1), QString::fromLatin1(e.coduc));
        EXPECT_EQ(cellText(grid, r, 3), QString::fromLatin1(e.price));
        EXPECT_EQ(cellText(grid, r, 5), QString::fromLatin1(e.nf));
        EXPECT_EQ(cellText(grid, r, 6), QString::fromLatin1(e.previous));
        EXPECT_EQ(cellText(grid, r, 7), QString::fromLatin1(e.variation));
        EXPECT_EQ(background(r, 0), e.preApproved);
        EXPECT_EQ(background(r, 1), e.code);
        // Row 1 is the current row after the add, and its description is drawn in another colour,
        // so it is not checked.
        if (r != 1) { // the selected row shows class 0 in yellow
            EXPECT_EQ(foreground(r, 2), e.description);
        }
    }
    // Column 7 holds the variation; green marks the fall computed above.
    EXPECT_EQ(foreground(1, 7), QColor(0, 255, 0)); // a fall, on the selected row

    // The request grid shows the quantity in red while it is 0.
    auto *request = child<TDBBrowse>(w, "oBrwSol");
    ASSERT_EQ(request->model()->rowCount(), 1);
    EXPECT_EQ(cellText(request, 0, 1), QStringLiteral("FEIJAO 1KG"));
    // Column 3 of the request grid holds the quantity, still 0 after a several-store add.
    EXPECT_EQ(request->model()->index(0, 3).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));

    // Typing in the description column goes to the first item that begins with the text.
    grid->setCurrentIndex(grid->model()->index(0, 2));
    for (const char *key : {"o", "l"}) {
        // Key code 0 with only the text, so the grid's incremental search sees the letters without
        // a key code.
        QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(key));
        QCoreApplication::sendEvent(grid, &typed);
    }
    settle();
    EXPECT_EQ(grid->searchText(), QStringLiteral("ol"));
    // The search text accumulates to "ol", which moves from row 0 to row 2, the oil.
    EXPECT_EQ(grid->currentIndex().row(), 2);

    // A double click on the columns that stay in place adds the item like one on the others.
    auto *frozen = grid->findChild<FrozenColumns *>();
    ASSERT_NE(frozen, nullptr);
    // Emitted on the overlay of fixed columns, which has its own view and signals, to check that
    // its double click reaches the add too.
    Q_EMIT frozen->doubleClicked(grid->model()->index(2, 1));
    EXPECT_EQ(request->model()->rowCount(), 2);
    // In the request grid the code sits in column 0, and the new row becomes current.
    EXPECT_EQ(cellText(request, request->currentIndex().row(), 0), QStringLiteral("3-1")); // the new row
}

// Header clicks order the lists: the item list's "Código" and "Descrição do Produto" (which sit
// in the fixed columns), the request's "Descrição do Produto" (brand, then description) and
// "Ordem" (entry order) by double click.
TEST(RequestEntryWindow, HeaderClicksOrderTheLists)
{
    test::RequestInstall db;
    // Renamed so that ordering by description (FEIJAO, OLEO, ZEBU) differs from ordering by code
    // (1-1, 2-1, 3-1).
    db.sql({"UPDATE produto SET descr = 'ZEBU 5KG' WHERE ccdprod = '0000001'"});
    FixedClock fixed(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    test::DialogScript dialogs;
    auto entry = openEntry(db);
    TSolicitacao &w = *entry;
    auto *items = child<TDBBrowse>(w, "oBrwItems");
    auto *request = child<TDBBrowse>(w, "oBrwSol");
    // Added out of code order, so "entry order" reads 3-1, 1-1, 2-1.
    for (const char *coduc : {"3-1", "1-1", "2-1"}) {
        selectItem(w, QString::fromLatin1(coduc));
        child<QPushButton>(w, "btnIncluir")->click(); // several stores: no dialog
    }
    const auto order = [](TDBBrowse *grid) {
        QStringList codes;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            codes << cellText(grid, r, 0 + (grid->objectName() == QStringLiteral("oBrwItems")));
        return codes;
    };
    // The item grid's sort columns lie among the fixed columns, so the clicks go to the overlay's
    // header, not the grid's own.
    QHeaderView *itemHeader = items->findChild<FrozenColumns *>()->horizontalHeader();
    struct Case
    {
        const char *what;
        std::function<void()> act;
        TDBBrowse *grid;
        QStringList expected;
    };
    // The cases run in order on the same grids, each starting from the order the previous one
    // left.
    const Case cases[] = {
        {"item description", [&] { Q_EMIT itemHeader->sectionClicked(2); }, items, {"2-1", "3-1", "1-1"}},
        {"item code", [&] { Q_EMIT itemHeader->sectionClicked(1); }, items, {"1-1", "2-1", "3-1"}},
        {"request brand", [&] { Q_EMIT request->horizontalHeader()->sectionDoubleClicked(1); }, request,
         {"2-1", "3-1", "1-1"}},
        {"request entry", [&] { Q_EMIT request->horizontalHeader()->sectionDoubleClicked(7); }, request,
         {"3-1", "1-1", "2-1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_EQ(order(c.grid), c.expected);
    }
}

TEST(RequestEntryWindow, TheItemGridLayoutIsKeptForTheNextOpening)
{
    test::RequestInstall db;
    FixedClock fixed(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    test::DialogScript dialogs;
    {
        // The first window is destroyed at the end of this scope, after close, before the second
        // opens.
        auto entry = openEntry(db);
        child<TDBBrowse>(*entry, "oBrwItems")->setColumnWidth(2, 411);
        entry->close();
    }
    auto entry = openEntry(db);
    entry->Restaura(); // as opening it modally does
    EXPECT_EQ(child<TDBBrowse>(*entry, "oBrwItems")->columnWidth(2), 411);
    entry->close();
}

// Answers the one-store dialog with typed keys: each key goes where the focus is, then Enter.
auto typeQuantity(const char *typed)
{
    return [=](QDialog &d) {
        d.show();
        QApplication::setActiveWindow(&d);
        // The focus must already be in the quantity box when the dialog opens, or the keys would
        // go elsewhere.
        EXPECT_EQ(QApplication::focusWidget(), child<QSpinBox>(d, "edQtde"));
        // One keyClicks per character, so "30" arrives as two separate keys, as a keyboard sends
        // them.
        for (const char *c = typed; *c; ++c)
            QTest::keyClicks(QApplication::focusWidget(), QString(QLatin1Char(*c)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        return d.result();
    };
}

TEST(RequestEntryWindow, OneStoreTypedQuantityIsRecordedAsTyped)
{
    test::RequestInstall db;
    db.sql({"DELETE FROM lojas WHERE codigo = '000001'"});
    FixedClock fixed(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    test::DialogScript dialogs;
    auto entry = openEntry(db);
    TSolicitacao &w = *entry;

    selectItem(w, QStringLiteral("2-1"));
    // Registered before the click that opens the one-store quantity dialog.
    dialogs.expectWindow(QStringLiteral("TEditaQtdeSimples"), typeQuantity("5"));
    child<QPushButton>(w, "btnIncluir")->click();
    EXPECT_EQ(db.value(QStringLiteral("SELECT qtde1 FROM tmpsol")).toInt(), 5);

    // "30" must replace the 5, not be appended to it.
    dialogs.expectWindow(QStringLiteral("TEditaQtdeSimples"), typeQuantity("30"));
    child<QPushButton>(w, "btnAltera")->click();
    EXPECT_EQ(db.value(QStringLiteral("SELECT qtde1 FROM tmpsol")).toInt(), 30);
    dialogs.expectWindow(QStringLiteral("TEditaQtdeSimples"), typeQuantity("7"));
    child<QPushButton>(w, "btnAltera")->click();
    EXPECT_EQ(db.value(QStringLiteral("SELECT qtde1 FROM tmpsol")).toInt(), 7);
    // The boxes label follows the last quantity typed, 7.
    EXPECT_EQ(child<QLabel>(w, "lbQtdeCaixas")->text(), QStringLiteral("7"));
}

} // namespace
} // namespace tivra
