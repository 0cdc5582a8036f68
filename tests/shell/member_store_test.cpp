/*
 * Drives the member-store list, its editor and the notice against an installation seeded with two
 * coded stores at positions 1 and 2. Editor windows opened by the list are handed to lambdas
 * registered on DialogScript, and expected alerts and yes/no questions are registered there
 * together with the answer to give. After each step, the test reads the database back through the
 * fixture's value helper. focusTo and settle pump the event loop, so the editor's on-leave checks
 * and queued work have run before an assertion.
 */
#include "shell/member_stores/t_avisa_nao_cadastrada.h"
#include "shell/member_stores/t_cad_lojas.h"
#include "shell/member_stores/t_edita_lojas.h"

#include "hold_timers.h"
#include "member_store_fixture.h"

#include "ui/grid/t_db_browse.h"
#include "case_name.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

namespace tivra {
namespace {

using test::activate;
using test::child;
using test::focusTo;
using test::settle;

// The duplicate-position alert begins with this text, and the code of the store holding the
// position follows it.
const QString kDuplicate = QStringLiteral("já está sendo usando pelo associado: ");
const QString kBadCnpj = QStringLiteral("O CNPJ foi digitado incorretamente...");

class MemberStores : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Store 000101 holds position 1 and 000102 holds position 2. Their sr_recno values are 1
        // and 2, so a new store gets 3.
        shop.sql({QStringLiteral("INSERT INTO lojas (codigo, cnpj, razao, fantasia, exhora) VALUES "
                                 "('000101', '11222333000181', 'MERCADO UM LTDA', 'MERCADO UM', ''), "
                                 "('000102', '11222333000262', 'MERCADO DOIS LTDA', 'MERCADO DOIS', '')"),
                  QStringLiteral("INSERT INTO lojseq (codigo, sequen) VALUES ('000101', 1), ('000102', 2)")});
    }

    int position(const QString &code)
    {
        return shop.value(QStringLiteral("SELECT sequen FROM lojseq WHERE codigo = ?1"), {code}).toInt();
    }
    QString legalName(qint64 recno)
    {
        return shop.value(QStringLiteral("SELECT razao FROM lojas WHERE sr_recno = ?1"), {recno}).toString().trimmed();
    }

    // Fills the editor the script hands over, then presses the confirm button.
    static test::DialogScript::Drive fill(const QString &cnpj, const QString &razao, const QString &fantasia,
                                          const QString &sequen)
    {
        return [=](QDialog &w) {
            activate(w);
            // The CNPJ field is disabled when an existing store is edited, so edits keep the
            // stored number.
            if (child<QLineEdit>(w, "cnpj")->isEnabled())
                child<QLineEdit>(w, "cnpj")->setText(cnpj);
            child<QLineEdit>(w, "razao")->setText(razao);
            child<QLineEdit>(w, "fantasia")->setText(fantasia);
            child<QLineEdit>(w, "sequen")->setText(sequen);
            child<QPushButton>(w, "btnContinua")->click();
            // Lets the confirm's work run before the result is read.
            settle();
            return w.result();
        };
    }

    test::StoreInstall shop;
    test::DialogScript dialogs;
};

// The list adds, edits (reordering by position) and deletes stores through its windows.
TEST_F(MemberStores, AddEditReorderAndDelete)
{
    TCadLojas list(shop.ds);
    activate(list);
    ASSERT_EQ(list.grid()->model()->rowCount(), 2);
    EXPECT_TRUE(list.grid()->verticalHeader()->isHidden()); // no row selector

    // Punctuation and lower case are typed on purpose: the saved row must read 12ABC34501DE35 and
    // MERCADO TRÊS, with the separators removed and both fields upper-cased.
    dialogs.expectWindow(QStringLiteral("TEditaLojas"),
                         fill(QStringLiteral("12.ABC.345/01DE-35"), QStringLiteral("mercado três"), QStringLiteral("três"),
                              QStringLiteral("03")));
    list.Incluir();
    ASSERT_EQ(list.grid()->model()->rowCount(), 3);
    // The third row is the new store, and the grid moves onto it after the save.
    EXPECT_EQ(list.grid()->currentIndex().row(), 2); // on the new store
    EXPECT_EQ(shop.value(QStringLiteral("SELECT cnpj || '|' || razao FROM lojas WHERE sr_recno = 3")).toString(),
              QStringLiteral("12ABC34501DE35|MERCADO TRÊS"));

    // Swap the first two positions: free 1, give 2 to the first, 1 to the second.
    list.grid()->setCurrentIndex(list.grid()->model()->index(1, 0));
    // Row 1 is 000102. Moving it to 9 frees 2, which row 0 (000101) takes next, and that frees 1
    // for 000102. The final check on row 0 showing 2 proves the rows kept their order.
    dialogs.expectWindow(QStringLiteral("TEditaLojas"), fill({}, QStringLiteral("MERCADO DOIS LTDA"),
                                                             QStringLiteral("MERCADO DOIS"), QStringLiteral("09")));
    list.Altera();
    EXPECT_EQ(list.grid()->currentIndex().row(), 1); // stays on the edited store
    list.grid()->setCurrentIndex(list.grid()->model()->index(0, 0));
    dialogs.expectWindow(QStringLiteral("TEditaLojas"), [](QDialog &w) {
        // An existing store with a code confirms with "G&ravar". A store without a code shows
        // another caption, as a later test checks.
        EXPECT_EQ(child<QPushButton>(w, "btnContinua")->text(), QStringLiteral("G&ravar"));
        EXPECT_FALSE(child<QLineEdit>(w, "cnpj")->isEnabled());
        return fill({}, QStringLiteral("MERCADO UM LTDA"), QStringLiteral("MERCADO UM"), QStringLiteral("02"))(w);
    });
    list.Altera();
    list.grid()->setCurrentIndex(list.grid()->model()->index(1, 0));
    dialogs.expectWindow(QStringLiteral("TEditaLojas"), fill({}, QStringLiteral("MERCADO DOIS LTDA"),
                                                             QStringLiteral("MERCADO DOIS"), QStringLiteral("01")));
    list.Altera();
    EXPECT_EQ(position(QStringLiteral("000101")), 2);
    EXPECT_EQ(position(QStringLiteral("000102")), 1);
    EXPECT_EQ(list.grid()->model()->index(0, 2).data().toString().trimmed(), QStringLiteral("2"));

    // Delete the second store; its position row goes with it.
    dialogs.expect(DialogKind::NoYes, QStringLiteral("Tem certeza que deseja excluir este cadastro?"), 1);
    list.Excluir();
    EXPECT_EQ(list.grid()->model()->rowCount(), 2);
    // Its lojseq row must be gone while 000101 is untouched.
    EXPECT_EQ(shop.value(QStringLiteral("SELECT count(*) FROM lojseq WHERE codigo = '000102'")).toInt(), 0);
    EXPECT_EQ(shop.value(QStringLiteral("SELECT count(*) FROM lojas WHERE codigo = '000101'")).toInt(), 1);
}

// Enter edits the current store, Insert adds one, Esc closes the list, also from the grid.
TEST_F(MemberStores, TheGridKeysEditAddAndClose)
{
    TCadLojas list(shop.ds);
    activate(list);
    list.grid()->setFocus();
    // Key events go straight to the grid, so its own key handling is tested rather than the
    // window's.
    const auto press = [&](int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(list.grid(), &event);
        settle();
    };
    dialogs.expectWindow(QStringLiteral("TEditaLojas"), [](QDialog &w) {
        EXPECT_EQ(child<QLineEdit>(w, "razao")->text(), QStringLiteral("MERCADO UM LTDA"));
        // Any result other than 1 leaves the editor without saving, as the unchanged count of 2
        // shows.
        return 2;
    });
    press(Qt::Key_Return);
    dialogs.expectWindow(QStringLiteral("TEditaLojas"), [](QDialog &w) {
        // Insert opens an empty editor for a new store.
        EXPECT_TRUE(child<QLineEdit>(w, "razao")->text().isEmpty());
        return 2;
    });
    press(Qt::Key_Insert);
    EXPECT_EQ(shop.value(QStringLiteral("SELECT count(*) FROM lojas")).toInt(), 2);
    press(Qt::Key_Escape);
    EXPECT_FALSE(list.isVisible());
}

TEST_F(MemberStores, TheLastStoreIsDeletedOnlyAfterTwoQuestions)
{
    // Only 000101 is left, so deleting it asks a second question.
    shop.sql({QStringLiteral("DELETE FROM lojas WHERE codigo = '000102'")});
    TCadLojas list(shop.ds);
    activate(list);
    // A yes to the first question and a no to the warning about the last store leave the row in
    // place.
    dialogs.expect(DialogKind::NoYes, QStringLiteral("excluir este cadastro"), 1)
        .expect(DialogKind::NoYes, QStringLiteral("Só tem um associado cadastrado"), 0);
    list.Excluir();
    EXPECT_EQ(list.grid()->model()->rowCount(), 1);
    // A yes to both questions deletes the only store.
    dialogs.expect(DialogKind::NoYes, QStringLiteral("excluir este cadastro"), 1)
        .expect(DialogKind::NoYes, QStringLiteral("Só tem um associado cadastrado"), 1);
    list.Excluir();
    EXPECT_EQ(list.grid()->model()->rowCount(), 0);
}

// A position another store holds is refused when the field is left and again on confirm;
// 0 and the store's own position are never duplicates.
TEST_F(MemberStores, ADuplicatePositionIsRefusedOnLeavingAndOnConfirm)
{
    // The 2 opens the editor on 000102, while 0 in other tests starts a new store.
    TEditaLojas editor(shop.ds, 2);
    activate(editor);
    auto *sequen = child<QLineEdit>(editor, "sequen");
    auto *razao = child<QLineEdit>(editor, "razao");
    // With the CNPJ locked, the focus starts on the legal name.
    EXPECT_EQ(QApplication::focusWidget(), razao);
    EXPECT_EQ(sequen->text(), QStringLiteral("02"));

    focusTo(sequen);
    sequen->setText(QStringLiteral("01"));
    // Position 1 belongs to 000101. Leaving the field raises the alert and puts the focus back on
    // the position.
    dialogs.expect(DialogKind::Alert, kDuplicate + QStringLiteral("000101"));
    focusTo(razao);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), sequen);

    dialogs.expect(DialogKind::Alert, kDuplicate + QStringLiteral("000101"));
    child<QPushButton>(editor, "btnContinua")->click();
    settle();
    EXPECT_TRUE(editor.isVisible());
    // The refused value is not written: 000102 still holds 2.
    EXPECT_EQ(position(QStringLiteral("000102")), 2);

    // 00 is no position, 02 is the store's own and 07 is free, so each lets the focus leave. The
    // last one, 07, is what the confirm saves.
    for (const char *free : {"00", "02", "07"}) {
        sequen->setText(QString::fromLatin1(free));
        focusTo(sequen);
        focusTo(razao);
        EXPECT_EQ(QApplication::focusWidget(), razao) << free;
    }
    child<QPushButton>(editor, "btnContinua")->click();
    EXPECT_EQ(editor.result(), 1);
    EXPECT_EQ(position(QStringLiteral("000102")), 7);
}

// Text typed into the CNPJ field, and whether the editor accepts it.
struct CnpjCase
{
    const char *typed;
    bool valid;
};

class MemberStoreCnpj : public MemberStores, public ::testing::WithParamInterface<CnpjCase>
{
};

// A wrong CNPJ cannot be left towards the names, and the confirm button checks it again.
TEST_P(MemberStoreCnpj, IsCheckedOnLeavingAndOnConfirm)
{
    TEditaLojas editor(shop.ds, 0);
    activate(editor);
    auto *cnpj = child<QLineEdit>(editor, "cnpj");
    // A new store starts with the focus in the CNPJ field.
    EXPECT_EQ(QApplication::focusWidget(), cnpj);
    cnpj->setText(QString::fromLatin1(GetParam().typed));
    if (!GetParam().valid)
        dialogs.expect(DialogKind::Alert, kBadCnpj);
    focusTo(child<QLineEdit>(editor, "razao"));
    settle();
    // The focus stays in the CNPJ field exactly when the number is refused.
    EXPECT_EQ(QApplication::focusWidget() == cnpj, !GetParam().valid);

    child<QLineEdit>(editor, "razao")->setText(QStringLiteral("NOVO MERCADO"));
    child<QLineEdit>(editor, "fantasia")->setText(QStringLiteral("NOVO"));
    if (!GetParam().valid)
        dialogs.expect(DialogKind::Alert, kBadCnpj);
    child<QPushButton>(editor, "btnContinua")->click();
    settle();
    EXPECT_EQ(editor.result() == 1, GetParam().valid);
    // The two seeded stores plus the new one when it is saved.
    EXPECT_EQ(shop.value(QStringLiteral("SELECT count(*) FROM lojas")).toInt(), GetParam().valid ? 3 : 2);
}

// The wrong cases include the valid number with the last digit changed, the alphanumeric one with
// its last two characters swapped, and a number of only ten characters. Lower-case letters are
// accepted.
INSTANTIATE_TEST_SUITE_P(Numbers, MemberStoreCnpj,
                         ::testing::Values(CnpjCase{"44555666000181", true}, CnpjCase{"12abc34501de35", true},
                                           CnpjCase{"11222333000182", false}, CnpjCase{"12ABC34501DE53", false},
                                           CnpjCase{"1122233300", false}),
                         [](const auto &info) {
                             // The index keeps case names apart even if two typed values were
                             // alike.
                             return tivra::test::caseName(info.index, std::string(info.param.typed)
                                                                   + (info.param.valid ? "_valid" : "_wrong"));
                         });

TEST_F(MemberStores, MissingValuesKeepTheEditorOpen)
{
    TEditaLojas editor(shop.ds, 0);
    activate(editor);
    auto *confirm = child<QPushButton>(editor, "btnContinua");
    // The empty CNPJ is reported first and takes the focus. A legal name without a trade name is
    // reported next and focuses the legal name.
    dialogs.expect(DialogKind::Alert, QStringLiteral("Informe o CNPJ"));
    confirm->click();
    settle();
    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(editor, "cnpj"));
    child<QLineEdit>(editor, "cnpj")->setText(QStringLiteral("44555666000181"));
    child<QLineEdit>(editor, "razao")->setText(QStringLiteral("SO RAZAO"));
    dialogs.expect(DialogKind::Alert, QStringLiteral("Informe a razão social e nome de Fantasia"));
    confirm->click();
    settle();
    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(editor, "razao"));
    EXPECT_TRUE(editor.isVisible());
}

// Stores the network has not coded yet are told apart by their row, never by their code.
TEST_F(MemberStores, StoresWithoutACodeAreEditedAndDeletedByTheirRow)
{
    // Both rows have an empty code and the same CNPJ, so only sr_recno, 3 and 4, tells them apart.
    shop.sql({QStringLiteral("INSERT INTO lojas (codigo, cnpj, razao, fantasia, exhora) VALUES "
                             "('', '44555666000181', 'SEM CODIGO A', 'A', ''), ('', '44555666000181', 'SEM CODIGO B', 'B', '')")});
    TCadLojas list(shop.ds);
    activate(list);
    // The legal-name column is red for a store without a code and black for a coded one.
    const QModelIndex legal = list.grid()->model()->index(3, 3);
    EXPECT_EQ(legal.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(list.grid()->model()->index(0, 3).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));

    list.grid()->setCurrentIndex(list.grid()->model()->index(3, 0));
    dialogs.expectWindow(QStringLiteral("TEditaLojas"), [](QDialog &w) {
        EXPECT_EQ(child<QLineEdit>(w, "razao")->text(), QStringLiteral("SEM CODIGO B"));
        // A store without a code keeps the "&Continua >>" caption of a new store.
        EXPECT_EQ(child<QPushButton>(w, "btnContinua")->text(), QStringLiteral("&Continua >>"));
        return fill({}, QStringLiteral("SEM CODIGO B2"), QStringLiteral("B"), QStringLiteral("00"))(w);
    });
    list.Altera();
    // Only recno 4 is renamed, although both rows share an empty code.
    EXPECT_EQ(legalName(3), QStringLiteral("SEM CODIGO A"));
    EXPECT_EQ(legalName(4), QStringLiteral("SEM CODIGO B2"));

    dialogs.expect(DialogKind::NoYes, QStringLiteral("excluir este cadastro"), 1);
    // Deleting the current row, recno 4, leaves recno 3 and the two coded stores.
    list.Excluir();
    EXPECT_EQ(legalName(3), QStringLiteral("SEM CODIGO A"));
    EXPECT_EQ(shop.value(QStringLiteral("SELECT count(*) FROM lojas")).toInt(), 3);
}

// On an empty table the list asks for the first store at once and then closes by itself.
TEST_F(MemberStores, AFirstStartAsksForAStoreAndClosesOnceThereIsOne)
{
    // Timers are held, so the list's closing timer cannot fire before the checks.
    test::HoldTimers hold;
    shop.sql({QStringLiteral("DELETE FROM lojas"), QStringLiteral("DELETE FROM lojseq")});
    {
        TCadLojas list(shop.ds);
        // The editor is closed without a save. The list then arms no timer and stays open.
        dialogs.expectWindow(QStringLiteral("TEditaLojas"), [](QDialog &w) { return w.close(), 2; });
        activate(list);
        EXPECT_TRUE(clock::heldTimers().isEmpty());
        EXPECT_TRUE(list.isVisible());
    }
    TCadLojas list(shop.ds);
    dialogs.expectWindow(QStringLiteral("TEditaLojas"),
                         fill(QStringLiteral("44555666000181"), QStringLiteral("PRIMEIRO"), QStringLiteral("UM"), {}));
    activate(list);
    EXPECT_TRUE(list.isVisible()); // the moment after the save
    // The save arms only the list's oTimer, at 100 ms. Releasing it closes the list with result 1.
    ASSERT_EQ(clock::heldTimers(), QList<QTimer *>{list.oTimer()});
    EXPECT_EQ(list.oTimer()->interval(), 100);
    clock::releaseHeldTimers();
    settle();
    EXPECT_FALSE(list.isVisible());
    EXPECT_EQ(list.result(), 1);
}

TEST(MemberStoreNotice, SaysWhatComesNextAndGoesOn)
{
    TAvisaNaoCadastrada notice;
    activate(notice);
    EXPECT_EQ(notice.windowTitle(), QStringLiteral("Atenção - Nenhum associado cadastrado"));
    EXPECT_TRUE(child<QLabel>(notice, "text")->text().startsWith(
        QStringLiteral("Não foi encontrado nenhum Associado cadastrado neste sistema")));
    // Continuing accepts the notice with result 1.
    child<QPushButton>(notice, "btnContinuar")->click();
    EXPECT_EQ(notice.result(), 1);
}

TEST(MemberStoreNotice, OpensCentredOnTheScreenWhereverTheMainWindowIs)
{
    // The main window sits at the top left, so centring on it would land far from the screen
    // centre.
    QWidget main;
    main.setGeometry(0, 0, 200, 150);
    main.show();
    TAvisaNaoCadastrada notice(&main);
    notice.show();
    const QRect screen = notice.screen()->availableGeometry();
    // A distance of one pixel allows for rounding when halving odd sizes.
    EXPECT_LE((notice.frameGeometry().center() - screen.center()).manhattanLength(), 1)
        << notice.geometry().x() << "," << notice.geometry().y() << " on " << screen.width() << "x" << screen.height();
}

} // namespace
} // namespace tivra
