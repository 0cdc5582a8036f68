#include "base/class_registry.h"
#include "base/services.h"
#include "dialog_script.h"
#include "fixed_clock.h"
#include "follow_up_fixture.h"
#include "older_file.h"
#include "realistic_volume.h"
#include "data/db/bound_sql.h"
#include "requests/follow_up.h"
#include "requests/row_grid.h"
#include "requests/t_consulta_por_produto.h"
#include "requests/t_consulta_sol1.h"
#include "requests/t_visualiza_sol.h"
#include "settle.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace tivra {
namespace {
using test::settle;

template <typename T>
T *child(QWidget &window, const char *name)
{
    T *found = window.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

QBrush brush(QTableView *grid, int r, int c, Qt::ItemDataRole role)
{
    return grid->model()->index(r, c).data(role).value<QBrush>();
}

// Read through the grid's model: the requests grid makes its cells only when asked.
QStringList column(QTableView *grid, int c)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, c).data().toString();
    return out;
}

// How many rows the grid has on screen, painting it first.
int rowsOnScreen(QTableView *grid)
{
    grid->viewport()->repaint();
    const int first = grid->rowAt(0);
    int last = grid->rowAt(grid->viewport()->height() - 1);
    if (last < 0)
        last = grid->model()->rowCount() - 1;
    EXPECT_GE(first, 0);
    return last - first + 1;
}

// Moves a combo by typed arrow keys, as a user picks an entry.
void pick(QWidget &w, const char *combo, int steps)
{
    auto *box = child<QComboBox>(w, combo);
    box->setFocus();
    for (int i = 0; i < std::abs(steps); ++i)
        QTest::keyClick(box, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    settle();
}

void press(QWidget &w, const char *button)
{
    auto *b = child<QPushButton>(w, button);
    ASSERT_TRUE(b->isEnabled()) << button;
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Space);
    settle();
}

// The sender as the main window wires it: every unsent request becomes sent, or none when the
// central cannot be reached.
struct FakeSender
{
    explicit FakeSender(test::RequestInstall &db, bool reachable = true)
    {
        services().requestSender = [&db, this, reachable](QWidget *) {
            ++calls;
            sentCodes = db.value(QStringLiteral("SELECT group_concat(codigo) FROM solicit WHERE status = 0")).toString();
            if (reachable)
                db.sql({"UPDATE solicit SET status = 1 WHERE status = 0"});
            else // as the send window does: it tells why
                MsgStop(QStringLiteral("Não foi possível enviar a solicitação agora"));
            return reachable;
        };
    }
    ~FakeSender() { services().requestSender = nullptr; }
    int calls = 0;
    QString sentCodes;
};

struct FollowUpWindow : ::testing::Test
{
    test::FollowUpInstall db;
    test::DialogScript dialogs;
    test::FixedClock clock;
    std::unique_ptr<TConsultaSol1> w;

    void SetUp() override
    {
        w = std::make_unique<TConsultaSol1>(db.c());
        w->show();
        settle();
    }
    RowView *requests() { return child<RowView>(*w, "oBrwSolicit"); }
    RowGrid *items() { return child<RowGrid>(*w, "oBrwItens"); }
    RowGrid *events() { return child<RowGrid>(*w, "oBrwEventos"); }
};

TEST_F(FollowUpWindow, FiltersByTypedChoicesWithStatusColours)
{
    EXPECT_EQ(column(requests(), 11), (QStringList{"Pendente", "Enviada", "Implantada", "Implantada"}));
    EXPECT_EQ(brush(requests(), 0, 0, Qt::ForegroundRole).color(), QColor(Qt::red));
    EXPECT_EQ(brush(requests(), 1, 0, Qt::ForegroundRole).color(), QColor(0, 128, 0));
    EXPECT_EQ(brush(requests(), 2, 0, Qt::ForegroundRole).color(), QColor(Qt::black));
    // A request the central marks with SITUACAO 2 is red whatever its status colour.
    EXPECT_EQ(brush(requests(), 2, 5, Qt::BackgroundRole).color(), QColor(Qt::red));
    EXPECT_EQ(brush(requests(), 3, 5, Qt::BackgroundRole).style(), Qt::NoBrush);

    pick(*w, "oOrigem", 3); // "3-Geradas por análise"
    EXPECT_EQ(column(requests(), 0), QStringList{"000135"});
    EXPECT_EQ(column(items(), 1), (QStringList{"ARROZ 5KG", "FEIJAO 1KG"}));
    EXPECT_EQ(column(events(), 0).size(), 4);
    EXPECT_TRUE(child<QPushButton>(*w, "btnNota")->isEnabled());
    pick(*w, "oSituacao", 1); // "0 - Pronto"
    EXPECT_EQ(items()->rowCount(), 0);
    EXPECT_FALSE(child<QPushButton>(*w, "btnNota")->isEnabled());
    pick(*w, "oSituacao", -1); // "-- Todos"
    EXPECT_EQ(items()->rowCount(), 2);

    pick(*w, "oOrigem", -3);
    pick(*w, "cmbLoja", 1);
    EXPECT_EQ(column(requests(), 1), QStringList{"000002"});
}

TEST_F(FollowUpWindow, SendButtonFollowsTheStatusChoice)
{
    struct Case
    {
        int steps; // from "Todas"
        QString caption;
        bool enabled;
    };
    // Under "Todas" the newest request, unsent, is selected: it can be sent from there too.
    const QList<Case> cases = {{0, QStringLiteral("Enviar"), true},
                               {1, QStringLiteral("Enviar"), false},
                               {1, QStringLiteral("Re-Enviar"), true},
                               {1, QStringLiteral("Enviar"), true}};
    for (const Case &c : cases) {
        pick(*w, "oStatus", c.steps);
        auto *send = child<QPushButton>(*w, "btnEnviar");
        EXPECT_EQ(send->text(), c.caption) << child<QComboBox>(*w, "oStatus")->currentText().toStdString();
        EXPECT_EQ(send->isEnabled(), c.enabled) << child<QComboBox>(*w, "oStatus")->currentText().toStdString();
    }
    // Back under "Todas", a request already sent is not sent from there.
    pick(*w, "oStatus", -3);
    ASSERT_EQ(child<QComboBox>(*w, "oStatus")->currentText(), QStringLiteral("Todas"));
    EXPECT_EQ(column(requests(), 11).value(requests()->current()), QStringLiteral("Pendente"));
    EXPECT_TRUE(child<QPushButton>(*w, "btnEnviar")->isEnabled());
    requests()->setFocus();
    QTest::keyClick(requests(), Qt::Key_Down);
    EXPECT_EQ(column(requests(), 11).value(requests()->current()), QStringLiteral("Enviada"));
    EXPECT_FALSE(child<QPushButton>(*w, "btnEnviar")->isEnabled());
}

// Re-sending a sent request puts it back to unsent and sends every unsent request of the
// installation, not only that one.
TEST_F(FollowUpWindow, ResendSendsEveryUnsentRequest)
{
    FakeSender sender(db);
    pick(*w, "oStatus", 2); // "Enviadas"
    dialogs.expect(DialogKind::NoYes, QStringLiteral("Deseja enviar novamente a solicitação de compra selecionada?"), 1);
    press(*w, "btnEnviar");
    EXPECT_EQ(sender.calls, 1);
    EXPECT_EQ(sender.sentCodes, QStringLiteral("abcd000001,abcd000002,abcd000005"));
    EXPECT_EQ(child<QComboBox>(*w, "oStatus")->currentText(), QStringLiteral("Não enviadas"));
    EXPECT_EQ(requests()->rowCount(), 0);

    // Answering "Não" leaves the request as it was.
    pick(*w, "oStatus", -1);
    dialogs.expect(DialogKind::NoYes, QStringLiteral("enviar novamente"), 0);
    press(*w, "btnEnviar");
    EXPECT_EQ(sender.calls, 1);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM solicit WHERE status = 1")).toInt(), 3);
}

TEST_F(FollowUpWindow, AFailedSendSaysSoAndKeepsTheRequestsUnsent)
{
    FakeSender sender(db, false);
    pick(*w, "oStatus", 3);
    dialogs.expect(DialogKind::Stop, QStringLiteral("Não foi possível enviar a solicitação agora"));
    press(*w, "btnEnviar");
    EXPECT_EQ(sender.calls, 1);
    EXPECT_EQ(dialogs.shown().size(), 1); // the send's message only
    EXPECT_EQ(column(requests(), 11), QStringList{"Pendente"});
}

TEST_F(FollowUpWindow, DeleteOnlyTheUnsent)
{
    EXPECT_TRUE(child<QPushButton>(*w, "btnExcluir")->isEnabled()); // the newest is unsent
    dialogs.expect(DialogKind::NoYes, QStringLiteral("A solicitação ainda não foi enviada, você deseja exclui-la?"), 1);
    press(*w, "btnExcluir");
    EXPECT_EQ(column(requests(), 11), (QStringList{"Enviada", "Implantada", "Implantada"}));
    EXPECT_FALSE(child<QPushButton>(*w, "btnExcluir")->isEnabled());
    requests()->setFocus();
    QTest::keyClick(requests(), Qt::Key_Down);
    settle();
    EXPECT_FALSE(child<QPushButton>(*w, "btnExcluir")->isEnabled());
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM itemsol WHERE ccdsol = 'abcd000001'")).toInt(), 0);
}

// Enter on a request opens its view over the follow-up.
TEST_F(FollowUpWindow, EnterOpensTheRequestView)
{
    QString shown;
    dialogs.expectWindow(QStringLiteral("TVisualizaSOL"), [&](QDialog &view) {
        shown = view.findChild<QLineEdit *>(QStringLiteral("CODIGO"))->text();
        EXPECT_EQ(view.parentWidget(), w.get());
        return 1;
    });
    requests()->setFocus();
    QTest::keyClick(requests(), Qt::Key_Down);
    QTest::keyClick(requests(), Qt::Key_Return);
    settle();
    EXPECT_EQ(shown, QStringLiteral("abcd000002"));
}

// Several invoices for one item: the user picks one; one invoice opens directly; none says so.
TEST_F(FollowUpWindow, InvoiceOfAnItemByItsVeEvents)
{
    QStringList opened;
    ClassRegistry::instance().addWindow(QStringLiteral("TVisualizaNFS"), [&opened](QWidget *parent) -> QWidget * {
        opened << parent->property("tbNfsaida").toString();
        return nullptr;
    });
    pick(*w, "oOrigem", 3);
    dialogs.expectWindow(QStringLiteral("TEscolheNFS"), [](QDialog &choice) {
        choice.show();
        settle();
        auto *grid = choice.findChild<RowGrid *>(QStringLiteral("oBrwNotas"));
        EXPECT_EQ(grid->rowCount(), 2);
        EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Documento"));
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Return);
        return choice.result();
    });
    press(*w, "btnNota");
    EXPECT_EQ(opened, QStringList{"000502"});

    // Cancelling the choice opens nothing.
    dialogs.expectWindow(QStringLiteral("TEscolheNFS"), [](QDialog &) { return 2; });
    press(*w, "btnNota");
    EXPECT_EQ(opened.size(), 1);

    // The second item's only VE names another store's invoice.
    items()->setFocus();
    QTest::keyClick(items(), Qt::Key_Down);
    settle();
    dialogs.expect(DialogKind::Alert, QStringLiteral("Nota fiscal de saída não encontrada..."));
    press(*w, "btnNota");
    db.sql({"UPDATE nfsaida SET ccdfic = '000001' WHERE codigo = '000601'"});
    press(*w, "btnNota");
    EXPECT_EQ(opened, (QStringList{"000502", "000601"}));
}

TEST_F(FollowUpWindow, PrintShowsTheSheetWithoutTheView)
{
    dialogs.expectWindow(QStringLiteral("TPagePreview"), [](QDialog &) { return 0; });
    press(*w, "btnImprimir");
    EXPECT_EQ(dialogs.pending(), 0);
}

// The catalogue names the request on the view it creates, before showing it.
TEST(RequestView, RequestNamedOnTheViewBeforeItShows)
{
    test::FollowUpInstall db;
    test::DialogScript dialogs;
    QWidget opener;
    TVisualizaSOL view(db.c(), openerRequestCode(&opener), &opener);
    view.setProperty("codigo", QStringLiteral("abcd000003"));
    view.show();
    settle();
    EXPECT_EQ(view.findChild<QLineEdit *>(QStringLiteral("CODIGO"))->text(), QStringLiteral("abcd000003"));
    EXPECT_EQ(view.findChild<QLineEdit *>(QStringLiteral("CCDTIV"))->text(), QStringLiteral("000135"));
    EXPECT_EQ(view.findChild<QLineEdit *>(QStringLiteral("FORIGEM"))->text(), QStringLiteral("Pré-Aprovada"));
    EXPECT_EQ(view.findChild<RowView *>(QStringLiteral("oBrwItens"))->rowCount(), 2);
}

TEST(RequestView, UnknownRequestSaysSoAndOpensEmpty)
{
    test::FollowUpInstall db;
    test::DialogScript dialogs;
    TVisualizaSOL view(db.c(), QStringLiteral("nada000000"));
    dialogs.expect(DialogKind::Alert, QStringLiteral("Solicitação de Compra não encontrada..."));
    view.show();
    settle();
    EXPECT_TRUE(view.findChild<QLineEdit *>(QStringLiteral("CODIGO"))->text().isEmpty());
}


// The follow-up that notes which requests it turned into cells.
struct NotingFollowUp : TConsultaSol1
{
    using TConsultaSol1::TConsultaSol1;
    RowGrid::Row requestRow(const QVariantList &r) const override
    {
        made.insert(r.at(RqCodigo).toString());
        return TConsultaSol1::requestRow(r);
    }
    mutable std::set<QString> made;
};

// A year of one store's requests: the grid counts them all, but reads and makes cells only for those on
// screen.
TEST(FollowUpVolume, AYearOfRequestsMakesOnlyTheRowsShown)
{
    test::FollowUpInstall db;
    test::fillRealisticVolume(db.c());
    db.sql({"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
            "INSERT INTO solicit (CODIGO, CCDFIC, CCDLIS, TOTAL, DATA, CCDTIV, NITEMS, STATUS, ORIGEM, SITUACAO) "
            "SELECT printf('Y%09d', i), '000001', 'OLD0001', i % 900, date('2025-01-01', '+' || (i % 365) || ' days'), "
            "printf('%06d', 200000 + i), 10, i % 3, 1, i % 7 = 0 FROM n"});
    NotingFollowUp w(db.c());
    w.show();
    settle();
    auto *requests = child<QTableView>(w, "oBrwSolicit");
    EXPECT_GT(requests->model()->rowCount(), 40000);
    const int shown = rowsOnScreen(requests);
    EXPECT_EQ(w.made.size(), std::size_t(shown)) << "opening fits the columns to the rows in sight only";
    w.made.clear();
    w.Filtra(); // again
    settle();
    EXPECT_EQ(w.made.size(), std::size_t(rowsOnScreen(requests)));

    // The last row, read from its own page, is the list's last request.
    const FollowUpQuery q = requestListQuery(db.c(), w.filter());
    const QList<QVariantList> all = bound_sql::rows(db.c(), q.sql, q.params);
    requests->setFocus();
    QTest::keyClick(requests, Qt::Key_End, Qt::ControlModifier);
    settle();
    ASSERT_FALSE(all.isEmpty());
    EXPECT_EQ(w.selectedRequest(), all.last().at(RqCodigo).toString().trimmed());
    EXPECT_EQ(requests->model()->index(requests->model()->rowCount() - 1, 0).data().toString(),
              all.last().at(RqCcdtiv).toString().trimmed());
}

// The request view that notes which items it turned into cells.
struct NotingRequestView : TVisualizaSOL
{
    using TVisualizaSOL::TVisualizaSOL;
    RowGrid::Row itemRow(int row) const override
    {
        made.insert(row);
        return TVisualizaSOL::itemRow(row);
    }
    mutable std::set<int> made;
};

// A request of 20,000 items among a year of data: the view holds them all, but makes cells only
// for those on screen; the sheet still prints every item.
TEST(RequestViewVolume, ALargeRequestMakesOnlyTheRowsShown)
{
    test::FollowUpInstall db;
    test::fillRealisticVolume(db.c());
    // Wider than its fields hold (a request keeps at most 999 items): as a file from before the
    // one rule for field widths may hold it, written past the program's check.
    test::writeAsOlderProgram(
        db.c().path(),
        QStringLiteral("INSERT INTO solicit (CODIGO, CCDFIC, CCDLIS, TOTAL, DATA, CCDTIV, NITEMS, STATUS, ORIGEM) "
                       "VALUES ('Y000000001', '000001', 'OLD0001', 1, '2025-06-01', '300001', 20000, 1, 1); "
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                       "INSERT INTO itemsol (CCDSOL, ITEMSEQ, TVSITEM, CCDPROD, CODUNID, QTDEPED, PRECO, STATUS, "
                       "CCDTIV, CCDITIV) SELECT 'Y000000001', printf('%05d', i), '', '0000001', '001', 2, 3, i % 10, "
                       "'300001', printf('%05d', i) FROM n"));
    NotingRequestView view(db.c(), QStringLiteral("Y000000001"));
    view.show();
    settle();
    auto *items = child<QTableView>(view, "oBrwItens");
    const int shown = rowsOnScreen(items);
    EXPECT_EQ(view.made.size(), std::size_t(shown)) << "opening fits the columns to the rows in sight only";
    EXPECT_EQ(items->model()->rowCount(), 20000);
    EXPECT_EQ(items->model()->index(19999, 0).data().toString(), QStringLiteral("20000"));
    EXPECT_TRUE(view.request().lines.isEmpty()) << "the items are held flat, not as a list";
    EXPECT_EQ(loadSavedRequest(db.c(), QStringLiteral("Y000000001")).lines.size(), 20000);
}

// The product follow-up that notes which products it turned into cells.
struct NotingProductFollowUp : TConsultaPorProduto
{
    using TConsultaPorProduto::TConsultaPorProduto;
    RowGrid::Row productRow(int row) const override
    {
        made.insert(row);
        return TConsultaPorProduto::productRow(row);
    }
    mutable std::set<int> made;
};

// A year of items over 5,000 products in eight statuses each: 40,000 products and statuses held,
// cells made only for those on screen, and the typed search still finds its row.
TEST(ProductFollowUpVolume, AYearOfItemsMakesOnlyTheRowsShown)
{
    test::FollowUpInstall db;
    test::fillRealisticVolume(db.c());
    // One request wider than its fields hold, as a file from before the width rule may keep it.
    test::writeAsOlderProgram(
        db.c().path(),
        QStringLiteral("INSERT INTO solicit (CODIGO, CCDFIC, CCDLIS, TOTAL, DATA, CCDTIV, NITEMS, STATUS, ORIGEM) "
                       "VALUES ('Y000000001', '000001', 'OLD0001', 1, '2025-06-01', '300001', 40000, 1, 1); "
                       "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 39999) "
                       "INSERT INTO itemsol (CCDSOL, ITEMSEQ, TVSITEM, CCDPROD, CODUNID, QTDEPED, PRECO, STATUS, "
                       "CCDTIV, CCDITIV) SELECT 'Y000000001', printf('%05d', i), '', printf('%07d', 8000000 + i % 5000), "
                       "'001', 1, 1, (i / 5000) % 8, '300001', printf('%05d', i) FROM n"));
    NotingProductFollowUp w(db.c());
    w.show();
    settle();
    auto *products = child<QTableView>(w, "oBrwProdutos");
    EXPECT_GE(products->model()->rowCount(), 40000);
    const int shown = rowsOnScreen(products);
    EXPECT_EQ(w.made.size(), std::size_t(shown)) << "opening fits the columns to the rows in sight only";

    products->setFocus();
    w.made.clear();
    QTest::keyClicks(products, QStringLiteral("ol"));
    settle();
    EXPECT_TRUE(products->model()->index(products->currentIndex().row(), 0).data().toString().startsWith(
        QStringLiteral("OLEO")));
    EXPECT_LE(w.made.size(), std::size_t(2 * shown)) << "the rows shown before and after the search, not all";
}

} // namespace
} // namespace tivra
