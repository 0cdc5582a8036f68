// Which folders the program keeps files in: its user's own (or root's) that nobody else can
// write, or open to all only with the sticky bit; the folders above count too, and so do the
// folders a link leads to.
#include "other_user.h"
#include "platform/safe_folder.h"
#include "temp_install.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tivra;

namespace {

QByteArray native(const QString &path) { return QFile::encodeName(path); }

} // namespace

// Each case makes one folder in a fresh TempInstall, sets its mode and owner, and passes the path
// in checked to unsafeFolder. An empty answer must mean safe. For an unsafe folder, the message
// must name the folder at fault, hold the command that fixes it, and end with that folder as a
// shell word.
TEST(SafeFolder, OnlyAFolderNobodyElseCanWriteHoldsTheProgramsFiles)
{
    // Root cases chown the folder to another user or group, so they run only when
    // test::OtherUser::unavailable() returns no reason.
    enum Needs { Nothing, Root };
    struct Case
    {
        const char *name;
        mode_t mode;
        bool safe;
        Needs needs;
        const char *named; // the folder the message names, from the one checked: "" for that one
    } cases[] = {
        {"private", 0700, true, Nothing, ""},
        {"read by all", 0755, true, Nothing, ""},
        {"written by all", 0777, false, Nothing, ""},
        {"written by others", 0757, false, Nothing, ""},
        {"written by all, sticky", 01777, true, Nothing, ""},
        {"written by a group of others", 0775, false, Root, ""},
        {"another user's", 0755, false, Root, ""},
        {"inside a folder written by all", 0700, false, Nothing, ".."},
        {"reached through a link into a folder written by all", 0700, false, Nothing, "../aberta"},
        {"a name the shell must quote", 0777, false, Nothing, ""},
    };
    // Skipped cases are collected rather than returned at once, so the rest of the table still
    // runs.
    QString skipped;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        if (c.needs == Root && !test::OtherUser::unavailable().isEmpty()) {
            skipped += QStringLiteral(" ") + QString::fromLatin1(c.name) + u';';
            continue;
        }
        test::TempInstall dir;
        // A space and an apostrophe in the name force the message to quote it for the shell.
        QString folder = dir.file(name == "a name the shell must quote" ? QStringLiteral("pasta d'Ana")
                                                                          : QStringLiteral("programa"));
        // checked keeps the path that was asked about. In the link case, folder moves to the real
        // place inside "aberta".
        QString checked = folder;
        if (name == "reached through a link into a folder written by all") {
            ASSERT_TRUE(QDir().mkdir(dir.file(QStringLiteral("aberta"))));
            ASSERT_EQ(::chmod(native(dir.file(QStringLiteral("aberta"))).constData(), 0777), 0);
            folder = dir.file(QStringLiteral("aberta/programa"));
            // The link is made before its target exists. The mkdir below then creates the target,
            // and checked resolves through the link.
            ASSERT_EQ(::symlink(native(folder).constData(), native(checked).constData()), 0);
        }
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_EQ(::chmod(native(folder).constData(), c.mode), 0);
        if (name == "written by a group of others") {
            ASSERT_EQ(::chown(native(folder).constData(), ::geteuid(), ::getgrnam("nogroup")->gr_gid), 0);
        }
        if (name == "another user's") {
            ASSERT_EQ(::chown(native(folder).constData(), ::getpwnam("nobody")->pw_uid, ::getpwnam("nobody")->pw_gid), 0);
        }
        if (name == "inside a folder written by all") {
            // Making the TempInstall root writable by all makes the folder above the checked one
            // unsafe. The checked folder stays 0700.
            ASSERT_EQ(::chmod(native(dir.path()).constData(), 0777), 0);
        }
        const QString problem = unsafeFolder(checked);
        EXPECT_EQ(problem.isEmpty(), c.safe) << problem.toStdString();
        if (!c.safe) {
            // cleanPath resolves the relative part. For example, ".../programa/.." becomes
            // dir.path(), "../aberta" becomes the real open folder, and "" leaves checked itself.
            const QString named = QDir::cleanPath(checked + u'/' + QString::fromLatin1(c.named));
            // Wrong ownership calls for chown; every other unsafe case calls for taking write
            // access from group and others.
            const QString command = name == "another user's" ? QStringLiteral("chown ") : QStringLiteral("chmod go-w ");
            // The expected shell word wraps the path in single quotes and writes the apostrophe as
            // '\'' (close the quote, an escaped apostrophe, reopen the quote).
            const QString word = name == "a name the shell must quote" ? QStringLiteral("'%1/pasta d'\\''Ana'").arg(dir.path())
                                                                       : named;
            // The trailing space after the name keeps a longer path that merely starts with named
            // from passing.
            EXPECT_TRUE(problem.contains(QStringLiteral("pasta ") + named + u' ') && problem.contains(command)
                        && problem.endsWith(word))
                << problem.toStdString();
        }
    }
    // Skipping comes after the loop, so the cases that ran are still checked and only the skip is
    // reported.
    if (!skipped.isEmpty())
        GTEST_SKIP() << "needs root and a second user:" << skipped.toStdString();
}

// At start: the folder, its data folders and the files found there; a missing one is no fault.
TEST(SafeFolder, TheStartLooksAtTheDataFoldersAndTheFilesFoundThere)
{
    test::TempInstall dir;
    const QStringList folders{dir.file(QStringLiteral("DADOS")), dir.file(QStringLiteral("Log"))};
    const QStringList files{dir.file(QStringLiteral("tivra.ini")), dir.file(QStringLiteral("tivra.db-journal"))};
    // Nothing exists yet; missing data folders and files count as no fault.
    EXPECT_EQ(unsafeProgramFolder(dir.path(), folders, files), QString());
    dir.write(QStringLiteral("tivra.ini"), "[Ajuste]\r\n");
    ASSERT_TRUE(QDir().mkdir(folders.at(0)));
    // A plain file and a private data folder still pass.
    EXPECT_EQ(unsafeProgramFolder(dir.path(), folders, files), QString());

    ASSERT_EQ(::chmod(native(folders.at(0)).constData(), 0777), 0);
    // A data folder open to all is reported with the command that fixes it, naming that folder.
    EXPECT_TRUE(unsafeProgramFolder(dir.path(), folders, files).contains(QStringLiteral("chmod go-w ") + folders.at(0)));
    // Restored, so the next check reaches the files instead of stopping at the folder.
    ASSERT_EQ(::chmod(native(folders.at(0)).constData(), 0755), 0);

    ASSERT_EQ(::mkfifo(native(files.at(1)).constData(), 0600), 0);
    // A pipe in place of an expected file is reported with a message that starts with that file's
    // path.
    EXPECT_TRUE(unsafeProgramFolder(dir.path(), folders, files).startsWith(files.at(1) + QStringLiteral(" não pertence")));
}
