/*
 * Tests resolvePath, which turns Windows-style names (backslashes, drive letters, any case,
 * surrounding blanks, "..") into paths under a folder. Existing files and folders are matched
 * whatever their case, and missing parts keep the spelling they were given.
 */
#include "base/win_path.h"

#include "qt_print.h"
#include "temp_install.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace tivra;

TEST(WinPath, FindsExistingFilesOfAnyCaseAndPlacesMissingOnes)
{
    test::TempInstall dir;
    dir.write(QStringLiteral("Tivra.ini"), "x");
    dir.write(QStringLiteral("Dados/Lista.TXT"), "x");
    dir.write(QStringLiteral("Dados/sub/a.b"), "x");
    const QString root = QDir(dir.path()).absolutePath();

    struct Case
    {
        const char *name;
        const char *expected; // below the folder
    } cases[] = {
        {".\\Tivra.ini", "Tivra.ini"},
        {"TIVRA.INI", "Tivra.ini"},
        {"tivra.ini", "Tivra.ini"},
        {"DADOS\\LISTA.txt", "Dados/Lista.TXT"},
        {"dados/SUB/A.B", "Dados/sub/a.b"},
        {"C:\\dados\\lista.txt", "Dados/Lista.TXT"},
        {"  dados\\sub\\..\\lista.txt ", "Dados/Lista.TXT"},
        {"DADOS\\NOVO.TXT", "Dados/NOVO.TXT"},        // missing file in an existing folder
        {"dados\\Nova\\X\\y.txt", "Dados/Nova/X/y.txt"}, // missing folders spelt as given
        {"DADOS\\", "Dados"},
        {"", ""},
    };
    for (const Case &c : cases) {
        const QString expected = QString::fromUtf8(c.expected);
        // An empty name resolves to the folder itself. Any other name resolves to the absolute
        // folder, a forward slash and the expected path.
        EXPECT_EQ(resolvePath(dir.path(), QString::fromUtf8(c.name)),
                  expected.isEmpty() ? root : root + QLatin1Char('/') + expected)
            << c.name;
    }
}

// When a.txt and A.TXT both exist, an exact spelling picks its own file, and a spelling that
// matches neither exactly resolves to A.TXT.
TEST(WinPath, ExactSpellingWinsAndAbsoluteNamesStay)
{
    test::TempInstall dir;
    dir.write(QStringLiteral("a.txt"), "1");
    dir.write(QStringLiteral("A.TXT"), "2");
    const QString root = QDir(dir.path()).absolutePath();
    EXPECT_EQ(resolvePath(dir.path(), QStringLiteral("A.TXT")), root + QStringLiteral("/A.TXT"));
    EXPECT_EQ(resolvePath(dir.path(), QStringLiteral("a.txt")), root + QStringLiteral("/a.txt"));
    EXPECT_EQ(resolvePath(dir.path(), QStringLiteral("A.txt")), root + QStringLiteral("/A.TXT"));
    // An absolute name ignores the folder passed in, but still has its case corrected to the file
    // that exists.
    EXPECT_EQ(resolvePath(QStringLiteral("/elsewhere"), root + QStringLiteral("\\a.TXT")),
              root + QStringLiteral("/A.TXT"));
}
