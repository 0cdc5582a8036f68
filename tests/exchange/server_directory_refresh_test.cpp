/*
 * Tests that refreshing the server directory replaces the working login.xpz only when a whole
 * directory arrives. On success the old file is kept as login.old and the directory is reloaded in
 * memory. On failure the working bytes stay in place and a scripted dialog reports the cause. Each
 * case builds a fresh Installation whose TIVRA.INI points Site at one loopback HTTP path, calls
 * AtualizaXPZ, and checks the return value, the files and the number of loaded systems. Two more
 * tests drive the backup and restore helpers directly and serve the fixture over HTTPS with an
 * unvouched certificate.
 */
#include "exchange/server_directory_refresh.h"

#include "base/application.h"
#include "base/server_directory.h"
#include "dialog_script.h"
#include "loopback_http.h"
#include "peer_process.h"
#include "temp_install.h"

#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <gtest/gtest.h>

using namespace tivra;

namespace {

// Reads the full directory fixture; an unreadable file gives an empty array rather than an error.
QByteArray fixture()
{
    QFile f(QStringLiteral(TIVRA_FIXTURES "/login/directory.xpz"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An installation whose working directory is the fixture cut to its first server and system.
struct Installation
{
    explicit Installation(const QString &site)
    {
        // Site gets a trailing slash, so the refresh fetches <site>/login.xpz; each case's path
        // (/ok, /cut, /page, /none) therefore selects one served response.
        install.write(QStringLiteral("TIVRA.INI"), "[Empresa]\r\nSite=" + site.toLatin1() + "/\r\n");
        install.write(QStringLiteral("login.xpz"), working);
        app = std::make_unique<TApplication>(install.path());
        // Loading happens after login.xpz is written, so the application starts from the cut
        // directory; the cases assert exactly one system before refreshing.
        loadServerDirectory(*app);
    }
    test::TempInstall install;
    // Bytes 0 to 399 plus 1200 to 1599 of the fixture, which the cases expect to load as one
    // server with one system. It is declared before app and initialised before the constructor
    // body writes it.
    QByteArray working = fixture().left(400) + fixture().mid(1200, 400);
    std::unique_ptr<TApplication> app;
};

} // namespace

TEST(ServerDirectoryRefresh, ReplacesTheWorkingFileOnlyWithAWholeDirectory)
{
    test::LoopbackHttp http;
    const QByteArray newFile = fixture();
    http.serve("/ok/login.xpz", {200, newFile});
    // Only the first 1000 bytes are served, while the third field carries the whole file's size,
    // so the transfer ends short and must not replace the working file.
    http.serve("/cut/login.xpz", {200, newFile.left(1000), newFile.size()});
    // A status 200 with an HTML page is a completed download that is not a directory, so it must
    // be refused like a short one.
    http.serve("/page/login.xpz", {200, "<html>Servidor em manutenção</html>"});
    // Listening on port 0 picks a free port; closing it right away leaves an address whose
    // connections are refused.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const QString refused = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();

    struct Case
    {
        QString site;
        DialogKind kind;
        QString message;
        bool replaced;
    } cases[] = {
        {http.base() + QStringLiteral("/ok"), DialogKind::Info, QStringLiteral("atualizado com êxito"), true},
        {http.base() + QStringLiteral("/cut"), DialogKind::Alert, QStringLiteral("backup do arquivo foi restaurado"), false},
        {http.base() + QStringLiteral("/page"), DialogKind::Alert, QStringLiteral("backup do arquivo foi restaurado"), false},
        {http.base() + QStringLiteral("/none"), DialogKind::Stop,
         QStringLiteral("abrir seguramente arquivo de logins no servidor.\r\nO servidor %1/none/login.xpz não entregou").arg(http.base()),
         false},
        // In the user's words, with the address; the library's text goes to the error log.
        {refused, DialogKind::Stop,
         QStringLiteral("conexão internet segura\r\nO servidor %1/login.xpz não aceitou a conexão").arg(refused), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.site.toStdString());
        // A new Installation per case, so a replaced file or a backup from one case cannot affect
        // the next.
        Installation inst(c.site);
        ASSERT_TRUE(inst.app->oServers);
        ASSERT_EQ(inst.app->oServers->aSofts.size(), 1);
        test::DialogScript dialogs;
        if (c.replaced) // the full fixture names a server it lacks
            dialogs.expect(DialogKind::Alert, QStringLiteral("Servidor não encontrado"));
        dialogs.expect(c.kind, c.message);
        EXPECT_EQ(AtualizaXPZ(*inst.app), c.replaced);
        // On failure the bytes must match the cut exactly, whether the refresh restored them from
        // a backup or never touched the file.
        EXPECT_EQ(inst.install.read(QStringLiteral("login.xpz")), c.replaced ? newFile : inst.working);
        // login.old survives only a successful replace; a failed refresh either never makes it or
        // removes it on restore, as BackupAndRestore shows.
        EXPECT_EQ(QFile::exists(inst.install.file(QStringLiteral("login.old"))), c.replaced);
        if (c.replaced) {
            EXPECT_EQ(inst.install.read(QStringLiteral("login.old")), inst.working);
            // Six systems from the full fixture against one before shows the directory was
            // reloaded in memory, not only written to disk.
            EXPECT_EQ(inst.app->oServers->aSofts.size(), 6); // reloaded
        } else {
            EXPECT_EQ(inst.app->oServers->aSofts.size(), 1);
        }
    }
}

TEST(ServerDirectoryRefresh, BackupAndRestore)
{
    test::TempInstall install;
    TApplication app(install.path());
    {
        test::DialogScript dialogs;
        dialogs.expect(DialogKind::Alert, QStringLiteral("O backup do arquivo não foi encontrado."));
        // With no backup present, restoring only raises the alert and changes nothing.
        RESTAURABACKUPLOGIN();
    }
    install.write(QStringLiteral("login.xpz"), "velho");
    // The backup moves login.xpz aside rather than copying it, so the broken file written next
    // stands alone until restored.
    FAZBACKUPLOGIN();
    EXPECT_FALSE(QFile::exists(install.file(QStringLiteral("login.xpz"))));
    install.write(QStringLiteral("login.xpz"), "novo quebrado");
    {
        test::DialogScript dialogs;
        dialogs.expect(DialogKind::Alert, QStringLiteral("O backup do arquivo foi restaurado"));
        RESTAURABACKUPLOGIN();
    }
    EXPECT_EQ(install.read(QStringLiteral("login.xpz")), QByteArray("velho"));
    // Restoring consumes the backup, so a later refresh cannot restore stale bytes twice.
    EXPECT_FALSE(QFile::exists(install.file(QStringLiteral("login.old"))));
}

// The maker's site over HTTPS with a certificate nobody vouches for: nothing is downloaded and
// the working directory stays.
TEST(ServerDirectoryRefresh, AnUntrustedCertificateIsRefused)
{
    test::TempInstall site;
    site.write(QStringLiteral("login.xpz"), fixture());
    QProcess server;
    // The peer script serves the site folder over HTTPS with cert.pem, which is not trusted by the
    // client.
    test::startPeer(server, QStringLiteral(TIVRA_PYTHON),
                    {QStringLiteral(TIVRA_SOURCE_DIR "/tests/comm/https_site.py"), QStringLiteral(TIVRA_PEERS),
                     site.file(QStringLiteral("cert.pem")), site.file(QStringLiteral("login.xpz"))});
    // The peer prints its port on its first line; zero or garbage fails the assertion, which then
    // shows the peer's error output.
    const int port = test::firstLine(server).toInt();
    ASSERT_GT(port, 0) << server.readAllStandardError().toStdString();

    Installation inst(QStringLiteral("https://127.0.0.1:%1").arg(port));
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Stop, QStringLiteral("conexão internet segura"));
    EXPECT_FALSE(AtualizaXPZ(*inst.app));
    EXPECT_EQ(inst.install.read(QStringLiteral("login.xpz")), inst.working);
    test::stopProcess(server);
}
