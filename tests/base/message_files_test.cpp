/*
 * Checks MSGCOPY, MSGMOVE and MSGDELETE in a temporary folder. The cases cover copying through a
 * wildcard, renaming on a name clash, creating missing target folders, and sending deleted files
 * to a trash under XDG_DATA_HOME.
 */
#include "base/message_files.h"
#include "dialog_script.h"
#include "temp_install.h"

#include <QDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace tivra;

TEST(MessageFiles, CopyAndMoveRenameOnClashesAndMakeFolders)
{
    test::TempInstall dir;
    dir.write(QStringLiteral("dados/a.txt"), "a");
    dir.write(QStringLiteral("dados/b.txt"), "b");
    dir.write(QStringLiteral("dados/c.log"), "c");
    dir.write(QStringLiteral("saida/a.txt"), "velho");

    // The target already holds an a.txt, which is kept; the copy gets " (2)" before its extension.
    EXPECT_TRUE(MSGCOPY({dir.file(QStringLiteral("dados/*.txt"))}, {dir.file(QStringLiteral("saida"))}));
    EXPECT_EQ(dir.read(QStringLiteral("saida/a.txt")), QByteArray("velho"));
    EXPECT_EQ(dir.read(QStringLiteral("saida/a (2).txt")), QByteArray("a"));
    EXPECT_EQ(dir.read(QStringLiteral("saida/b.txt")), QByteArray("b"));

    // The folders novo/pasta do not exist and are created, and the source is gone after the move.
    EXPECT_TRUE(MSGMOVE({dir.file(QStringLiteral("dados/c.log"))}, {dir.file(QStringLiteral("novo/pasta/c.log"))}));
    EXPECT_EQ(dir.read(QStringLiteral("novo/pasta/c.log")), QByteArray("c"));
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("dados/c.log"))));

    test::DialogScript dialogs;
    // With a DialogScript in place, a copy from a source that does not exist returns false.
    EXPECT_FALSE(MSGCOPY({dir.file(QStringLiteral("dados/nada.txt"))}, {dir.file(QStringLiteral("saida"))}));
}

TEST(MessageFiles, DeleteGoesToTheTrash)
{
    test::TempInstall dir;
    dir.write(QStringLiteral("velho.txt"), "x");
    const QByteArray home = qgetenv("XDG_DATA_HOME");
    // Pointing XDG_DATA_HOME into the test folder makes the trash land in dados/Trash; the old
    // value is put back before the checks.
    qputenv("XDG_DATA_HOME", dir.file(QStringLiteral("dados")).toLocal8Bit());
    EXPECT_TRUE(MSGDELETE({dir.file(QStringLiteral("velho.txt"))}));
    dir.write(QStringLiteral("velho.txt"), "y");
    EXPECT_TRUE(MSGDELETE({dir.file(QStringLiteral("velho.txt"))}));
    qputenv("XDG_DATA_HOME", home);
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("velho.txt"))));
    EXPECT_EQ(dir.read(QStringLiteral("dados/Trash/files/velho.txt")), QByteArray("x"));
    EXPECT_EQ(dir.read(QStringLiteral("dados/Trash/files/velho (2).txt")), QByteArray("y"));
    // The .trashinfo file records the original path percent-encoded, with slashes kept as they
    // are.
    const QByteArray origin = "[Trash Info]\nPath="
                              + QUrl::toPercentEncoding(dir.file(QStringLiteral("velho.txt")), "/") + '\n';
    EXPECT_TRUE(dir.read(QStringLiteral("dados/Trash/info/velho.txt.trashinfo")).startsWith(origin));
}
