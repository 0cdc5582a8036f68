/*
 * Round-trips files through TEZipFile and TEUnZipFile and checks how entry names are formed,
 * listed and filtered. The parameterised test writes, lists and extracts the same tree with three
 * combinations of password and compression level. The remaining tests cover a wrong password, a
 * relative single mask, a failed write over an existing archive, and appending to one.
 */
#include "qt_print.h"
#include "platform/unzip_file.h"
#include "platform/zip_file.h"
#include "temp_install.h"
#include "zip_builder.h"
#include "case_name.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tivra;
using tivra::test::TempInstall;

namespace {

// A large text body with CR LF line ends, compared byte for byte after extraction so that any
// change to the line ends fails the test.
QByteArray bigText()
{
    QByteArray out;
    for (int i = 0; i < 20000; ++i)
        out += "linha " + QByteArray::number(i) + "\r\n";
    return out;
}

QStringList entryNames(const TEUnZipFile &unzip)
{
    QStringList out;
    for (const ZipEntryInfo &info : unzip.FilesInfo())
        out.append(info.name);
    return out;
}

struct RoundTrip
{
    const char *password;
    int level;
};

class ZipRoundTrip : public ::testing::TestWithParam<RoundTrip>
{
};

} // namespace

TEST_P(ZipRoundTrip, WritesListsAndExtractsEveryFile)
{
    TempInstall dir;
    dir.write(QStringLiteral("src/a.txt"), "alpha");
    dir.write(QStringLiteral("src/empty.dat"), "");
    dir.write(QStringLiteral("src/sub/b.txt"), bigText());
    dir.write(QStringLiteral("other/c.txt"), "gama");

    TEZipFile zip;
    zip.cFileName = dir.file(QStringLiteral("out.zip"));
    zip.cPassword = QString::fromLatin1(GetParam().password);
    zip.nCompressionLevel = GetParam().level;
    zip.lRecurse = true;
    // Two masks: names are kept below their common folder.
    zip.setFileMask({dir.file(QStringLiteral("src/*.*")), dir.file(QStringLiteral("other/*.txt"))});
    qint64 lastDone = 0, lastTotal = 0;
    // Records the last progress report; by the end of the run, done must equal total.
    zip.OnProgress = [&](qint64 done, qint64 total) { lastDone = done, lastTotal = total; };
    ASSERT_TRUE(zip.Run()) << zip.cLastError.toStdString();
    // Sizes are uncompressed: "alpha" is 5 bytes and "gama" 4, plus bigText, while empty.dat adds
    // 0.
    EXPECT_EQ(zip.FilesSize(), 5 + 4 + bigText().size());
    EXPECT_EQ(lastDone, lastTotal);

    TEUnZipFile unzip;
    unzip.cFileName = zip.cFileName;
    unzip.cPassword = zip.cPassword;
    QStringList names = entryNames(unzip);
    names.sort();
    EXPECT_EQ(names, QStringList({QStringLiteral("other/c.txt"), QStringLiteral("src/a.txt"),
                                  QStringLiteral("src/empty.dat"), QStringLiteral("src/sub/b.txt")}));
    EXPECT_EQ(unzip.HasPassword(), zip.cPassword.size() > 0);
    EXPECT_EQ(unzip.FilesSize(), zip.FilesSize());
    for (const ZipEntryInfo &info : unzip.FilesInfo()) {
        // Every entry's date is compared with a.txt's because this test wrote all four files
        // moments apart.
        EXPECT_EQ(info.date, QFileInfo(dir.file(QStringLiteral("src/a.txt"))).lastModified().date());
        EXPECT_EQ(info.time.size(), 8);
        EXPECT_GE(info.ratio, 0);
    }

    unzip.cDirectory = dir.file(QStringLiteral("with-paths"));
    ASSERT_TRUE(unzip.Run()) << unzip.cLastError.toStdString();
    EXPECT_EQ(dir.read(QStringLiteral("with-paths/src/sub/b.txt")), bigText());
    EXPECT_EQ(dir.read(QStringLiteral("with-paths/other/c.txt")), "gama");
    EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("with-paths/src/empty.dat"))));

    unzip.lIncludePath = false;
    // The mask matches regardless of case, accepts backslashes, and its "*" crosses folders. So
    // src/sub/b.txt matches while src/empty.dat does not, and the flat folder gets a.txt and
    // b.txt.
    unzip.aFileMask = {QStringLiteral("SRC\\*.TXT")};
    unzip.cDirectory = dir.file(QStringLiteral("flat"));
    ASSERT_TRUE(unzip.Run()) << unzip.cLastError.toStdString();
    EXPECT_EQ(QDir(unzip.cDirectory).entryList(QDir::Files),
              QStringList({QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
}

INSTANTIATE_TEST_SUITE_P(Variants, ZipRoundTrip,
                         ::testing::Values(RoundTrip{"", TEZipFile::pkDEFLATE},
                                           RoundTrip{"", TEZipFile::pkSTORE},
                                           RoundTrip{"s3nh@", TEZipFile::pkBEST}),
                         [](const auto &info) {
                             // An empty password string gives the "level_" prefix and any other
                             // gives "with_password_level_", followed by the level's number.
                             return tivra::test::caseName(info.index, std::string(*info.param.password ? "with_password_level_"
                                                                                                 : "level_")
                                                                   + std::to_string(info.param.level));
                         });

TEST(ZipFile, WrongPasswordWritesNothingAndKeepsTheEarlierFile)
{
    TempInstall dir;
    dir.write(QStringLiteral("a.txt"), "segredo");
    TEZipFile zip;
    zip.cFileName = dir.file(QStringLiteral("x.zip"));
    zip.cPassword = QStringLiteral("certa");
    zip.lIncludePath = false;
    zip.AddFile(dir.file(QStringLiteral("a.txt")));
    ASSERT_TRUE(zip.Run());

    dir.write(QStringLiteral("out/a.txt"), "anterior");
    TEUnZipFile unzip;
    unzip.cFileName = zip.cFileName;
    unzip.cPassword = QStringLiteral("errada");
    unzip.cDirectory = dir.file(QStringLiteral("out"));
    // A wrong password fails the run, keeps the earlier out/a.txt and leaves no extra or temporary
    // file behind.
    EXPECT_FALSE(unzip.Run());
    EXPECT_FALSE(unzip.cLastError.isEmpty());
    EXPECT_EQ(dir.read(QStringLiteral("out/a.txt")), "anterior");
    EXPECT_EQ(QDir(unzip.cDirectory).entryList(QDir::Files), QStringList(QStringLiteral("a.txt")));
}

TEST(ZipFile, SingleMaskKeepsNamesBelowItsFirstFolder)
{
    TempInstall dir;
    dir.write(QStringLiteral("dados/x/a.dbf"), "1");
    dir.write(QStringLiteral("dados/x/b.txt"), "2");
    const QString previous = QDir::currentPath();
    // The mask is relative, so the working folder moves into the temporary install for the run.
    QDir::setCurrent(dir.path());
    TEZipFile zip;
    zip.cFileName = dir.file(QStringLiteral("r.zip"));
    zip.setFileMask({QStringLiteral("dados\\x\\*.DBF")});
    const bool ok = zip.Run();
    // Restored before the ASSERT, which returns from the test on failure and would otherwise leave
    // the working folder changed for later tests.
    QDir::setCurrent(previous);
    ASSERT_TRUE(ok) << zip.cLastError.toStdString();
    TEUnZipFile unzip;
    unzip.cFileName = zip.cFileName;
    // With one mask, names keep the folders below the mask's first one: "dados\\x\\*.DBF" stores
    // x/a.dbf, and b.txt is left out.
    EXPECT_EQ(entryNames(unzip), QStringList(QStringLiteral("x/a.dbf")));
}

TEST(ZipFile, FailedRunLeavesTheEarlierArchiveWhole)
{
    TempInstall dir;
    dir.write(QStringLiteral("a.txt"), "a");
    ASSERT_TRUE(tivra::test::buildZip(dir.file(QStringLiteral("arq.zip")), {{"old.txt", "old"}}));
    const QByteArray earlier = dir.read(QStringLiteral("arq.zip"));
    // Both overwrite modes must fail on the missing file without changing arq.zip by a byte.
    // Listing hidden files as well checks that no temporary archive is left.
    for (bool overwrite : {true, false}) {
        TEZipFile zip;
        zip.cFileName = dir.file(QStringLiteral("arq.zip"));
        zip.lOverwrite = overwrite;
        zip.AddFile(dir.file(QStringLiteral("a.txt")));
        zip.AddFile(dir.file(QStringLiteral("missing.txt")));
        EXPECT_FALSE(zip.Run());
        EXPECT_EQ(zip.cLastError, u"File open error (" + dir.file(QStringLiteral("missing.txt")) + u')');
        EXPECT_EQ(dir.read(QStringLiteral("arq.zip")), earlier);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList({QStringLiteral("a.txt"), QStringLiteral("arq.zip")}));
    }
    TEZipFile none;
    none.cFileName = dir.file(QStringLiteral("none.zip"));
    none.setFileMask({dir.file(QStringLiteral("*.nada"))});
    EXPECT_FALSE(none.Run());
    // A mask matching nothing leaves the file list empty, which zipping reports as an error,
    // unlike an unzip mask that matches nothing.
    EXPECT_EQ(none.cLastError, QStringLiteral("Property aFiles empty"));
}

TEST(ZipFile, AddingKeepsTheEntriesAlreadyThere)
{
    TempInstall dir;
    dir.write(QStringLiteral("a.txt"), "a");
    dir.write(QStringLiteral("b.txt"), "b");
    // Each run appends one file to the same archive with lOverwrite false, and the end result must
    // hold both names once.
    for (const char *name : {"a.txt", "b.txt"}) {
        TEZipFile zip;
        zip.cFileName = dir.file(QStringLiteral("arq.zip"));
        zip.lOverwrite = false;
        zip.lIncludePath = false;
        zip.AddFile(dir.file(QString::fromLatin1(name)));
        zip.AddFile(dir.file(QString::fromLatin1(name)).toUpper());  // same file: ignored
        ASSERT_TRUE(zip.Run()) << zip.cLastError.toStdString();
    }
    TEUnZipFile unzip;
    unzip.cFileName = dir.file(QStringLiteral("arq.zip"));
    EXPECT_EQ(entryNames(unzip), QStringList({QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
}
