// The whole live update with the real programs: the program (with a user stand-in, see
// drive/update_drive.cpp) at version N finds N+1 on the simulated update server, downloads it
// and hands it to the real unpacker, which ends it, replaces its files and starts N+1. Version
// N+1 is the same build with another version stamped into its version section by objcopy, as
// packaging stamps a release; both are stripped of debug information to keep the package small.
#include "base/wait_until.h"
#include "temp_install.h"
#include "zip_builder.h"
#include "peer_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace tivra;

namespace {

bool run(const QString &program, const QStringList &arguments, QString *output = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    return ok;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The two releases, made once.
struct Releases
{
    Releases()
    {
        const QString stamp = dir.file(QStringLiteral("versao"));
        QByteArray next("1.0.0.1");
        next.resize(32, '\0');
        dir.write(QStringLiteral("versao"), next);
        ok = run(QStringLiteral(TIVRA_OBJCOPY), {QStringLiteral("--strip-debug"), QStringLiteral(TIVRA_UPDATE_DRIVE),
                                                 dir.file(QStringLiteral("n"))})
             && run(QStringLiteral(TIVRA_OBJCOPY),
                    {QStringLiteral("--strip-debug"), QStringLiteral("--update-section"),
                     QStringLiteral(".tivra_versao=") + stamp, QStringLiteral(TIVRA_UPDATE_DRIVE),
                     dir.file(QStringLiteral("n1"))});
        current = dir.read(QStringLiteral("n"));
        next_ = dir.read(QStringLiteral("n1"));
    }
    test::TempInstall dir;
    QByteArray current, next_;
    bool ok = false;
};

// One installation at version N beside the update server.
class Installation
{
public:
    // `runtime`: the user's runtime folder, when another installation of the same user shares it.
    explicit Installation(const Releases &releases, const QString &runtime = {}) : runtime_(runtime)
    {
        folder.write(QStringLiteral("tivra"), releases.current);
        QFile::setPermissions(folder.file(QStringLiteral("tivra")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::copy(QStringLiteral(TIVRA_KAVROP), folder.file(QStringLiteral("kavrop")));
        // A set-up installation, as the demo's: its central, its stores.
        QFile seed(QStringLiteral(TIVRA_SOURCE_DIR "/tools/demo_seed.sql"));
        seed.open(QIODevice::ReadOnly);
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), {folder.file(QStringLiteral("tivra.db"))});
        sqlite.waitForStarted();
        sqlite.write(".parameter set :central \"'003'\"\n" + seed.readAll());
        sqlite.closeWriteChannel();
        sqlite.waitForFinished();
        folder.write(QStringLiteral("tivra.ini"), "[Ajuste]\r\nVersao=28\r\n[Internet]\r\nUpdateCAFile="
                                                     + server.file(QStringLiteral("cert.pem")).toUtf8() + "\r\n");
        test::startPeer(peer_, QStringLiteral(TIVRA_PYTHON),
                        {QStringLiteral(TIVRA_PEERS "/update/update.py"), QStringLiteral("--root"),
                         server.file(QStringLiteral("www")), QStringLiteral("--cert"), server.file(QStringLiteral("cert.pem")),
                         QStringLiteral("--xpz"), folder.file(QStringLiteral("login.xpz"))});
        started = test::waitWhileWorking(peer_, [this] { return peer_.canReadLine(); });
        if (runtime_.isEmpty())
            runtime_ = ownRuntime.path();
        QFile::setPermissions(runtime_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ~Installation()
    {
        test::stopProcess(peer_, 5000);
    }

    void publish(const QByteArray &history, const QList<test::RawEntry> &package)
    {
        server.write(QStringLiteral("www/v1/TIVRA.VVR"), history);
        server.write(QStringLiteral("www/v1/atualiza/TIVRA/TIVRA.att"), {});
        test::buildZip(server.file(QStringLiteral("www/v1/atualiza/TIVRA/TIVRA.att")), package);
    }

    // Starts version N and waits until the program that comes back after the unpacker has ended
    // too; false when that does not happen.
    bool update() { return start() && finished(); }

    // Starts version N.
    bool start()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_);
        program_.setProcessEnvironment(env);
        program_.setWorkingDirectory(folder.path());
        program_.start(folder.file(QStringLiteral("tivra")), {});
        return program_.waitForStarted(60000);
    }

    bool finished()
    {
        // It may have ended while the test waited for another installation.
        if (program_.state() != QProcess::NotRunning && !program_.waitForFinished(60000))
            return false;
        // The unpacker and the program it restarts are not this test's children: their logs
        // tell when they are done.
        return WaitUntil(90000).run([this] {
                   return log().filter(QRegularExpression(QStringLiteral("^fim "))).size() == 2 && kavropLog().contains(QStringLiteral("kavrop: "));
               })
               == WaitEnd::Done;
    }

    QStringList log() const
    {
        return QString::fromUtf8(folder.read(QStringLiteral("drive.log"))).split(u'\n', Qt::SkipEmptyParts);
    }
    QString kavropLog() const { return QString::fromUtf8(folder.read(QStringLiteral("kavrop.log"))); }
    QStringList requests() const
    {
        QStringList out;
        const QJsonArray all = QJsonDocument::fromJson(server.read(QStringLiteral("www/requests.json"))).array();
        for (const QJsonValue &r : all)
            out << r.toObject().value(QStringLiteral("path")).toString();
        return out;
    }
    QStringList backups() const
    {
        return QDir(folder.path()).entryList({QStringLiteral("TIVRA*.bkp"), QStringLiteral(".kavrop-*")},
                                             QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    test::TempInstall folder, server, ownRuntime;
    bool started = false;

private:
    QString runtime_;
    QProcess peer_, program_;
};

const QByteArray kHistory = "1.0.0.1\r\n14/12/2026 10:00 - nova versao 0\r\nmelhorias\r\n"
                            "1.0.0.0\r\n01/12/2026 10:00 - versao atual 0\r\n";

QStringList lines(const QStringList &log, const QString &prefix)
{
    QStringList out;
    for (const QString &line : log)
        if (line.startsWith(prefix))
            out << line;
    return out;
}

} // namespace

TEST(LiveUpdateEndToEnd, ReplacesTheProgramAndRestartsTheNewVersionOrRestoresTheOldOne)
{
    Releases releases;
    ASSERT_TRUE(releases.ok);
    ASSERT_NE(releases.current, releases.next_);

    {
        SCOPED_TRACE("N to N+1");
        Installation inst(releases);
        ASSERT_TRUE(inst.started);
        inst.publish(kHistory, {{"tivra", releases.next_, 0100755}, {"LEIAME.TXT", "novidades da 1.0.0.1\r\n"}});
        ASSERT_TRUE(inst.update()) << inst.log().join(u'\n').toStdString() << inst.kavropLog().toStdString();
        const QStringList log = inst.log();
        EXPECT_EQ(lines(log, QStringLiteral("inicio")), (QStringList{"inicio 1.0.0.0", "inicio 1.0.0.1"}));
        EXPECT_EQ(lines(log, QStringLiteral("verificou")), QStringList{"verificou 1"});
        EXPECT_EQ(lines(log, QStringLiteral("fim")), (QStringList{"fim 1.0.0.0 0", "fim 1.0.0.1 0"}));
        EXPECT_TRUE(log.contains(QStringLiteral("janela TLiveUpdate")));
        EXPECT_TRUE(inst.kavropLog().contains(QStringLiteral("kavrop: atualizado"))) << inst.kavropLog().toStdString();
        EXPECT_EQ(readFile(inst.folder.file(QStringLiteral("tivra"))), releases.next_);
        EXPECT_TRUE(QFile::permissions(inst.folder.file(QStringLiteral("tivra"))) & QFile::ExeOwner);
        EXPECT_EQ(inst.folder.read(QStringLiteral("LEIAME.TXT")), QByteArray("novidades da 1.0.0.1\r\n"));
        EXPECT_TRUE(inst.backups().isEmpty()) << inst.backups().join(u' ').toStdString();
        // The history for the check, again (stamped) for the comparison, then the package.
        EXPECT_EQ(inst.requests(), (QStringList{"/v1/TIVRA.VVR", "/v1/TIVRA.VVR", "/v1/atualiza/TIVRA/TIVRA.att"}));
    }
    {
        SCOPED_TRACE("a file that cannot be written");
        Installation inst(releases);
        ASSERT_TRUE(inst.started);
        inst.folder.write(QStringLiteral("bloqueado/dentro.txt"), "uma pasta onde o pacote traz um arquivo");
        inst.publish(kHistory, {{"tivra", releases.next_, 0100755},
                                {"LEIAME.TXT", "novidades\r\n"},
                                {"bloqueado", "nao cabe"}});
        ASSERT_TRUE(inst.update()) << inst.log().join(u'\n').toStdString() << inst.kavropLog().toStdString();
        const QStringList log = inst.log();
        // The old version comes back, and finds itself already offered the update once.
        EXPECT_EQ(lines(log, QStringLiteral("inicio")), (QStringList{"inicio 1.0.0.0", "inicio 1.0.0.0"}));
        EXPECT_EQ(readFile(inst.folder.file(QStringLiteral("tivra"))), releases.current);
        EXPECT_TRUE(QFile::permissions(inst.folder.file(QStringLiteral("tivra"))) & QFile::ExeOwner);
        EXPECT_FALSE(QFileInfo::exists(inst.folder.file(QStringLiteral("LEIAME.TXT"))));
        EXPECT_EQ(inst.folder.read(QStringLiteral("bloqueado/dentro.txt")), QByteArray("uma pasta onde o pacote traz um arquivo"));
        const QString kavrop = inst.kavropLog();
        EXPECT_TRUE(kavrop.contains(QStringLiteral("Não foi possível substituir"))) << kavrop.toStdString();
        EXPECT_TRUE(kavrop.contains(QStringLiteral("NÃO FOI POSSÍVEL DESCOMPACTAR. Restaurando Backup do Executável....")));
        EXPECT_TRUE(kavrop.contains(QStringLiteral("kavrop: restaurado")));
        const QStringList backups = inst.backups();
        ASSERT_EQ(backups.size(), 1);
        EXPECT_EQ(readFile(inst.folder.file(backups.first() + QStringLiteral("/tivra"))), releases.current);
    }
}

// Two installations of one user on one machine, updated at the same time: each unpacker updates
// its own folder and restarts its own program (neither waits for nor gives way to the other's).
TEST(LiveUpdateEndToEnd, TwoInstallationsOfOneUserAreUpdatedAtOnceAndEachRestarted)
{
    Releases releases;
    ASSERT_TRUE(releases.ok);
    test::TempInstall runtime;
    Installation first(releases, runtime.path()), second(releases, runtime.path());
    for (Installation *inst : {&first, &second}) {
        ASSERT_TRUE(inst->started);
        inst->publish(kHistory, {{"tivra", releases.next_, 0100755}, {"LEIAME.TXT", "novidades da 1.0.0.1\r\n"}});
    }
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(second.start());
    for (Installation *inst : {&first, &second}) {
        SCOPED_TRACE(inst == &first ? "first" : "second");
        ASSERT_TRUE(inst->finished()) << inst->log().join(u'\n').toStdString() << inst->kavropLog().toStdString();
        EXPECT_EQ(lines(inst->log(), QStringLiteral("inicio")), (QStringList{"inicio 1.0.0.0", "inicio 1.0.0.1"}));
        EXPECT_EQ(lines(inst->log(), QStringLiteral("fim")), (QStringList{"fim 1.0.0.0 0", "fim 1.0.0.1 0"}));
        EXPECT_TRUE(inst->kavropLog().contains(QStringLiteral("kavrop: atualizado"))) << inst->kavropLog().toStdString();
        EXPECT_EQ(readFile(inst->folder.file(QStringLiteral("tivra"))), releases.next_);
        EXPECT_EQ(inst->folder.read(QStringLiteral("LEIAME.TXT")), QByteArray("novidades da 1.0.0.1\r\n"));
        EXPECT_TRUE(inst->backups().isEmpty()) << inst->backups().join(u' ').toStdString();
    }
}
