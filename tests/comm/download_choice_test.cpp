/*
 * Tests how the files to fetch from a central's FTP listing are chosen. newerPartialLists returns
 * every A list above the last imported sequence, oldest first. newestAgenda picks the highest C
 * agenda by numeric value and says whether it is newer than the one imported. newestFullList and
 * newestNotice take the highest L list and E notice. noticeIsStale compares a local notice's
 * modification time with the time its entry was listed. Listings are built from names alone, so
 * names decide every choice.
 */
#include "comm/download_choice.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tivra {
namespace {

// Every entry gets size 100 and one fixed date and time, so only the names can separate them.
QList<FtpEntry> listing(const QStringList &names)
{
    QList<FtpEntry> entries;
    for (const QString &n : names)
        entries << FtpEntry{n, 100, QDate(2026, 3, 9), QStringLiteral("10:00:00")};
    return entries;
}

QStringList namesOf(const QList<FtpEntry> &entries)
{
    QStringList names;
    for (const FtpEntry &e : entries)
        names << e.name;
    return names;
}

// last is the sequence already imported; taken is the expected names, in the order returned.
struct PartialCase
{
    const char *name;
    QStringList listed;
    QString last;
    QStringList taken;
};

class PartialChoice : public ::testing::TestWithParam<PartialCase>
{};

TEST_P(PartialChoice, TakesEveryNewerListOldestFirst)
{
    EXPECT_EQ(namesOf(newerPartialLists(listing(GetParam().listed), GetParam().last)), GetParam().taken);
}

// In TextOrder, both sequences have eight digits, so "00000100" is above "00000099" as text and
// "00000098" is left out. OnlyPartialLists shows an L list skipped and a lowercase a list taken.
INSTANTIATE_TEST_SUITE_P(
    Listings, PartialChoice,
    ::testing::Values(
        PartialCase{"NoneNewer", {"A00000003.ZIP", "A00000004.ZIP"}, "00000004", {}},
        // The server lists in any order; an older list must not hide a newer one.
        PartialCase{"ListedNewestFirst", {"A00000006.ZIP", "A00000004.ZIP", "A00000005.ZIP"}, "00000004",
                    {"A00000005.ZIP", "A00000006.ZIP"}},
        // Compared as text: zero-filled sequences order like numbers.
        PartialCase{"TextOrder", {"A00000100.ZIP", "A00000098.ZIP"}, "00000099", {"A00000100.ZIP"}},
        PartialCase{"OnlyPartialLists", {"L00000009.ZIP", "a00000005.zip"}, "00000004", {"a00000005.zip"}},
        PartialCase{"EmptyListing", {}, "00000000", {}}),
    [](const auto &info) { return std::string(info.param.name); });

// taken is the chosen name (empty when there is none); newer says whether it is above last.
struct AgendaCase
{
    const char *name;
    QStringList listed;
    QString last;
    QString taken;
    bool newer;
};

class AgendaPick : public ::testing::TestWithParam<AgendaCase>
{};

TEST_P(AgendaPick, TakesTheHighestByNumericValue)
{
    const AgendaChoice choice = newestAgenda(listing(GetParam().listed), GetParam().last);
    // With no entry returned, the name is compared as an empty string.
    EXPECT_EQ(choice.entry ? choice.entry->name : QString(), GetParam().taken);
    EXPECT_EQ(choice.newer, GetParam().newer);
}

// Same and OlderThanImported still return the highest agenda but with newer false, so the caller
// can tell the difference without losing the entry.
INSTANTIATE_TEST_SUITE_P(
    Listings, AgendaPick,
    ::testing::Values(AgendaCase{"Newer", {"C00000001.ZIP", "C00000002.ZIP"}, "00000001", "C00000002.ZIP", true},
                      AgendaCase{"Same", {"C00000002.ZIP", "C00000001.ZIP"}, "00000002", "C00000002.ZIP", false},
                      // By value, not by text: 10 is above 9 whatever the zero fill.
                      AgendaCase{"ByValue", {"C9.ZIP", "C10.ZIP"}, "00000009", "C10.ZIP", true},
                      AgendaCase{"OlderThanImported", {"C00000003.ZIP"}, "00000004", "C00000003.ZIP", false},
                      AgendaCase{"None", {}, "00000000", "", false}),
    [](const auto &info) { return std::string(info.param.name); });

// An empty listing gives no list and no notice. listSequence drops the letter and the extension,
// so "A00000004.ZIP" gives "00000004". Notice names carry ten digits, and "E0000000010.RTF" wins.
TEST(DownloadChoice, TheFullListAndNoticeOfTheHighestSequence)
{
    EXPECT_EQ(newestFullList(listing({"L00000001.ZIP", "L00000003.ZIP", "L00000002.ZIP"}))->name,
              QStringLiteral("L00000003.ZIP"));
    EXPECT_FALSE(newestFullList({}));
    EXPECT_EQ(newestNotice(listing({"E0000000002.RTF", "E0000000010.RTF", "E0000000001.RTF"}))->name,
              QStringLiteral("E0000000010.RTF"));
    EXPECT_FALSE(newestNotice({}));
    EXPECT_EQ(listSequence(QStringLiteral("A00000004.ZIP")), QStringLiteral("00000004"));
}

// A local notice that does not exist is stale. Once written, it is stale only when modified before
// the listed time: 60 s earlier is stale, while the same time or an hour later is not.
TEST(DownloadChoice, ANoticeIsFetchedWhenMissingOrOlderThanListed)
{
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("E0000000002.RTF"));
    const FtpEntry listed{QStringLiteral("E0000000002.RTF"), 10, QDate(2026, 3, 9), QStringLiteral("10:00:00")};
    EXPECT_TRUE(noticeIsStale(listed, local));

    QFile file(local);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\\rtf1}");
    // The listed date and time as a QDateTime, the reference that each case below shifts.
    const QDateTime listedAt = listedTime(listed);
    const struct
    {
        QDateTime modified;
        bool stale;
    } cases[] = {{listedAt.addSecs(-60), true}, {listedAt, false}, {listedAt.addSecs(3600), false}};
    for (const auto &c : cases) {
        ASSERT_TRUE(file.setFileTime(c.modified, QFileDevice::FileModificationTime));
        EXPECT_EQ(noticeIsStale(listed, local), c.stale) << c.modified.toString(Qt::ISODate).toStdString();
    }
}

} // namespace
} // namespace tivra
