#include "base/process_functions.h"
#include "platform/own_file.h"
#include "dialog_script.h"
#include "peer_process.h"
#include "shell/single_instance.h"
#include "temp_install.h"
#include "unpacker/kavrop_arguments.h"
#include "unpacker/kavrop_main.h"
#include "unpacker/program_end.h"
#include "unpacker/t_fm_kavrop.h"
#include "unpacker/update_install.h"
#include "zip_builder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tivra;
using namespace tivra::kavrop;

TEST(KavropArguments, JoinsThePath)
{
    struct Case
    {
        QStringList after;
        const char *path;
    } cases[] = {
        {{"\"/opt/meu programa/tivra\""}, "/opt/meu programa/tivra"},
        {{"/opt/meu", "programa/tivra"}, "/opt/meuprograma/tivra"},         // split at blanks: joined without them
        {{"\"/opt/meu", "programa/tivra\""}, ""},                           // one quote each: skipped
        {{"/opt/", "\"meu\"", "/tivra"}, "meu"},
        {{"/a", "\"/b/tivra\"", "/c"}, "/b/tivra"},                          // a quoted one replaces and ends
        {{}, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(joinExecutablePath(c.after), QString::fromLatin1(c.path)) << c.after.join(u'|').toStdString();
}

TEST(KavropArguments, ExecutableAndTarget)
{
    test::TempInstall work, own;
    work.write(QStringLiteral("tivra"), "x");
    const QString w = work.path() + u'/', o = own.path() + u'/';
    Arguments a = readArguments({QStringLiteral("TIVRA")}, work.path(), own.path());
    EXPECT_EQ(a.id, QStringLiteral("TIVRA"));
    EXPECT_EQ(a.package, w + QStringLiteral("TIVRA.att"));
    EXPECT_EQ(a.executable, w + QStringLiteral("tivra")); // the id's file in the working folder, any case
    EXPECT_EQ(a.target, w);
    a = readArguments({QStringLiteral("TIVRA"), QStringLiteral("tivra")}, work.path(), own.path());
    EXPECT_EQ(a.executable, o + QStringLiteral("tivra")); // no folder: the unpacker's own
    EXPECT_EQ(a.target, o);
    a = readArguments({QStringLiteral("TIVRA"), QStringLiteral("\"/opt/x y/tivra\"")}, work.path(), own.path());
    EXPECT_EQ(a.executable, QStringLiteral("/opt/x y/tivra"));
    EXPECT_EQ(a.target, QStringLiteral("/opt/x y/"));
}

// Backups of earlier days go, except the newest; today's stay.
TEST(KavropBackup, PrunesOldBackups)
{
    test::TempInstall work;
    const QDate today(2026, 12, 14);
    struct File
    {
        const char *name;
        QDateTime when;
        bool kept;
    } files[] = {
        {"TIVRA08-00-00.bkp", QDateTime(today.addDays(-3), QTime(8, 0)), false},
        {"TIVRA09-00-00.bkp", QDateTime(today.addDays(-2), QTime(9, 0)), true}, // the newest of all
        {"TIVRA10-00-00.bkp", QDateTime(today.addDays(-10), QTime(10, 0)), false},
        {"OUTRO10-00-00.bkp", QDateTime(today.addDays(-10), QTime(10, 0)), true},
    };
    for (const File &f : files) {
        work.write(QString::fromLatin1(f.name) + QStringLiteral("/tivra"), "velho");
        const std::filesystem::path dir = work.file(QString::fromLatin1(f.name)).toStdString();
        const auto since = std::chrono::seconds(f.when.toSecsSinceEpoch() - QDateTime::currentSecsSinceEpoch());
        std::filesystem::last_write_time(dir, std::filesystem::file_time_type::clock::now() + since);
    }
    pruneBackups(work.path(), QStringLiteral("TIVRA"), today);
    for (const File &f : files)
        EXPECT_EQ(QFileInfo::exists(work.file(QString::fromLatin1(f.name))), f.kept) << f.name;
    EXPECT_EQ(backupName(QStringLiteral("TIVRA"), QTime(14, 30, 15)), QStringLiteral("TIVRA14-30-15.bkp"));
}

namespace {

// A program folder with version N and a package of version N+1.
struct Folder
{
    Folder()
    {
        install.write(QStringLiteral("tivra"), "programa 1");
        QFile::setPermissions(install.file(QStringLiteral("tivra")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        install.write(QStringLiteral("leiame.txt"), "leia 1");
        install.write(QStringLiteral("tivra.db"), "dados");
    }
    QString package() const { return install.file(QStringLiteral("TIVRA.att")); }
    QDateTime now = QDateTime(QDate(2026, 12, 14), QTime(14, 30, 15));
    test::TempInstall install;
};

// What is in a folder, but the update lock file that stays once made (as lock files do).
QStringList listing(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    names.removeAll(QFileInfo(folderLockPath(folder)).fileName());
    return names;
}

} // namespace

TEST(KavropInstall, ReplacesEveryFileFlat)
{
    Folder f;
    ASSERT_TRUE(test::buildZip(f.package(), {{"bin/TIVRA", "programa 2"}, {"doc/leiame.txt", "leia 2"}, {"novo.dll", "novo"}}));
    UpdateInstall install(QStringLiteral("TIVRA"), f.package(), f.install.path() + u'/', f.install.file(QStringLiteral("tivra")));
    ASSERT_TRUE(install.run(f.install.path(), f.now)) << install.error().toStdString();
    EXPECT_EQ(f.install.read(QStringLiteral("tivra")), QByteArray("programa 2")); // the existing name, any case
    EXPECT_EQ(f.install.read(QStringLiteral("leiame.txt")), QByteArray("leia 2"));
    EXPECT_EQ(f.install.read(QStringLiteral("novo.dll")), QByteArray("novo"));
    EXPECT_EQ(f.install.read(QStringLiteral("tivra.db")), QByteArray("dados"));
    EXPECT_TRUE(QFile::permissions(f.install.file(QStringLiteral("tivra"))) & QFile::ExeOwner);
    // No backup, no staging left; the package stays.
    EXPECT_EQ(listing(f.install.path()), (QStringList{"TIVRA.att", "leiame.txt", "novo.dll", "tivra", "tivra.db"}));
}

// A file that cannot be replaced midway puts every file back as it was, byte for byte.
TEST(KavropInstall, FailureMidwayRestoresEveryFile)
{
    Folder f;
    f.install.write(QStringLiteral("bloqueado/dentro"), "pasta no caminho");
    ASSERT_TRUE(test::buildZip(f.package(), {{"tivra", "programa 2"}, {"novo.dll", "novo"}, {"leiame.txt", "leia 2"},
                                             {"bloqueado", "nao cabe"}, {"depois.txt", "depois"}}));
    const QStringList before = listing(f.install.path());
    UpdateInstall install(QStringLiteral("TIVRA"), f.package(), f.install.path() + u'/', f.install.file(QStringLiteral("tivra")));
    EXPECT_FALSE(install.run(f.install.path(), f.now));
    EXPECT_TRUE(install.restored());
    EXPECT_TRUE(install.error().contains(QStringLiteral("bloqueado"))) << install.error().toStdString();
    EXPECT_EQ(f.install.read(QStringLiteral("tivra")), QByteArray("programa 1"));
    EXPECT_TRUE(QFile::permissions(f.install.file(QStringLiteral("tivra"))) & QFile::ExeOwner);
    EXPECT_EQ(f.install.read(QStringLiteral("leiame.txt")), QByteArray("leia 1"));
    EXPECT_EQ(f.install.read(QStringLiteral("bloqueado/dentro")), QByteArray("pasta no caminho"));
    // What the package added is gone; the backup stays for support to see.
    QStringList after = QStringList(before) << QStringLiteral("TIVRA14-30-15.bkp");
    after.sort();
    EXPECT_EQ(listing(f.install.path()), after);
    EXPECT_EQ(f.install.read(QStringLiteral("TIVRA14-30-15.bkp/tivra")), QByteArray("programa 1"));
}

// Entries that would leave the program folder, links, damaged archives: nothing is touched.
TEST(KavropInstall, HostilePackagesTouchNothing)
{
    struct Case
    {
        const char *name;
        QList<test::RawEntry> entries;
        QByteArray raw;
    } cases[] = {
        {"parent", {{"tivra", "programa 2"}, {"../fora", "x"}}, {}},
        {"absolute", {{"tivra", "programa 2"}, {"/tmp/fora", "x"}}, {}},
        {"link", {{"tivra", "programa 2"}, {"ligacao", "/etc/passwd", 0120777}}, {}},
        {"not a zip", {}, "<html>pagina</html>"},
        {"empty", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Folder f;
        if (!c.entries.isEmpty())
            ASSERT_TRUE(test::buildZip(f.package(), c.entries));
        else
            f.install.write(QStringLiteral("TIVRA.att"), c.raw);
        const QStringList before = listing(f.install.path());
        UpdateInstall install(QStringLiteral("TIVRA"), f.package(), f.install.path() + u'/',
                              f.install.file(QStringLiteral("tivra")));
        EXPECT_FALSE(install.run(f.install.path(), f.now));
        EXPECT_FALSE(install.restored());
        EXPECT_EQ(f.install.read(QStringLiteral("tivra")), QByteArray("programa 1"));
        EXPECT_EQ(listing(f.install.path()), before);
        EXPECT_FALSE(QFileInfo::exists(f.install.path() + QStringLiteral("/../fora")));
    }
}

// The main program is found by its executable file, asked to end, then ended; a program of the
// same name elsewhere runs on.
TEST(KavropEnd, EndsOnlyTheProgramOfThatFile)
{
    test::TempInstall here, elsewhere;
    const QString program = here.file(QStringLiteral("tivra")), other = elsewhere.file(QStringLiteral("tivra"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), program));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), other));
    QProcess running, unrelated;
    test::startPeer(running, program, {QStringLiteral("600")});
    test::startPeer(unrelated, other, {QStringLiteral("600")});
    ASSERT_TRUE(running.waitForStarted());
    ASSERT_TRUE(unrelated.waitForStarted());
    EndTimings quick;
    quick.graceMs = 100;
    EXPECT_TRUE(executableBusy(program));
    EXPECT_TRUE(ForcaEncerramento(program, quick));
    // Its end may have been seen while the unpacker waited.
    EXPECT_TRUE(running.state() == QProcess::NotRunning || running.waitForFinished(5000));
    EXPECT_EQ(running.exitStatus(), QProcess::CrashExit); // SIGTERM
    EXPECT_EQ(unrelated.state(), QProcess::Running);
    EXPECT_FALSE(executableBusy(program));
    unrelated.kill();
    unrelated.waitForFinished();
}

TEST(KavropEnd, MissingExecutableIsTold)
{
    test::TempInstall here;
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Stop, QStringLiteral(" NÃO ENCONTRADO [ERRO 132]"));
    EXPECT_TRUE(ForcaEncerramento(here.file(QStringLiteral("tivra"))));
}

// The window's run: wrong starts stop with their messages and touch nothing.
TEST(KavropWindow, RefusesBadStarts)
{
    struct Case
    {
        QStringList arguments;
        const char *message;
    } cases[] = {
        {{}, "Número de parâmetros inválido."},
        {{"TIVRA"}, "TIVRA.att não existe"},
    };
    for (const Case &c : cases) {
        test::TempInstall work;
        test::DialogScript dialogs;
        dialogs.expect(DialogKind::Stop, QString::fromUtf8(c.message));
        TFmKavrop window(c.arguments, work.path() + u'/', work.path() + u'/');
        bool restarted = false;
        window.launcher = [&](const QString &, const QString &) { return restarted = true; };
        window.show();
        while (window.isVisible())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        EXPECT_FALSE(restarted);
        EXPECT_EQ(window.outcome(), QStringLiteral("parado"));
    }
}

namespace {

// XDG_RUNTIME_DIR set (or unset, for an empty value) while it lives.
class RuntimeFolder
{
public:
    explicit RuntimeFolder(const QByteArray &value) : old_(qgetenv("XDG_RUNTIME_DIR")), had_(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
    {
        if (value.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", value);
    }
    ~RuntimeFolder()
    {
        if (had_)
            qputenv("XDG_RUNTIME_DIR", old_);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }
    RuntimeFolder(const RuntimeFolder &) = delete;
    RuntimeFolder &operator=(const RuntimeFolder &) = delete;

private:
    QByteArray old_;
    bool had_;
};

} // namespace

// The lock files of the unpacker and of the program's single start live in the user's own runtime
// folder, or in the program folder when that is missing or another user could write into it:
// never in the shared temporary folder, where another user could create them first.
TEST(KavropStart, LockFilesLiveInTheUsersRuntimeFolderOrTheProgramFolder)
{
    const passwd *nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    struct Case
    {
        const char *name;
        int mode;        // of the runtime folder; -1: XDG_RUNTIME_DIR unset
        bool someoneElse; // the runtime folder belongs to another user
        bool inRuntime;
    } cases[] = {
        {"own runtime folder", 0700, false, true},
        {"no runtime folder", -1, false, false},
        {"runtime folder others can write", 0777, false, false},
        {"another user's runtime folder", 0700, true, false},
    };
    const QString before = QDir::currentPath();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::TempInstall program, runtime;
        ASSERT_EQ(::chmod(QFile::encodeName(runtime.path()).constData(), mode_t(c.mode < 0 ? 0700 : c.mode)), 0);
        if (c.someoneElse && ::geteuid() == 0)
            ASSERT_EQ(::chown(QFile::encodeName(runtime.path()).constData(), nobody->pw_uid, nobody->pw_gid), 0);
        else if (c.someoneElse)
            GTEST_SKIP() << "needs root to give a folder away";
        RuntimeFolder env(c.mode < 0 ? QByteArray() : QFile::encodeName(runtime.path()));
        ASSERT_TRUE(QDir::setCurrent(program.path()));
        const QString expected = c.inRuntime ? runtime.path() : program.path();
        EXPECT_EQ(QFileInfo(singleInstanceLock()).path(), expected);
        SingleInstance instance(program.path());
        EXPECT_EQ(QFileInfo(instance.lockFile()).path(), expected);
        ASSERT_TRUE(instance.claim());
        EXPECT_TRUE(QFileInfo::exists(instance.lockFile()));
        ASSERT_TRUE(QDir::setCurrent(before));
    }
}

// One unpacker at a time for a user's program folder on a machine: a second one there ends at
// once, touching nothing; one in another program folder runs beside it.
TEST(KavropStart, OneAtATimeInEachProgramFolder)
{
    test::TempInstall work, other, runtime;
    RuntimeFolder own(QFile::encodeName(runtime.path()));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const auto start = [&](const test::TempInstall &folder) {
        QProcess kavrop;
        kavrop.setProcessEnvironment(env);
        kavrop.setWorkingDirectory(folder.path());
        kavrop.start(QStringLiteral(TIVRA_KAVROP), {QStringLiteral("TIVRA")});
        return kavrop.waitForFinished(30000) && kavrop.exitCode() == 0;
    };
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    const QString lock = singleInstanceLock();
    ASSERT_TRUE(QDir::setCurrent(before));
    EXPECT_EQ(QFileInfo(lock).path(), runtime.path());
    {
        OwnLockFile running(lock);
        ASSERT_TRUE(running.take(false));
        EXPECT_TRUE(start(work));
        EXPECT_FALSE(QFileInfo::exists(work.file(QStringLiteral("kavrop.log"))));
        // Another installation's unpacker runs: without a package it says so (into its log, with
        // no screen) and stops.
        EXPECT_TRUE(start(other));
        EXPECT_TRUE(QString::fromUtf8(other.read(QStringLiteral("kavrop.log"))).contains(QStringLiteral("TIVRA.att não existe")));
    }
    // Alone, it runs.
    EXPECT_TRUE(start(work));
    EXPECT_TRUE(QString::fromUtf8(work.read(QStringLiteral("kavrop.log"))).contains(QStringLiteral("TIVRA.att não existe")));
}

// A link planted where the unpacker stages or backs up: refused before anything is written,
// nothing deleted where it points, nothing of the program changed.
TEST(KavropInstall, RefusesAPlantedLinkAsItsOwnFolder)
{
    struct Case
    {
        const char *name;
        const char *planted;
        bool link; // else a plain file in its place
    } cases[] = {
        {"staging folder a link", ".kavrop-TIVRA", true},
        {"backup folder a link", "TIVRA14-30-15.bkp", true},
        {"staging folder a file", ".kavrop-TIVRA", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Folder f;
        test::TempInstall outside;
        outside.write(QStringLiteral("precioso.txt"), "de outro lugar");
        const QString planted = f.install.file(QString::fromLatin1(c.planted));
        if (c.link)
            ASSERT_TRUE(QFile::link(outside.path(), planted));
        else
            f.install.write(QString::fromLatin1(c.planted), "um arquivo");
        ASSERT_TRUE(test::buildZip(f.package(), {{"tivra", "programa 2"}, {"leiame.txt", "leia 2"}}));
        const QStringList before = listing(f.install.path());
        UpdateInstall install(QStringLiteral("TIVRA"), f.package(), f.install.path() + u'/',
                              f.install.file(QStringLiteral("tivra")));
        EXPECT_FALSE(install.run(f.install.path(), f.now));
        EXPECT_TRUE(install.error().contains(QString::fromLatin1(c.planted))) << install.error().toStdString();
        EXPECT_FALSE(install.restored());
        EXPECT_EQ(listing(outside.path()), QStringList{"precioso.txt"});
        EXPECT_EQ(outside.read(QStringLiteral("precioso.txt")), QByteArray("de outro lugar"));
        EXPECT_EQ(f.install.read(QStringLiteral("tivra")), QByteArray("programa 1"));
        EXPECT_EQ(f.install.read(QStringLiteral("leiame.txt")), QByteArray("leia 1"));
        EXPECT_EQ(listing(f.install.path()), before);
        EXPECT_EQ(QFileInfo(planted).isSymLink(), c.link);
    }
}

// The settings, the server directory and TIV.INI (the network database's server and password) are
// the installation's own: a package never replaces them. A file only its owner may read stays so
// when replaced.
TEST(KavropInstall, KeepsTheSettingsTheServerDirectoryAndOwnerOnlyFiles)
{
    Folder f;
    f.install.write(QStringLiteral("tivra.ini"), "[Email]\r\nSenha=segredo\r\n");
    f.install.write(QStringLiteral("login.xpz"), "servidores");
    f.install.write(QStringLiteral("login.old"), "servidores antes");
    f.install.write(QStringLiteral("TIV.INI"), "[ODBC]\r\nSERVER=rede\r\nPWD=segredo\r\n");
    for (const char *name : {"tivra.ini", "login.xpz", "login.old", "leiame.txt"})
        QFile::setPermissions(f.install.file(QString::fromLatin1(name)), QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(test::buildZip(f.package(), {{"tivra", "programa 2", 0100755},
                                             {"TIVRA.INI", "[Email]\r\nSenha=\r\n", 0100644},
                                             {"config/LOGIN.XPZ", "outros servidores", 0100644},
                                             {"login.old", "outro", 0100644},
                                             {"tiv.ini", "[ODBC]\r\nSERVER=outro\r\n", 0100644},
                                             {"leiame.txt", "leia 2", 0100644},
                                             {"novo.txt", "novo", 0100644}}));
    UpdateInstall install(QStringLiteral("TIVRA"), f.package(), f.install.path() + u'/', f.install.file(QStringLiteral("tivra")));
    EXPECT_EQ(install.entries(), (QStringList{"tivra", "leiame.txt", "novo.txt"}));
    ASSERT_TRUE(install.run(f.install.path(), f.now)) << install.error().toStdString();
    EXPECT_EQ(f.install.read(QStringLiteral("tivra")), QByteArray("programa 2"));
    EXPECT_EQ(f.install.read(QStringLiteral("tivra.ini")), QByteArray("[Email]\r\nSenha=segredo\r\n"));
    EXPECT_EQ(f.install.read(QStringLiteral("login.xpz")), QByteArray("servidores"));
    EXPECT_EQ(f.install.read(QStringLiteral("login.old")), QByteArray("servidores antes"));
    EXPECT_EQ(f.install.read(QStringLiteral("TIV.INI")), QByteArray("[ODBC]\r\nSERVER=rede\r\nPWD=segredo\r\n"));
    EXPECT_EQ(f.install.read(QStringLiteral("leiame.txt")), QByteArray("leia 2"));
    const auto owner = QFile::ReadOwner | QFile::WriteOwner;
    for (const char *name : {"tivra.ini", "login.xpz", "login.old", "leiame.txt"})
        EXPECT_EQ(QFile::permissions(f.install.file(QString::fromLatin1(name))) & ~(owner | QFile::ReadUser | QFile::WriteUser),
                  QFile::Permissions()) << name;
    EXPECT_TRUE(QFile::permissions(f.install.file(QStringLiteral("tivra"))) & QFile::ExeOwner);
    EXPECT_EQ(listing(f.install.path()),
              (QStringList{"TIV.INI", "TIVRA.att", "leiame.txt", "login.old", "login.xpz", "novo.txt", "tivra", "tivra.db",
                           "tivra.ini"}));
}
