/*
 * Checks wildcardMatch against Windows-style file masks, and the zipname helpers that normalize
 * archive entry names, flag unsafe ones, make lookup keys and decode stored names.
 */
#include "qt_print.h"
#include "platform/wildcard.h"
#include "platform/zip_entry_name.h"

#include <gtest/gtest.h>

using namespace tivra;

// Matching ignores case, including non-ASCII letters. "*.*" matches a name with no dot, "?" takes
// exactly one character, "*" crosses backslashes, and a backslash in the mask matches literally.
// An empty mask matches only an empty name.
TEST(Wildcard, MatchesLikeWindowsMasks)
{
    struct Case
    {
        const char *mask;
        const char *name;
        bool match;
    };
    const Case cases[] = {
        {"*.*", "LEIAME", true},          {"*.*", "sub\\a.txt", true},
        {"A*.ZIP", "a000123.zip", true},  {"A*.ZIP", "L000123.ZIP", false},
        {"E*.RTF", "E0000000042.rtf", true}, {"?.txt", "ab.txt", false},
        {"a?c", "ABC", true},             {"*x*y", "xxay", true},
        {"*.txt", "a.txt.bak", false},    {"sub\\*", "SUB\\b.dat", true},
        {"", "", true},                   {"", "a", false},
        {"ação*", "AÇÃO.txt", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(wildcardMatch(QString::fromUtf8(c.mask), QString::fromUtf8(c.name)), c.match)
            << c.mask << " / " << c.name;
}

// normalized turns backslashes into slashes and drops ".", empty parts and a trailing slash.
// isUnsafe flags a ".." part, a leading separator, a colon as in "c:x", and an empty name. ".."
// inside a longer part is not flagged.
TEST(ZipEntryName, SplitsOnBothSeparatorsAndFlagsEscapes)
{
    struct Case
    {
        const char *name;
        const char *normalized;
        bool unsafe;
    };
    const Case cases[] = {
        {"a/b\\c.txt", "a/b/c.txt", false}, {"./a//b", "a/b", false},
        {"dir/", "dir", false},             {"../x", "../x", true},
        {"a\\..\\..\\x", "a/../../x", true}, {"/etc/passwd", "etc/passwd", true},
        {"\\x", "x", true},                 {"c:x", "c:x", true},
        {"..a/b..", "..a/b..", false},      {"", "", true},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(zipname::normalized(name), QString::fromLatin1(c.normalized)) << c.name;
        EXPECT_EQ(zipname::isUnsafe(name), c.unsafe) << c.name;
    }
    // Keys compare equal across separator style and letter case.
    EXPECT_EQ(zipname::key(QStringLiteral("Sub\\LEIA.txt")), zipname::key(QStringLiteral("sub/leia.TXT")));
    // A single-byte spelling and a UTF-8 spelling of the same name decode to one string with flag
    // 0.
    EXPECT_EQ(zipname::decode("a\xe7\xe3o", 0), QStringLiteral("ação"));
    EXPECT_EQ(zipname::decode("a\xc3\xa7\xc3\xa3o", 0), QStringLiteral("ação"));
}
