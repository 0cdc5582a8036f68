#include "ui/helpers/help_window.h"

#include "base/application.h"
#include "base/services.h"
#include "dialog_script.h"
#include "temp_install.h"

#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tivra {
namespace {

// A window's help: empty at first, the standard page shown, its tools hidden on an ordinary
// machine; what the user writes and saves comes back at the next Ctrl+F1; Sair saves nothing.
TEST(HelpWindow, TheUserPageIsWrittenSavedAndShownAgain)
{
    test::TempInstall install;
    TApplication app(install.path());
    const auto saved = services().openHelp;
    services().openHelp = [](QWidget &window) { ACIONAHELP(window); };
    TForm window(QStringLiteral("TConsultaLista"));
    window.setWindowTitle(QStringLiteral("Consulta das Pautas"));
    window.show();

    const auto openHelp = [&window](const std::function<void(TFmAcionaHelp &)> &step) {
        test::DialogScript dialogs;
        dialogs.expectWindow(QStringLiteral("TFmAcionaHelp"), [&step](QDialog &d) {
            auto &help = static_cast<TFmAcionaHelp &>(d);
            help.show();
            step(help);
            return help.result();
        });
        QTest::keyClick(&window, Qt::Key_F1, Qt::ControlModifier);
        EXPECT_EQ(dialogs.pending(), 0);
    };
    openHelp([](TFmAcionaHelp &help) {
        EXPECT_EQ(help.findChild<QLabel *>(QStringLiteral("lbTitulo"))->text(), QStringLiteral("Consulta das Pautas"));
        EXPECT_EQ(help.windowTitle(), QStringLiteral("Ajuda configurável pelo usuário"));
        EXPECT_EQ(help.findChild<QTabWidget *>()->currentIndex(), 1); // the standard page
        EXPECT_TRUE(help.standardPage()->toPlainText().isEmpty());
        // Empty, it says there is no standard page, without writing that into the page.
        EXPECT_TRUE(help.standardPage()->placeholderText().startsWith(QStringLiteral("Não há ajuda padrão para esta janela")));
        EXPECT_FALSE(help.standardPage()->parentWidget()->findChild<QToolButton *>(QStringLiteral("btnSalvar"))->isVisible());
        // Ctrl+F1 inside the help does nothing.
        QTest::keyClick(&help, Qt::Key_F1, Qt::ControlModifier);
        help.findChild<QTabWidget *>()->setCurrentIndex(0);
        QTest::keyClicks(help.userPage(), QStringLiteral("Digite o codigo da pauta {e} tecle Enter"));
        help.userPage()->insertPlainText(QStringLiteral(" — ação"));
        QTest::mouseClick(help.userPage()->parentWidget()->findChild<QToolButton *>(QStringLiteral("btnSalvar")),
                          Qt::LeftButton);
        // Saved, and the window stays open to go on writing.
        EXPECT_TRUE(help.isVisible());
        EXPECT_EQ(help.findChild<QLabel *>(QStringLiteral("lbGravado"))->text(), QStringLiteral("Ajuda gravada."));
        QTest::keyClick(&help, Qt::Key_Escape);
    });
    EXPECT_TRUE(install.read(QStringLiteral("TConsultaLista.hpu")).startsWith("{\\rtf1"));
    openHelp([](TFmAcionaHelp &help) {
        // It opens on the page the user wrote, not on the empty standard one.
        EXPECT_EQ(help.findChild<QTabWidget *>()->currentIndex(), 0);
        EXPECT_EQ(help.userPage()->toPlainText(), QStringLiteral("Digite o codigo da pauta {e} tecle Enter — ação"));
        help.userPage()->clear();
        QTest::mouseClick(help.findChild<QPushButton *>(QStringLiteral("btnSair")), Qt::LeftButton);
    });
    openHelp([](TFmAcionaHelp &help) {
        EXPECT_FALSE(help.userPage()->toPlainText().isEmpty()); // Sair saved nothing
        QTest::keyClick(&help, Qt::Key_Escape);
    });

    // A page that is a link is not followed.
    QFile::link(install.file(QStringLiteral("TConsultaLista.hpu")), install.file(QStringLiteral("TConsultaLista.hpp")));
    {
        test::DialogScript dialogs;
        dialogs.expect(DialogKind::Alert, QStringLiteral("não é um arquivo comum")); // as the help opens
        dialogs.expectWindow(QStringLiteral("TFmAcionaHelp"), [](QDialog &d) {
            auto &help = static_cast<TFmAcionaHelp &>(d);
            EXPECT_TRUE(help.standardPage()->toPlainText().isEmpty());
            return 2;
        });
        QTest::keyClick(&window, Qt::Key_F1, Qt::ControlModifier);
    }
    QFile::remove(install.file(QStringLiteral("TConsultaLista.hpp")));

    // F1 alone opens the help as Ctrl+F1 does.
    {
        test::DialogScript dialogs;
        dialogs.expectWindow(QStringLiteral("TFmAcionaHelp"), [](QDialog &d) {
            EXPECT_EQ(static_cast<TFmAcionaHelp &>(d).userPage()->toPlainText(),
                      QStringLiteral("Digite o codigo da pauta {e} tecle Enter — ação"));
            return 2;
        });
        QTest::keyClick(&window, Qt::Key_F1);
        EXPECT_EQ(dialogs.pending(), 0);
    }

    // A window that keeps its help as it is: the user page read only, titled "Informações".
    window.configuraAjuda = false;
    openHelp([](TFmAcionaHelp &help) {
        EXPECT_EQ(help.windowTitle(), QStringLiteral("Informações"));
        EXPECT_TRUE(help.userPage()->isReadOnly());
        QWidget *tools = help.userPage()->parentWidget();
        EXPECT_FALSE(tools->findChild<QToolButton *>(QStringLiteral("btnSalvar"))->isEnabled());
        EXPECT_TRUE(tools->findChild<QToolButton *>(QStringLiteral("btnProcurar"))->isEnabled());
        QTest::keyClick(&help, Qt::Key_Escape);
    });
    services().openHelp = saved;
}

} // namespace
} // namespace tivra
