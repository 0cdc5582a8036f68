/*
 * Checks the form helpers against small hand-built widgets. The cases cover reading the code
 * stored after a NUL in a combo item, opening pick windows by name and writing the pick back,
 * running exit handlers, a cancellable progress meter, copying one grid cell down its column,
 * disabling menu entries that nothing handles, and Esc on a tab page. Every modal window or
 * message is answered by a DialogScript set up before the call that opens it, so no test waits for
 * a user. PickerTest registers one pick window per suite and builds the scripted answer that
 * window gets.
 */
#include "dialog_script.h"

#include "base/class_registry.h"
#include "ui/controls/t_combo_box.h"
#include "ui/controls/t_db_label.h"
#include "ui/controls/t_edit_btn.h"
#include "ui/form.h"
#include "ui/grid/array_data_set.h"
#include "ui/grid/t_db_browse.h"
#include "ui/helpers/code_combo.h"
#include "ui/helpers/exit_handlers.h"
#include "ui/helpers/menus.h"
#include "ui/helpers/msg_meter.h"
#include "ui/helpers/pickers.h"
#include "ui/helpers/replica_coluna.h"

#include <QComboBox>
#include <QMenu>
#include <QTabWidget>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

namespace tivra::test {
namespace {

// Builds an item whose code follows a NUL. For example, coded("Pendente", "1") is "Pendente", then
// NUL, then "1", ten characters in all.
QString coded(const char *text, const char *code) { return QString::fromLatin1(text) + QChar(0) + QString::fromLatin1(code); }

TEST(HelpersTest, CodeComboAnswersTheCodeAfterTheFirstNul)
{
    struct Case
    {
        QString item;
        int index;
        QString code;
    };
    // The code is everything after the first NUL, so a second NUL stays inside the answer, as the
    // last case shows. An item without a NUL, or no current item (index -1), gives a null QString.
    const Case cases[] = {
        {coded("Pendente", "1"), 0, QStringLiteral("1")},
        {QStringLiteral("Sem código"), 0, QString()},
        {coded("Pendente", "1"), -1, QString()},
        {coded("A", "B") + QChar(0) + QStringLiteral("C"), 0, QStringLiteral("B") + QChar(0) + QStringLiteral("C")},
    };
    // Each case runs on a plain QComboBox and on a TComboBox filled through setItemsWithCodes, so
    // CMBOPEN must read both kinds the same way.
    for (const Case &c : cases) {
        QComboBox plain;
        plain.addItem(c.item);
        plain.setCurrentIndex(c.index);
        EXPECT_EQ(CMBOPEN(&plain), c.code) << c.item.toStdString();
        TComboBox ours;
        ours.setItemsWithCodes({c.item});
        ours.setCurrentIndex(c.index);
        EXPECT_EQ(CMBOPEN(&ours), c.code) << c.item.toStdString();
    }
    // A null combo answers an empty string.
    EXPECT_EQ(CMBOPEN(nullptr), QString());
}

class PickerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Registering the window under its class name is what lets the pickers that open windows
        // by name find it. SetUpTestSuite runs this once for all PickerTest cases.
        ClassRegistry::instance().addWindow(QStringLiteral("TPickTeste"), [](QWidget *parent) {
            return new TForm(QStringLiteral("TPickTeste"), parent);
        });
    }
    // The picker's user: picks `value` (result 1) or cancels (result 0).
    static ScriptedDialogs::Drive user(const QVariant &value)
    {
        // The value is captured by copy and an invalid QVariant means cancel. A pick is handed
        // over through the window's Cargo before the window answers 1.
        return [value](QDialog &window) {
            if (!value.isValid())
                return 0;
            static_cast<TForm &>(window).Cargo = value;
            return 1;
        };
    }
};

TEST_F(PickerTest, ACancelledPickLeavesTheTargetAlone)
{
    QWidget host;
    auto *target = new TEditBtn(&host);
    target->setText(QStringLiteral("007"));
    int exits = 0;
    // Counts how often the target's exit handler runs, to show whether a pick triggered it.
    setExitHandler(target, [&] { ++exits; });
    struct Case
    {
        QVariant picked; // invalid: the user cancels
        QVariant answered;
        QString targetText;
        int exits;
    };
    // A cancel leaves "007" in both the target and value and runs no handler. A pick writes "042"
    // into both and runs the handler once.
    const Case cases[] = {
        {{}, false, QStringLiteral("007"), 0},
        {QStringLiteral("042"), true, QStringLiteral("042"), 1},
    };
    for (const Case &c : cases) {
        // Reset for each case, because the handler captures exits by reference across the loop.
        exits = 0;
        TForm picker(QStringLiteral("TPickTeste"), &host);
        QVariant value = QStringLiteral("007");
        DialogScript dialogs;
        dialogs.expectWindow(QStringLiteral("TPickTeste"), user(c.picked));
        EXPECT_EQ(FORMSELECIONA(picker, value, target, true), c.answered);
        EXPECT_EQ(target->text(), c.targetText);
        EXPECT_EQ(value.toString(), c.targetText);
        EXPECT_EQ(exits, c.exits);
    }
}

TEST_F(PickerTest, PickersByNameOpenOnlyRegisteredWindows)
{
    DialogScript dialogs;
    // An unregistered name answers an empty string, and no window is scripted for it.
    EXPECT_EQ(FASTSELECIONA(QStringLiteral("TNaoExiste")), QVariant(QString()));
    dialogs.expectWindow(QStringLiteral("TPickTeste"), user(QStringLiteral("9")));
    // The lowercase name still finds TPickTeste, so the lookup ignores case.
    EXPECT_EQ(FASTSELECIONA(QStringLiteral("tpickteste")), QVariant(QStringLiteral("9")));
    dialogs.expectWindow(QStringLiteral("TPickTeste"), user({}));
    // The table name without its leading T opens the same window, and a cancel answers an empty
    // string.
    EXPECT_EQ(SELECIONATABELA(QStringLiteral("PickTeste")), QVariant(QString()));
    dialogs.expect(DialogKind::Alert, QStringLiteral("Bancos função não localizada"));
    // A name with no matching window shows an Alert and answers false rather than an empty string.
    EXPECT_EQ(SELECIONATABELA(QStringLiteral("Bancos")), QVariant(false));
}

TEST(HelpersTest, ExitHandlersRunForFilledEditsOrAllOfThem)
{
    for (const bool all : {false, true}) {
        QWidget window;
        auto *filled = new TEditBtn(&window);
        auto *inner = new QWidget(&window);
        // Nested one level down under another child widget, to show the walk covers the whole
        // tree.
        auto *empty = new TEditBtn(inner); // in a child window: visited too
        auto *label = new TDBLabel(&window);
        empty->oDescription = label;
        label->setText(QStringLiteral("descrição antiga"));
        filled->setText(QStringLiteral("12"));
        QStringList ran;
        setExitHandler(filled, [&] { ran << QStringLiteral("filled"); });
        setExitHandler(empty, [&] { ran << QStringLiteral("empty"); });
        EXECUTAONEXIT(&window, all);
        EXPECT_EQ(ran, all ? QStringList({QStringLiteral("filled"), QStringLiteral("empty")})
                           : QStringList({QStringLiteral("filled")}));
        // The empty edit's description label is cleared only in the all-edits pass.
        EXPECT_EQ(label->text().isEmpty(), !all);
    }
}

TEST(HelpersTest, MeterAnswersWhetherTheUserCancelled)
{
    for (const bool cancel : {false, true}) {
        DialogScript dialogs;
        // The meter window is answered by running it modally, so the callback's work happens
        // during that run.
        dialogs.expectWindow(QStringLiteral("MsgMeter"), [](QDialog &w) { return w.exec(); });
        if (cancel)
            dialogs.expect(DialogKind::NoYes, QStringLiteral("Deseja cancelar?"), 1);
        int steps = 0;
        const bool cancelled = MSGMETER([&](QProgressBar &bar, QLabel &, QDialog &, bool &mayClose,
                                            QPushButton &button) {
            // The loop re-reads mayClose on every step. With cancel, the click comes at steps 3,
            // ++steps makes it 4, and then the condition stops the loop; that is why 4 is
            // expected.
            for (; steps < 10 && !mayClose; ++steps) {
                bar.setValue(steps + 1);
                if (cancel && steps == 3)
                    button.click();
            }
        });
        EXPECT_EQ(cancelled, cancel);
        EXPECT_EQ(steps, cancel ? 4 : 10);
    }
}

TEST(HelpersTest, ReplicatingOnlyIntoEmptyCellsKeepsFilledOnes)
{
    for (const bool onlyEmpty : {true, false}) {
        ArrayDataSet rows;
        // Row 1 is empty and row 3 holds only spaces. The expected column shows that both count as
        // empty when only empty cells are filled, while row 2's "y" is kept.
        rows.setRows({{QStringLiteral("a"), QStringLiteral("x")},
                      {QStringLiteral("b"), QStringLiteral("")},
                      {QStringLiteral("c"), QStringLiteral("y")},
                      {QStringLiteral("d"), QStringLiteral("  ")}});
        TDBBrowse grid;
        grid.SetDataSet(&rows);
        // The current cell, row 0 of column 1, supplies the copied value "x" and picks the column.
        grid.setCurrentIndex(grid.model()->index(0, 1));
        rows.setCurrentRow(0);
        DialogScript dialogs;
        dialogs.expect(DialogKind::NoYes, onlyEmpty ? QStringLiteral("para todas as vazias?")
                                                    : QStringLiteral("para todas?"), 1);
        EXPECT_TRUE(REPLICACOLUNA(onlyEmpty, &grid));
        QStringList column;
        for (int r = 0; r < rows.rowCount(); ++r)
            column << rows.value(r, 1).toString();
        EXPECT_EQ(column, onlyEmpty ? QStringList({"x", "x", "y", "x"}) : QStringList({"x", "x", "x", "x"}));
        // The data set's current row is back at 0 after the copy.
        EXPECT_EQ(rows.currentRow(), 0);
    }
}

TEST(HelpersTest, MenusKeepOnlyWhatSomethingHandles)
{
    // An action with no triggered connection gets disabled. A submenu stays enabled only if some
    // action inside it, at any depth, is handled, as "Com algo" is through "Fundo".
    QMenu menu;
    QAction *handled = menu.addAction(QStringLiteral("Abrir"));
    QObject::connect(handled, &QAction::triggered, [] {});
    QAction *idle = menu.addAction(QStringLiteral("Nada"));
    QMenu *deadSub = menu.addMenu(QStringLiteral("Vazio"));
    deadSub->addAction(QStringLiteral("Também nada"));
    QMenu *liveSub = menu.addMenu(QStringLiteral("Com algo"));
    liveSub->addAction(QStringLiteral("Nada"));
    QMenu *deeper = liveSub->addMenu(QStringLiteral("Fundo"));
    QObject::connect(deeper->addAction(QStringLiteral("Sim")), &QAction::triggered, [] {});
    DESABILITAMENUS(&menu);
    EXPECT_TRUE(handled->isEnabled());
    EXPECT_FALSE(idle->isEnabled());
    EXPECT_FALSE(deadSub->menuAction()->isEnabled());
    EXPECT_TRUE(liveSub->menuAction()->isEnabled());
    EXPECT_TRUE(deeper->menuAction()->isEnabled());
}

TEST(HelpersTest, EscOnALaterPageCancels)
{
    QWidget window;
    auto *pages = new QTabWidget(&window);
    pages->setObjectName(QStringLiteral("oPages1"));
    pages->addTab(new QWidget, QStringLiteral("Lista"));
    pages->addTab(new QWidget, QStringLiteral("Dados"));
    auto *cancel = new QPushButton(&window);
    cancel->setObjectName(QStringLiteral("btnCancela"));
    int clicks = 0;
    QObject::connect(cancel, &QPushButton::clicked, [&] { ++clicks; });
    // AVALIATECLA finds the pages and the button by the object names set above. On the first page
    // Esc answers invalid and clicks nothing.
    EXPECT_FALSE(AVALIATECLA(&window, Qt::Key_Escape).isValid()); // first page: nothing
    pages->setCurrentIndex(1);
    // On a later page Esc clicks btnCancela once and answers false.
    EXPECT_EQ(AVALIATECLA(&window, Qt::Key_Escape), QVariant(false));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(AVALIATECLA(nullptr, Qt::Key_Escape).isValid());
}

} // namespace
} // namespace tivra::test
