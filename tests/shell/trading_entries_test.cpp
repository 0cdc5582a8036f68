#include "shell_fixture.h"

#include "base/class_registry.h"
#include "dialog_script.h"
#include "shell/program_registrations.h"

#include <QToolButton>
#include <gtest/gtest.h>

using namespace tivra;

// The trading entries of the toolbar and the menu open their windows; none says it is not available.
TEST(TradingEntries, EachOpensItsWindow)
{
    registerProgramFunctions();
    test::ShellInstall shell;
    shell.ini("[Ajuste]\r\nVersao=28\r\n");
    shell.sql({test::storeRow(QStringLiteral("000101"), QStringLiteral("Um"), QStringLiteral("1")),
               test::centralRow(QStringLiteral("001"))});
    shell.services.mainWindow.conectarPropostas = test::programMainWindowWork().conectarPropostas;
    TMenuPrincipal &w = shell.open();
    test::DialogScript dialogs;
    const struct
    {
        const char *button, *window;
    } entries[] = {{"btnConsultaOnline", "TEstoque"},
                   {"BtnReservas", "TFmConsultaReservas"},
                   {"oBtnBmp12", "TFmCampanhas"},
                   // Hidden, but its handler opens the member price board.
                   {"BtnCotacoes", "fmCotacaoAssociado"}};
    for (const auto &entry : entries) {
        // The window is shown and closed at once: it asks nothing before it shows.
        dialogs.expectWindow(QString::fromLatin1(entry.window), [](QDialog &) { return int(QDialog::Rejected); });
        w.button(QString::fromLatin1(entry.button))->click();
        EXPECT_EQ(dialogs.pending(), 0) << entry.button;
    }
    // Relatórios / "Listar itens solicitados em propostas" opens the period listing.
    dialogs.expectWindow(QStringLiteral("TFmListaItensSolicitados"), [](QDialog &) { return int(QDialog::Rejected); });
    w.menuEntry(QStringLiteral("rItensPropostas"))->trigger();
    EXPECT_EQ(dialogs.pending(), 0);
    // The proposals go through the central's server first: without one, the program says so.
    dialogs.expect(DialogKind::Alert, QStringLiteral("Não foi possível conectar ao servidor"));
    w.button(QStringLiteral("BtnProposta"))->click();
    EXPECT_EQ(dialogs.pending(), 0);
    // The window of a document's items, which nothing opens, is known by name.
    EXPECT_TRUE(ClassRegistry::instance().hasWindow(QStringLiteral("TFmEstoqueConsultaMinhasReservasItens")));
    // The quotation module, which no menu opens, is known by name.
    EXPECT_TRUE(ClassRegistry::instance().hasWindow(QStringLiteral("TFmCotacao")));
    // The proposals' notice window, shown when a new notice arrives.
    EXPECT_TRUE(ClassRegistry::instance().hasWindow(QStringLiteral("TFmMostraEdital")));
    for (const QString &shown : dialogs.shown())
        EXPECT_FALSE(shown.contains(QLatin1String("nesta versão"))) << shown.toStdString();
}
