/*
 * Drives the shell's settings windows and main-menu entries through real widgets, using QTest key
 * and mouse events, then checks what reaches the installation's settings file, its database and
 * the dialogs shown. Each test builds a throw-away test::ShellInstall with its own settings text
 * and rows. It then either builds a settings window directly over a TApplication or opens the main
 * window and triggers menu entries by object name. test::DialogScript holds, in order, the dialogs
 * and windows a step must show; an expected window is answered by a callback whose return value
 * becomes the dialog's result, and pending() counts expectations not yet met. Lambdas set on
 * shell.services or on the process-wide services() record what the code asks for and give the
 * answer the test needs.
 */
#include "shell/installation/installation_start.h"
#include "shell/installation/t_config_email.h"
#include "shell/installation/t_config_internet.h"

#include "base/application.h"
#include "base/ini_file.h"
#include "comm/smtp_mail.h"
#include "base/services.h"
#include "data/data_source.h"
#include "data/db/connection.h"
#include "data/structure/installation_version.h"
#include "data/structure/pending_move.h"
#include "dialog_script.h"
#include "shell_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTextBrowser>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace tivra {
namespace {

using test::centralRow;
using test::storeRow;

// Looks the widget up by object name anywhere under parent. A missing widget records a non-fatal
// failure that carries the name, so a renamed widget shows up by name in the output. The pointer
// is returned either way.
template <typename T>
T *child(QWidget &parent, const char *name)
{
    T *found = parent.findChild<T *>(QString::fromLatin1(name));
    EXPECT_TRUE(found) << name;
    return found;
}

// Ctrl+A first selects the whole current text, so the keys replace it rather than being added to
// it. With portaFtp at 2121, typing "2200" leaves 2200.
void retype(QWidget *field, const QString &text)
{
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
}

// Exact comparison: true only when the owner and user read and write bits are set and no group,
// other or execute bit is. For a file the test itself wrote, the user bits and the owner bits
// describe the same account.
bool ownerOnly(const QString &path)
{
    return QFile::permissions(path) == (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                        | QFileDevice::WriteUser);
}

TEST(SettingsWindows, ConnectionsKeepTheProxyPasswordUnshownAndSaveTheFtpPort)
{
    test::ShellInstall shell;
    shell.ini("[Internet]\r\nType=3\r\nProxy=proxy.rede:3128\r\nProxyPass=segredo\r\nPassive=Nao\r\nFtpPort=2121\r\n");
    shell.app = std::make_unique<TApplication>(shell.install.path());
    {
        // The inner scope ends this window before the file is read back; a second window is later
        // built over the same application.
        TConfigInternet window(*shell.app);
        window.show();
        auto *password = child<QLineEdit>(window, "proxySenha");
        EXPECT_TRUE(password->text().isEmpty()); // never put on screen
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(password->isEnabled());
        EXPECT_EQ(child<QSpinBox>(window, "portaFtp")->value(), 2121);
        // Direct connection: the proxy fields are of no use.
        QTest::keyClick(child<QComboBox>(window, "tipo"), Qt::Key_Up);
        EXPECT_FALSE(password->isEnabled());
        EXPECT_FALSE(child<QLineEdit>(window, "proxy")->isEnabled());
        // Space toggles the check box loaded from Passive=Nao, so the save writes Sim.
        QTest::keyClick(child<QCheckBox>(window, "passivo"), Qt::Key_Space);
        retype(child<QSpinBox>(window, "portaFtp"), QStringLiteral("2200"));
        QTest::mouseClick(child<QPushButton>(window, "btnSalvar"), Qt::LeftButton);
        // A result of 1 is QDialog::Accepted: a successful save closes the window as accepted.
        EXPECT_EQ(window.result(), 1);
    }
    IniFile ini(shell.app->NameINI());
    EXPECT_EQ(ini.value(QStringLiteral("Internet"), QStringLiteral("Type"), QString()), QStringLiteral("2"));
    EXPECT_EQ(ini.value(QStringLiteral("Internet"), QStringLiteral("Passive"), QString()), QStringLiteral("Sim"));
    EXPECT_EQ(ini.value(QStringLiteral("Internet"), QStringLiteral("FtpPort"), QString()), QStringLiteral("2200"));
    // The password field was never filled in and was left empty, so the save keeps the stored
    // proxy password instead of clearing it.
    EXPECT_EQ(ini.value(QStringLiteral("Internet"), QStringLiteral("ProxyPass"), QString()), QStringLiteral("segredo"));
    // After the save, the settings file may be read and written only by its owner.
    EXPECT_TRUE(ownerOnly(shell.app->NameINI()));

    // A new proxy password is typed hidden and replaces the old one.
    TConfigInternet window(*shell.app);
    window.show();
    // Key_Down goes back from the entry stored as 2 to the one stored as 3, enabling the password
    // field again so a new one can be typed.
    QTest::keyClick(child<QComboBox>(window, "tipo"), Qt::Key_Down);
    QTest::keyClicks(child<QLineEdit>(window, "proxySenha"), QStringLiteral("nova-senha"));
    QTest::mouseClick(child<QPushButton>(window, "btnSalvar"), Qt::LeftButton);
    // The save updates the application's in-memory InternetCFG as well as the file.
    EXPECT_EQ(shell.app->InternetCFG.iType, 3);
    EXPECT_EQ(IniFile(shell.app->NameINI()).value(QStringLiteral("Internet"), QStringLiteral("ProxyPass"), QString()),
              QStringLiteral("nova-senha"));
}

TEST(SettingsWindows, TheMailAccountIsTypedAndReadBackAsTheSendUsesIt)
{
    test::ShellInstall shell;
    // Only the migration number is set, so the window opens with no mail account stored.
    shell.ini("[Ajuste]\r\nVersao=28\r\n");
    shell.app = std::make_unique<TApplication>(shell.install.path());
    {
        TConfigEmail window(*shell.app);
        window.show();
        auto *password = child<QLineEdit>(window, "senha");
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        QTest::keyClicks(child<QLineEdit>(window, "servidor"), QStringLiteral("smtp.mercado.com.br"));
        // retype replaces the spin box's starting port, so 465 is stored and not appended.
        retype(child<QSpinBox>(window, "porta"), QStringLiteral("465"));
        // A single Key_Down on the security combo selects the entry that is read back as "ssl".
        QTest::keyClick(child<QComboBox>(window, "seguranca"), Qt::Key_Down);
        QTest::keyClicks(child<QLineEdit>(window, "usuario"), QStringLiteral("compras"));
        QTest::keyClicks(password, QStringLiteral("s3nha-da-caixa"));
        QTest::keyClicks(child<QLineEdit>(window, "remetente"), QStringLiteral("compras@mercado.com.br"));
        QTest::mouseClick(child<QPushButton>(window, "btnSalvar"), Qt::LeftButton);
        EXPECT_EQ(window.result(), 1);
    }
    IniFile ini(shell.app->NameINI());
    // The account is read back through SmtpAccount::fromSettings rather than by raw keys, so this
    // checks the window's keys against that reader.
    const SmtpAccount account = SmtpAccount::fromSettings(ini);
    EXPECT_EQ(account.host, QStringLiteral("smtp.mercado.com.br"));
    EXPECT_EQ(account.port, 465);
    EXPECT_EQ(account.security, QStringLiteral("ssl"));
    EXPECT_EQ(account.user, QStringLiteral("compras"));
    EXPECT_EQ(account.password, QStringLiteral("s3nha-da-caixa"));
    EXPECT_EQ(account.from, QStringLiteral("compras@mercado.com.br"));
    EXPECT_TRUE(ownerOnly(shell.app->NameINI()));

    // Opened again: the password stays stored and off the screen; a server without sender is refused.
    TConfigEmail window(*shell.app);
    window.show();
    // The stored password is not loaded into the field, so it never appears on screen.
    EXPECT_TRUE(child<QLineEdit>(window, "senha")->text().isEmpty());
    // The server is still stored while the sender is now empty, which is the combination the save
    // must refuse.
    child<QLineEdit>(window, "remetente")->clear();
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Alert, QStringLiteral("Informe o servidor SMTP e o e-mail do remetente"));
    QTest::mouseClick(child<QPushButton>(window, "btnSalvar"), Qt::LeftButton);
    // A refused save leaves the window open instead of accepting it.
    EXPECT_TRUE(window.isVisible());
    // Read through the application's open oIni: neither the refused save nor the empty password
    // field removed the stored password.
    EXPECT_EQ(SmtpAccount::fromSettings(*shell.app->oIni).password, QStringLiteral("s3nha-da-caixa"));
}

TEST(SettingsWindows, TheMainMenuReachesEveryOne)
{
    test::ShellInstall shell;
    shell.ini("[Ajuste]\r\nVersao=28\r\n");
    shell.sql({storeRow(QStringLiteral("000101"), QStringLiteral("MERCADO UM"), QStringLiteral("11222333000181"))});
    // Registers the installation windows by name, so the menu entries can create them and
    // DialogScript can catch them by that name.
    registerInstallationWindows();
    test::DialogScript dialogs;
    TMenuPrincipal &w = shell.open();
    // startupEnded() is false when the start-up went on and did not end the program.
    ASSERT_FALSE(w.startupEnded());
    // Expected in the same order as the three triggers below; each window gets result 2 without
    // being shown.
    for (const char *window : {"TConfigInternet", "TConfigEmail", "TConfiguraInstalacao"})
        dialogs.expectWindow(QString::fromLatin1(window), [](QDialog &) { return 2; });
    w.menuEntry(QStringLiteral("uConexao"))->trigger();
    w.menuEntry(QStringLiteral("uEmail"))->trigger();
    w.menuEntry(QStringLiteral("uInstalacao"))->trigger();
    // No central row exists and the installation window was closed with 2, so the central id keeps
    // its default "XXX".
    EXPECT_EQ(w.cID, QStringLiteral("XXX"));
    // pending() at 0 means all three expected windows were opened.
    EXPECT_EQ(dialogs.pending(), 0);
}

// What a station is told about an unfinished move says how to reach the move: the main menu's
// entry, the window it opens and that window's button, each as the program shows them.
TEST(SettingsWindows, MoveMessagesNameTheMenuEntryTheWindowAndItsButton)
{
    test::ShellInstall shell;
    shell.ini("[Ajuste]\r\nVersao=28\r\n");
    shell.sql({storeRow(QStringLiteral("000101"), QStringLiteral("MERCADO UM"), QStringLiteral("11222333000181"))});
    registerInstallationWindows();
    test::DialogScript dialogs;
    TMenuPrincipal &w = shell.open();
    QAction *entry = w.menuEntry(QStringLiteral("uServidorBD"));
    ASSERT_TRUE(entry);
    QString title, button;
    // Records the migration window's title and whether it has a button whose text, once '&'
    // mnemonic markers are removed, is "Migrar". The window is closed with 2 and never shown.
    dialogs.expectWindow(QStringLiteral("TMigraServidor"), [&](QDialog &d) {
        title = d.windowTitle();
        for (const QPushButton *b : d.findChildren<QPushButton *>())
            if (b->text().remove(u'&') == QStringLiteral("Migrar"))
                button = QStringLiteral("Migrar");
        return 2;
    });
    entry->trigger();
    ASSERT_EQ(dialogs.pending(), 0);
    ASSERT_FALSE(title.isEmpty());
    ASSERT_FALSE(button.isEmpty());
    // The entry's caption as the user reads it, with '&' markers removed.
    const QString caption = entry->text().remove(u'&');

    // A station refused while another's move fills the database.
    w.DS->RunDirect(QStringLiteral("UPDATE versaobd SET movendo = 'estacao-1'"));
    const StationAdmission refused = admitStation(w.DS->connection(), QStringLiteral("1.0.0.0"));
    // A station whose own move was cut off before its last table.
    test::TempInstall other;
    // A second throw-away installation holds the pending move's settings, apart from shell's own
    // files.
    IniFile ini(other.file(QStringLiteral("tivra.ini")));
    db::ServerSettings server;
    server.host = QStringLiteral("127.0.0.1");
    server.port = 1; // nobody listens: the server cannot tell the move ended
    server.database = QStringLiteral("casa");
    server.user = QStringLiteral("tivra");
    QString error;
    // Records an unfinished move towards the unreachable server; on failure, error receives the
    // text streamed into the assertion.
    ASSERT_TRUE(writePendingMove(ini, QStringLiteral("mudanca-1"), server, other.file(QStringLiteral("tivra.db")), &error,
                                 true))
        << error.toStdString();
    // finishPendingMove finds the recorded move (cut.found is checked below) but cannot confirm
    // with the server that it ended, so it answers with a message.
    const PendingMove cut = finishPendingMove(ini);
    for (const QString &message : {refused.message, cut.message}) {
        SCOPED_TRACE(message.toStdString());
        // The caption and the window title must appear in double quotes; the button's name may
        // appear anywhere.
        EXPECT_TRUE(message.contains(u'"' + caption + u'"'));
        EXPECT_TRUE(message.contains(u'"' + title + u'"'));
        EXPECT_TRUE(message.contains(button));
    }
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(cut.found);
}

// "Ficha da Associacao" shows the central as recorded, read only; with none, empty fields.
TEST(SettingsWindows, TheCentralRecordIsShownReadOnly)
{
    // Runs twice: once with a central row recorded and once with none.
    for (const bool recorded : {true, false}) {
        SCOPED_TRACE(recorded);
        test::ShellInstall shell;
        shell.ini("[Ajuste]\r\nVersao=28\r\n");
        shell.sql({storeRow(QStringLiteral("000101"), QStringLiteral("MERCADO UM"), QStringLiteral("11222333000181"))});
        if (recorded)
            shell.sql({QStringLiteral("INSERT INTO central (codigo, razao, fantasia) "
                                      "VALUES ('003', 'CENTRAL DE COMPRAS TRES LTDA', 'REDE TRES')")});
        registerInstallationWindows();
        test::DialogScript dialogs;
        TMenuPrincipal &w = shell.open();
        // The callback shows the window, checks its three line edits and presses Return, so the
        // value returned is whatever result the window itself set.
        dialogs.expectWindow(QStringLiteral("TCentral"), [recorded](QDialog &window) {
            window.show();
            EXPECT_EQ(window.windowTitle(), QStringLiteral("Cadastro da Associação"));
            const QStringList values = {QStringLiteral("003"), QStringLiteral("CENTRAL DE COMPRAS TRES LTDA"),
                                        QStringLiteral("REDE TRES")};
            const char *fields[] = {"CODIGO", "RAZAO", "FANTASIA"};
            for (int i = 0; i < 3; ++i) {
                auto *field = child<QLineEdit>(window, fields[i]);
                // With no central row each field is empty; with one, CODIGO, RAZAO and FANTASIA
                // show the inserted columns in that order.
                EXPECT_EQ(field->text(), recorded ? values.at(i) : QString());
                // A disabled field is how the window keeps the record read only.
                EXPECT_FALSE(field->isEnabled());
            }
            QTest::keyClick(&window, Qt::Key_Return); // "Retorna"
            return window.result();
        });
        // MenuItem1_3 is the entry that opens the TCentral window.
        w.menuEntry(QStringLiteral("MenuItem1_3"))->trigger();
        EXPECT_EQ(dialogs.pending(), 0);
    }
}

// Entries that cannot do their work here say why instead of doing nothing.
TEST(SettingsWindows, EntriesThatCannotWorkSayWhy)
{
    test::ShellInstall shell;
    // The site the aSite entry opens is taken from Site under [Empresa].
    shell.ini("[Ajuste]\r\nVersao=28\r\n[Empresa]\r\nSite=https://central.example\r\n");
    shell.sql({storeRow(QStringLiteral("000101"), QStringLiteral("MERCADO UM"), QStringLiteral("11222333000181")),
               centralRow(QStringLiteral("003"), QStringLiteral("REDE TRES"))});
    QStringList opened;
    // openUrl is a process-wide hook, not part of shell, so it is cleared again at the end of the
    // test. Returning false makes the open fail.
    services().desktop.openUrl = [&opened](const QUrl &url) {
        opened << url.toString();
        return false; // no browser on this machine
    };
    test::DialogScript dialogs;
    TMenuPrincipal &w = shell.open();
    // The alert must name the site it could not open.
    dialogs.expect(DialogKind::Alert, QStringLiteral("Não foi possível abrir o navegador para consultar o site https://central.example"));
    w.menuEntry(QStringLiteral("aSite"))->trigger();
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://central.example")});
    // With central 003 recorded, rItensPropostas answers with an information dialog instead of
    // opening anything.
    dialogs.expect(DialogKind::Info, QStringLiteral("não trabalha com propostas de fornecedores"));
    w.menuEntry(QStringLiteral("rItensPropostas"))->trigger();
    EXPECT_EQ(dialogs.pending(), 0);
    services().desktop.openUrl = nullptr;
}

// "Força baixar Pauta" of a central with the online agenda says what came once the refresh ends,
// and the "Pauta Atual" panel and the notice show the new agenda at once.
TEST(SettingsWindows, TheForcedOnlineAgendaRefreshTellsItsOutcomeAndShowsTheAgenda)
{
    test::ShellInstall shell;
    shell.ini("[Ajuste]\r\nVersao=28\r\n");
    shell.sql({storeRow(QStringLiteral("000101"), QStringLiteral("MERCADO UM"), QStringLiteral("11222333000181")),
               centralRow(QStringLiteral("001"), QStringLiteral("REDE UM"))});
    QStringList topics;
    // As the central's server does: the agenda and its notice land in the tables and the RTF folder.
    shell.services.mainWindow.refreshOnline = [&topics, &shell](MainForm &main, const QString &topic) {
        topics << topic;
        shell.install.write(QStringLiteral("RTF/E0000000009.RTF"), "{\\rtf1 Reuniao de dezembro}");
        return main.ADS()->connection().execScript(
            QStringLiteral("INSERT INTO lista (codigo, descri, datacr, datafim) VALUES ('0000000009', 'PAUTA DA SEMANA', "
                           "'2026-12-01', '2027-01-15')"));
    };
    test::DialogScript dialogs;
    TMenuPrincipal &w = shell.open();
    // Set after open so the menu entry takes the online refresh path for this central.
    w.lPautaOnline = true;
    // Drops any topics recorded while the window started, so only the menu entry's call is
    // counted.
    topics.clear();
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("oPautaCodigo"))->text(), QString());
    // The date is datafim '2027-01-15' shown as dd/MM/yyyy, 15/01/2027.
    dialogs.expect(DialogKind::Info, QStringLiteral("A pauta foi atualizada: PAUTA DA SEMANA, válida até 15/01/2027."));
    w.menuEntry(QStringLiteral("uPauta"))->trigger();
    // Exactly one refresh is asked for, with topic ATUALIZAPAUTA.
    EXPECT_EQ(topics, QStringList{QStringLiteral("ATUALIZAPAUTA")});
    // The panel is refreshed in place right after the refresh, with no reopening; trimmed() allows
    // padding around the label's text.
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("oPautaCodigo"))->text().trimmed(), QStringLiteral("0000000009"));
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("oPautaNome"))->text().trimmed(), QStringLiteral("PAUTA DA SEMANA"));
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("oPautaFim"))->text(), QStringLiteral("15/01/2027"));
    // The EDITAL browser shows the RTF text the hook wrote under the RTF folder.
    EXPECT_TRUE(w.findChild<QTextBrowser *>(QStringLiteral("EDITAL"))->toPlainText().contains(QStringLiteral("Reuniao de dezembro")));
}

// The forced downloads through the FTP exchange area (central 003's agenda) and of the statements
// (central 001's): one that brought nothing (its window told why) says nothing more; once
// imported, the clerk is told what came, the agenda which and the statements each store's.
TEST(SettingsWindows, TheForcedDownloadsTellWhatCame)
{
    // entry is the menu entry to trigger, option the number downloadAndImport must receive,
    // central the code of the only central row, leaves the SQL the download runs once it imports,
    // and told the information text expected afterwards.
    struct Case
    {
        const char *entry;
        int option;
        const char *central;
        const char *leaves; // what the download writes
        const char *told;
    };
    // Case one is central 003's FTP agenda, with option 1. Case two is central 001's statements,
    // with option 3.
    for (const Case &c :
         {Case{"uPauta", 1, "003",
               "INSERT INTO lista (codigo, descri, datacr, datafim) VALUES ('0000000012', 'PAUTA DE JANEIRO', "
               "'2027-01-04', '2027-01-29')",
               "A pauta foi atualizada: PAUTA DE JANEIRO, válida até 29/01/2027."},
          Case{"uExtrato", 3, "001", "UPDATE lojas SET exdata = '2026-12-16', exhora = '10:20:30' WHERE codigo = '000101'",
               "Extratos baixados novamente.\r\nMERCADO UM: extrato de 16/12/2026 10:20:30\r\nMERCADO DOIS: a central "
               "não tem extrato desta loja"}}) {
        SCOPED_TRACE(c.entry);
        test::ShellInstall shell;
        shell.ini("[Ajuste]\r\nVersao=28\r\n");
        shell.sql({storeRow(QStringLiteral("000101"), QStringLiteral("MERCADO UM"), QStringLiteral("11222333000181")),
                   storeRow(QStringLiteral("000102"), QStringLiteral("MERCADO DOIS"), QStringLiteral("11222333000262")),
                   centralRow(QString::fromLatin1(c.central), QStringLiteral("REDE"))});
        // While false, the hook records the option and reports that nothing was imported.
        bool imports = false;
        QList<int> options;
        shell.services.mainWindow.downloadAndImport = [&](MainForm &main, int option) {
            options << option;
            if (imports)
                main.ADS()->connection().execScript(QString::fromUtf8(c.leaves));
            return imports;
        };
        // Central 001 takes its agenda through the central's server: its forced statement
        // download is the one asked here.
        shell.services.mainWindow.refreshOnline = [](MainForm &, const QString &) { return true; };
        test::DialogScript dialogs;
        TMenuPrincipal &w = shell.open();
        // Central 003 takes its agenda by FTP, so lPautaOnline is false only in the option-1 case.
        EXPECT_EQ(w.lPautaOnline, c.option != 1);
        // Drops options recorded during start-up, so only the two triggers below are counted.
        options.clear();
        w.menuEntry(QString::fromLatin1(c.entry))->trigger();
        // A download that imported nothing makes the entry show no dialog at all.
        EXPECT_EQ(dialogs.shown(), QStringList());
        imports = true;
        // In the statement case only 000101 gets exdata and exhora, so MERCADO UM is listed with
        // 16/12/2026 10:20:30 while MERCADO DOIS, whose exdata stays NULL, is told the central has
        // no statement for it.
        dialogs.expect(DialogKind::Info, QString::fromUtf8(c.told));
        w.menuEntry(QString::fromLatin1(c.entry))->trigger();
        // Both triggers passed the case's option, 1 or 3.
        EXPECT_EQ(options, (QList<int>{c.option, c.option}));
        EXPECT_EQ(dialogs.pending(), 0);
        // Only the agenda download refreshes the agenda panel.
        if (c.option == 1) {
            EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("oPautaCodigo"))->text().trimmed(), QStringLiteral("0000000012"));
        }
    }
}

TEST(SettingsWindows, TheSetUpIsRefusedOnceTheCentralIsConfigured)
{
    test::ShellInstall shell;
    shell.ini("[Ajuste]\r\nVersao=28\r\n");
    shell.sql({storeRow(QStringLiteral("000101"), QStringLiteral("MERCADO UM"), QStringLiteral("11222333000181")),
               centralRow(QStringLiteral("003"), QStringLiteral("REDE TRES"))});
    registerInstallationWindows();
    // A configured installation: no set-up at start either.
    shell.services.mainWindow.setUpInstallation = [](MainForm &main) { setUpInstallation(menuPrincipal(main), {}); };
    test::DialogScript dialogs;
    TMenuPrincipal &w = shell.open();
    // The message names the recorded central as its code and fantasia, "003 - REDE TRES".
    dialogs.expect(DialogKind::Info, QStringLiteral("A central desta instalação já está configurada: 003 - REDE TRES."));
    w.menuEntry(QStringLiteral("uInstalacao"))->trigger();
}

} // namespace
} // namespace tivra
