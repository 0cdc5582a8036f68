// Which files the program trusts as its user's own, and its lock files.
#include "other_user.h"
#include "platform/own_file.h"
#include "temp_install.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tivra;

namespace {

QByteArray encodedPath(const QString &path) { return QFile::encodeName(path); }

// A group this user does not own alone, for a group-writable file: "nogroup" (or any group but
// the user's own).
gid_t othersGroup()
{
    const group *g = ::getgrnam("nogroup");
    return g ? g->gr_gid : gid_t(-1);
}

} // namespace

// A file is trusted only when it is a regular file of this user's that nobody else can change;
// the check is on what was opened, never a link followed.
TEST(OwnFile, OnlyARegularFileOfThisUserThatNobodyElseCanChangeIsTrusted)
{
    struct Case
    {
        const char *name;
        bool trusted;
    } cases[] = {
        {"private file", true},
        {"read by all", true},
        {"writable by others", false},
        {"writable by a group of others", false},
        {"link to a private file", false},
        {"folder", false},
        {"pipe", false},
        {"another user's file", false},
        {"missing", false},
    };
    QString skipped;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        test::TempInstall dir;
        const QString path = dir.file(QStringLiteral("arquivo"));
        const QByteArray file = encodedPath(path);
        if (name == "writable by a group of others" && (::geteuid() != 0 || othersGroup() == gid_t(-1))) {
            skipped += QStringLiteral(" writable by a group of others: needs root and a group \"nogroup\";");
            continue;
        }
        if (name == "another user's file" && !test::OtherUser::unavailable().isEmpty()) {
            skipped += QStringLiteral(" another user's file: ") + test::OtherUser::unavailable() + u';';
            continue;
        }
        if (name == "link to a private file") {
            dir.write(QStringLiteral("alvo"), "conteudo");
            ASSERT_EQ(::chmod(encodedPath(dir.file(QStringLiteral("alvo"))).constData(), 0600), 0);
            ASSERT_EQ(::symlink(encodedPath(dir.file(QStringLiteral("alvo"))).constData(), file.constData()), 0);
        } else if (name == "folder") {
            ASSERT_EQ(::mkdir(file.constData(), 0700), 0);
        } else if (name == "pipe") {
            ASSERT_EQ(::mkfifo(file.constData(), 0600), 0); // opening it must not wait for a writer
        } else if (name != "missing") {
            dir.write(QStringLiteral("arquivo"), "conteudo");
            const mode_t mode = name == "read by all" ? 0644 : name == "writable by others" ? 0646
                                : name == "writable by a group of others"                  ? 0660
                                                                                           : 0600;
            ASSERT_EQ(::chmod(file.constData(), mode), 0);
            if (name == "writable by a group of others") {
                ASSERT_EQ(::chown(file.constData(), ::geteuid(), othersGroup()), 0);
            }
            if (name == "another user's file") {
                ASSERT_EQ(::chown(file.constData(), ::getpwnam("nobody")->pw_uid, ::getpwnam("nobody")->pw_gid), 0);
            }
        }
        QString why;
        const int fd = openOwnFile(path, &why);
        EXPECT_EQ(fd >= 0, c.trusted);
        if (fd >= 0) {
            char buffer[16] = {};
            EXPECT_EQ(::read(fd, buffer, sizeof buffer), 8);
            ::close(fd);
        }
        // Refused by name, with the folder's permissions; a missing file is no refusal.
        EXPECT_EQ(why.isEmpty(), c.trusted || name == "missing") << why.toStdString();
        if (!why.isEmpty()) {
            EXPECT_TRUE(why.contains(path) && why.contains(QStringLiteral("drwx------"))) << why.toStdString();
        }
    }
    if (!skipped.isEmpty())
        GTEST_SKIP() << "cases not run:" << skipped.toStdString();
}

// A lock file is made private to this user; one of this user's that others could open is made
// anew; a link or another user's file in its place is refused, never used. Two holders of one
// lock file exclude each other.
TEST(OwnFile, LockFilesArePrivateFilesOfThisUser)
{
    test::TempInstall dir;
    const QString path = dir.file(QStringLiteral("trava.lock"));
    {
        OwnLockFile first(path), second(path);
        ASSERT_TRUE(first.take(false)) << first.problem().toStdString();
        EXPECT_FALSE(second.take(false));
        EXPECT_TRUE(second.busy());
        EXPECT_FALSE(second.refused());
        EXPECT_TRUE(second.problem().isEmpty());
    }
    struct stat st{};
    ASSERT_EQ(::stat(encodedPath(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // Free again once its holder is gone.
    OwnLockFile again(path);
    EXPECT_TRUE(again.take(false));

    // This user's, but open to others: made private in place, so that whoever opened it before
    // still excludes a new holder (a file made anew would give the lock two holders).
    const QString wide = dir.file(QStringLiteral("aberta.lock"));
    dir.write(QStringLiteral("aberta.lock"), "");
    ASSERT_EQ(::chmod(encodedPath(wide).constData(), 0666), 0);
    const int opened = ::open(encodedPath(wide).constData(), O_RDONLY);
    ASSERT_GE(opened, 0);
    ASSERT_EQ(::flock(opened, LOCK_EX | LOCK_NB), 0); // someone who opened it before
    OwnLockFile made(wide);
    EXPECT_FALSE(made.take(false));
    EXPECT_TRUE(made.busy());
    ASSERT_EQ(::stat(encodedPath(wide).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ::close(opened);
    EXPECT_TRUE(made.take(false)) << made.problem().toStdString();

    // A link in its place, to a file of this user's: refused, the target untouched.
    const QString link = dir.file(QStringLiteral("ligada.lock"));
    dir.write(QStringLiteral("alvo"), "alvo");
    ASSERT_EQ(::symlink(encodedPath(dir.file(QStringLiteral("alvo"))).constData(), encodedPath(link).constData()), 0);
    OwnLockFile linked(link);
    EXPECT_FALSE(linked.take(false));
    EXPECT_TRUE(linked.refused());
    EXPECT_FALSE(linked.busy());
    EXPECT_TRUE(linked.problem().contains(link)) << linked.problem().toStdString();
    EXPECT_EQ(dir.read(QStringLiteral("alvo")), QByteArray("alvo"));
}
