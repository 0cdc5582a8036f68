// Another local user and a program folder they can read or write: they can neither hold the
// locks of this user's tables and named locks nor plant the files those locks live in.
#include "lock_fixture.h"
#include "other_user.h"

#include "base/pastas.h"
#include "data/locks/lock_file.h"
#include "data/locks/system_lock.h"
#include "data/locks/table_locks.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tivra::test {
namespace {

#define NEEDS_SECOND_USER()                                                                        \
    if (const QString why = OtherUser::unavailable(); !why.isEmpty())                             \
    GTEST_SKIP() << why.toStdString()

class LockFileUserTest : public LockFixture
{
protected:
    void SetUp() override
    {
        LockFixture::SetUp();
        exec(QStringLiteral("CREATE TABLE t (sr_recno INTEGER PRIMARY KEY, nome TEXT NOT NULL DEFAULT '');"
                            "INSERT INTO t(nome) VALUES ('a');"));
    }
    std::unique_ptr<TDbfDataSet> cursor(const char *alias, bool exclusive)
    {
        auto c = std::make_unique<TDbfDataSet>(&ds, QStringLiteral("t"), QLatin1String(alias));
        c->lExclusive = exclusive;
        return c;
    }
    static mode_t modeOf(const QString &path)
    {
        struct stat st{};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
};

// After a fork: opens the file as it can and holds a shared lock on its first byte, the table's
// open byte or a named lock; false when the file cannot even be opened.
bool holdFirstByte(const QByteArray &path)
{
    int fd = ::open(path.constData(), O_RDWR);
    if (fd < 0)
        fd = ::open(path.constData(), O_RDONLY);
    if (fd < 0)
        return false;
    struct flock range{};
    range.l_type = F_RDLCK;
    range.l_whence = SEEK_SET;
    range.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &range) == 0;
}

// After a fork: a file made by the other user, open to everyone, in a folder of theirs when it
// is missing.
bool plant(const QByteArray &folder, const QByteArray &file)
{
    ::mkdir(folder.constData(), 0777);
    ::chmod(folder.constData(), 0777);
    const int fd = ::open(file.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
    return fd >= 0 && ::fchmod(fd, 0666) == 0;
}

// The lock files are this user's alone, in a folder of this user's alone: the user's own
// stations share them, a file of this user's that others could open is made private, and the
// other user, even in a program folder open to all (with the sticky bit), cannot open them to keep
// an exclusive open (or a named lock) from being taken.
TEST_F(LockFileUserTest, NoOtherUserCanHoldATablesOrANamedLock)
{
    const QString tableLock = tableLockPath(ds.connection().path(), QStringLiteral("t"));
    const QString namedLock = systemLockPath(QStringLiteral("desczip"));
    // A lock file left by an earlier version, that others could read.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(namedLock).path()));
    QFile earlier(namedLock);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.close();
    ASSERT_EQ(::chmod(QFile::encodeName(namedLock).constData(), 0644), 0);
    {
        auto shared = cursor("A", false);
        ASSERT_TRUE(shared->Open()) << (errors.isEmpty() ? std::string() : errors.last().text.toStdString());
        ASSERT_TRUE(BLOQUEIASISTEMA(QStringLiteral("desczip")));
        DESBLOQUEIASISTEMA(QStringLiteral("desczip"));
        // Another station of this user shares them still.
        TableLocks station(tableLock);
        EXPECT_TRUE(station.openShared());
        EXPECT_FALSE(station.openExclusive());
    }
    EXPECT_EQ(modeOf(tableLock), 0600u);
    EXPECT_EQ(modeOf(QFileInfo(tableLock).path()), 0700u);
    EXPECT_EQ(modeOf(namedLock), 0600u);

    NEEDS_SECOND_USER();
    ASSERT_TRUE(OtherUser::openToAll(dir.path(), true));
    ASSERT_TRUE(OtherUser::openToAll(QFileInfo(namedLock).path(), true));
    const QByteArray table = QFile::encodeName(tableLock), named = QFile::encodeName(namedLock);
    OtherUser other([&] { return !holdFirstByte(table) && !holdFirstByte(named); });
    ASSERT_TRUE(other.succeeded()); // neither file opened by the other user
    auto exclusive = cursor("X", true);
    EXPECT_TRUE(exclusive->Open()) << (errors.isEmpty() ? std::string() : errors.last().text.toStdString());
    EXPECT_TRUE(BLOQUEIASISTEMA(QStringLiteral("desczip"), QString(), false, true));
    DESBLOQUEIASISTEMA(QStringLiteral("desczip"));
}

// A lock file the other user made first, where they could (a folder open to all), is never used:
// the table's open and the named lock are refused with a message that names the file and the
// folder's permissions, instead of waiting on a lock its maker holds.
TEST_F(LockFileUserTest, APlantedLockFileIsRefusedNamingTheFoldersPermissions)
{
    NEEDS_SECOND_USER();
    ASSERT_TRUE(OtherUser::openToAll(dir.path()));
    const QString tableLock = tableLockPath(ds.connection().path(), QStringLiteral("t"));
    const QString namedLock = systemLockPath(QStringLiteral("desczip"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(namedLock).path()));
    ASSERT_TRUE(OtherUser::openToAll(QFileInfo(namedLock).path()));
    const QByteArray tableFolder = QFile::encodeName(QFileInfo(tableLock).path());
    const QByteArray namedFolder = QFile::encodeName(QFileInfo(namedLock).path());
    const QByteArray table = QFile::encodeName(tableLock), named = QFile::encodeName(namedLock);
    OtherUser other([&] {
        return plant(tableFolder, table) && plant(namedFolder, named) && holdFirstByte(table) && holdFirstByte(named);
    });
    ASSERT_TRUE(other.succeeded());
    const QString permissions = QStringLiteral("drwxrwxrwx");

    auto exclusive = cursor("X", true);
    EXPECT_FALSE(exclusive->Open());
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_TRUE(errors.last().text.contains(tableLock) && errors.last().text.contains(permissions))
        << errors.last().text.toStdString();

    DialogScript dialogs;
    dialogs.expect(DialogKind::Alert, permissions);
    EXPECT_FALSE(BLOQUEIASISTEMA(QStringLiteral("desczip"), QStringLiteral("modelos")));
    EXPECT_EQ(pauses, 0); // refused at once, not waited on
}

// A held lock the other user could take apart (remove its file, rename the locks folder) would let
// the next station hold it a second time. In a folder open to all with the sticky bit they can do
// neither and the lock holds; without it, no lock is taken there, with a message that names the
// folder, its permissions and the command that mends it.
TEST_F(LockFileUserTest, NoOtherUserCanTakeAHeldLockApart)
{
    NEEDS_SECOND_USER();
    const QString tableLock = tableLockPath(ds.connection().path(), QStringLiteral("t"));
    const QString namedLock = systemLockPath(QStringLiteral("desczip"));
    ASSERT_TRUE(OtherUser::openToAll(dir.path(), true));
    {
        LockFile table(tableLock), named(namedLock);
        ASSERT_TRUE(table.tryLock(0, 1, LockFile::Kind::Exclusive)) << table.errorText().toStdString();
        ASSERT_TRUE(named.tryLock(0, 1, LockFile::Kind::Exclusive)) << named.errorText().toStdString();
        const QByteArray tableFile = QFile::encodeName(tableLock), namedFile = QFile::encodeName(namedLock);
        const QByteArray folder = QFile::encodeName(QFileInfo(tableLock).path());
        const QByteArray moved = QFile::encodeName(dir.path() + QStringLiteral("/movida"));
        OtherUser other([&] {
            return ::unlink(tableFile.constData()) != 0 && ::unlink(namedFile.constData()) != 0
                   && ::rename(folder.constData(), moved.constData()) != 0;
        });
        EXPECT_TRUE(other.succeeded()); // nothing removed or renamed
        for (const QString &path : {tableLock, namedLock}) {
            LockFile second(path);
            EXPECT_FALSE(second.tryLock(0, 1, LockFile::Kind::Exclusive)) << path.toStdString();
        }
    }
    ASSERT_TRUE(OtherUser::openToAll(dir.path()));
    for (const QString &path : {tableLock, namedLock}) {
        SCOPED_TRACE(path.toStdString());
        LockFile lock(path);
        EXPECT_FALSE(lock.open());
        EXPECT_TRUE(lock.refused());
        for (const QString &part : QStringList{path, QStringLiteral("drwxrwxrwx"), QStringLiteral("chmod go-w ") + dir.path()})
            EXPECT_TRUE(lock.errorText().contains(part)) << lock.errorText().toStdString();
    }
}

} // namespace
} // namespace tivra::test
