#include "base/clock.h"
#include "requests/request_sender.h"
#include "requests/t_edit_qtde_multi.h"
#include "requests/t_edita_qtde_simples.h"
#include "requests/t_solicitacao.h"
#include "requests/work_request.h"
#include "dialog_script.h"
#include "request_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>

#include <memory>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace tivra {
namespace {

template <typename T>
T *child(QWidget &window, const char *name)
{
    T *found = window.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// A fixed clock for one test.
struct FixedClock
{
    explicit FixedClock(const QDateTime &now) { clock::setNowForTesting([now] { return now; }); }
    ~FixedClock() { clock::setNowForTesting({}); }
};

// Opens request entry on the installation, as the main window would.
std::unique_ptr<TSolicitacao> openEntry(test::RequestInstall &db, const QString &central = QStringLiteral("001"))
{
    auto w = std::make_unique<TSolicitacao>(db.ds);
    w->cID = central;
    w->show();
    settle();
    return w;
}

// Selects the agenda item shown with that display code in the item grid.
void selectItem(TSolicitacao &w, const QString &coduc)
{
    auto *grid = child<QTableWidget>(w, "oBrwItems");
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 1)->text() == coduc) {
            grid->setCurrentCell(r, 1);
            return;
        }
    ADD_FAILURE() << "no item " << coduc.toStdString();
}

// Answers the multi-store dialog: quantities per grid row, a note and a priority, "&Gravar".
auto typeQuantities(QList<int> quantities, QString note = {}, int priority = 0)
{
    return [=](QDialog &d) {
        d.show();
        settle();
        auto *grid = child<QTableWidget>(d, "Browse");
        for (int r = 0; r < quantities.size(); ++r)
            grid->item(r, 0)->setData(Qt::EditRole, quantities.at(r));
        if (!note.isEmpty())
            child<QPlainTextEdit>(d, "oMemo1")->setPlainText(note);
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
    int sent = 0;
    setRequestSender([&](QWidget *) {
        ++sent;
        // The sender finds the saved requests waiting with status 0.
        EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM solicit WHERE status = 0")).toInt(), 2);
        return true;
    });

    auto entry = openEntry(db);
    TSolicitacao &w = *entry;
    EXPECT_EQ(w.aLojas(), (QStringList{"000002", "000001"})); // by sequence

    // Several stores: the first add brings the row in empty, the second asks per store.
    selectItem(w, QStringLiteral("2-1"));
    child<QPushButton>(w, "btnIncluir")->click();
    dialogs.expectWindow(QStringLiteral("TEditQtdeMulti"), typeQuantities({3, 5}, QStringLiteral("vi por 5,20"), 3));
    child<QPushButton>(w, "btnIncluir")->click();
    selectItem(w, QStringLiteral("3-1"));
    child<QPushButton>(w, "btnIncluir")->click();
    dialogs.expectWindow(QStringLiteral("TEditQtdeMulti"), typeQuantities({0, 2}));
    child<QPushButton>(w, "btnAltera")->click(); // the request grid stands on the new row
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

    const auto requests = db.rows(QStringLiteral("SELECT codigo, ccdfic, status, origem, nitems, total FROM solicit "
                                                 "ORDER BY sr_recno"));
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.at(0).at(1).toString(), QStringLiteral("000002"));
    EXPECT_EQ(requests.at(1).at(1).toString(), QStringLiteral("000001"));
    // I3 was typed only for 000001, so only that store's request carries it.
    const QList<QStringList> items = {{"I2:3:3:vi por 5,20"}, {"I2:5:3:vi por 5,20", "I3:2:0:"}};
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
        EXPECT_EQ(requests.at(i).at(4).toInt(), got.size());
        EXPECT_DOUBLE_EQ(requests.at(i).at(5).toDouble(), totals[i]);
    }
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM tmpsol")).toInt(), 0);
    EXPECT_FALSE(child<QPushButton>(w, "btnGravar")->isEnabled());
    setRequestSender({});
    w.close(); // nothing in progress: no question
}

} // namespace
} // namespace tivra

namespace tivra {
namespace {

TEST(RequestEntryWindow, OneStoreAsksTheQuantityAtOnceAndAnEmptySaveKeepsTheNotes)
{
    test::RequestInstall db;
    db.sql({"DELETE FROM lojas WHERE codigo = '000001'"});
    FixedClock fixed(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    test::DialogScript dialogs;
    auto entry = openEntry(db);
    TSolicitacao &w = *entry;

    selectItem(w, QStringLiteral("3-1"));
    dialogs.expectWindow(QStringLiteral("TEditaQtdeSimples"), [](QDialog &d) {
        d.show();
        child<QSpinBox>(d, "edQtde")->setValue(0);
        child<QPushButton>(d, "btnCotacao")->click();
        child<QPlainTextEdit>(d, "oMemo1")->setPlainText(QStringLiteral("concorrente vende a 6,90"));
        child<QPushButton>(d, "btnOk")->click();
        return d.result();
    });
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(child<QTableWidget>(w, "oBrwItems"), &enter);
    ASSERT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM tmpsol")).toInt(), 1);

    // A note without quantity is no request for anyone: nothing is written, nothing is lost.
    dialogs.expect(DialogKind::Alert, QStringLiteral("nada foi gravado"));
    child<QPushButton>(w, "btnGravar")->click();
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM solicit")).toInt(), 0);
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
    child<QPushButton>(w, "btnIncluir")->click(); // several stores: comes in with no quantity
    dialogs.expectWindow(QStringLiteral("TMostraItemsErros"), [](QDialog &d) {
        d.show();
        auto *grid = child<QTableWidget>(d, "Browse");
        EXPECT_EQ(grid->rowCount(), 1);
        EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("FEIJAO 1KG"));
        child<QPushButton>(d, "btnRetorna")->click();
        return d.result();
    });
    child<QPushButton>(w, "btnGravar")->click();
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM solicit")).toInt(), 0);

    dialogs.expect(DialogKind::NoYes, QStringLiteral("Deseja remover o produto abaixo selecionado?"), 1);
    child<QPushButton>(w, "btnRemover")->click();
    for (const char *name : {"btnAltera", "btnRemover", "btnImprimir", "btnGravar"})
        EXPECT_FALSE(child<QPushButton>(w, name)->isEnabled()) << name;
}

TEST(RequestEntryWindow, AgendaNotStartedRefusesItemsAndEndedWarnsOnOpening)
{
    test::RequestInstall db;
    db.sql({"UPDATE lista SET dataini = '2026-12-14', horaini = '08:30' WHERE codigo = 'PAUTA01'"});
    {
        FixedClock fixed(QDateTime(QDate(2026, 12, 14), QTime(8, 29)));
        test::DialogScript dialogs;
        auto entry = openEntry(db);
        TSolicitacao &w = *entry;
        dialogs.expect(DialogKind::Alert, QStringLiteral("Ainda não é possível"));
        child<QPushButton>(w, "btnIncluir")->click();
        EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM tmpsol")).toInt(), 0);
    }
    {
        FixedClock fixed(QDateTime(QDate(2026, 12, 20), QTime(18, 0)));
        test::DialogScript dialogs;
        dialogs.expect(DialogKind::Alert, QStringLiteral("A data e hora de fechamento da pauta já passou."));
        auto entry = openEntry(db);
        TSolicitacao &w = *entry;
        EXPECT_TRUE(child<QLabel>(w, "lbValida")->styleSheet().contains(QStringLiteral("red")));
    }
}

TEST(RequestEntryWindow, TheRequestInProgressIsHeldByOneStation)
{
    test::RequestInstall db;
    WorkRequest other(db.c());
    ASSERT_TRUE(other.hold());
    FixedClock fixed(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Alert, QStringLiteral("aberta em outra estação"));
    auto entry = openEntry(db);
    TSolicitacao &w = *entry;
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
    auto *grid = child<QTableWidget>(w, "oBrwItems");
    struct Step
    {
        QString typed;
        QString kept;
        int rows;
    };
    const Step steps[] = {{"2", "2", 1}, {"2-", "2-", 1}, {"2-9", "2-", 1}, {"2-1", "2-1", 1}};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.typed.toStdString());
        code->setText(s.typed);
        Q_EMIT code->textEdited(s.typed);
        EXPECT_EQ(code->text(), s.kept);
        EXPECT_EQ(grid->rowCount(), s.rows);
    }
    // The description box narrows without refusing anything.
    auto *description = child<QLineEdit>(w, "edDescricao");
    description->setText(QStringLiteral("NADA"));
    Q_EMIT description->textEdited(QStringLiteral("NADA"));
    EXPECT_EQ(description->text(), QStringLiteral("NADA"));
    EXPECT_EQ(grid->rowCount(), 0);
}

TEST(RequestEntryWindow, AnExpiredAgendaEmptiesTheRequestInProgressAndRefusesTheSave)
{
    test::RequestInstall db;
    db.sql({"INSERT INTO tmpsol (ccdlis, codigo, descri, qtde1, qtdett, preco) VALUES ('PAUTA01', 'I2', 'FEIJAO', 1, 1, 5.5)"});
    FixedClock fixed(QDateTime(QDate(2026, 12, 21), QTime(9, 0)));
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Alert, QStringLiteral("A data e hora de fechamento da pauta já passou."));
    auto entry = openEntry(db);
    TSolicitacao &w = *entry;
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM tmpsol")).toInt(), 0);
    dialogs.expect(DialogKind::Alert, QStringLiteral("está vencida"));
    child<QPushButton>(w, "btnIncluir")->click();
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM tmpsol")).toInt(), 0);
}

} // namespace
} // namespace tivra
