/*
 * Tests the two quantity dialogs: one with a single spin box for one store, and one with a grid
 * holding a row per store. Each test builds a dialog, feeds it values through setData or through
 * simulated keys sent to whatever widget has focus, then checks the dialog result and the
 * quantities read back. The rule that central 005 refuses less than the pre-approved quantity is
 * checked with an alert scripted in advance. The typed-entry tests check that digits replace the
 * opening value and that Enter, arrows and Tab move between fields as expected.
 */
#include "requests/store_order.h"
#include "requests/t_edit_qtde_multi.h"
#include "requests/t_edita_qtde_simples.h"
#include "ui/grid/t_db_browse.h"
#include "dialog_script.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace tivra {
namespace {

struct Case
{
    const char *central;
    int preApproved;
    int typed;
    bool accepted;
};

// Central 005 never takes less than the pre-approved quantity; the others take anything.
const Case kCases[] = {
    {"005", 12, 10, false}, {"005", 12, 12, true}, {"005", 12, 15, true},
    {"005", 0, 0, true},    {"001", 12, 10, true}, {"XXX", 12, 0, true},
};

TEST(QuantityDialogs, SingleStoreRefusesLessThanPreApprovedForCentral005)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(testing::Message() << c.central << " " << c.preApproved << " " << c.typed);
        test::DialogScript dialogs;
        if (!c.accepted)
            dialogs.expect(DialogKind::Alert, QStringLiteral("VOCÊ NÃO PODE COLOCAR UMA QUANTIDADE MENOR"));
        // The second argument is the pre-approved quantity, which is also the spin box's opening
        // value.
        TEditaQtdeSimples d(QString::fromLatin1(c.central), c.preApproved);
        d.show();
        auto *quantity = d.findChild<QSpinBox *>(QStringLiteral("edQtde"));
        EXPECT_EQ(quantity->value(), c.preApproved); // a new row opens with the pre-approved quantity
        quantity->setValue(c.typed);
        d.findChild<QPushButton *>(QStringLiteral("btnOk"))->click(); // Enter: the default button
        // A refused quantity keeps the dialog open, so its result stays 0 instead of 1.
        EXPECT_EQ(d.result() == 1, c.accepted);
        if (c.accepted) {
            EXPECT_EQ(d.nQtde(), c.typed);
        }
    }
}

TEST(QuantityDialogs, SeveralStoresRefuseLessThanPreApprovedForCentral005)
{
    // Each slot's first code is the key the row's quantities use: grid row 0 stands for 000002 and
    // row 1 for 000001.
    const QList<StoreSlot> stores = {{"000002", "000001", "LOJA DOIS"}, {"000001", "000002", "LOJA UM"}};
    for (const Case &c : kCases) {
        SCOPED_TRACE(testing::Message() << c.central << " " << c.preApproved << " " << c.typed);
        test::DialogScript dialogs;
        if (!c.accepted)
            dialogs.expect(DialogKind::Alert, QStringLiteral("VOCÊ NÃO PODE COLOCAR UMA QUANTIDADE MENOR"));
        EntryRow row;
        row.quantities = {{QStringLiteral("000001"), 30}};
        // Pre-approval is given per grid row, so only row 1, store 000001, has one; the row
        // already holds 30 for that store.
        TEditQtdeMulti d(QString::fromLatin1(c.central), row, stores, {0, c.preApproved}, 1.0);
        d.show();
        d.Browse()->model()->setData(d.Browse()->model()->index(1, 0), c.typed);
        d.Browse()->model()->setData(d.Browse()->model()->index(0, 0), 4); // no pre-approval: anything goes
        d.findChild<QPushButton *>(QStringLiteral("btnGravar"))->click();
        ASSERT_EQ(d.result(), 1);
        // A refused cell does not stop the save: the dialog still accepts, but the cell's earlier
        // value stays, so central 005 with 12 pre-approved and 10 typed records 30.
        EXPECT_EQ(d.row().quantity(QStringLiteral("000001")), c.accepted ? c.typed : 30);
        EXPECT_EQ(d.row().quantity(QStringLiteral("000002")), 4);
        EXPECT_EQ(d.row().priority, 0); // none chosen
    }
}

// Typing a quantity and Enter moves on to the next store; after the last one, to "&Gravar".
TEST(QuantityDialogs, SeveralStoresAreTypedOneAfterTheOther)
{
    const QList<StoreSlot> stores = {{"000002", "000001", "LOJA DOIS"}, {"000001", "000002", "LOJA UM"}};
    EntryRow row;
    TEditQtdeMulti d(QStringLiteral("001"), row, stores, {0, 0}, 1.0);
    d.show();
    QApplication::setActiveWindow(&d);
    TDBBrowse *grid = d.Browse();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 0));
    const auto type = [](const QString &text) {
        for (const QChar c : text) {
            // Builds the digit's key code from its offset from '0' and sends the event straight to
            // the focus widget, so it reaches either the grid or the editor the grid has opened.
            QKeyEvent key(QEvent::KeyPress, Qt::Key_0 + (c.unicode() - u'0'), Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(QApplication::focusWidget(), &key);
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(QApplication::focusWidget(), &enter);
        for (int i = 0; i < 3; ++i) // the editor closes, then the grid moves on, each posted
            QCoreApplication::processEvents();
    };
    type(QStringLiteral("12"));
    // After 12 and Enter the editor closes and the current cell moves to the second store's row.
    EXPECT_EQ(grid->currentIndex().row(), 1);
    type(QStringLiteral("7"));
    // After the last row, Enter hands focus to the save button instead of wrapping back to the
    // first row.
    EXPECT_EQ(QApplication::focusWidget(), d.findChild<QPushButton *>(QStringLiteral("btnGravar")));
    d.findChild<QPushButton *>(QStringLiteral("btnGravar"))->click();
    // Row 0 stands for store 000002 and row 1 for 000001, so the typed values land as 12 and 7.
    EXPECT_EQ(d.row().quantity(QStringLiteral("000002")), 12);
    EXPECT_EQ(d.row().quantity(QStringLiteral("000001")), 7);
}

// What is typed into a quantity replaces what the field opened with, never adds digits to it.
struct TypedCase
{
    const char *name;
    int opensWith; // the row's quantity, or the pre-approved one for a new row
    bool newRow;
    const char *typed;
    int recorded;
};

const TypedCase kTyped[] = {
    {"new row", 0, true, "5", 5},
    {"row holding 30", 30, false, "7", 7},
    {"new row opening at its pre-approved 12", 12, true, "20", 20},
    {"row holding 30 set to 0", 30, false, "0", 0},
};

// Each key goes where the focus is, as the keyboard sends it; then Enter.
void type(const char *typed)
{
    // The focus widget is read again for each character, since the first key can open an editor
    // that takes focus away from the grid.
    for (const char *c = typed; *c; ++c)
        QTest::keyClicks(QApplication::focusWidget(), QString(QLatin1Char(*c)));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

TEST(QuantityDialogs, SingleStoreTypedQuantityReplacesWhatTheFieldOpenedWith)
{
    for (const TypedCase &c : kTyped) {
        SCOPED_TRACE(c.name);
        // A new row opens at its pre-approved quantity; an existing row gets no pre-approval and
        // is loaded through setRow instead.
        TEditaQtdeSimples d(QStringLiteral("001"), c.newRow ? c.opensWith : 0);
        if (!c.newRow)
            d.setRow(c.opensWith, QString(), 0);
        d.show();
        QApplication::setActiveWindow(&d);
        ASSERT_EQ(QApplication::focusWidget(), d.findChild<QSpinBox *>(QStringLiteral("edQtde")));
        // With the field opened at 30, typing 7 must record 7, not 307.
        type(c.typed);
        EXPECT_EQ(d.result(), 1);
        EXPECT_EQ(d.nQtde(), c.recorded);
    }
}

TEST(QuantityDialogs, SingleStoreRefusedQuantityIsTypedAgainFromScratch)
{
    test::DialogScript dialogs;
    TEditaQtdeSimples d(QStringLiteral("005"), 12);
    d.show();
    QApplication::setActiveWindow(&d);
    dialogs.expect(DialogKind::Alert, QStringLiteral("VOCÊ NÃO PODE COLOCAR UMA QUANTIDADE MENOR"));
    // 5 is below the 12 pre-approved for central 005, so the alert fires and the dialog stays
    // open.
    type("5");
    EXPECT_EQ(d.result(), 0); // still open
    // The second entry replaces the refused 5 outright, so 15 is recorded and not 515.
    type("15");
    EXPECT_EQ(d.result(), 1);
    EXPECT_EQ(d.nQtde(), 15);
}

TEST(QuantityDialogs, SingleStoreRefusedQuantityIsCheckedOnLeavingTheField)
{
    test::DialogScript dialogs;
    TEditaQtdeSimples d(QStringLiteral("005"), 12);
    d.show();
    QApplication::setActiveWindow(&d);
    auto *quantity = d.findChild<QSpinBox *>(QStringLiteral("edQtde"));
    QTest::keyClicks(quantity, QStringLiteral("5"));
    dialogs.expect(DialogKind::Alert, QStringLiteral("VOCÊ NÃO PODE COLOCAR UMA QUANTIDADE MENOR"));
    // Leaving the field with Tab runs the same check as Enter, and after the alert the focus goes
    // back to the quantity.
    QTest::keyClick(quantity, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), quantity); // handed back
    type("15");
    EXPECT_EQ(d.result(), 1);
    EXPECT_EQ(d.nQtde(), 15);
}

// The same, store after store, in the grid of several stores.
TEST(QuantityDialogs, SeveralStoresTypedQuantityReplacesWhatTheCellHeld)
{
    const QList<StoreSlot> stores = {{"000002", "000001", "LOJA DOIS"}, {"000001", "000002", "LOJA UM"}};
    for (const TypedCase &c : kTyped) {
        SCOPED_TRACE(c.name);
        EntryRow row;
        // A nonzero case loads the same quantity for both stores; zero leaves the row empty, as a
        // new row would be.
        if (c.opensWith != 0)
            row.quantities = {{QStringLiteral("000002"), c.opensWith}, {QStringLiteral("000001"), c.opensWith}};
        TEditQtdeMulti d(QStringLiteral("001"), row, stores, {0, 0}, 1.0);
        d.show();
        QApplication::setActiveWindow(&d);
        TDBBrowse *grid = d.Browse();
        ASSERT_EQ(QApplication::focusWidget(), grid);
        grid->setCurrentIndex(grid->model()->index(0, 0));
        for (int store = 0; store < 2; ++store) {
            type(c.typed);
            for (int i = 0; i < 3; ++i) // the editor closes, then the grid moves on, each posted
                QCoreApplication::processEvents();
        }
        auto *gravar = d.findChild<QPushButton *>(QStringLiteral("btnGravar"));
        ASSERT_EQ(QApplication::focusWidget(), gravar);
        // Space activates the focused save button, as a keyboard user would.
        QTest::keyClick(gravar, Qt::Key_Space);
        EXPECT_EQ(d.result(), 1);
        EXPECT_EQ(d.row().quantity(QStringLiteral("000002")), c.recorded);
        EXPECT_EQ(d.row().quantity(QStringLiteral("000001")), c.recorded);
    }
}

// Up and Down move between stores and keep what was typed; no key but the digits changes a quantity.
struct ArrowCase
{
    const char *keys; // digits as typed, 'v' Down, '^' Up, 'P' Page Up, 'p' Page Down, '\n' Enter
    int first;
    int second;
};

// In 5v3^^8 the second Up stays on the first row, so 8 replaces 5 there; in v^v4v the last Down
// goes past the last row and leaves the 4 in place, giving 0 and 4.
const ArrowCase kArrows[] = {
    {"5v3\n", 5, 3},
    {"5v3^", 5, 3},
    {"5v3^^8\n", 8, 3},
    {"5P\n", 5, 0},
    {"5p\n", 5, 0},
    {"v^v4v\n", 0, 4},
};

TEST(QuantityDialogs, SeveralStoresArrowsMoveBetweenStoresKeepingTheTypedQuantity)
{
    const QList<StoreSlot> stores = {{"000002", "000001", "LOJA DOIS"}, {"000001", "000002", "LOJA UM"}};
    for (const ArrowCase &c : kArrows) {
        SCOPED_TRACE(c.keys);
        EntryRow row;
        TEditQtdeMulti d(QStringLiteral("001"), row, stores, {0, 0}, 1.0);
        d.show();
        QApplication::setActiveWindow(&d);
        TDBBrowse *grid = d.Browse();
        ASSERT_EQ(QApplication::focusWidget(), grid);
        grid->setCurrentIndex(grid->model()->index(0, 0));
        for (const char *k = c.keys; *k; ++k) {
            // The target is read again for each key, because a digit opens an editor and an arrow
            // or Enter closes it, which moves the focus.
            QWidget *target = QApplication::focusWidget();
            switch (*k) {
            case 'v': QTest::keyClick(target, Qt::Key_Down); break;
            case '^': QTest::keyClick(target, Qt::Key_Up); break;
            case 'P': QTest::keyClick(target, Qt::Key_PageUp); break;
            case 'p': QTest::keyClick(target, Qt::Key_PageDown); break;
            case '\n': QTest::keyClick(target, Qt::Key_Return); break;
            default: QTest::keyClicks(target, QString(QLatin1Char(*k))); break;
            }
            for (int i = 0; i < 3; ++i) // the editor closes, then the grid moves on, each posted
                QCoreApplication::processEvents();
        }
        // When the keys leave an editor open, Enter commits it before the save is pressed.
        if (qobject_cast<QSpinBox *>(QApplication::focusWidget())) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // leaves the open editor
            QCoreApplication::processEvents();
        }
        d.findChild<QPushButton *>(QStringLiteral("btnGravar"))->click();
        ASSERT_EQ(d.result(), 1);
        EXPECT_EQ(d.row().quantity(QStringLiteral("000002")), c.first);
        EXPECT_EQ(d.row().quantity(QStringLiteral("000001")), c.second);
    }
}

TEST(QuantityDialogs, QuantitiesFitTheOrderFile)
{
    TEditaQtdeSimples single(QStringLiteral("001"), 0);
    // The spin box tops out at 99999.
    EXPECT_EQ(single.findChild<QSpinBox *>(QStringLiteral("edQtde"))->maximum(), 99999);
    EntryRow row;
    TEditQtdeMulti multi(QStringLiteral("001"), row, {{"000001", "000001", "LOJA"}}, {0}, 0);
    multi.show();
    // 123456 is above that limit, and the saved quantity comes back as 99999.
    multi.Browse()->model()->setData(multi.Browse()->model()->index(0, 0), 123456);
    multi.findChild<QPushButton *>(QStringLiteral("btnGravar"))->click();
    EXPECT_EQ(multi.result(), 1);
    EXPECT_EQ(multi.row().quantity(QStringLiteral("000001")), 99999);
}

} // namespace
} // namespace tivra
