// Request entry as a clerk works it: keys typed where the focus is, Enter, and a window that stays
// on the screen whatever the agenda's texts hold.
#include "base/clock.h"
#include "base/services.h"
#include "data/db/database.h"
#include "requests/request_checks.h"
#include "requests/request_sql.h"
#include "requests/save_windows.h"
#include "requests/t_edit_qtde_multi.h"
#include "requests/t_edita_qtde_simples.h"
#include "requests/t_solicitacao.h"
#include "ui/grid/frozen_columns.h"
#include "ui/grid/t_db_browse.h"
#include "dialog_script.h"
#include "request_fixture.h"
#include "settle.h"
#include "typed_keys.h"
#include "fixed_clock.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace tivra {
namespace {
using test::settle;
using test::FixedClock;

std::string focusName()
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName().toStdString() : "(none)";
}

// Keys go where the focus is, as the keyboard sends them.
void typeKeys(const QString &text)
{
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClicks(QApplication::focusWidget(), text);
}

void press(Qt::Key key)
{
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), key);
}

// Opens request entry as the main window does and makes it the window the keyboard types into.
std::unique_ptr<TSolicitacao> openEntry(test::RequestInstall &db)
{
    auto w = std::make_unique<TSolicitacao>(db.ds);
    w->cID = QStringLiteral("001");
    w->show();
    QApplication::setActiveWindow(w.get());
    settle();
    return w;
}

// Answers the one-store dialog with the keyboard: the quantity, then Enter.
auto typeQuantity(const QString &typed)
{
    return [=](QDialog &d) {
        d.show();
        QApplication::setActiveWindow(&d);
        EXPECT_EQ(focusName(), "edQtde");
        typeKeys(typed);
        press(Qt::Key_Return);
        return d.result();
    };
}

struct SearchBox
{
    const char *name;
    const char *typed;
};

// Each box typed so that only the oil is listed.
const SearchBox kBoxes[] = {{"edCodigo", "3-1"}, {"edDescricao", "OLEO"}, {"edEan", "789003"}};

// The clerk clicks into the box.
void goToBox(QWidget &window, const SearchBox &box)
{
    QTest::mouseClick(window.findChild<QLineEdit *>(QString::fromLatin1(box.name)), Qt::LeftButton);
    ASSERT_EQ(focusName(), box.name);
}

TEST(RequestEntryKeys, EnterInASearchBoxAsksOnceAndAddsOnceForOneStore)
{
    for (const SearchBox &box : kBoxes) {
        SCOPED_TRACE(box.name);
        test::RequestInstall db;
        // One store, which already asked for the oil in this agenda: Enter asks before adding.
        db.sql({"DELETE FROM lojas WHERE codigo = '000001'",
                "INSERT INTO solicit (codigo, ccdfic, ccdlis, status) VALUES ('abcd000001', '000002', 'PAUTA01', 1)",
                "INSERT INTO itemsol (ccdsol, codlprom, ccdprod, codunid, qtdeped) "
                "VALUES ('abcd000001', 'I3', '0000003', '001', 2)"});
        FixedClock fixed(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        test::DialogScript dialogs; // a second question or dialog fails the test
        auto entry = openEntry(db);
        goToBox(*entry, box);
        typeKeys(QString::fromLatin1(box.typed));
        ASSERT_EQ(entry->findChild<TDBBrowse *>(QStringLiteral("oBrwItems"))->model()->rowCount(), 1);

        dialogs.expect(DialogKind::NoYes, QStringLiteral("Você já pediu este produto nesta mesma pauta"), 1);
        dialogs.expectWindow(QStringLiteral("TEditaQtdeSimples"), typeQuantity(QStringLiteral("4")));
        press(Qt::Key_Return);
        EXPECT_EQ(dialogs.pending(), 0);
        const auto rows = db.rows(QStringLiteral("SELECT codigo, qtde1, qtdett FROM tmpsol"));
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows.at(0).at(0).toString().toStdString(), "I3");
        EXPECT_EQ(rows.at(0).at(1).toInt(), 4);
        EXPECT_EQ(rows.at(0).at(2).toInt(), 4);
        EXPECT_EQ(entry->findChild<QLineEdit *>(QString::fromLatin1(box.name))->text().toStdString(), "");

        // The dialog gone, the focus comes back to the box: the whole list, the oil still selected.
        QApplication::setActiveWindow(entry.get());
        settle();
        auto *items = entry->findChild<TDBBrowse *>(QStringLiteral("oBrwItems"));
        EXPECT_EQ(items->model()->rowCount(), 3);
        EXPECT_EQ(items->browseModel()->cellText(items->currentIndex().row(), 1).trimmed().toStdString(), "3-1");
    }
}

TEST(RequestEntryKeys, EnterInASearchBoxAddsOneRowForSeveralStores)
{
    for (const SearchBox &box : kBoxes) {
        SCOPED_TRACE(box.name);
        test::RequestInstall db;
        FixedClock fixed(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        test::DialogScript dialogs; // the per-store dialog opening on the same Enter fails the test
        auto entry = openEntry(db);
        goToBox(*entry, box);
        typeKeys(QString::fromLatin1(box.typed));
        press(Qt::Key_Return);
        const auto rows = db.rows(QStringLiteral("SELECT codigo, qtdett FROM tmpsol"));
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows.at(0).at(0).toString().toStdString(), "I3");
        EXPECT_EQ(rows.at(0).at(1).toInt(), 0); // several stores: the quantities come next

        // The box emptied by the add: the second Enter opens the item's quantities per store,
        // typed there ("5 ↓ 3 Enter", then "&Gravar").
        ASSERT_EQ(focusName(), box.name);
        dialogs.expectWindow(QStringLiteral("TEditQtdeMulti"), [](QDialog &d) {
            d.show();
            QApplication::setActiveWindow(&d);
            EXPECT_EQ(focusName(), "Browse");
            typeKeys(QStringLiteral("5"));
            press(Qt::Key_Down);
            settle();
            typeKeys(QStringLiteral("3"));
            press(Qt::Key_Return);
            settle();
            EXPECT_EQ(focusName(), "btnGravar");
            press(Qt::Key_Space);
            return d.result();
        });
        press(Qt::Key_Return);
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM tmpsol")).toInt(), 1);
        EXPECT_EQ(db.value(QStringLiteral("SELECT qtdett FROM tmpsol")).toInt(), 8);

        // After that an empty box has nothing to add: Enter does nothing at all.
        auto *emptied = entry->findChild<QLineEdit *>(QString::fromLatin1(box.name));
        QTest::keyClick(emptied, Qt::Key_Return);
        EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM tmpsol")).toInt(), 1);
        EXPECT_EQ(dialogs.pending(), 0);
    }
}

TEST(RequestEntryKeys, FocusStartsInTheCodeBoxAndTypingSetsNoBrandFilter)
{
    test::RequestInstall db;
    FixedClock fixed(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    test::DialogScript dialogs;
    auto entry = openEntry(db);
    EXPECT_EQ(focusName(), "edCodigo");

    auto *brands = entry->findChild<QComboBox *>(QStringLiteral("cbMarcas"));
    auto *items = entry->findChild<TDBBrowse *>(QStringLiteral("oBrwItems"));
    auto *code = entry->findChild<QLineEdit *>(QStringLiteral("edCodigo"));
    // "CAF" would pick the brand "CAMIL" in the brand list; in the code box it matches no code,
    // so each letter is refused there and the list stays whole.
    typeKeys(QStringLiteral("CAF"));
    EXPECT_EQ(focusName(), "edCodigo");
    EXPECT_EQ(brands->currentIndex(), 0);
    EXPECT_EQ(code->text().toStdString(), "");
    EXPECT_EQ(items->model()->rowCount(), 3);
    typeKeys(QStringLiteral("2-1"));
    EXPECT_EQ(code->text().toStdString(), "2-1");
    EXPECT_EQ(items->model()->rowCount(), 1);

    // Tab goes on through the other search boxes, in the order they are read.
    press(Qt::Key_Tab);
    EXPECT_EQ(focusName(), "edDescricao");
    press(Qt::Key_Tab);
    EXPECT_EQ(focusName(), "edEan");
}

// The description box finds a product as a clerk types it, whatever the case and the accents.
TEST(RequestEntryKeys, DescriptionSearchIgnoresCaseAndAccents)
{
    test::RequestInstall db;
    FixedClock fixed(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    test::DialogScript dialogs;
    db.sql({"INSERT INTO produto (ccdprod, codunid, descr, ccdmarca, qtde) VALUES ('0000009', '001', 'CAFÉ TORRADO 500G', '0002', 1)",
            "INSERT INTO itemlst (ccdlis, codigo, ccdprod, codunid, coduc, descri, ccdmarca) "
            "VALUES ('PAUTA01', 'I9', '0000009', '001', '9-1', 'CAFÉ TORRADO 500G', '0002')"});
    auto entry = openEntry(db);
    auto *items = entry->findChild<TDBBrowse *>(QStringLiteral("oBrwItems"));
    auto *box = entry->findChild<QLineEdit *>(QStringLiteral("edDescricao"));
    for (const char *typed : {"cafe", "CAF", "café torrado", "Cafe Tor"}) {
        SCOPED_TRACE(typed);
        QTest::mouseClick(box, Qt::LeftButton);
        box->selectAll();
        // Letters beyond ASCII as a Brazilian keyboard sends them: the key and its text.
        for (QChar c : QString::fromUtf8(typed))
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
        ASSERT_EQ(items->model()->rowCount(), 1);
        EXPECT_EQ(items->browseModel()->cellText(0, 1).trimmed().toStdString(), "9-1");
    }
}

// Typing a description into the item list's description column, one of the columns that stay
// in place, moves to the item without scrolling the other columns sideways: the prices beside
// it stay in sight.
TEST(RequestEntryKeys, TypingInTheDescriptionColumnLeavesThePricesInSight)
{
    test::RequestInstall db;
    FixedClock fixed(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    test::DialogScript dialogs;
    auto entry = openEntry(db);
    entry->showNormal();
    entry->setGeometry(0, 0, 800, 600); // too narrow for every column
    auto *items = entry->findChild<TDBBrowse *>(QStringLiteral("oBrwItems"));
    items->setColumnWidth(2, 400); // the description widened by its user
    settle();
    auto *frozen = items->findChild<FrozenColumns *>();
    ASSERT_NE(frozen, nullptr);
    ASSERT_TRUE(frozen->isVisible());
    ASSERT_GT(items->horizontalScrollBar()->maximum(), 0);
    const int descriptionColumn = 2, firstMovingColumn = 5; // "Descrição do Produto", "R$ NF"
    ASSERT_EQ(items->model()->headerData(firstMovingColumn, Qt::Horizontal).toString(), QStringLiteral("R$ NF"));
    items->setFocus();
    items->setCurrentIndex(items->model()->index(0, descriptionColumn));
    settle();
    ASSERT_EQ(focusName(), "oBrwItems");
    const int across = items->horizontalScrollBar()->value();

    typeKeys(QStringLiteral("FE"));
    settle();
    EXPECT_EQ(items->browseModel()->cellText(items->currentIndex().row(), 1).trimmed().toStdString(), "2-1");
    EXPECT_EQ(items->currentIndex().column(), descriptionColumn);
    EXPECT_EQ(items->horizontalScrollBar()->value(), across);
    // "R$ NF" starts where the columns that stay in place end.
    EXPECT_EQ(items->columnViewportPosition(firstMovingColumn), frozen->width());
}

// The brand filter offers the brands of the agenda's products, once each, by name.
TEST(RequestEntryKeys, TheBrandFilterOffersTheBrandsOfTheAgendasProducts)
{
    test::RequestInstall db;
    FixedClock fixed(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    test::DialogScript dialogs;
    db.sql({"INSERT INTO marcas (codigo, descri) VALUES ('0003', 'ALFA'), ('0004', 'BETA')",
            "INSERT INTO produto (ccdprod, codunid, descr, ccdmarca, qtde) VALUES ('0000004', '001', 'SAL 1KG', '0004', 1)",
            "INSERT INTO itemlst (ccdlis, codigo, ccdprod, codunid, coduc, descri, ccdmarca) VALUES "
            "('PAUTA00', 'I0', '0000004', '001', '9-1', 'SAL 1KG', '0004')"});
    auto entry = openEntry(db);
    auto *brands = entry->findChild<QComboBox *>(QStringLiteral("cbMarcas"));
    QStringList shown;
    for (int i = 0; i < brands->count(); ++i)
        shown << brands->itemText(i) + u'=' + brands->itemData(i).toString();
    EXPECT_EQ(shown, (QStringList{"1.Todas=", "CAMIL=0002", "TIO JOAO=0001"}));
}

// Entering a search box lists the agenda again: what was written since, by this station or
// another, shows.
TEST(RequestEntryKeys, EnteringASearchBoxListsWhatWasWrittenSince)
{
    for (const bool elsewhere : {false, true}) {
        SCOPED_TRACE(elsewhere ? "another connection" : "the same connection");
        test::RequestInstall db;
        FixedClock fixed(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        test::DialogScript dialogs;
        auto entry = openEntry(db);
        auto *items = entry->findChild<TDBBrowse *>(QStringLiteral("oBrwItems"));
        ASSERT_EQ(items->model()->rowCount(), 3);
        press(Qt::Key_Tab);
        ASSERT_EQ(focusName(), "edDescricao");
        EXPECT_EQ(items->model()->rowCount(), 3);

        const char *insert = "INSERT INTO itemlst (ccdlis, codigo, ccdprod, codunid, coduc, descri, ccdmarca) "
                             "VALUES ('PAUTA01', 'I4', '0000003', '001', '4-1', 'OLEO 900ML', '0002')";
        if (elsewhere) {
            db::Connection other;
            ASSERT_TRUE(other.open(db.ds.connection().path()));
            ASSERT_TRUE(requests_sql::run(other, QString::fromLatin1(insert)));
        } else {
            db.sql({insert});
        }
        press(Qt::Key_Tab);
        ASSERT_EQ(focusName(), "edEan");
        EXPECT_EQ(items->model()->rowCount(), 4);
    }
}

// In the quantity dialogs Enter confirms what was typed; only the Enter given to the dialog
// itself closes it, once.
TEST(RequestEntryKeys, EnterInTheQuantityDialogsClosesThemOnce)
{
    const QList<StoreSlot> stores = {{"000002", "000001", "LOJA DOIS"}, {"000001", "000002", "LOJA UM"}};
    struct Case
    {
        const char *what;
        std::function<std::unique_ptr<TForm>()> open;
        QStringList typed; // each followed by Enter
        bool refusesTheFirst;
    };
    const Case cases[] = {
        {"one store, refused then accepted",
         [] { return std::make_unique<TEditaQtdeSimples>(QStringLiteral("005"), 12); }, {"10", "14"}, true},
        {"several stores, one after the other",
         [&] { return std::make_unique<TEditQtdeMulti>(QStringLiteral("001"), EntryRow(), stores, QList<int>{0, 0}, 1.0); },
         {"3", "5"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::DialogScript dialogs; // a second alert fails the test
        if (c.refusesTheFirst)
            dialogs.expect(DialogKind::Alert, QStringLiteral("VOCÊ NÃO PODE COLOCAR UMA QUANTIDADE MENOR"));
        std::unique_ptr<TForm> d = c.open();
        int closed = 0;
        QObject::connect(d.get(), &QDialog::finished, d.get(), [&closed] { ++closed; });
        d->show();
        QApplication::setActiveWindow(d.get());
        for (int i = 0; i < c.typed.size() - 1; ++i) {
            typeKeys(c.typed.at(i));
            press(Qt::Key_Return);
            settle();
            EXPECT_EQ(closed, 0);
        }
        typeKeys(c.typed.last());
        press(Qt::Key_Return);
        settle();
        if (qobject_cast<TEditQtdeMulti *>(d.get())) {
            // The last store's Enter takes its quantity and moves on to "&Gravar", saving nothing.
            EXPECT_EQ(closed, 0);
            EXPECT_EQ(focusName(), "btnGravar");
            press(Qt::Key_Return);
            settle();
        }
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(d->result(), 1);
    }
}

// Only digits change a quantity: arrows, page keys, the wheel, Tab and Enter keep what was typed.
TEST(RequestEntryKeys, KeysThatMoveNeverChangeATypedQuantity)
{
    {
        SCOPED_TRACE("one store");
        test::DialogScript dialogs;
        TEditaQtdeSimples d(QStringLiteral("005"), 0);
        d.show();
        QApplication::setActiveWindow(&d);
        settle();
        ASSERT_EQ(focusName(), "edQtde");
        auto *quantity = d.findChild<QSpinBox *>(QStringLiteral("edQtde"));
        typeKeys(QStringLiteral("7"));
        test::pressMovingKeys(quantity);
        EXPECT_EQ(quantity->text(), QStringLiteral("7"));
        press(Qt::Key_Tab);
        settle();
        EXPECT_EQ(quantity->value(), 7);
        quantity->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Return);
        settle();
        EXPECT_EQ(d.result(), 1);
        EXPECT_EQ(quantity->value(), 7);
    }
    {
        SCOPED_TRACE("several stores");
        const QList<StoreSlot> stores = {{"000002", "000001", "LOJA DOIS"}, {"000001", "000002", "LOJA UM"}};
        test::DialogScript dialogs;
        TEditQtdeMulti d(QStringLiteral("001"), EntryRow(), stores, QList<int>{0, 0}, 1.0);
        d.show();
        QApplication::setActiveWindow(&d);
        settle();
        ASSERT_EQ(focusName(), "Browse");
        typeKeys(QStringLiteral("7"));
        QWidget *editor = QApplication::focusWidget();
        ASSERT_TRUE(qobject_cast<QSpinBox *>(editor));
        test::pressPageKeysAndWheel(editor);
        EXPECT_EQ(qobject_cast<QSpinBox *>(editor)->text(), QStringLiteral("7"));
        press(Qt::Key_Down); // the next store, keeping the first one's quantity
        settle();
        typeKeys(QStringLiteral("4"));
        editor = QApplication::focusWidget();
        test::pressPageKeysAndWheel(editor);
        press(Qt::Key_Return);
        settle();
        EXPECT_EQ(focusName(), "btnGravar");
        press(Qt::Key_Space);
        settle();
        EXPECT_EQ(d.result(), 1);
        EXPECT_EQ(d.row().quantity(QStringLiteral("000002")), 7);
        EXPECT_EQ(d.row().quantity(QStringLiteral("000001")), 4);
    }
}

// The windows of the save answer Enter with the button the focus leads to, once: the list of
// items without quantity goes back to the entry, the pre-approved preview goes back without saving.
TEST(RequestEntryKeys, EnterInTheSaveWindowsClosesThemOnce)
{
    PreApprovedPreview preview;
    preview.lines << PreviewLine{QStringLiteral("1-1"), QStringLiteral("ARROZ 5KG"), 24, 10, 240, 100};
    preview.total = 240;
    struct Case
    {
        const char *what;
        std::function<std::unique_ptr<TForm>()> open;
        int result;
    };
    const Case cases[] = {
        {"items without quantity", [] { return std::make_unique<TMostraItemsErros>(QStringList{"FEIJAO 1KG"}); }, 3},
        {"pre-approved preview", [&] { return std::make_unique<TMostraErrosPreDef>(preview, QStringLiteral("LOJA UM")); },
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::DialogScript dialogs;
        std::unique_ptr<TForm> d = c.open();
        int closed = 0;
        QObject::connect(d.get(), &QDialog::finished, d.get(), [&closed] { ++closed; });
        d->show();
        QApplication::setActiveWindow(d.get());
        EXPECT_EQ(focusName(), "Browse");
        press(Qt::Key_Return);
        settle();
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(d->result(), c.result);
    }
}

// Every control lies within the screen, left to right.
void expectOnScreen(QWidget &window, const QRect &screen)
{
    EXPECT_LE(window.frameGeometry().width(), screen.width()) << window.objectName().toStdString();
    const auto controls = window.findChildren<QWidget *>();
    for (QWidget *control : controls) {
        if (!control->isVisible() || !(qobject_cast<QPushButton *>(control) || qobject_cast<QLineEdit *>(control)
                                       || qobject_cast<QComboBox *>(control) || qobject_cast<QSpinBox *>(control)))
            continue;
        const QRect at(control->mapToGlobal(QPoint(0, 0)), control->size());
        EXPECT_GE(at.left(), screen.left()) << control->objectName().toStdString();
        EXPECT_LE(at.right(), screen.right()) << control->objectName().toStdString();
    }
}

TEST(RequestEntryKeys, OpensMaximisedAndLongTextsNeverWidenIt)
{
    test::RequestInstall db;
    // Every text at the longest the tables hold.
    const QString note = QStringLiteral("Preço válido somente para pedidos fechados até sexta-feira; ").repeated(3).left(160);
    const QString conditionNote = QStringLiteral("Entrega programada conforme agenda do fornecedor. ").repeated(2).left(100);
    db.sql({QStringLiteral("UPDATE itemlst SET obser = '%1', ccdpra = 'C1' WHERE codigo = 'I1'").arg(note),
            QStringLiteral("INSERT INTO bcndfor (codigo, prazo, obser) VALUES ('C1', '%1', '%2')")
                .arg(QStringLiteral("28/35/42/49/56/63/70/77/84 DDL").left(30), conditionNote),
            QStringLiteral("UPDATE produto SET descr = '%1' WHERE ccdprod = '0000001'")
                .arg(QStringLiteral("ARROZ BRANCO TIPO 1 LONGO FINO POLIDO ").repeated(3).left(100)),
            QStringLiteral("UPDATE marcas SET descri = '%1' WHERE codigo = '0001'")
                .arg(QStringLiteral("INDUSTRIA E COMERCIO DE ALIMENTOS SELECIONADOS ").repeated(2).left(61)),
            QStringLiteral("UPDATE lista SET descri = '%1' WHERE codigo = 'PAUTA01'")
                .arg(QStringLiteral("Pauta de dezembro de mercearia e ").repeated(2).left(50))});
    FixedClock fixed(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    test::DialogScript dialogs;
    auto entry = openEntry(db);
    TSolicitacao &w = *entry;
    const QRect screen = w.screen()->availableGeometry();
    EXPECT_TRUE(w.windowState().testFlag(Qt::WindowMaximized));
    const int opened = w.width();
    expectOnScreen(w, screen);

    // The rice, with the longest note, description and brand, selected by its code.
    typeKeys(QStringLiteral("1-1"));
    settle();
    EXPECT_EQ(w.width(), opened);
    EXPECT_LE(w.minimumSizeHint().width(), screen.width());
    expectOnScreen(w, screen);

    // Several stores: Enter adds it, "Altera" opens the per-store dialog with the long
    // description, which stays on the screen too.
    press(Qt::Key_Return);
    dialogs.expectWindow(QStringLiteral("TEditQtdeMulti"), [&](QDialog &d) {
        d.show();
        settle();
        expectOnScreen(d, screen);
        return 2;
    });
    w.findChild<QPushButton *>(QStringLiteral("btnAltera"))->click();
    EXPECT_EQ(w.width(), opened);
    expectOnScreen(w, screen);
}

} // namespace
} // namespace tivra
