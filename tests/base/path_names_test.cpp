/*
 * Runs a table of path-splitting helpers over Windows-style and slash paths, and each case names
 * its function so that a failure prints which one broke.
 */
#include "base/path_names.h"

#include "qt_print.h"

#include <gtest/gtest.h>

using namespace tivra;

TEST(PathNames, SplittingWindowsNames)
{
    struct Case
    {
        QString (*fn)(const QString &);
        // expected is compared exactly, so trimming blanks (" C:\dados " becomes "C:\dados\") and
        // the lone backslash for an empty path are part of what is checked.
        const char *fnName, *path, *expected;
    } cases[] = {
        {SLASHPATH, "SLASHPATH", "C:\\dados\\", "C:\\dados\\"},
        {SLASHPATH, "SLASHPATH", " C:\\dados ", "C:\\dados\\"},
        {SLASHPATH, "SLASHPATH", "", "\\"},
        {SLASHPATH, "SLASHPATH", "/tmp/x", "/tmp/x/"},
        {CFILENOPATH, "CFILENOPATH", "C:\\dados\\", "\\dados\\"},
        {CFILENOPATH, "CFILENOPATH", "C:\\dados\\lista.txt", "lista.txt"},
        {CFILENOPATH, "CFILENOPATH", "lista.txt", "lista.txt"},
        {CFILENOPATH, "CFILENOPATH", "C:lista.txt", "lista.txt"},
        {CFILENOPATH, "CFILENOPATH", "/tmp/x/lista.txt", "lista.txt"},
        {FILENODIRECTORY, "FILENODIRECTORY", "C:\\dados\\", ""},
        {FILENODIRECTORY, "FILENODIRECTORY", "a\\b", "b"},
        {PFILENOPATH, "PFILENOPATH", "http://host/pasta/arq.zip", "arq.zip"},
        {PFILENOPATH, "PFILENOPATH", "C:\\dados\\arq.zip", "C:\\dados\\arq.zip"},
        {FILENOEXT, "FILENOEXT", " C:\\dados\\lista.txt ", "C:\\dados\\lista"},
        {FILENOEXT, "FILENOEXT", "c:\\a.b\\arquivo", "c:\\a.b\\arquivo"},
        {CFILENOEXT, "CFILENOEXT", "C:\\dados\\lista.old.txt", "lista.old"},
        {CFILEEXT, "CFILEEXT", "c:\\a.b\\arquivo", ""},
        {FILEEXT, "FILEEXT", "c:\\a.b\\arquivo", "b\\arquivo"},
        {CFILEEXT, "CFILEEXT", "C:\\dados\\lista.TXT ", "TXT"},
        {CFILEEXT, "CFILEEXT", "lista.", ""},
        {CFILEDISC, "CFILEDISC", "C:\\dados", "C:"},
        {CFILEDISC, "CFILEDISC", "\\dados", ""},
        {CFILEPATH, "CFILEPATH", "C:\\dados\\lista.txt", "C:\\dados\\"},
        {CFILEPATH, "CFILEPATH", "lista.txt", "\\"},
        {CFILEPATH, "CFILEPATH", "C:lista.txt", "C:\\"},
        {CFILESUBDIR, "CFILESUBDIR", "C:\\dados\\log\\", "C:\\dados\\"},
        {CFILEMASK, "CFILEMASK", "C:\\dados\\L*.LST", "L*.LST"},
        {CFILEMASK, "CFILEMASK", "C:\\dados\\lista?.txt", "lista?.txt"},
        {CFILEMASK, "CFILEMASK", "C:\\da*dos\\lista.txt", ""},
    };
    // The table shows a few unusual rules. CFILENOPATH of a path ending in a backslash keeps
    // "\dados\". FILEEXT takes everything after the last dot even across a folder name, while
    // CFILEEXT and FILENOEXT ignore a dot in a folder name. CFILEMASK gives empty text when the
    // wildcard sits in the folder part.
    for (const Case &c : cases)
        EXPECT_EQ(c.fn(QString::fromUtf8(c.path)), QString::fromUtf8(c.expected)) << c.fnName << "(" << c.path << ")";
}
