/*
 * Checks that TEUnZipFile::DeleteFiles removes entries from an existing archive, confirming the
 * result by listing the remaining entries and extracting them. Each case rebuilds a fresh
 * three-entry archive in its own temporary folder, so cases share no state. The second test
 * deletes from an encrypted archive written by TEZipFile.
 */
#include "qt_print.h"
#include "platform/unzip_file.h"
#include "platform/zip_file.h"
#include "temp_install.h"
#include "zip_builder.h"

#include <gtest/gtest.h>

using namespace tivra;
using tivra::test::buildZip;
using tivra::test::TempInstall;

namespace {

QStringList entryNames(const TEUnZipFile &unzip)
{
    QStringList out;
    for (const ZipEntryInfo &info : unzip.FilesInfo())
        out.append(info.name);
    return out;
}

} // namespace

TEST(UnzipFileDelete, DeletesInOrderAndStopsAtTheFirstMissingName)
{
    struct Case
    {
        QStringList names;
        bool result;
        QStringList left;
    };
    // Names match regardless of case or slash direction, so "SUB\\C.txt" removes "sub/c.txt". A
    // missing name makes the call return false but keeps the deletions made before it: in the last
    // case "a.txt" is gone, while "b.txt", listed after "nada.txt", stays.
    const QList<Case> cases = {
        {{QStringLiteral("b.txt")}, true,
         {QStringLiteral("a.txt"), QStringLiteral("sub/c.txt")}},
        {{QStringLiteral("B.TXT"), QStringLiteral("SUB\\C.txt")}, true, {QStringLiteral("a.txt")}},
        {{QStringLiteral("nada.txt"), QStringLiteral("a.txt")}, false,
         {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("sub/c.txt")}},
        {{QStringLiteral("a.txt"), QStringLiteral("nada.txt"), QStringLiteral("b.txt")}, false,
         {QStringLiteral("b.txt"), QStringLiteral("sub/c.txt")}},
    };
    for (const Case &c : cases) {
        TempInstall dir;
        TEUnZipFile unzip;
        unzip.cFileName = dir.file(QStringLiteral("d.zip"));
        ASSERT_TRUE(buildZip(unzip.cFileName, {{"a.txt", "aaa"}, {"b.txt", "bbb"}, {"sub/c.txt", "ccc"}}));
        EXPECT_EQ(unzip.DeleteFiles(c.names), c.result) << c.names.join(u',').toStdString();
        EXPECT_EQ(entryNames(unzip), c.left) << c.names.join(u',').toStdString();

        unzip.cDirectory = dir.file(QStringLiteral("out"));
        ASSERT_TRUE(unzip.Run()) << unzip.cLastError.toStdString();
        // Each entry holds the letter before ".txt" three times, so name.at(size - 5) gives the
        // expected bytes; for example, "sub/c.txt" yields "ccc".
        for (const QString &name : c.left)
            EXPECT_EQ(dir.read(u"out/" + name), QByteArray(3, name.at(name.size() - 5).toLatin1()));
    }
}

TEST(UnzipFileDelete, EncryptedEntriesStayReadableAfterADeletion)
{
    TempInstall dir;
    dir.write(QStringLiteral("in/um.txt"), "primeiro");
    dir.write(QStringLiteral("in/dois.txt"), "segundo");
    TEZipFile zip;
    zip.cFileName = dir.file(QStringLiteral("p.zip"));
    zip.cPassword = QStringLiteral("chave");
    zip.lIncludePath = false;
    zip.setFileMask({dir.file(QStringLiteral("in/*.txt"))});
    ASSERT_TRUE(zip.Run());

    TEUnZipFile unzip;
    unzip.cFileName = zip.cFileName;
    unzip.cPassword = zip.cPassword;
    // The deletion must keep the password flag and leave the remaining encrypted entry extractable
    // with the same password.
    ASSERT_TRUE(unzip.DeleteFiles({QStringLiteral("dois.txt")}));
    EXPECT_TRUE(unzip.HasPassword());
    unzip.cDirectory = dir.file(QStringLiteral("out"));
    ASSERT_TRUE(unzip.Run()) << unzip.cLastError.toStdString();
    EXPECT_EQ(dir.read(QStringLiteral("out/um.txt")), "primeiro");
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("out/dois.txt"))));
}
