/*
 * Tests how the shell reads its start arguments and the file named in brackets among them.
 * readCommandLine turns the words into a file, a tray flag and a debug flag. CarregaParametros
 * sets the main form's lTray and lDebug. CarregaArquivos takes a server directory (.xpz) or an
 * e-mailed package (.SXM) from the folder the program was started from. AcionaImportacaodoEmail
 * then imports the package's unpacked files. The helpers build the inputs: centralFiles unpacks
 * the central's archives once, writePackage zips chosen files of them, and directory encodes a
 * server directory for a given host. The last test runs a whole shell start that imports a package
 * named on the command line.
 */
#include "shell/command_line.h"

#include "base/application.h"
#include "base/pastas.h"
#include "base/server_directory.h"
#include "base/server_directory_file.h"
#include "base/wait_until.h"
#include "central_layout.h"
#include "dialog_script.h"
#include "exchange/download_window.h"
#include "exchange/mailed_package.h"
#include "exchange_main_form.h"
#include "platform/unzip_file.h"
#include "platform/zip_file.h"
#include "shell_fixture.h"
#include "temp_install.h"
#include "ui/splash_window.h"
#include "zip_builder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tivra;
using namespace tivra::test;

namespace {

// Splits at '|' and drops empty pieces but keeps blanks inside a piece, so "  [pacote  |
// email.SXM] " becomes two words that still carry their blanks.
QStringList words(const char *line) { return QString::fromUtf8(line).split(u'|', Qt::SkipEmptyParts); }

// The central's files: a product list, an agenda and a notice, as the central makes them.
QString centralFiles()
{
    // Static, so the unpacking happens only once per test run and the folder lasts until the
    // process ends.
    static QTemporaryDir root;
    // The lambda runs once, on the first call, and every later call returns the same folder.
    static const QString folder = []() -> QString {
        const QString exchange = centralLayout();
        const QString out = root.path() + QStringLiteral("/pacote/");
        // Each archive is unpacked into a lower-cased folder named after its first path section;
        // "PRODUTOS/L00000002.ZIP" goes to pacote/produtos.
        for (const char *zip : {"PRODUTOS/L00000002.ZIP", "PAUTAS/C00000002.ZIP"}) {
            TEUnZipFile unzip;
            unzip.cFileName = exchange + QString::fromLatin1(zip);
            unzip.cDirectory = out + QString::fromLatin1(zip).section(u'/', 0, 0).toLower();
            QDir().mkpath(unzip.cDirectory);
            unzip.Run();
        }
        QDir().mkpath(out + QStringLiteral("edital"));
        // The notice is an RTF file, so it is copied rather than unzipped.
        QFile::copy(exchange + QStringLiteral("EDITAL/E0000000002.RTF"), out + QStringLiteral("edital/E0000000002.RTF"));
        return out;
    }();
    return folder;
}

// An e-mailed package holding the given files of the central, each under its folder.
void writePackage(const QString &target, const QStringList &files)
{
    TEZipFile zip;
    zip.cFileName = target;
    for (const QString &file : files)
        zip.AddFile(centralFiles() + file);
    // Every package also carries the notice, so the import always has it to move out.
    zip.AddFile(centralFiles() + QStringLiteral("edital/E0000000002.RTF"));
    // A failed zip stops the test here and reports the zipper's last error.
    ASSERT_TRUE(zip.Run()) << zip.cLastError.toStdString();
}

// A server record followed by a system record, both encoded with the key that SetUp writes to
// tivra.ini; only the host differs between calls.
QByteArray directory(const QString &host)
{
    const QByteArray key("TIVRAXPZKEY");
    return serverdir::encodeServer({QStringLiteral("001"), host, QStringLiteral("senha"), QStringLiteral("LINUX"),
                                    QStringLiteral("tivra")},
                                   key)
           + serverdir::encodeSystem({QStringLiteral("001"), QStringLiteral("TIV"), QDate(2000, 1, 1),
                                      QStringLiteral("001"), QStringLiteral("001"), QStringLiteral("/")},
                                     key);
}

// An installation with a working server directory, and a folder the program was started from.
class CommandLineFile : public ::testing::Test
{
protected:
    // Starts each test with a working directory for antigo.example, so host() reads antigo.example
    // until a new directory is taken.
    void SetUp() override
    {
        install.write(QStringLiteral("tivra.ini"), "[Servidores]\r\nChave=TIVRAXPZKEY\r\n");
        install.write(QStringLiteral("login.xpz"), directory(QStringLiteral("antigo.example")));
        app = std::make_unique<TApplication>(install.path());
        // The key given here must match the Chave written to tivra.ini above.
        app->oServers = std::make_shared<TLoginXPZ>(LOGINXPZ(), QByteArray("TIVRAXPZKEY"));
        // If the directory does not activate, the test stops in SetUp before any case runs.
        ASSERT_TRUE(app->oServers->Activate());
    }
    // The first server's host, trimmed; value(0) gives an empty entry when no server was read.
    QString host() const { return app->oServers->aServers.value(0).Dns.trimmed(); }

    TempInstall install;
    // The folder the program was started from, where bracketed names are looked up.
    QTemporaryDir started;
    std::unique_ptr<TApplication> app;
    ExchangeMainForm main;
    DialogScript dialogs;
};

} // namespace

TEST(CommandLine, ArgumentsOnATableOfCases)
{
    struct Case
    {
        const char *arguments; // separated by "|", as the system splits them at blanks
        const char *file;
        bool tray;
        bool debug;
    };
    // The tray and debug switches behave differently: a word beginning with /T sets tray, only a
    // bare /d sets debug, and the first switch wins and ends the reading.
    const Case cases[] = {
        {"", "", false, false},
        {"[login.xpz]", "[login.xpz] ", false, false},
        {"[pacote|de|email.SXM]", "[pacote de email.SXM] ", false, false},
        {"  [pacote  |  email.SXM] ", "[pacote email.SXM] ", false, false},
        {"[sem|fim.SXM", "[sem fim.SXM ", false, false},
        {"/T", "", true, false},
        {"/tray", "", true, false},
        {"/Tudo", "", true, false},
        {"/d", "", false, true},
        {"/D|/T", "", false, true},
        {"/T|/D", "", true, false},
        {"/debug", "", false, false}, // a longer word beginning with /d is nothing
        {"/debug|/T", "", true, false},
        {"/T|[pacote.SXM]", "", true, false}, // nothing after the switch is read
        {"[pacote.SXM]|/D", "[pacote.SXM] ", false, true},
        {"--instalacao=rede.ini|qualquer", "", false, false},
    };
    for (const Case &c : cases) {
        // Each case feeds the split words into readCommandLine, and the arguments text is streamed
        // with each expectation to name the failing case.
        const CommandLine line = readCommandLine(words(c.arguments));
        EXPECT_EQ(line.file, QString::fromUtf8(c.file)) << c.arguments;
        EXPECT_EQ(line.tray, c.tray) << c.arguments;
        EXPECT_EQ(line.debug, c.debug) << c.arguments;
    }
}

TEST(CommandLine, DebugModeSaysSoAndTrayModeIsKept)
{
    ExchangeMainForm main;
    DialogScript dialogs;
    dialogs.expect(DialogKind::Info, QStringLiteral("Em modo de debug"));
    // Only the first switch counts, so "/D /T" gives debug mode, and the debug start shows the
    // expected info dialog.
    CarregaParametros(main, {QStringLiteral("/D"), QStringLiteral("/T")});
    EXPECT_TRUE(main.lDebug);
    EXPECT_FALSE(main.lTray);
    // A second call resets both flags: /tray sets lTray and clears the earlier lDebug.
    CarregaParametros(main, {QStringLiteral("/tray")});
    EXPECT_TRUE(main.lTray);
    EXPECT_FALSE(main.lDebug);
}

TEST(CommandLine, TheProgramStartsInTheNotificationAreaWhenAsked)
{
    ShellInstall shell;
    shell.ini("[Ajuste]\r\nVersao=28\r\n");
    shell.sql({storeRow(QStringLiteral("000101"), QStringLiteral("Um"), QStringLiteral("11222333000181"))});
    shell.app = std::make_unique<TApplication>(shell.install.path());
    // The tray switch in upper case still counts.
    shell.app->aArguments = {QStringLiteral("/TRAY")};
    // Reports the notification area as available, so the tray start is not turned down.
    shell.services.mainWindow.trayAvailable = [] { return true; };
    // The program's own table check: in a tray start its splash shows nothing.
    shell.services.mainWindow.checkTables = programMainWindowWork().checkTables;
    // The shell reads the arguments set on the application above.
    shell.services.mainWindow.readCommandLine = [](MainForm &main) {
        CarregaParametros(main, Application().aArguments);
    };
    DialogScript dialogs;
    QSize splash;
    // Replaces the splash's own run: it zeroes its waits, never asks it to stop, and records its
    // size once it ends.
    dialogs.expectWindow(QStringLiteral("TSlashTVS"), [&](QDialog &window) {
        auto &s = static_cast<TSlashTVS &>(window);
        s.firstTickMs = s.closeTickMs = s.closeWaitMs = 0;
        s.stopRequested = [] { return false; };
        const int result = s.exec();
        splash = s.size();
        return result;
    });
    TMenuPrincipal &w = shell.open();
    // A tray start leaves the splash at zero size.
    EXPECT_EQ(splash, QSize(0, 0));
    EXPECT_TRUE(w.lTray);
    shell.show();
    // After show, a tray start has to hide the window by itself and leave only the tray icon.
    EXPECT_EQ(WaitUntil(10000, 20).run([&] { return !w.isVisible(); }), WaitEnd::Done);
    EXPECT_TRUE(w.trayIcon()->isVisible());
}

TEST_F(CommandLineFile, AServerDirectoryReplacesTheWorkingOneOnlyWhenWholeAndReadable)
{
    // A new directory for novo.example, placed in the started folder under the bracketed name.
    const QString sent = QDir(started.path()).filePath(QStringLiteral("login.xpz"));
    QFile out(sent);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(directory(QStringLiteral("novo.example")));
    out.close();
    // Taking it makes novo.example current, keeps the old file as login.old and deletes the file
    // that was sent.
    EXPECT_TRUE(CarregaArquivos(main, QStringLiteral("[login.xpz]"), started.path()));
    EXPECT_EQ(host(), QStringLiteral("novo.example"));
    EXPECT_EQ(install.read(QStringLiteral("login.xpz")), directory(QStringLiteral("novo.example")));
    EXPECT_EQ(install.read(QStringLiteral("login.old")), directory(QStringLiteral("antigo.example")));
    EXPECT_FALSE(QFile::exists(sent));
}

TEST_F(CommandLineFile, ABrokenServerDirectoryLeavesTheWorkingOneAndTheFileSent)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    // A directory cut to 150 bytes, an empty file, and an HTML page padded to 800 bytes.
    const Case cases[] = {
        {"cortado.xpz", directory(QStringLiteral("novo.example")).left(150)},
        {"vazio.xpz", QByteArray()},
        {"pagina.xpz", QByteArray("<html><body>404</body></html>").leftJustified(800, ' ')},
    };
    for (const Case &c : cases) {
        const QString sent = QDir(started.path()).filePath(QString::fromLatin1(c.name));
        QFile out(sent);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.bytes);
        out.close();
        // The alert is expected again for each case, before the load that should raise it.
        dialogs.expect(DialogKind::Alert, QStringLiteral("O arquivo de Logins não foi carregado corretamente"));
        EXPECT_FALSE(CarregaArquivos(main, QStringLiteral("[") + QString::fromLatin1(c.name) + u']', started.path()))
            << c.name;
        EXPECT_EQ(host(), QStringLiteral("antigo.example")) << c.name;
        EXPECT_EQ(install.read(QStringLiteral("login.xpz")), directory(QStringLiteral("antigo.example"))) << c.name;
        // A file that is refused stays where it was sent.
        EXPECT_TRUE(QFile::exists(sent)) << c.name;
    }
}

TEST_F(CommandLineFile, AServerDirectoryInTheProgramFolderItselfIsNeitherTakenNorDeleted)
{
    install.write(QStringLiteral("outro.xpz"), directory(QStringLiteral("novo.example")));
    // Named from the program folder itself, a directory is refused and left in place.
    EXPECT_FALSE(CarregaArquivos(main, QStringLiteral("[outro.xpz]"), install.path()));
    EXPECT_TRUE(QFile::exists(install.file(QStringLiteral("outro.xpz"))));
    EXPECT_EQ(host(), QStringLiteral("antigo.example"));
    // Missing files and other kinds load nothing.
    EXPECT_FALSE(CarregaArquivos(main, QStringLiteral("[falta.SXM]"), started.path()));
    install.write(QStringLiteral("nota.txt"), "x");
    // Without a started folder, a full path to a text file loads nothing.
    EXPECT_FALSE(CarregaArquivos(main, QStringLiteral("[") + install.file(QStringLiteral("nota.txt")) + u']'));
}

TEST_F(CommandLineFile, APackageWithOnlyAProductListImportsNothing)
{
    const QString package = QDir(started.path()).filePath(QStringLiteral("lista.SXM"));
    writePackage(package, {QStringLiteral("produtos/L00000002.LST")});
    // Loading the package succeeds and aFiles lists its entries without folders, the product list
    // first and the notice after it.
    EXPECT_TRUE(CarregaArquivos(main, QStringLiteral("[lista.SXM]"), started.path()));
    EXPECT_EQ(main.aFiles, (QStringList{QStringLiteral("L00000002.LST"), QStringLiteral("E0000000002.RTF")}));
    // With no agenda in the package, the import alerts about the PAUTA.
    dialogs.expect(DialogKind::Alert, QStringLiteral("O arquivo da PAUTA não foi descompactado corretamente"));
    AcionaImportacaodoEmail(main);
    // The notice went to the program folder all the same.
    EXPECT_TRUE(QFile::exists(install.file(QStringLiteral("E0000000002.RTF"))));
}

TEST_F(CommandLineFile, APackageWhoseEntriesWouldLeaveTheImportFolderIsRefusedWhole)
{
    const QString package = QDir(started.path()).filePath(QStringLiteral("hostil.SXM"));
    ASSERT_TRUE(buildZip(package, {{"L00000002.LST", "lista"}, {"../../tivra.ini", "[Ajuste]"},
                                   {"/tmp/C00000002.LST", "pauta"}}));
    // Read before the load, so the comparison at the end shows that the escaping entry changed
    // nothing.
    const QByteArray settings = install.read(QStringLiteral("tivra.ini"));
    dialogs.expect(DialogKind::Alert, QStringLiteral("Os arquivos não foram extraídos corretamente"));
    // The load itself reports true, but it takes no entry: aFiles stays empty and the import
    // folder gets none of them.
    EXPECT_TRUE(CarregaArquivos(main, QStringLiteral("[hostil.SXM]"), started.path()));
    EXPECT_TRUE(main.aFiles.isEmpty());
    EXPECT_FALSE(QFile::exists(PASTAIMPORTACAO() + QStringLiteral("L00000002.LST")));
    EXPECT_EQ(install.read(QStringLiteral("tivra.ini")), settings);
}

TEST(MailedPackage, NamedOnTheCommandLineItIsImportedAfterTheStoresAsIfDownloaded)
{
    ShellInstall shell;
    shell.ini("[Ajuste]\r\nVersao=28\r\n");
    shell.sql({storeRow(QStringLiteral("000101"), QStringLiteral("Um"), QStringLiteral("11222333000181")),
               storeRow(QStringLiteral("000102"), QStringLiteral("Dois"), QStringLiteral("11222333000262"))});
    QTemporaryDir started;
    writePackage(QDir(started.path()).filePath(QStringLiteral("pacote de email.SXM")),
                 {QStringLiteral("produtos/L00000002.LST"), QStringLiteral("pautas/C00000002.LST")});
    shell.app = std::make_unique<TApplication>(shell.install.path());
    // The bracketed name arrives as three words, as if the system had split it at its blanks.
    shell.app->aArguments = {QStringLiteral("[pacote"), QStringLiteral("de"), QStringLiteral("email.SXM]")};
    shell.services.mainWindow.readCommandLine = [&started](MainForm &main) {
        CarregaParametros(main, Application().aArguments, started.path());
    };
    // The shell imports the package with the same call used for a downloaded one.
    shell.services.mainWindow.importMailedPackage = [](MainForm &main) { AcionaImportacaodoEmail(main); };

    DialogScript dialogs;
    QString title;
    // Shows the communication window, waits until PodeFechar is set, then records the title and
    // checks that the agenda was imported with no error.
    dialogs.expectWindow(QStringLiteral("TComunicacao"), [&](QDialog &dialog) {
        auto &window = static_cast<TComunicacao &>(dialog);
        window.show();
        WaitUntil(60000, 20).run([&] { return window.PodeFechar; });
        title = window.windowTitle();
        EXPECT_FALSE(window.Erro);
        EXPECT_TRUE(window.ImportouPauta);
        window.forceClose();
        return window.result();
    });
    TMenuPrincipal &w = shell.open();
    EXPECT_EQ(title, QStringLiteral("Atualizando Pauta e Tabela de Produtos (EMAIL)"));
    EXPECT_TRUE(w.aFiles.isEmpty());
    // Fifty products, and fifty items in list 0000000002.
    EXPECT_EQ(shell.value(QStringLiteral("SELECT count(*) FROM Produto")).toInt(), 50);
    EXPECT_EQ(shell.value(QStringLiteral("SELECT count(*) FROM ItemLST WHERE CCDLIS='0000000002'")).toInt(), 50);
    // Unpacked flat into the import folder, the package left there, the notice moved out.
    EXPECT_TRUE(QFile::exists(PASTAIMPORTACAO() + QStringLiteral("pacote de email.SXM")));
    EXPECT_FALSE(QFileInfo::exists(PASTAIMPORTACAO() + QStringLiteral("produtos")));
    EXPECT_TRUE(QFile::exists(shell.install.file(QStringLiteral("E0000000002.RTF"))));
}
