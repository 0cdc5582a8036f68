/*
 * Checks the sys helpers against tables of inputs and expected results. The helpers cover
 * splitting text into numbered tokens, moving a file without overwriting, classing a mount by
 * filesystem name and point, and testing whether a point lies in a rectangle.
 */
#include "platform/system_drives.h"
#include "platform/system_files.h"
#include "platform/system_text.h"
#include "platform/system_windows.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tivra;

// Token numbers start at 1. With a blank separator, runs of blanks and leading blanks don't make
// empty tokens; with a comma, two in a row do. Zero, or a number past the last token, gives an
// empty string.
TEST(SystemHelpers, StrTokenSplitsAtTheFirstSeparatorCharacter)
{
    struct Case
    {
        const char *text;
        int number;
        const char *separator, *token;
    } cases[] = {
        {"a,b,c", 2, ",", "b"},
        {"a,,c", 2, ",", ""},       // two in a row: an empty token
        {"a,,c", 3, ",;", "c"},     // only the first character separates
        {"  um   dois tres", 1, " ", "um"},
        {"  um   dois tres", 2, " ", "dois"},
        {"  um   dois tres", 2, "", "dois"}, // empty separator is a blank
        {"a,b", 3, ",", ""},
        {"a,b", 0, ",", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sys::STRTOKEN(QString::fromLatin1(c.text), c.number, QString::fromLatin1(c.separator)),
                  QString::fromLatin1(c.token))
            << c.text << ' ' << c.number;
}

TEST(SystemHelpers, MoveFileNeverReplaces)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.txt")), b = dir.filePath(QStringLiteral("b.txt"));
    for (const QString &p : {a, b}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(p.toUtf8());
    }
    // The target exists, so the move fails and leaves both files; b keeps its own contents.
    EXPECT_FALSE(sys::MOVEFILE(a, b));
    EXPECT_TRUE(QFile::exists(a));
    QFile kept(b);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), b.toUtf8());
    const QString c = dir.filePath(QStringLiteral("c.txt"));
    // With a free target the source is gone afterward.
    EXPECT_TRUE(sys::MOVEFILE(a, c));
    EXPECT_FALSE(QFile::exists(a));
    // A missing source fails.
    EXPECT_FALSE(sys::MOVEFILE(dir.filePath(QStringLiteral("missing")), c));
}

TEST(SystemHelpers, DriveTypesAndRectangles)
{
    struct Case
    {
        const char *fs, *mount;
        int type;
    } cases[] = {
        {"ext4", "/", sys::Fixed},           {"nfs4", "/srv", sys::Network}, {"cifs", "/mnt/x", sys::Network},
        {"iso9660", "/media/cd", sys::CdRom}, {"tmpfs", "/tmp", sys::RamDisk}, {"vfat", "/media/u/PEN", sys::Removable},
        {"", "/", sys::Unknown},
    };
    // driveTypeOf classes from the filesystem name and mount point alone. An empty name gives
    // Unknown.
    for (const Case &c : cases)
        EXPECT_EQ(sys::driveTypeOf(c.fs, QString::fromLatin1(c.mount)), c.type) << c.fs;
    // EGETDRIVETYPE takes a path; a path that does not exist gives NoDrive rather than a type.
    EXPECT_EQ(sys::EGETDRIVETYPE(QStringLiteral("/no/such/folder")), sys::NoDrive);
    EXPECT_NE(sys::EGETDRIVETYPE(QDir::tempPath()), sys::NoDrive);

    // In {0, 0, 10, 10}, (5,5) is inside but (10,5) is not, so the right edge is excluded.
    EXPECT_TRUE(sys::PTINRECT({0, 0, 10, 10}, {5, 5}));
    EXPECT_FALSE(sys::PTINRECT({0, 0, 10, 10}, {10, 5}));
    // A rectangle given only three values holds no point here.
    EXPECT_FALSE(sys::PTINRECT({0, 0, 10}, {5, 5}));
}
