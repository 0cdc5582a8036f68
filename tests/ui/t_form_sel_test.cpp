/*
 * Drives the TFormSel choice dialog under a fixed clock, with each modal opening answered by a
 * DialogScript. The tests cover the dates the period dialog starts with and which answer keeps
 * them, the layout of a radio choice that has no period, and how converteData fills a query's
 * placeholders. runPeriod acts as the user for the period tests: it reports the dates shown, types
 * a day into the first date, and presses the named button.
 */
#include "ui/t_form_sel.h"

#include "base/application.h"
#include "dialog_script.h"
#include "fixed_clock.h"
#include "temp_install.h"

#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tivra;

namespace {

class FormSelTest : public ::testing::Test
{
protected:
    test::TempInstall install;
    // Members are built in declaration order, so install exists before app reads its path.
    TApplication app{install.path()};
    test::FixedClock clock; // 14/12/2026
};

// Opens the period dialog, types the first date's day and answers with the button.
int runPeriod(const char *button, const QString &typed, QDate *shownFrom = nullptr, QDate *shownTo = nullptr)
{
    test::DialogScript dialogs;
    dialogs.expectWindow(QStringLiteral("TFormSel"), [&](QDialog &w) {
        w.show();
        auto *from = w.findChild<QDateEdit *>(QStringLiteral("DataInicial"));
        auto *to = w.findChild<QDateEdit *>(QStringLiteral("DataFinal"));
        if (shownFrom)
            *shownFrom = from->date();
        if (shownTo)
            *shownTo = to->date();
        // Only the day section is replaced. The check confirms the typed digits landed there.
        if (!typed.isEmpty()) {
            from->setFocus();
            from->setSelectedSection(QDateTimeEdit::DaySection);
            QTest::keyClicks(from, typed);
            EXPECT_EQ(from->date().toString(QStringLiteral("dd")), typed);
        }
        w.findChild<QPushButton *>(QString::fromLatin1(button))->click();
        // Answering with the window's own result makes ShowModal return what the button set.
        return w.result();
    });
    TFormSel form;
    form.Titulo = QStringLiteral("Pedidos do período");
    form.PorPeriodo = true;
    return form.ShowModal();
}

TEST_F(FormSelTest, ThePeriodStartsAtTheCurrentMonthAndIsKeptOnOkOnly)
{
    QDate from, to;
    // Cancel answers 2 and OK answers 1. The first opening spans the fixed clock's whole month.
    EXPECT_EQ(runPeriod("cancelar", QStringLiteral("15"), &from, &to), 2);
    EXPECT_EQ(from, QDate(2026, 12, 1));
    EXPECT_EQ(to, QDate(2026, 12, 31));

    // Cancel kept nothing: the current month again; OK keeps the typed date.
    EXPECT_EQ(runPeriod("ok", QStringLiteral("15"), &from, &to), 1);
    EXPECT_EQ(from, QDate(2026, 12, 1));

    // The third opening shows the day typed before OK, even though each call builds a new
    // TFormSel, so the kept period outlives the instance.
    runPeriod("cancelar", QString(), &from, &to);
    EXPECT_EQ(from, QDate(2026, 12, 15));
    EXPECT_EQ(to, QDate(2026, 12, 31));
}

TEST_F(FormSelTest, ARadioChoiceWithoutPeriodShowsOnlyItsLabelGroupAndButtons)
{
    test::DialogScript dialogs;
    dialogs.expectWindow(QStringLiteral("TFormSel"), [&](QDialog &w) {
        w.show();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Impressão Relatório estoque.fr3"));
        EXPECT_TRUE(w.findChildren<QDateEdit *>().isEmpty());
        const auto labels = w.findChildren<QLabel *>();
        EXPECT_EQ(labels.size(), 1);
        EXPECT_EQ(labels.value(0)->text(), QStringLiteral("Opções de Impressão"));
        EXPECT_EQ(w.findChildren<QPushButton *>().size(), 2);
        auto *custom = w.findChild<QRadioButton *>(QStringLiteral("Opcao2"));
        EXPECT_TRUE(custom->isChecked());
        w.findChild<QRadioButton *>(QStringLiteral("Opcao1"))->click();
        w.findChild<QPushButton *>(QStringLiteral("ok"))->click();
        return w.result();
    });
    TFormSel form;
    form.Titulo = QStringLiteral("Impressão Relatório estoque.fr3");
    form.AdicionaComponente(2, QStringLiteral("Opcao"), QStringList{QStringLiteral("Padrão"), QStringLiteral("Personalizado")},
                            QStringLiteral("Opções de Impressão"), 2);
    EXPECT_EQ(form.ShowModal(), 1);
    EXPECT_EQ(form.Vars(QStringLiteral("Opcao")).toInt(), 1);
}

TEST_F(FormSelTest, ThePeriodFillsTheFirstTwoPlaceholders)
{
    TFormSel form;
    form.DataInicial = QDate(2026, 1, 1);
    form.DataFinal = QDate(2026, 1, 31);
    // Both "?" and "<!>" count as placeholders. They take the start and end dates in that order,
    // quoted as year-month-day.
    EXPECT_EQ(form.converteData(QStringLiteral("SELECT * FROM P WHERE D BETWEEN ? AND <!>")),
              QStringLiteral("SELECT * FROM P WHERE D BETWEEN '2026-01-01' AND '2026-01-31'"));
}

} // namespace
