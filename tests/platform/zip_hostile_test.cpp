/*
 * Feeds TEUnZipFile archives built to misbehave and checks that extraction refuses them without
 * leaving changes inside or outside its target. Archives come from buildZip or buildForgedZip into
 * a fresh TempInstall for each case. everythingBelow then lists the whole temporary folder, so any
 * stray write, leftover temporary file or partly extracted entry shows up as an extra name. Cases
 * cover escaping names, links, damaged data, missing inputs, and archives whose unpacked size or
 * compression ratio exceeds the reader's limits.
 */
#include "qt_print.h"
#include "platform/unzip_file.h"
#include "temp_install.h"
#include "zip_builder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace tivra;
using tivra::test::buildForgedZip;
using tivra::test::buildZip;
using tivra::test::ForgedEntry;
using tivra::test::RawEntry;
using tivra::test::TempInstall;

namespace {

// One hostile archive: a label for failure messages and the raw entries buildZip writes.
struct Hostile
{
    const char *why;
    QList<RawEntry> entries;
};

// Returns every name below path, relative to it, including hidden and system entries. Directories
// that are symbolic links are listed but not entered, so a link out of the folder cannot pull
// outside files into the result.
QStringList everythingBelow(const QString &path)
{
    QStringList out;
    const QDir root(path);
    for (const QFileInfo &info : root.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot
                                                    | QDir::Hidden | QDir::System)) {
        out.append(info.fileName());
        if (info.isDir() && !info.isSymLink())
            for (const QString &inner : everythingBelow(info.filePath()))
                out.append(info.fileName() + u'/' + inner);
    }
    return out;
}

// Produces deterministic, poorly compressible bytes with one linear congruential step per byte,
// keeping the high byte of the state. The same seed always yields the same bytes, so sizes in the
// bomb cases stay reproducible.
QByteArray noise(qsizetype size, quint32 seed)
{
    QByteArray out(size, Qt::Uninitialized);
    for (char &c : out) {
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 24);
    }
    return out;
}

} // namespace

TEST(UnzipFile, HostileArchiveWritesNothingOutsideItsTarget)
{
    // The target is nested as a/b/target so that an escaping name still lands inside the temporary
    // folder, where the listing catches it. For example, from that target "a/b/../../../evil.txt"
    // resolves to a/b/evil.txt.
    const QList<Hostile> cases = {
        {"parent level", {{"ok.txt", "ok"}, {"../evil.txt", "x"}}},
        {"parent level with backslashes", {{"ok.txt", "ok"}, {"..\\evil.txt", "x"}}},
        {"parent level deep inside", {{"ok.txt", "ok"}, {"a/b/../../../evil.txt", "x"}}},
        {"absolute name", {{"ok.txt", "ok"}, {"/tmp/evil.txt", "x"}}},
        {"absolute with backslash", {{"ok.txt", "ok"}, {"\\evil.txt", "x"}}},
        {"drive name", {{"ok.txt", "ok"}, {"C:evil.txt", "x"}}},
        {"link entry", {{"ok.txt", "ok"}, {"link", "../../outside", 0120777}}},
    };
    for (const Hostile &c : cases) {
        // Both path modes must refuse, because dropping paths does not make a hostile name
        // acceptable.
        for (bool withPath : {true, false}) {
            TempInstall dir;
            const QString zipPath = dir.file(QStringLiteral("h.zip"));
            ASSERT_TRUE(buildZip(zipPath, c.entries)) << c.why;
            TEUnZipFile unzip;
            unzip.cFileName = zipPath;
            unzip.lIncludePath = withPath;
            unzip.cDirectory = dir.file(QStringLiteral("a/b/target"));
            EXPECT_FALSE(unzip.Run()) << c.why;
            EXPECT_TRUE(unzip.cLastError.startsWith(u"Unsafe entry name")) << c.why;
            // Only the archive may remain, so the refusal must come before ok.txt (listed first)
            // or even the target folder is written.
            EXPECT_EQ(everythingBelow(dir.path()), QStringList(QStringLiteral("h.zip"))) << c.why;
        }
    }
}

TEST(UnzipFile, LinksInsideTheTargetAreNotFollowed)
{
    TempInstall dir;
    // target/sub is a link to a sibling folder, so extracting through it would put files in
    // outside.
    QDir().mkpath(dir.file(QStringLiteral("target")));
    QDir().mkpath(dir.file(QStringLiteral("outside")));
    ASSERT_TRUE(QFile::link(dir.file(QStringLiteral("outside")),
                            dir.file(QStringLiteral("target/sub"))));
    ASSERT_TRUE(buildZip(dir.file(QStringLiteral("l.zip")), {{"sub/evil.txt", "x"}, {"sub/deeper/evil.txt", "x"}}));
    // One mask writes straight into the linked folder and the other needs a new folder below it;
    // both must fail at directory creation.
    for (const char *mask : {"sub/evil.txt", "sub/deeper/*"}) {
        TEUnZipFile unzip;
        unzip.cFileName = dir.file(QStringLiteral("l.zip"));
        unzip.cDirectory = dir.file(QStringLiteral("target"));
        unzip.aFileMask = {QString::fromLatin1(mask)};
        EXPECT_FALSE(unzip.Run()) << mask;
        EXPECT_TRUE(unzip.cLastError.startsWith(u"Directory creation error")) << mask;
        EXPECT_TRUE(QDir(dir.file(QStringLiteral("outside"))).isEmpty()) << mask;
    }

    // A file link in the target is replaced, never written through.
    dir.write(QStringLiteral("outside/x.txt"), "fora");
    ASSERT_TRUE(QFile::link(dir.file(QStringLiteral("outside/x.txt")),
                            dir.file(QStringLiteral("target/x.txt"))));
    ASSERT_TRUE(buildZip(dir.file(QStringLiteral("x.zip")), {{"x.txt", "novo"}}));
    TEUnZipFile unzip;
    unzip.cFileName = dir.file(QStringLiteral("x.zip"));
    unzip.cDirectory = dir.file(QStringLiteral("target"));
    ASSERT_TRUE(unzip.Run()) << unzip.cLastError.toStdString();
    EXPECT_EQ(dir.read(QStringLiteral("outside/x.txt")), "fora");
    // The link is replaced by a regular file holding the new content, and the file it pointed to
    // keeps "fora".
    EXPECT_FALSE(QFileInfo(dir.file(QStringLiteral("target/x.txt"))).isSymLink());
    EXPECT_EQ(dir.read(QStringLiteral("target/x.txt")), "novo");
}

TEST(UnzipFile, DamagedArchivesAreRefusedAndEarlierFilesSurvive)
{
    TempInstall dir;
    QByteArray payload;
    // Varied text, so the entry compresses into enough data for the corruption below to land
    // inside it.
    for (int i = 0; i < 5000; ++i)
        payload += QByteArray::number(i * 7919 % 10007) + ';';
    const QString good = dir.file(QStringLiteral("good.zip"));
    ASSERT_TRUE(buildZip(good, {{"first.txt", "first"}, {"data.txt", payload}}));
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();

    struct Damage
    {
        const char *why;
        QByteArray bytes;
        const char *error;
    };
    QByteArray flipped = bytes;
    // Skips past the first occurrence of the eight-character name "data.txt", then a further
    // eighth of the payload's size, aiming into the compressed data. XOR-ing 16 bytes there leaves
    // the archive openable but its content unreadable.
    const qsizetype middle = bytes.indexOf("data.txt") + 8 + payload.size() / 8;
    for (qsizetype i = middle; i < middle + 16; ++i)
        flipped[i] = char(flipped[i] ^ 0x5A);
    // Truncation and a bare signature fail when the archive is opened; only the flipped bytes get
    // as far as reading.
    const QList<Damage> cases = {
        {"truncated", bytes.left(bytes.size() / 2), "File open error"},
        {"cut before the end", bytes.left(bytes.size() - 10), "File open error"},
        {"not a zip", QByteArray("PK\x03\x04 not really"), "File open error"},
        {"data corrupted", flipped, "File reading error"},
    };
    for (const Damage &c : cases) {
        dir.write(QStringLiteral("bad.zip"), c.bytes);
        dir.write(QStringLiteral("out/data.txt"), "earlier");
        TEUnZipFile unzip;
        unzip.cFileName = dir.file(QStringLiteral("bad.zip"));
        unzip.cDirectory = dir.file(QStringLiteral("out"));
        EXPECT_FALSE(unzip.Run()) << c.why;
        EXPECT_TRUE(unzip.cLastError.startsWith(QLatin1String(c.error))) << c.why << " "
                                                                   << unzip.cLastError.toStdString();
        // A failed run must keep the earlier data.txt intact and leave no temporary file.
        // first.txt is dropped from the list because it comes first in the archive and may be
        // extracted before the damaged entry.
        EXPECT_EQ(dir.read(QStringLiteral("out/data.txt")), "earlier") << c.why;
        QStringList left = QDir(unzip.cDirectory).entryList(QDir::Files);
        left.removeAll(QStringLiteral("first.txt"));
        EXPECT_EQ(left, QStringList(QStringLiteral("data.txt"))) << c.why;
    }
    TEUnZipFile truncated;
    truncated.cFileName = dir.file(QStringLiteral("trunc.zip"));
    dir.write(QStringLiteral("trunc.zip"), bytes.left(bytes.size() / 2));
    // The listing calls report an unreadable archive as empty rather than failing.
    EXPECT_TRUE(truncated.FilesInfo().isEmpty());
    EXPECT_EQ(truncated.FilesCount(), 0);
    EXPECT_FALSE(truncated.HasPassword());
}

TEST(UnzipFile, ExtractingOverAFileLeavesNoBackupBehind)
{
    TempInstall dir;
    // The "docs/" folder entry still counts for OnChangeFile, which reports a 1-based position out
    // of all three entries. The mode stored with Kavrop must come out as an executable file.
    ASSERT_TRUE(buildZip(dir.file(QStringLiteral("u.zip")),
                         {{"Kavrop", "#!/bin/sh\n", 0100755}, {"docs/", ""}, {"docs/leia.txt", "novo"}}));
    dir.write(QStringLiteral("out/docs/leia.txt"), "antigo");
    TEUnZipFile unzip;
    unzip.cFileName = dir.file(QStringLiteral("u.zip"));
    unzip.cDirectory = dir.file(QStringLiteral("out"));
    int changes = 0;
    unzip.OnChangeFile = [&](const QString &, int position, int count) {
        EXPECT_EQ(position, ++changes);
        EXPECT_EQ(count, 3);
    };
    ASSERT_TRUE(unzip.Run()) << unzip.cLastError.toStdString();
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(dir.read(QStringLiteral("out/docs/leia.txt")), "novo");
    // Overwriting the existing leia.txt must leave no backup copy beside it.
    EXPECT_EQ(QDir(dir.file(QStringLiteral("out/docs"))).entryList(QDir::Files),
              QStringList(QStringLiteral("leia.txt")));
    const QFileInfo tool(dir.file(QStringLiteral("out/Kavrop")));
    EXPECT_TRUE(tool.isExecutable());
    // The modification time stored with the entry is restored on the extracted file.
    EXPECT_EQ(tool.lastModified(), QDateTime(QDate(2024, 6, 15), QTime(10, 30)));

    // Masks that take nothing: success, nothing written.
    unzip.OnChangeFile = nullptr;
    unzip.aFileMask = {QStringLiteral("*.exe")};
    unzip.cDirectory = dir.file(QStringLiteral("none"));
    // A mask that matches no entry is not an error.
    EXPECT_TRUE(unzip.Run());
    EXPECT_TRUE(QDir(unzip.cDirectory).isEmpty());
}

TEST(UnzipFile, MissingArchiveOrFolderIsReported)
{
    TempInstall dir;
    TEUnZipFile unzip;
    unzip.cFileName = dir.file(QStringLiteral("nao.zip"));
    unzip.cDirectory = dir.path();
    EXPECT_FALSE(unzip.Run());
    // A missing archive and an empty cDirectory are each reported with an exact message.
    EXPECT_EQ(unzip.cLastError, u"File not found (" + unzip.cFileName + u')');
    ASSERT_TRUE(buildZip(unzip.cFileName, {{"a", "a"}}));
    unzip.cDirectory.clear();
    EXPECT_FALSE(unzip.Run());
    EXPECT_EQ(unzip.cLastError, QStringLiteral("TEUnZipFile:cDirectory not set"));
}

// Archives that unpack far beyond what they are: refused with a message naming the archive, and
// whatever the run wrote is taken back, the file it replaced put back.
TEST(UnzipFile, BombsAreRefusedAndLeaveTheTargetAsItWas)
{
    struct Bomb
    {
        const char *why;
        QList<ForgedEntry> entries;
        QString message;
        qint64 maxSize = 0; // 0: the reader's own limit
    };
    const QByteArray zeros(4 << 20, '\0');
    // Forty 64 KiB entries of blanks, 2.5 MiB together; each compresses well, and the case expects
    // the ratio check to catch them as a whole.
    QList<ForgedEntry> smallOnes;
    for (int i = 0; i < 40; ++i)
        smallOnes.append({"parte" + QByteArray::number(i) + ".lst", QByteArray(64 << 10, ' '), {}, {}});
    const QString refused = QStringLiteral("O arquivo h.zip foi recusado: ");
    // A forged entry's third and fourth fields, when set, replace the size and packed size written
    // in its headers; empty ones keep the true values. For example, two 600 KiB noise entries
    // total 1,228,800 bytes, which exceeds the second case's 1,048,576-byte limit, while noise
    // keeps their ratio low.
    const QList<Bomb> cases = {
        {"declared beyond the limit",
         {{"ok.txt", "novo", {}, {}}, {"grande.lst", "x", 0xF0000000u, 0x80000000u}},
         refused + u"descompactado ocuparia mais de 1024 MB."},
        {"true sizes adding up beyond a lower limit",
         {{"ok.txt", "novo", {}, {}}, {"a.lst", noise(600 << 10, 1), {}, {}}, {"b.lst", noise(600 << 10, 2), {}, {}}},
         refused + u"descompactado ocuparia mais de 1 MB.", 1 << 20},
        {"one entry expanding past the ratio", {{"ok.txt", "novo", {}, {}}, {"bomba.lst", zeros, {}, {}}},
         refused + u"descompactado ficaria mais de 100 vezes maior."},
        {"small entries together past the ratio", smallOnes, refused + u"descompactado ficaria mais de 100 vezes maior."},
        {"header declaring less than the data holds",
         {{"ok.txt", "novo", {}, {}}, {"ok.txt", "outro", {}, {}}, {"mentira.lst", zeros, 1000u, {}}},
         refused + u"o conteúdo de mentira.lst é maior do que o tamanho declarado."},
        {"packed size declared past the data",
         {{"ok.txt", "novo", {}, {}}, {"mentira.lst", zeros, {}, 128u << 10}, {"resto.bin", noise(160 << 10, 3), {}, {}}},
         refused + u"descompactado ficaria mais de 100 vezes maior."},
    };
    for (const Bomb &c : cases) {
        for (bool withPath : {true, false}) {
            TempInstall dir;
            const QString zipPath = dir.file(QStringLiteral("h.zip"));
            ASSERT_TRUE(buildForgedZip(zipPath, c.entries)) << c.why;
            // Seeded before each run so the listing can show it was put back with its old content
            // rather than deleted or rewritten.
            dir.write(QStringLiteral("out/ok.txt"), "antes");
            TEUnZipFile unzip;
            unzip.cFileName = zipPath;
            unzip.lIncludePath = withPath;
            unzip.cDirectory = dir.file(QStringLiteral("out"));
            if (c.maxSize > 0)
                unzip.nMaxSize = c.maxSize;
            EXPECT_FALSE(unzip.Run()) << c.why;
            EXPECT_TRUE(unzip.lRefused) << c.why;
            EXPECT_EQ(unzip.cLastError, c.message) << c.why;
            EXPECT_EQ(everythingBelow(dir.path()),
                      (QStringList{QStringLiteral("h.zip"), QStringLiteral("out"), QStringLiteral("out/ok.txt")}))
                << c.why;
            EXPECT_EQ(dir.read(QStringLiteral("out/ok.txt")), "antes") << c.why;
        }
    }

    // Within the limits: a first stretch of very compressible data, and true sizes up to the limit.
    TempInstall dir;
    ASSERT_TRUE(buildForgedZip(dir.file(QStringLiteral("h.zip")),
                               {{"brancos.txt", QByteArray(900 << 10, ' '), {}, {}}, {"a.lst", noise(300 << 10, 1), {}, {}}}));
    TEUnZipFile unzip;
    unzip.cFileName = dir.file(QStringLiteral("h.zip"));
    unzip.cDirectory = dir.file(QStringLiteral("out"));
    // The limit equals the two entries' true total, 900 KiB plus 300 KiB, so reaching it exactly
    // is accepted. The leading 900 KiB of blanks compress heavily on their own, yet the run must
    // not be refused.
    unzip.nMaxSize = 1200 << 10;
    ASSERT_TRUE(unzip.Run()) << unzip.cLastError.toStdString();
    EXPECT_FALSE(unzip.lRefused);
    EXPECT_EQ(QFileInfo(dir.file(QStringLiteral("out/brancos.txt"))).size(), 900 << 10);
}
