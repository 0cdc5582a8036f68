#include "admin/remote_support.h"
#include "admin/t_fm_conecta_suporte.h"

#include "base/application.h"
#include "base/ini_file.h"
#include "dialog_script.h"
#include "peer_process.h"
#include "temp_install.h"
#include "update_peer.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <signal.h>

namespace tivra {
namespace {

// The VNC server and a display of its own to serve, as tools/setup installs them.
bool vncToolsInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("x11vnc")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty();
}

// A virtual display on the first free number, which it names once it is ready; empty when it
// does not start.
QString startDisplay(QProcess &display)
{
    test::startPeer(display, QStringLiteral("Xvfb"),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                     QStringLiteral("640x480x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    return test::firstLine(display);
}

// A tool that writes the arguments it was started with beside itself, padded past the size
// under which a tool file counts as a broken download.
QByteArray recordingTool(qint64 size = 40000)
{
    QByteArray script = "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/argumentos.txt\"\nexit 0\n";
    script += '#';
    script += QByteArray(size - script.size() - 1, 'x');
    script += '\n';
    return script;
}

QByteArray sha256(const QByteArray &bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(); }

QStringList lines(const QByteArray &bytes) { return QString::fromUtf8(bytes).split(u'\n', Qt::SkipEmptyParts); }

TEST(RemoteSupport, AttendantPortsAndTheStoredChoice)
{
    EXPECT_EQ(attendantPort(1), 5502);
    EXPECT_EQ(attendantPort(3), 5909);
    EXPECT_EQ(attendantPort(8), 5505);
    EXPECT_EQ(attendantPort(0), 5500);
    EXPECT_EQ(attendantPort(9), 5500);

    struct Case
    {
        const char *name;
        QByteArray ini;
        QString address;
        int attendant;
    };
    const Case cases[] = {
        {"nothing stored: the directory's host", "", QStringLiteral("reg.exemplo"), 1},
        {"kept", "[SUPORTE]\r\nIP=suporte.exemplo\r\nAtendente=4\r\n", QStringLiteral("suporte.exemplo"), 4},
        {"the former host", "[SUPORTE]\r\nIP=antigo.dyn.exemplo\r\nHostAntigo=antigo.dyn.exemplo\r\n",
         QStringLiteral("reg.exemplo"), 1},
        {"the old range", "[SUPORTE]\r\nIP=179.1.2.3\r\nServidorFixo=200.10.20.30\r\n", QStringLiteral("200.10.20.30"), 1},
        {"the old range, no fixed address", "[SUPORTE]\r\nIP=179.1.2.3\r\n", QStringLiteral("179.1.2.3"), 1},
        {"an attendant out of range", "[SUPORTE]\r\nIP=s\r\nAtendente=12\r\n", QStringLiteral("s"), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::TempInstall folder;
        folder.write(QStringLiteral("tivra.ini"), c.ini);
        const SupportChoice choice = readSupportChoice(IniFile(folder.file(QStringLiteral("tivra.ini"))),
                                                       QStringLiteral("reg.exemplo"));
        EXPECT_EQ(choice.address, c.address);
        EXPECT_EQ(choice.attendant, c.attendant);
    }
}

// A tool is fetched from the support site when it is missing or broken, and put in place only
// with its configured digest; whatever else arrives is never left where it could run.
TEST(RemoteSupport, ToolIsFetchedWhenMissingOrBrokenAndRefusedOnAnotherDigest)
{
    const QByteArray tool = recordingTool();
    struct Case
    {
        const char *name;
        QByteArray present; // the file already in the program folder; empty: none
        QByteArray served;  // what the site has
        QString fault;
        QByteArray digest;  // configured; empty: the tool's own
        bool http = false;
        QString refusal;    // empty: fetched and started
    };
    const Case cases[] = {
        {"missing", {}, tool, {}, {}},
        {"cut short before", tool.left(20000), tool, {}, {}},
        {"altered", QByteArray(tool).replace('x', 'y'), tool, {}, {}},
        {"cut mid-send", {}, tool, QStringLiteral("short"), {}, false, QStringLiteral("Não foi possível fazer download")},
        {"another file on the site", {}, QByteArray(tool).replace('x', 'z'), {}, {}, false,
         QStringLiteral("não confere com a soma SHA-256")},
        {"no digest configured", {}, tool, {}, QByteArray("-"), false, QStringLiteral("não tem a soma SHA-256")},
        {"a site in the clear", {}, tool, {}, {}, true, QStringLiteral("https")},
    };
    test::UpdatePeer peer;
    ASSERT_TRUE(peer.started());
    const QByteArray ca = peer.app->oIni->value(QStringLiteral("Internet"), QStringLiteral("UpdateCAFile"), QString()).toLocal8Bit();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        peer.fault({}, {});
        peer.publish(QStringLiteral("suporte/ferramenta"), c.served);
        if (!c.fault.isEmpty())
            peer.fault(QStringLiteral("/suporte/ferramenta"), c.fault);
        test::TempInstall folder;
        if (!c.present.isEmpty())
            folder.write(QStringLiteral("ferramenta"), c.present);
        SupportTool entry;
        entry.name = QStringLiteral("Ferramenta");
        entry.file = QStringLiteral("ferramenta");
        entry.sha256 = c.digest.isEmpty() ? sha256(tool) : (c.digest == "-" ? QByteArray() : c.digest);
        entry.arguments = QStringLiteral("Allakore {cnpj} {token} {nonce}");
        entry.tokenPrefix = QStringLiteral("P");
        entry.tokenSuffix = QStringLiteral("S");

        EXPECT_FALSE(toolReady(entry, folder.path()));
        EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("ferramenta")))) << "a broken file stays";
        ToolFetch fetch;
        fetch.site = peer.address(QStringLiteral("suporte/"));
        if (c.http)
            fetch.site.replace(QStringLiteral("https:"), QStringLiteral("http:"));
        fetch.caFile = ca;
        const Outcome fetched = fetchTool(entry, folder.path(), peer.app->InternetCFG, fetch);
        if (!c.refusal.isEmpty()) {
            EXPECT_FALSE(fetched.ok());
            EXPECT_TRUE(fetched.notice.text.contains(c.refusal)) << fetched.notice.text.toStdString();
            EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("ferramenta"))));
            EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("ferramenta.baixando"))));
            EXPECT_FALSE(startTool(entry, folder.path(), {}).ok());
            continue;
        }
        ASSERT_TRUE(fetched.ok()) << fetched.notice.text.toStdString();
        EXPECT_TRUE(toolReady(entry, folder.path()));
        const QStringList arguments = toolArguments(entry, QStringLiteral("11222333000181"), 7);
        ASSERT_TRUE(startTool(entry, folder.path(), arguments).ok());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(folder.file(QStringLiteral("argumentos.txt"))).size() > 0, 20000);
        const QString token = QString::fromLatin1(
            QCryptographicHash::hash("P11222333000181A007S", QCryptographicHash::Md5).toHex());
        EXPECT_EQ(lines(folder.read(QStringLiteral("argumentos.txt"))),
                  (QStringList{QStringLiteral("Allakore"), QStringLiteral("11222333000181"), token, QStringLiteral("A007")}));
    }
}

// A CNPJ is one argument whatever it holds: nothing goes through a shell.
TEST(RemoteSupport, ArgumentsAreGivenApart)
{
    SupportTool entry;
    entry.arguments = QStringLiteral("--id {cnpj}");
    EXPECT_EQ(toolArguments(entry, QStringLiteral("1; rm -rf x"), 1),
              (QStringList{QStringLiteral("--id"), QStringLiteral("1; rm -rf x")}));
}

// The window keeps the attendant for next time and starts the VNC server on the attendant's port.
TEST(SupportWindow, KeepsTheAttendantAndStartsTheVncServerOnItsPort)
{
    test::TempInstall folder;
    const QString recorder = folder.file(QStringLiteral("vnc-gravador"));
    // It records its arguments and says it reached the viewer, as the VNC server's log does.
    folder.write(QStringLiteral("vnc-gravador"),
                 "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/argumentos.txt\"\n"
                 "echo 'reverse_connect: suporte.exemplo:5909/10.0.0.9 OK' >&2\nexit 0\n");
    QFile::setPermissions(recorder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    folder.write(QStringLiteral("tivra.ini"),
                 "[SUPORTE]\r\nIP=suporte.exemplo\r\nProgramaVNC=" + recorder.toUtf8() + "\r\n");
    folder.write(QStringLiteral("tivra"), "programa");
    TApplication app(folder.path(), QStringLiteral("tivra"));
    qputenv("DISPLAY", ":97");
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Info, QStringLiteral("Suporte conectado: o atendente em suporte.exemplo:5909"));
    {
        TFmConectaSuporte window(app);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        auto *attendant = window.findChild<QComboBox *>(QStringLiteral("Atendente"));
        ASSERT_TRUE(attendant);
        attendant->setFocus();
        QTest::keyClick(attendant, Qt::Key_Down);
        QTest::keyClick(attendant, Qt::Key_Down);
        // A mnemonic clicks the button a moment later, as a user sees it pressed.
        QTest::keyClick(attendant, Qt::Key_E, Qt::AltModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!window.lCancel, 5000);
    }
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(folder.file(QStringLiteral("argumentos.txt"))).size() > 0, 20000);
    const QStringList arguments = lines(folder.read(QStringLiteral("argumentos.txt")));
    EXPECT_EQ(arguments.mid(0, 4), (QStringList{QStringLiteral("-display"), QStringLiteral(":97"),
                                                QStringLiteral("-connect_or_exit"), QStringLiteral("suporte.exemplo:5909")}));
    EXPECT_TRUE(arguments.join(u' ').contains(QStringLiteral("-rfbport 0"))) << "it must never listen";
    EXPECT_TRUE(arguments.join(u' ').contains(QStringLiteral("-rfbportv6 -1"))) << "not on IPv6 either";
    const IniFile ini(folder.file(QStringLiteral("tivra.ini")));
    EXPECT_EQ(ini.value(QStringLiteral("SUPORTE"), QStringLiteral("Atendente"), QString()), QStringLiteral("3"));
    EXPECT_EQ(ini.value(QStringLiteral("SUPORTE"), QStringLiteral("Port"), QString()), QStringLiteral("5909"));

    app.oIni = std::make_unique<IniFile>(folder.file(QStringLiteral("tivra.ini")));
    TFmConectaSuporte again(app);
    EXPECT_EQ(again.findChild<QComboBox *>(QStringLiteral("Atendente"))->currentIndex(), 2);
}

// A missing tool is asked about; "Não" ends the launch without a word.
TEST(SupportWindow, MissingToolIsAskedAboutBeforeItIsFetched)
{
    test::TempInstall folder;
    folder.write(QStringLiteral("tivra.ini"),
                 "[SUPORTE]\r\nFerramentas=AnyDesk\r\n[SUPORTE:AnyDesk]\r\nArquivo=anydesk\r\nSHA256=" + QByteArray(64, 'a')
                     + "\r\n");
    folder.write(QStringLiteral("anydesk"), QByteArray(20000, 'x'));
    folder.write(QStringLiteral("tivra"), "programa");
    TApplication app(folder.path(), QStringLiteral("tivra"));
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::YesNo, QStringLiteral("O módulo de suporte AnyDesk não foi encontrado"), 0);
    TFmConectaSuporte window(app);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto *anydesk = window.findChild<QRadioButton *>(QStringLiteral("pcao1"));
    ASSERT_TRUE(anydesk);
    EXPECT_EQ(anydesk->text(), QStringLiteral("AnyDesk"));
    anydesk->setFocus();
    QTest::keyClick(anydesk, Qt::Key_Space);
    QTest::keyClick(anydesk, Qt::Key_E, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.pending(), 0, 5000);
    EXPECT_TRUE(window.lCancel);
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("anydesk")))) << "a 20,000-byte tool is a broken download";
}

// The VNC server on a display of its own reaches a listening viewer on loopback, which reads
// the protocol's greeting.
TEST(RemoteSupport, VncServerConnectsOutToTheAttendantsViewer)
{
    if (!vncToolsInstalled())
        GTEST_SKIP() << "x11vnc or Xvfb is not installed (tools/setup installs both)";
    QProcess display;
    const QString number = startDisplay(display);
    ASSERT_FALSE(number.isEmpty()) << "Xvfb did not start";

    QTcpServer viewer;
    ASSERT_TRUE(viewer.listen(QHostAddress::LocalHost));
    qint64 pid = 0;
    // Killed outright, also when the test fails: asked to end, x11vnc tidies up over its display
    // connection and, with the display going at the same moment, can wait for ever holding the
    // test's output open.
    const auto endVnc = [&pid] {
        if (pid > 0)
            ::kill(pid_t(pid), SIGKILL);
        pid = 0;
    };
    const auto vncEnded = qScopeGuard(endVnc);
    const Outcome started = startVnc(QStringLiteral("x11vnc"), QLatin1Char(':') + number, QStringLiteral("127.0.0.1"),
                                     viewer.serverPort(), &pid);
    ASSERT_TRUE(started.ok()) << started.notice.text.toStdString();
    ASSERT_TRUE(viewer.waitForNewConnection(30000));
    QTcpSocket *session = viewer.nextPendingConnection();
    QByteArray greeting;
    while (greeting.size() < 12 && session->waitForReadyRead(20000))
        greeting += session->readAll();
    EXPECT_TRUE(greeting.startsWith("RFB ")) << greeting.toStdString();
    session->close();
    endVnc();
    test::stopProcess(display, 5000);
}

// "Executa" says what became of the VNC server: connected to a listening viewer, or given up on
// one that refuses because the attendant is not waiting. An address saved before needs no
// server directory: opening the window says nothing.
TEST(SupportWindow, ExecutaSaysWhetherTheAttendantWasReached)
{
    if (!vncToolsInstalled())
        GTEST_SKIP() << "x11vnc or Xvfb is not installed (tools/setup installs both)";
    QProcess display;
    const QString number = startDisplay(display);
    ASSERT_FALSE(number.isEmpty()) << "Xvfb did not start";
    const QByteArray previousDisplay = qgetenv("DISPLAY");
    qputenv("DISPLAY", QByteArray(":") + number.toLatin1());
    for (const bool listening : {true, false}) {
        SCOPED_TRACE(listening ? "viewer listening" : "nobody listening");
        // The attendant's viewer listens on the attendant's own port: 5502 for attendant 1,
        // 5505 for attendant 8, which nobody answers here.
        const int attendant = listening ? 1 : 8;
        QTcpServer viewer;
        if (!viewer.listen(QHostAddress::LocalHost, quint16(attendantPort(attendant))))
            GTEST_SKIP() << "port " << attendantPort(attendant) << " is taken on this machine";
        if (!listening)
            viewer.close();
        test::TempInstall folder;
        folder.write(QStringLiteral("tivra.ini"),
                     "[SUPORTE]\r\nIP=127.0.0.1\r\nAtendente=" + QByteArray::number(attendant) + "\r\n");
        folder.write(QStringLiteral("tivra"), "programa");
        TApplication app(folder.path(), QStringLiteral("tivra"));
        test::DialogScript dialogs; // no word about the server directory on opening
        TFmConectaSuporte window(app);
        window.connectTimeoutMs = 60000;
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ASSERT_EQ(dialogs.shown().size(), 0) << dialogs.shown().join(u'|').toStdString();
        if (listening)
            dialogs.expect(DialogKind::Info, QStringLiteral("Suporte conectado: o atendente em 127.0.0.1:5502"));
        else
            dialogs.expect(DialogKind::Alert, QStringLiteral("ele não está aguardando a conexão"));
        auto *attendants = window.findChild<QComboBox *>(QStringLiteral("Atendente"));
        ASSERT_TRUE(attendants);
        attendants->setFocus();
        QTest::keyClick(attendants, Qt::Key_E, Qt::AltModifier);
        QTRY_COMPARE_WITH_TIMEOUT(dialogs.pending(), 0, 60000);
        EXPECT_EQ(dialogs.shown().size(), 1) << dialogs.shown().join(u'|').toStdString();
        EXPECT_EQ(window.lCancel, !listening);
        EXPECT_EQ(window.isVisible(), !listening); // given up: the window stays, to try again
        if (listening) {
            // Taken while the window waited, or still to come.
            ASSERT_TRUE(viewer.hasPendingConnections() || viewer.waitForNewConnection(30000));
            viewer.nextPendingConnection()->close(); // the session ends with the viewer
        }
    }
    qputenv("DISPLAY", previousDisplay);
    test::stopProcess(display, 5000);
}

} // namespace
} // namespace tivra
