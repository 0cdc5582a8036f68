/*
 * Exercises the update download path against a simulated HTTPS peer. It covers how the base
 * address is built, and how PEGAARQUIVONET accepts only a whole file from a trusted HTTPS server.
 * It checks that VERIFICAVERSAO compares versions exactly, and follows the TLiveUpdate window as
 * it fetches the package, switches entries and vets both the package and the unpacker before
 * starting it. Each test owns its UpdatePeer, but services().updateServer outlives a window, so
 * tests reset it before a run. Faults and the peer's request log persist across cases, so loops
 * clear faults first and compare only new requests.
 */
#include "admin/t_live_update.h"
#include "admin/update_server.h"
#include "admin/verifica_versao.h"
#include "base/application.h"
#include "base/ini_file.h"
#include "base/server_directory.h"
#include "base/services.h"
#include "dialog_script.h"
#include "fixed_clock.h"
#include "held_keys.h"
#include "other_user.h"
#include "update_peer.h"
#include "zip_builder.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonObject>
#include <QProgressBar>
#include <QTcpServer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tivra;

namespace {

// The package path below each entry's root. It is published with "v1/" or "v2/" in front and
// faulted with "/v1/" or "/v2/", because fault paths match request paths, which begin with a
// slash.
const QString kPackage = QStringLiteral("atualiza/TIVRA/TIVRA.att");

// Builds the zip in a throw-away folder and returns its bytes; when building fails the result is
// an empty array, so that case would serve an empty body.
QByteArray zipOf(const QList<test::RawEntry> &entries)
{
    test::TempInstall folder;
    const QString path = folder.file(QStringLiteral("p.zip"));
    if (!test::buildZip(path, entries))
        return {};
    return folder.read(QStringLiteral("p.zip"));
}

// A package big enough to be cut in the middle and to take many progress steps.
QByteArray package()
{
    QByteArray program;
    for (int i = 0; i < 60000; ++i)
        program += QByteArray::number(i * 7919 % 100003) + ' ';
    // Mode 0100755 marks a regular file with executable permission bits, so the package carries a
    // runnable program beside a text file.
    return zipOf({{"tivra", program, 0100755}, {"LEIAME.TXT", "novidades\r\n"}});
}

// Reads one field of a request object from peer.requests(); a missing field gives an empty string.
QString path(const QJsonValue &request) { return request.toObject().value(QStringLiteral("path")).toString(); }
QString query(const QJsonValue &request) { return request.toObject().value(QStringLiteral("query")).toString(); }

} // namespace

TEST(UpdateServer, BaseAddressIsAlwaysHttps)
{
    struct Case
    {
        const char *dns, *path, *address;
    } cases[] = {
        {"FTP.fabricante.com.br", "/tivra", "https://www.fabricante.com.br/tivra/"},
        {"ftp://fabricante.com.br/", "tivra/", "https://fabricante.com.br/tivra/"},
        {"Ftp:fabricante.com.br", "", "https://fabricante.com.br/"},
        {"http://127.0.0.1:8080", "/v1/", "https://127.0.0.1:8080/v1/"},
        {"HTTPS://site.com.br", "\\pasta\\", "https://site.com.br/pasta/"},
        {"  atualiza.com.br  ", "/", "https://atualiza.com.br/"},
        {"", "/v1/", ""},
    };
    for (const Case &c : cases) {
        GHTSofts entry;
        // A fresh server and entry for each case, so no field set by one case reaches the next.
        auto server = std::make_shared<GHTServer1>();
        server->Dns = QString::fromLatin1(c.dns);
        entry.Servidor = server;
        entry.Path = QString::fromLatin1(c.path);
        EXPECT_EQ(updateBaseAddress(entry), QString::fromLatin1(c.address)) << c.dns;
    }
}

// Only a whole file from a 2xx reply counts; the reason reaches the caller.
TEST(UpdateServer, DownloadsOnlyWholeFiles)
{
    test::UpdatePeer peer;
    ASSERT_TRUE(peer.started());
    const QByteArray body = package();
    peer.publish(QStringLiteral("v1/") + kPackage, body);
    const QString local = peer.install.file(QStringLiteral("TIVRA.att"));
    struct Case
    {
        const char *fault;
        bool ok;
        const char *why;
        bool warned; // "Problemas ao baixar arquivo"
    } cases[] = {
        {"", true, "", false},
        {"no-length", true, "", false},
        {"short", false, "terminou antes do fim do arquivo", false},
        {"404", false, "não entregou", false},
        {"error-page", false, "página de erro", false},
        {"xml", false, "página de erro", true},
    };
    // An empty expected reason always passes the contains check, so for successful cases only the
    // return value and the file content are judged.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fault);
        // Clears every fault left by the previous case before setting this case's single fault.
        peer.fault({}, {});
        peer.fault(QStringLiteral("/v1/") + kPackage, QString::fromLatin1(c.fault));
        // A new script for each case confines the alert expected by the "xml" case to that case.
        test::DialogScript dialogs;
        if (c.warned)
            dialogs.expect(DialogKind::Alert, QStringLiteral("Problemas ao baixar arquivo"));
        QString why;
        // The call returns whether the file arrived and writes the reason for a failure into why.
        EXPECT_EQ(PEGAARQUIVONET(kPackage, local, nullptr, {}, true, &why), c.ok);
        EXPECT_TRUE(why.contains(QString::fromUtf8(c.why))) << why.toStdString();
        if (c.ok) {
            EXPECT_EQ(peer.install.read(QStringLiteral("TIVRA.att")), body);
        }
    }
}

TEST(UpdateServer, NoticesAddressThatIsNotHttps)
{
    test::UpdatePeer peer;
    ASSERT_TRUE(peer.started());
    QString why;
    EXPECT_FALSE(PEGAARQUIVONET(QStringLiteral("http://127.0.0.1:1/TIVRA.VVR"), peer.install.file(QStringLiteral("x")),
                                nullptr, {}, true, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("não é seguro"))) << why.toStdString();
    EXPECT_TRUE(peer.requests().isEmpty());
}

// The first line of the published version file, trimmed of spaces, must equal the running version
// exactly. A prefix, a longer version or an older one all count as different, and only an equal
// one brings up the "already in use" notice.
TEST(VerificaVersao, OnlyAnExactlyEqualVersionIsCurrent)
{
    test::UpdatePeer peer;
    ASSERT_TRUE(peer.started());
    // Pins the clock so the query sent with the request can be compared exactly.
    test::FixedClock clock(QDateTime(QDate(2026, 3, 9), QTime(8, 5, 7)));
    struct Case
    {
        const char *server, *running;
        bool differs;
    } cases[] = {
        {"8.0.19.65\r\n", "8.0.19.65", false},
        {"8.0.19.65\n01/03/2026 10:00 - x 0\n", "8.0.19.6", true}, // a prefix is another version
        {"8.0.19.6\r\n", "8.0.19.65", true},
        {" 1.0.0.1 \r\n", "1.0.0.1", false},
        {"1.0.0.0\r\n", "1.0.0.1", true}, // going back is possible
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.server);
        // Each case overwrites the same published file.
        peer.publish(QStringLiteral("v1/TIVRA.VVR"), c.server);
        test::DialogScript dialogs;
        if (!c.differs)
            dialogs.expect(DialogKind::Info, QStringLiteral("A versão mais recente já está em uso."));
        // The name is passed as "tivra" here and "TIVRA" below, yet the request path checked
        // further on is "/v1/TIVRA.VVR", so the name is upper-cased for the path.
        EXPECT_EQ(VERIFICAVERSAO(QStringLiteral("tivra"), true, QString::fromLatin1(c.running)), c.differs);
        // The downloaded version file is not left behind in the program folder.
        EXPECT_FALSE(QFile::exists(peer.install.file(QStringLiteral("TIVRA.VVR"))));
    }
    const QJsonArray requests = peer.requests();
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(path(requests.first()), QStringLiteral("/v1/TIVRA.VVR"));
    // The query is the fixed clock as bare digits: day, month and year as eight digits, then
    // 080507 for 08:05:07.
    EXPECT_EQ(query(requests.first()), QStringLiteral("09032026080507"));
    // A failed download: false, and nothing said.
    peer.fault(QStringLiteral("/v1/TIVRA.VVR"), QStringLiteral("404"));
    // A script with no expectations: a failed download must return false without any dialog.
    test::DialogScript dialogs;
    EXPECT_FALSE(VERIFICAVERSAO(QStringLiteral("TIVRA"), true, QStringLiteral("1.0.0.0")));
}

namespace {

// The unpacker in the program folder, `body` as the package on both entries, the run's route
// forgotten.
void readyForUpdate(test::UpdatePeer &peer, const QByteArray &body)
{
    // The unpacker's content is compared later with what the launcher read, which shows which file
    // was started.
    peer.install.write(QStringLiteral("kavrop"), "descompactador");
    for (const char *entry : {"v1/", "v2/"})
        peer.publish(QString::fromLatin1(entry) + kPackage, body);
    // Forgets the entry chosen by an earlier run, so each run picks its route afresh.
    services().updateServer = {};
}

// What a finished run left: the window's Atualizou flag, the launcher call flattened into one
// list, and the window's status text.
struct LiveRun
{
    bool atualizou = false;
    QStringList launched;
    QString status;
};

// Runs the live update window as the main window does, with the key state given and a launcher
// that starts the unpacker when `launches`; `whileDownloading` runs once when the progress bar
// first moves, `atLaunch` when the unpacker is started, with the program given.
LiveRun runLiveUpdate(bool ctrl, const std::function<void(TLiveUpdate &)> &whileDownloading = {}, bool launches = true,
                      const std::function<void(const QString &)> &atLaunch = {})
{
    LiveRun run;
    // The key state holds for the whole run; with Ctrl the second entry is tried first.
    test::HeldKeys held(ctrl ? Qt::ControlModifier : Qt::NoModifier);
    TLiveUpdate window;
    // Stands in for starting a process and returns launches as the outcome. A successful call is
    // recorded as the program, then each argument, then the folder, so mid(1) yields the arguments
    // followed by the folder.
    window.launcher = [&run, launches, &atLaunch](const QString &program, const QStringList &arguments,
                                                  const QString &folder) {
        // atLaunch runs before anything is recorded, even when the start is made to fail.
        if (atLaunch)
            atLaunch(program);
        if (launches)
            run.launched << program << arguments << folder;
        return launches;
    };
    bool fired = false;
    // Tied to the window as context, so the connection ends with it; `fired` makes
    // whileDownloading run on the first positive value only.
    QObject::connect(window.oProgresso, &QProgressBar::valueChanged, &window, [&](int value) {
        if (value > 0 && !fired && whileDownloading) {
            fired = true;
            whileDownloading(window);
        }
    });
    window.show();
    // The window hides itself when it is done, so the loop ends there; WaitForMoreEvents blocks
    // until the download or a dialog produces events.
    while (window.isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Read before the window is destroyed at the end of this scope.
    run.atualizou = window.Atualizou;
    run.status = window.status();
    return run;
}

} // namespace

TEST(LiveUpdate, TakesThePackageAndHandsItToTheUnpacker)
{
    test::UpdatePeer peer;
    ASSERT_TRUE(peer.started());
    test::FixedClock clock(QDateTime(QDate(2026, 3, 9), QTime(8, 5, 7)));
    const QByteArray body = package();
    readyForUpdate(peer, body);

    QByteArray started;
    // Reads through the path given to the launcher at the moment of launch, to show what that path
    // actually holds.
    const LiveRun run = runLiveUpdate(false, {}, true, [&started](const QString &program) {
        QFile file(program);
        started = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    });
    EXPECT_TRUE(run.atualizou);
    EXPECT_EQ(peer.install.read(QStringLiteral("TIVRA.att")), body);
    // The unpacker that was checked, as the program holds it open.
    ASSERT_FALSE(run.launched.isEmpty());
    // The program is handed over as a /proc/self/fd path, an already opened descriptor, not the
    // unpacker's name in the folder.
    EXPECT_TRUE(run.launched.first().startsWith(QStringLiteral("/proc/self/fd/"))) << run.launched.first().toStdString();
    EXPECT_EQ(started, QByteArray("descompactador"));
    // The arguments are "TIVRA" and the program file's path, and the last element is the program
    // folder with a trailing slash.
    EXPECT_EQ(run.launched.mid(1), (QStringList{QStringLiteral("TIVRA"), peer.install.file(QStringLiteral("tivra")),
                                                peer.install.path() + u'/'}));
    const QJsonArray requests = peer.requests();
    // One request only: the first entry delivered, so no fallback happened.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(path(requests.at(0)), QStringLiteral("/v1/") + kPackage);
    // Unlike the version check's query, the package query writes the time with colons: day, month
    // and year digits followed by "08:05:07".
    EXPECT_EQ(query(requests.at(0)), QStringLiteral("09032026" "08:05:07"));
    // The run records entry 1 as the one it used.
    EXPECT_EQ(services().updateServer.entry, 1);
}

// The first entry fails: the other one is tried once, and the run keeps using it. With Ctrl held
// the second entry comes first, without the date suffix.
TEST(LiveUpdate, FallsBackToTheOtherEntryOnce)
{
    test::UpdatePeer peer;
    ASSERT_TRUE(peer.started());
    test::FixedClock clock(QDateTime(QDate(2026, 3, 9), QTime(8, 5, 7)));
    readyForUpdate(peer, package());
    struct Case
    {
        bool ctrl;
        const char *broken; // the entry that fails
        bool atualizou;
        QStringList paths, queries;
        int index;
    } cases[] = {
        {false, "/v1/", true, {"/v1/", "/v2/"}, {"09032026" "08:05:07", ""}, 2},
        {true, "/v2/", true, {"/v2/", "/v1/"}, {"", "09032026" "08:05:07"}, 1},
        {true, "", true, {"/v2/"}, {""}, 2},
        {false, "both", false, {"/v1/", "/v2/"}, {"09032026" "08:05:07", ""}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.broken);
        peer.fault({}, {});
        // The peer's log keeps every request of earlier cases, so only those after this count are
        // compared.
        const qsizetype before = peer.requests().size();
        if (QByteArray(c.broken) == "both") {
            peer.fault(QStringLiteral("/v1/") + kPackage, QStringLiteral("404"));
            peer.fault(QStringLiteral("/v2/") + kPackage, QStringLiteral("short"));
        } else if (*c.broken) {
            peer.fault(QString::fromLatin1(c.broken) + kPackage, QStringLiteral("404"));
        }
        // Each case starts without a remembered entry, so the previous case's choice does not
        // decide the order.
        services().updateServer = {};
        test::DialogScript dialogs;
        if (!c.atualizou)
            dialogs.expect(DialogKind::Info, QStringLiteral("Não foi possível baixar pacote de atualizações...\r\n"
                                                            "A transferência com o servidor"));
        const LiveRun run = runLiveUpdate(c.ctrl);
        EXPECT_EQ(run.atualizou, c.atualizou);
        EXPECT_EQ(run.launched.isEmpty(), !c.atualizou);
        QStringList paths, queries;
        const QJsonArray requests = peer.requests();
        for (const QVariant &r : requests.toVariantList().mid(before)) {
            // Chopping the package path leaves the entry prefix, e.g.
            // "/v1/atualiza/TIVRA/TIVRA.att" gives "/v1/".
            paths << r.toMap().value(QStringLiteral("path")).toString().chopped(kPackage.size());
            queries << r.toMap().value(QStringLiteral("query")).toString();
        }
        EXPECT_EQ(paths, c.paths);
        EXPECT_EQ(queries, c.queries);
        EXPECT_EQ(services().updateServer.entry, c.index);
    }
}

// Whatever is not a whole zip archive of files for the program folder leaves the program as it
// is, and the user reads why.
TEST(LiveUpdate, RefusesWhatIsNotAWholePackage)
{
    test::UpdatePeer peer;
    ASSERT_TRUE(peer.started());
    struct Case
    {
        const char *name;
        QByteArray body;
        const char *fault;
        const char *why;
    } cases[] = {
        {"page", "x", "not-zip", "não é um arquivo compactado completo"},
        {"outside", zipOf({{"../tivra", "fora"}}), "", "fora da pasta do programa (../tivra)"},
        {"absolute", zipOf({{"/usr/bin/tivra", "fora"}}), "", "fora da pasta do programa"},
        {"cut, no length", package().left(30000), "no-length", "não é um arquivo compactado completo"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        peer.fault({}, {});
        // Republishes this case's body on both entries and resets the route; the fault is then set
        // on both, so the fallback meets the same body.
        readyForUpdate(peer, c.body);
        if (*c.fault) {
            for (const char *entry : {"/v1/", "/v2/"})
                peer.fault(QString::fromLatin1(entry) + kPackage, QString::fromLatin1(c.fault));
        }
        test::DialogScript dialogs;
        dialogs.expect(DialogKind::Info, QString::fromUtf8(c.why));
        const LiveRun run = runLiveUpdate(false);
        EXPECT_FALSE(run.atualizou);
        EXPECT_TRUE(run.launched.isEmpty());
        // "programa" is what UpdatePeer wrote into the program file, so it must come through
        // untouched.
        EXPECT_EQ(peer.install.read(QStringLiteral("tivra")), QByteArray("programa"));
    }
}

// "Cancelar" during the first try stops it, skips the second try and says nothing more.
TEST(LiveUpdate, CancelStopsTheDownload)
{
    test::UpdatePeer peer;
    ASSERT_TRUE(peer.started());
    readyForUpdate(peer, package());
    // The first entry is given the "hold" fault, so the cancel click arrives while that download
    // is under way.
    peer.fault(QStringLiteral("/v1/") + kPackage, QStringLiteral("hold"));
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::NoYes, QStringLiteral("Deseja cancelar o processo?"), 1);
    // The click happens as soon as the progress bar first moves.
    const LiveRun run = runLiveUpdate(false, [](TLiveUpdate &window) {
        ASSERT_TRUE(window.btnCancelar->isVisible());
        QTest::mouseClick(window.btnCancelar, Qt::LeftButton);
    });
    EXPECT_FALSE(run.atualizou);
    EXPECT_TRUE(run.launched.isEmpty());
    // A single request shows that the second entry was never asked after the cancel.
    EXPECT_EQ(peer.requests().size(), 1);
}

TEST(LiveUpdate, WithoutTheUnpackerNothingIsDownloaded)
{
    test::UpdatePeer peer;
    ASSERT_TRUE(peer.started());
    // readyForUpdate is not called, so no unpacker exists in the program folder.
    peer.publish(QStringLiteral("v1/") + kPackage, package());
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Stop, QStringLiteral("O aplicativo de descompactação da atualização [kavrop]"));
    const LiveRun run = runLiveUpdate(false);
    EXPECT_FALSE(run.atualizou);
    // The unpacker is looked for before downloading, so its absence leaves no request at all.
    EXPECT_TRUE(peer.requests().isEmpty());
}

// The unpacker runs as this user: one another user put in place (in a program folder they can
// write), a link, or one anyone can change is never started, and nothing is downloaded for it.
TEST(LiveUpdate, AnUnpackerThatIsNotThisUsersOwnIsNeverStarted)
{
    struct Case
    {
        const char *name;
        bool otherUser;
    } cases[] = {
        {"another user's", true},
        {"a link", false},
        {"anyone can change it", false},
    };
    QString skipped;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // When no second user can be used, that case is noted and the loop goes on, so the other
        // cases still run before the skip at the end.
        if (c.otherUser && !test::OtherUser::unavailable().isEmpty()) {
            skipped = test::OtherUser::unavailable();
            continue;
        }
        // A new peer and program folder for each case, so a link, a mode change or a foreign file
        // does not carry over.
        test::UpdatePeer peer;
        ASSERT_TRUE(peer.started());
        readyForUpdate(peer, package());
        const QString unpacker = peer.install.file(QStringLiteral("kavrop"));
        const QByteArray path = QFile::encodeName(unpacker);
        if (c.otherUser) {
            ASSERT_TRUE(QFile::remove(unpacker));
            // The folder is opened to all first, so the other user can create the unpacker; O_EXCL
            // makes the creation fail if anything is already under the name.
            ASSERT_TRUE(test::OtherUser::openToAll(peer.install.path()));
            test::OtherUser other([&path] {
                const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0755);
                return fd >= 0 && ::close(fd) == 0;
            });
            ASSERT_TRUE(other.succeeded());
        } else if (std::string(c.name) == "a link") {
            // The real unpacker moves to ".real" and a symbolic link takes its name.
            ASSERT_TRUE(QFile::rename(unpacker, unpacker + QStringLiteral(".real")));
            ASSERT_EQ(::symlink(QFile::encodeName(unpacker + QStringLiteral(".real")).constData(), path.constData()), 0);
        } else {
            // Mode 0777 lets anyone write the unpacker.
            ASSERT_EQ(::chmod(path.constData(), 0777), 0);
        }
        test::DialogScript dialogs;
        // Every case expects the same refusal, naming the unpacker's full path.
        dialogs.expect(DialogKind::Stop, unpacker + QStringLiteral(" não pertence ao usuário"));
        const LiveRun run = runLiveUpdate(false);
        EXPECT_FALSE(run.atualizou);
        EXPECT_TRUE(run.launched.isEmpty());
        // The ownership check comes before any download, so the peer sees no request.
        EXPECT_TRUE(peer.requests().isEmpty());
    }
    if (!skipped.isEmpty())
        GTEST_SKIP() << "another user's: " << skipped.toStdString();
}

// The unpacker is started from the file that was checked: one put under its name between the
// check and the start is never run.
TEST(LiveUpdate, StartsTheUnpackerThatWasCheckedNotWhatIsNowUnderItsName)
{
    test::UpdatePeer peer;
    ASSERT_TRUE(peer.started());
    readyForUpdate(peer, package());
    const QString unpacker = peer.install.file(QStringLiteral("kavrop"));
    QByteArray started;
    const LiveRun run = runLiveUpdate(false, {}, true, [&](const QString &program) {
        // At launch time a script is renamed over the unpacker's name; rename replaces the target
        // in one step.
        peer.install.write(QStringLiteral("trocado"), "#!/bin/sh\ntouch invadido\n");
        ASSERT_EQ(::rename(QFile::encodeName(peer.install.file(QStringLiteral("trocado"))).constData(),
                           QFile::encodeName(unpacker).constData()),
                  0);
        QFile file(program);
        started = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    });
    EXPECT_TRUE(run.atualizou);
    // The path given to the launcher still reads the original content, because it refers to the
    // file opened during the check.
    EXPECT_EQ(started, QByteArray("descompactador"));
    // The name now holds the replacement, which shows the swap really took place before the read.
    EXPECT_EQ(peer.install.read(QStringLiteral("kavrop")), QByteArray("#!/bin/sh\ntouch invadido\n"));
}

// A server whose certificate nobody here vouches for gets no request for the package.
TEST(UpdateServer, UntrustedCertificateIsRefused)
{
    test::UpdatePeer peer;
    ASSERT_TRUE(peer.started());
    peer.publish(QStringLiteral("v1/") + kPackage, package());
    // With an empty CA file setting, no certificate is trusted for the peer, and the refusal
    // happens before any request.
    peer.app->oIni->setValue(QStringLiteral("Internet"), QStringLiteral("UpdateCAFile"), QString());
    QString why;
    EXPECT_FALSE(PEGAARQUIVONET(kPackage, peer.install.file(QStringLiteral("TIVRA.att")), nullptr, {}, true, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("certificado de segurança"))) << why.toStdString();
    EXPECT_TRUE(peer.requests().isEmpty());
}

// The unpacker is started before the program ends: when it cannot start, the program goes on.
TEST(LiveUpdate, AnUnpackerThatCannotStartLeavesTheProgramRunning)
{
    test::UpdatePeer peer;
    ASSERT_TRUE(peer.started());
    readyForUpdate(peer, package());
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Info, QStringLiteral("Não foi possível iniciar o descompactador da atualização"));
    // The launcher reports failure, so the window shows its notice and Atualizou stays false.
    EXPECT_FALSE(runLiveUpdate(false, {}, false).atualizou);
}

// A directory without "ATUALIZA": the newest directory is asked for, and the first time in a
// run "VERSOES" stands in for it; later the empty entry is answered (its downloads fail).
TEST(UpdateServer, SecondEntryFallsBackToTheFirstOncePerRun)
{
    test::UpdatePeer peer;
    ASSERT_TRUE(peer.started());
    QTcpServer closed;
    // Listening on port 0 yields a free port, which is closed at once, so the Site address points
    // where nothing answers.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    peer.app->oIni->setValue(QStringLiteral("Empresa"), QStringLiteral("Site"),
                             QStringLiteral("https://127.0.0.1:%1").arg(closed.serverPort()));
    closed.close();
    // Removes every "ATUALIZA" entry so that GETVERSOES(2) has none to find.
    peer.app->oServers->aSofts.removeIf([](const GHTSofts &s) { return s.NomeSoft.trimmed() == QLatin1String("ATUALIZA"); });
    services().updateServer = {};
    // The first lookup gets "VERSOES" in its place with the alert; the second gets an empty entry
    // and no alert. Both expect the Stop dialog about the secure connection.
    for (const char *expected : {"VERSOES", ""}) {
        SCOPED_TRACE(expected);
        test::DialogScript dialogs;
        // The missing entry is told once a run, however often it is looked up.
        if (*expected)
            dialogs.expect(DialogKind::Alert, QStringLiteral("não tem servidor de atualizações: o arquivo de servidores "
                                                             "(login.xpz) não tem a entrada \"ATUALIZA\"."));
        dialogs.expect(DialogKind::Stop, QStringLiteral("Não foi possível estabelecer conexão internet segura"));
        const GHTSofts entry = GETVERSOES(2);
        EXPECT_EQ(entry.NomeSoft.trimmed(), QString::fromLatin1(expected));
    }
    // The fallback was used once in the run, however many lookups were made.
    EXPECT_EQ(services().updateServer.fallbacks, 1);
    // Asking for entry 1 directly still gives "VERSOES".
    EXPECT_EQ(GETVERSOES(1).NomeSoft.trimmed(), QStringLiteral("VERSOES"));
}
