// Another local user and a program folder they can read or write: nothing they plant runs as this
// user, and nothing they lock or create first keeps the program or its unpacker from working
// without saying why. The second user is a child process that became "nobody" (root only).
#include "dialog_script.h"
#include "other_user.h"
#include "shell/single_instance.h"
#include "shell/unpacker_install.h"
#include "temp_install.h"
#include "unpacker/kavrop_main.h"
#include "unpacker/update_install.h"
#include "zip_builder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tivra;
using namespace tivra::kavrop;

#define NEEDS_SECOND_USER()                                                                        \
    if (const QString why = test::OtherUser::unavailable(); !why.isEmpty())                       \
    GTEST_SKIP() << why.toStdString()

namespace {

// A program folder at version 1 with the package of version 2, the unpacker's own lock files in
// a runtime folder of the test's.
struct UpdatedFolder
{
    UpdatedFolder()
    {
        folder.write(QStringLiteral("tivra"), "#!/bin/sh\n# versao 1\n");
        ::chmod(QFile::encodeName(folder.file(QStringLiteral("tivra"))).constData(), 0755);
        folder.write(QStringLiteral("leiame.txt"), "leia 1");
        test::buildZip(folder.file(QStringLiteral("TIVRA.att")),
                       {{"tivra", "#!/bin/sh\n# versao 2\n", 0100755}, {"leiame.txt", "leia 2", 0100644}});
    }

    // The real unpacker as the program starts it; `runtime` false: no runtime folder of the user.
    void kavrop(bool runtime = true) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (runtime)
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), temp.path());
        else
            env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(folder.path());
        p.start(QStringLiteral(TIVRA_KAVROP),
                {QStringLiteral("TIVRA"), QLatin1Char('"') + folder.file(QStringLiteral("tivra")) + QLatin1Char('"')});
        EXPECT_TRUE(p.waitForFinished(60000));
    }

    QByteArray native(const QString &name) const { return QFile::encodeName(folder.file(name)); }
    QString log() const { return QString::fromUtf8(folder.read(QStringLiteral("kavrop.log"))); }
    bool atVersion(int n) const
    {
        return folder.read(QStringLiteral("tivra")) == "#!/bin/sh\n# versao " + QByteArray::number(n) + "\n";
    }

    test::TempInstall folder, temp;
};

// XDG_RUNTIME_DIR unset while it lives: the lock files fall back to the program folder.
class WithoutRuntimeFolder
{
public:
    WithoutRuntimeFolder() : old_(qgetenv("XDG_RUNTIME_DIR")), had_(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
    {
        qunsetenv("XDG_RUNTIME_DIR");
    }
    ~WithoutRuntimeFolder()
    {
        if (had_)
            qputenv("XDG_RUNTIME_DIR", old_);
    }
    WithoutRuntimeFolder(const WithoutRuntimeFolder &) = delete;
    WithoutRuntimeFolder &operator=(const WithoutRuntimeFolder &) = delete;

private:
    QByteArray old_;
    bool had_;
};

// A file created by the other user, readable and writable by everyone.
bool plantFile(const QByteArray &path, const char *content)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
    if (fd < 0)
        return false;
    const ssize_t size = ssize_t(::strlen(content));
    const bool written = ::write(fd, content, size_t(size)) == size && ::fchmod(fd, 0777) == 0;
    return ::close(fd) == 0 && written;
}

} // namespace

// A waiting unpacker the other user put in a folder they can write never takes the unpacker's
// place: the program's start leaves it there and says whose it is and how the folder is open.
// Nor does a link, a file anyone can change, or a pipe; this user's own private file does.
TEST(SecondUser, APlantedWaitingUnpackerIsNeverInstalled)
{
    struct Case
    {
        const char *name;
        bool installed;
    } cases[] = {
        {"another user's file", false},
        {"a link to a file", false},
        {"a file anyone can change", false},
        {"a pipe", false},
        {"this user's own file", true},
    };
    QString skipped;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        UpdatedFolder inst;
        inst.folder.write(QStringLiteral("kavrop"), "o descompactador");
        ::chmod(inst.native(QStringLiteral("kavrop")).constData(), 0644);
        inst.folder.write(QStringLiteral("outro"), "#!/bin/sh\ntouch invadido\n");
        const QByteArray waiting = inst.native(QStringLiteral("kavrop.ex_"));
        if (name == "another user's file") {
            if (!test::OtherUser::unavailable().isEmpty()) {
                skipped = test::OtherUser::unavailable();
                continue;
            }
            ASSERT_TRUE(test::OtherUser::openToAll(inst.folder.path()));
            test::OtherUser other([&waiting] { return plantFile(waiting, "#!/bin/sh\ntouch invadido\n"); });
            ASSERT_TRUE(other.succeeded());
        } else if (name == "a link to a file") {
            ASSERT_EQ(::symlink(inst.native(QStringLiteral("outro")).constData(), waiting.constData()), 0);
        } else if (name == "a file anyone can change") {
            inst.folder.write(QStringLiteral("kavrop.ex_"), "#!/bin/sh\ntouch invadido\n");
            ASSERT_EQ(::chmod(waiting.constData(), 0666), 0);
        } else if (name == "a pipe") {
            ASSERT_EQ(::mkfifo(waiting.constData(), 0600), 0);
        } else {
            inst.folder.write(QStringLiteral("kavrop.ex_"), "o novo descompactador");
            ASSERT_EQ(::chmod(waiting.constData(), 0644), 0);
        }
        test::DialogScript dialogs;
        if (!c.installed)
            dialogs.expect(DialogKind::Alert, inst.folder.file(QStringLiteral("kavrop.ex_")) + QStringLiteral(" não pertence"));
        EXPECT_EQ(DETECTAKAVROP(inst.folder.path()), c.installed);
        EXPECT_EQ(inst.folder.read(QStringLiteral("kavrop")), c.installed ? QByteArray("o novo descompactador")
                                                                            : QByteArray("o descompactador"));
        struct stat st{};
        EXPECT_EQ(::lstat(waiting.constData(), &st) == 0, !c.installed); // left for the user to see
        ASSERT_EQ(::stat(inst.native(QStringLiteral("kavrop")).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.installed ? 0755u : 0644u);
        if (!c.installed) {
            EXPECT_TRUE(inst.log().contains(QStringLiteral("permissões"))) << inst.log().toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(inst.folder.file(QStringLiteral("kavrop.novo"))));
        EXPECT_FALSE(QFileInfo::exists(inst.folder.file(QStringLiteral("invadido"))));
    }
    if (!skipped.isEmpty())
        GTEST_SKIP() << "another user's file: " << skipped.toStdString();
}

// The other user can open the program folder and lock it: neither the program's start nor the
// unpacker waits for them or refuses to work, and the lock they both use is a file the other user
// cannot open.
TEST(SecondUser, ALockOnTheProgramFolderBlocksNothing)
{
    NEEDS_SECOND_USER();
    UpdatedFolder inst;
    ASSERT_EQ(::chmod(QFile::encodeName(inst.folder.path()).constData(), 0755), 0);
    {
        FolderLock made(inst.folder.path());
        ASSERT_TRUE(made.take(false)) << made.problem().toStdString();
    }
    const QByteArray folder = QFile::encodeName(inst.folder.path());
    const QByteArray lock = QFile::encodeName(folderLockPath(inst.folder.path()));
    test::OtherUser other([&] {
        const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
        return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::open(lock.constData(), O_RDONLY) < 0;
    });
    ASSERT_TRUE(other.succeeded());
    // No "atualização em andamento": the start goes on.
    test::DialogScript dialogs;
    EXPECT_TRUE(finishInterruptedUpdate(inst.folder.path()));
    EXPECT_EQ(recoverUpdate(inst.folder.path(), QStringLiteral("TIVRA")), Recovered::Nothing);
    inst.kavrop();
    EXPECT_TRUE(inst.log().contains(QStringLiteral("kavrop: atualizado"))) << inst.log().toStdString();
    EXPECT_TRUE(inst.atVersion(2));
    EXPECT_EQ(inst.folder.read(QStringLiteral("leiame.txt")), QByteArray("leia 2"));
}

// Lock files the other user created first, where they can write (a program folder open to all and
// no runtime folder of the user's): the program and the unpacker stop with a message that names
// the file and the folder's permissions, instead of ending without a word; nothing is changed.
TEST(SecondUser, APlantedLockFileIsRefusedNamingTheFoldersPermissions)
{
    NEEDS_SECOND_USER();
    WithoutRuntimeFolder none;
    const QString permissions = QStringLiteral("drwxrwxrwx");
    {
        SCOPED_TRACE("the update lock of the program folder");
        UpdatedFolder inst;
        ASSERT_TRUE(test::OtherUser::openToAll(inst.folder.path()));
        const QByteArray lock = QFile::encodeName(folderLockPath(inst.folder.path()));
        test::OtherUser other([&] { return plantFile(lock, "") && ::flock(::open(lock.constData(), O_RDONLY), LOCK_EX) == 0; });
        ASSERT_TRUE(other.succeeded());
        QString message;
        EXPECT_EQ(recoverUpdate(inst.folder.path(), QStringLiteral("TIVRA"), &message), Recovered::Failed);
        EXPECT_TRUE(message.contains(QString::fromUtf8(lock)) && message.contains(permissions)) << message.toStdString();
        test::DialogScript dialogs;
        dialogs.expect(DialogKind::Stop, permissions);
        EXPECT_FALSE(finishInterruptedUpdate(inst.folder.path()));
        UpdateInstall install(QStringLiteral("TIVRA"), inst.folder.file(QStringLiteral("TIVRA.att")),
                              inst.folder.path() + u'/', inst.folder.file(QStringLiteral("tivra")));
        EXPECT_FALSE(install.run(inst.folder.path(), QDateTime::currentDateTime()));
        EXPECT_TRUE(install.error().contains(permissions)) << install.error().toStdString();
        EXPECT_TRUE(inst.atVersion(1));
    }
    {
        SCOPED_TRACE("the program's single start");
        test::TempInstall program;
        ASSERT_TRUE(test::OtherUser::openToAll(program.path()));
        SingleInstance instance(program.path());
        ASSERT_EQ(QFileInfo(instance.lockFile()).path(), program.path());
        const QByteArray lock = QFile::encodeName(instance.lockFile());
        test::OtherUser other([&] { return plantFile(lock, "1\ntivra\n"); });
        ASSERT_TRUE(other.succeeded());
        EXPECT_FALSE(instance.claim());
        EXPECT_TRUE(instance.problem().contains(instance.lockFile()) && instance.problem().contains(permissions))
            << instance.problem().toStdString();
    }
    {
        SCOPED_TRACE("the unpacker's single start");
        UpdatedFolder inst;
        // Sticky, as the unpacker refuses a folder open to all outright (below).
        ASSERT_TRUE(test::OtherUser::openToAll(inst.folder.path(), true));
        // The name the unpacker started in that folder locks.
        const QString before = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(inst.folder.path()));
        const QByteArray lock = QFile::encodeName(singleInstanceLock());
        ASSERT_TRUE(QDir::setCurrent(before));
        ASSERT_EQ(QFileInfo(QString::fromUtf8(lock)).path(), inst.folder.path());
        test::OtherUser other([&] { return plantFile(lock, ""); });
        ASSERT_TRUE(other.succeeded());
        inst.kavrop(false);
        EXPECT_TRUE(inst.log().contains(QString::fromUtf8(lock)) && inst.log().contains(QStringLiteral("drwxrwxrwt")))
            << inst.log().toStdString();
        EXPECT_FALSE(inst.log().contains(QStringLiteral("inicio"))) << inst.log().toStdString();
        EXPECT_TRUE(inst.atVersion(1));
        // Without the sticky bit the folder itself is refused, with the command that mends it.
        ASSERT_TRUE(test::OtherUser::openToAll(inst.folder.path()));
        inst.kavrop(false);
        EXPECT_TRUE(inst.log().contains(permissions)
                    && inst.log().contains(QStringLiteral("chmod go-w ") + inst.folder.path()))
            << inst.log().toStdString();
        EXPECT_FALSE(inst.log().contains(QStringLiteral("inicio"))) << inst.log().toStdString();
        EXPECT_TRUE(inst.atVersion(1));
    }
}
