/*
 * Tests the parsing of FTP LIST replies. parseListLine reads one Unix- or DOS-style line into a
 * name, size, date, time and folder flag, using a fixed today to place dates that have no year.
 * parseListing reads a whole reply, line by line, and keeps only plain names that stay within the
 * listed folder.
 */
#include "comm/ftp_listing.h"
#include "case_name.h"

#include <gtest/gtest.h>

namespace tivra {
namespace {

// Fixed so yearless dates resolve the same on every run: Dec 14 falls after Mar 9, so it is placed
// in 2025.
const QDate kToday(2026, 3, 9);

// When parsed is false no entry may be returned, and the other fields are not compared.
struct LineCase
{
    const char *line;
    bool parsed;
    const char *name;
    qint64 size;
    QDate date;
    const char *time;
    bool folder;
};

class ListLine : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(ListLine, ReadsNameSizeDateAndTime)
{
    const LineCase &c = GetParam();
    const auto entry = parseListLine(QString::fromUtf8(c.line), kToday);
    ASSERT_EQ(entry.has_value(), c.parsed) << c.line;
    if (!c.parsed)
        return;
    EXPECT_EQ(entry->name, QString::fromUtf8(c.name));
    EXPECT_EQ(entry->size, c.size);
    EXPECT_EQ(entry->date, c.date);
    EXPECT_EQ(entry->time, QString::fromUtf8(c.time));
    EXPECT_EQ(entry->folder, c.folder);
}

// Year-form Unix dates get time 00:00:00. In DOS lines, "05:30PM" becomes "17:30:00", "12:05AM"
// becomes "00:05:00" and "12:15PM" becomes "12:15:00". Two-digit years "06" and "26" become 2006
// and 2026, and a DOS date after today keeps its own year. A link keeps the name before " -> ",
// and a line with a single owner column still parses. The largest 64-bit size is accepted and one
// more is refused. "total" lines, empty lines and unknown months are refused.
INSTANTIATE_TEST_SUITE_P(
    UnixAndDos, ListLine,
    ::testing::Values(
        LineCase{"-rw-r--r--   1 owner    group         771 Mar 08 17:30 000101.ZIP", true, "000101.ZIP", 771,
                 QDate(2026, 3, 8), "17:30:00", false},
        // Without a year, a date after today is last year's.
        LineCase{"-rw-r--r-- 1 ftp ftp 12 Dec 14 05:07 L00000002.ZIP", true, "L00000002.ZIP", 12,
                 QDate(2025, 12, 14), "05:07:00", false},
        LineCase{"-rw-r--r-- 1 ftp ftp 5000000000 Jan  2  2024 big file.zip", true, "big file.zip",
                 5000000000LL, QDate(2024, 1, 2), "00:00:00", false},
        LineCase{"drwxr-xr-x 2 ftp ftp 4096 Mar 01 10:00 PRODUTOS", true, "PRODUTOS", 4096,
                 QDate(2026, 3, 1), "10:00:00", true},
        LineCase{"lrwxrwxrwx 1 ftp ftp 9 Mar 01 10:00 atalho -> /etc/passwd", true, "atalho", 9,
                 QDate(2026, 3, 1), "10:00:00", false},
        LineCase{"-rw-r--r-- 1 1001 771 Mar 08 17:30 semgrupo.txt", true, "semgrupo.txt", 771,
                 QDate(2026, 3, 8), "17:30:00", false},
        LineCase{"12-14-26  05:30PM                  771 000101.ZIP", true, "000101.ZIP", 771,
                 QDate(2026, 12, 14), "17:30:00", false},
        LineCase{"01-02-06  12:05AM       <DIR>          BD", true, "BD", 0, QDate(2006, 1, 2), "00:05:00", true},
        LineCase{"03-08-2026  12:15PM  10 e0000000002.rtf", true, "e0000000002.rtf", 10, QDate(2026, 3, 8),
                 "12:15:00", false},
        LineCase{"-rw-r--r-- 1 ftp ftp 9223372036854775807 Jan  2  2024 huge.zip", true, "huge.zip",
                 9223372036854775807LL, QDate(2024, 1, 2), "00:00:00", false},
        // A size beyond 64 bits is refused, never read as 0 (which would skip the size check).
        LineCase{"-rw-r--r-- 1 ftp ftp 9223372036854775808 Jan  2  2024 huge.zip", false, "", 0, QDate(), "", false},
        LineCase{"-rw-r--r-- 1 ftp ftp 123456789012345678901234567890 Mar 08 17:30 huge.zip", false, "", 0, QDate(),
                 "", false},
        LineCase{"03-08-26  05:30PM  18446744073709551616 huge.zip", false, "", 0, QDate(), "", false},
        LineCase{"total 12", false, "", 0, QDate(), "", false},
        LineCase{"", false, "", 0, QDate(), "", false},
        LineCase{"-rw-r--r-- 1 ftp ftp 12 Foo 14 05:07 x", false, "", 0, QDate(), "", false}),
    [](const auto &info) { return tivra::test::caseName(info.index, info.param.line); });

TEST(FtpListing, KeepsOnlyNamesThatStayInTheirFolder)
{
    // Lines end in CRLF or LF alike. Names with "..", a slash, a backslash or a drive prefix, and
    // the "." and ".." folders, must all be dropped.
    const QByteArray reply = "-rw-r--r-- 1 o g 1 Mar 08 17:30 A00000003.ZIP\r\n"
                             "-rw-r--r-- 1 o g 1 Mar 08 17:30 ../../etc/passwd\r\n"
                             "-rw-r--r-- 1 o g 1 Mar 08 17:30 sub/A1.ZIP\r\n"
                             "03-08-26  05:30PM  1 ..\\A2.ZIP\r\n"
                             "drwxr-xr-x 2 o g 1 Mar 08 17:30 ..\r\n"
                             "drwxr-xr-x 2 o g 1 Mar 08 17:30 .\r\n"
                             "03-08-26  05:30PM  1 C:A3.ZIP\n"
                             "-rw-r--r-- 1 o g 7 Mar 08 17:30 A\xc7\xc3O.ZIP\n";
    const QList<FtpEntry> entries = parseListing(reply, kToday);
    // Only two of the eight lines are kept, in the order they appear in the reply.
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.at(0).name, QStringLiteral("A00000003.ZIP"));
    EXPECT_EQ(entries.at(1).name, QStringLiteral("AÇÃO.ZIP")); // Windows-1252 on the wire
}

} // namespace
} // namespace tivra
