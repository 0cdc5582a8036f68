/*
 * Tests IMPORTAZIPFAST, which unpacks a package of report templates into the reports folder,
 * together with the zip helpers and DETECTAVNC. The TemplateImport fixture gives each test a
 * temporary install, an application and an existing reports folder. makePackage writes each
 * template with a chosen modification time and zips it, stored uncompressed on request. The cases
 * check that a template is taken only when missing or newer to the minute, and that a damaged
 * entry leaves the installed templates and no .bkp files. They also check that a held "desczip"
 * system lock makes the import retry and give up, leaving the package for the next try.
 */
#include "exchange/remote_support_package.h"
#include "exchange/template_import.h"
#include "exchange/zip_helpers.h"

#include "base/application.h"
#include "base/services.h"
#include "data/locks/lock_file.h"
#include "data/locks/system_lock.h"
#include "dialog_script.h"
#include "platform/unzip_file.h"
#include "platform/zip_file.h"
#include "temp_install.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tivra;
using namespace tivra::test;

namespace {

// The seconds are 20, so adding 30 seconds stays in the same minute and adding 60 moves to the
// next.
const QDateTime kInstalled(QDate(2026, 11, 2), QTime(14, 30, 20));

void writeFile(const QString &path, const QByteArray &bytes, const QDateTime &time)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    // Flushing before setting the time keeps the close that follows from writing again and moving
    // the modification time.
    ASSERT_TRUE(out.flush());
    ASSERT_TRUE(out.setFileTime(time, QFileDevice::FileModificationTime));
}

QByteArray readFile(const QString &path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

class TemplateImport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = std::make_unique<TApplication>(install.path());
        QDir().mkpath(reports());
    }
    QString reports() const { return install.file(QStringLiteral("relatorios")); }
    QString package() const { return install.file(QStringLiteral("fast.zip")); }

    // A package of templates, each with its own date; stored uncompressed when `stored`.
    void makePackage(const QList<std::pair<QString, QDateTime>> &templates, bool stored = false)
    {
        const QString source = install.file(QStringLiteral("origem"));
        TEZipFile zip;
        zip.cFileName = package();
        // Stored entries keep each template's bytes readable inside the zip, which lets a test
        // find and damage them.
        zip.nCompressionLevel = stored ? TEZipFile::pkSTORE : TEZipFile::pkBEST;
        for (const auto &[name, time] : templates) {
            // Every packed template reads "novo <name>", so its content alone shows whether the
            // import took it.
            writeFile(source + u'/' + name, "novo " + name.toLatin1(), time);
            zip.AddFile(source + u'/' + name);
        }
        ASSERT_TRUE(zip.Run()) << zip.cLastError.toStdString();
    }
    QStringList backups() const
    {
        // Matches any name containing ".bkp", in case backups carry a suffix after it.
        return QDir(reports()).entryList({QStringLiteral("*.bkp*")}, QDir::Files);
    }

    TempInstall install;
    std::unique_ptr<TApplication> app;
    DialogScript dialogs;
};

} // namespace

TEST_F(TemplateImport, OnlyTemplatesNewerToTheMinuteAreTaken)
{
    struct Case
    {
        const char *name;
        bool installed;
        QDateTime packed;
        bool taken;
    };
    const Case cases[] = {
        {"mesmo_minuto.fr3", true, kInstalled.addSecs(30), false},    // 14:30:50: seconds differ only
        {"mais_novo.fr3", true, kInstalled.addSecs(60), true},        // 14:31
        {"mais_velho.fr3", true, kInstalled.addDays(-3), false},      // never over a newer file
        {"novo.fr3", false, kInstalled.addYears(-5), true},           // not there yet: always
    };
    QList<std::pair<QString, QDateTime>> templates;
    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        if (c.installed)
            writeFile(reports() + u'/' + name, "instalado", kInstalled);
        templates.append({name, c.packed});
    }
    makePackage(templates);
    // Run with no owner window; the package is deleted afterwards whether or not templates were
    // taken.
    IMPORTAZIPFAST(nullptr, reports(), package());
    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(readFile(reports() + u'/' + name), c.taken ? QByteArray("novo ") + c.name : QByteArray("instalado")) << c.name;
    }
    // A skipped template keeps its installed time as well as its bytes.
    EXPECT_EQ(QFileInfo(reports() + QStringLiteral("/mais_velho.fr3")).lastModified(), kInstalled);
    EXPECT_TRUE(backups().isEmpty());
    EXPECT_FALSE(QFile::exists(package()));
}

TEST_F(TemplateImport, AFailedExtractionLeavesTheOldTemplatesAndNoBackups)
{
    writeFile(reports() + QStringLiteral("/pedido.fr3"), "instalado", kInstalled);
    writeFile(reports() + QStringLiteral("/nota.fr3"), "instalado", kInstalled);
    makePackage({{QStringLiteral("nota.fr3"), kInstalled.addDays(1)}, {QStringLiteral("pedido.fr3"), kInstalled.addDays(1)}},
                true);
    // The second template's bytes are damaged in the package: its check fails on extraction.
    QByteArray bytes = readFile(package());
    // The last occurrence is the stored content of pedido.fr3, since headers hold the name without
    // "novo ". Changing one byte leaves the size unchanged.
    const qsizetype at = bytes.lastIndexOf("novo pedido.fr3");
    ASSERT_GT(at, 0);
    bytes[at] = 'N';
    QFile out(package());
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();

    IMPORTAZIPFAST(nullptr, reports(), package());
    // The damaged entry rolls back the whole import: pedido.fr3 keeps both its bytes and its time.
    EXPECT_EQ(readFile(reports() + QStringLiteral("/pedido.fr3")), "instalado");
    EXPECT_EQ(QFileInfo(reports() + QStringLiteral("/pedido.fr3")).lastModified(), kInstalled);
    EXPECT_TRUE(backups().isEmpty());
    EXPECT_FALSE(QFile::exists(package()));
}

TEST_F(TemplateImport, WhileAnotherStationImportsNothingIsTouched)
{
    writeFile(reports() + QStringLiteral("/pedido.fr3"), "instalado", kInstalled);
    makePackage({{QStringLiteral("pedido.fr3"), kInstalled.addDays(1)}});
    LockFile elsewhere(systemLockPath(QStringLiteral("desczip")));
    ASSERT_TRUE(elsewhere.open());
    // An exclusive lock on the first byte of the system lock file, standing for another station in
    // the middle of an import.
    ASSERT_TRUE(elsewhere.tryLock(0, 1, LockFile::Kind::Exclusive));
    int pauses = 0;
    // Replaces the wait between lock attempts with a counter, so the test does not sleep; it is
    // cleared again before the checks.
    services().tests.lockPause = [&pauses](int) { ++pauses; };
    dialogs.expect(DialogKind::Alert,
                   QStringLiteral("Não foi possível bloquear sistema para  Importar arquivos de relatório"));
    IMPORTAZIPFAST(nullptr, reports(), package());
    services().tests.lockPause = nullptr;
    // Nine pauses between attempts before the import gives up with the alert.
    EXPECT_EQ(pauses, 9);
    EXPECT_EQ(readFile(reports() + QStringLiteral("/pedido.fr3")), "instalado");
    EXPECT_TRUE(QFile::exists(package())); // left for the next try

    elsewhere.unlock(0, 1);
    // Once the lock is released, the package left behind is imported on the next call.
    IMPORTAZIPFAST(nullptr, reports(), package());
    EXPECT_EQ(readFile(reports() + QStringLiteral("/pedido.fr3")), "novo pedido.fr3");
}

TEST_F(TemplateImport, ZipHelpersPackAndUnpackWithinTheirFolder)
{
    const QString source = install.file(QStringLiteral("origem"));
    writeFile(source + QStringLiteral("/a/um.txt"), "um", kInstalled);
    writeFile(source + QStringLiteral("/b/dois.txt"), "dois", kInstalled);
    const QStringList files{source + QStringLiteral("/a/um.txt"), source + QStringLiteral("/b/dois.txt")};
    // The last true deletes each source once it is packed.
    ASSERT_TRUE(CRIAZIPGERAL(install.path(), QStringLiteral("pacote.zip"), files, nullptr, nullptr, true));
    EXPECT_FALSE(QFile::exists(files.at(0))); // deleted once packed

    const QString target = install.file(QStringLiteral("destino"));
    QDir().mkpath(target);
    TEUnZipFile listing;
    listing.cFileName = install.file(QStringLiteral("pacote.zip"));
    const QList<ZipEntryInfo> entries = listing.FilesInfo();
    ASSERT_EQ(entries.size(), 2);
    ASSERT_TRUE(entries.at(1).name.endsWith(QStringLiteral("origem/b/dois.txt"))); // stored with its folders
    // Extracting one named entry into target places it as a bare dois.txt, without its stored
    // folders.
    EXPECT_TRUE(BQS_UNZIPFILE(install.file(QStringLiteral("pacote.zip")), QString(), false, QString(), target,
                              {entries.at(1).name}));
    EXPECT_EQ(QDir(target).entryList(QDir::Files), QStringList{QStringLiteral("dois.txt")});

    // Only one dialog is expected: the first call with a missing file reports it, and the second
    // passes the quiet flag.
    dialogs.expect(DialogKind::Stop, QStringLiteral("Não foi possível criar o arquivo vazio.zip em "));
    EXPECT_FALSE(CRIAZIPGERAL(install.path(), QStringLiteral("vazio.zip"), {source + QStringLiteral("/falta.txt")}));
    EXPECT_FALSE(CRIAZIPGERAL(install.path(), QStringLiteral("vazio.zip"), {source + QStringLiteral("/falta.txt")},
                              nullptr, nullptr, false, true, QString(), true)); // quiet
}

TEST_F(TemplateImport, TheSupportPackageIsInstalledOnceAndKeptUntilItWorks)
{
    // Builds a support package holding the given tool and a help file under one folder.
    const auto supportPackage = [this](const QByteArray &tool) {
        const QString source = install.file(QStringLiteral("vnc"));
        TEZipFile zip;
        zip.cFileName = install.file(QStringLiteral("ultravnc2016.zip"));
        writeFile(source + QStringLiteral("/pasta/") + QString::fromLatin1(tool), "programa", kInstalled);
        writeFile(source + QStringLiteral("/pasta/ajuda.txt"), "ajuda", kInstalled);
        zip.AddFile(source + QStringLiteral("/pasta/") + QString::fromLatin1(tool));
        zip.AddFile(source + QStringLiteral("/pasta/ajuda.txt"));
        ASSERT_TRUE(zip.Run());
    };
    // Without the tool inside: the package stays, no marker.
    supportPackage("outro.exe");
    // A package without winVNC.exe is not installed; it stays on disk and the VNC2016 marker
    // folder is not made.
    dialogs.expect(DialogKind::Alert, QStringLiteral("Não foi possível descompactar pacote ultraVnc2016.zip"));
    DETECTAVNC(true);
    EXPECT_TRUE(QFile::exists(install.file(QStringLiteral("ultravnc2016.zip"))));
    EXPECT_FALSE(QFileInfo::exists(install.file(QStringLiteral("VNC2016"))));

    supportPackage("winVNC.exe");
    dialogs.expect(DialogKind::Alert, QStringLiteral("Novo componente de suporte instalado com êxito"));
    DETECTAVNC(true);
    EXPECT_EQ(readFile(install.file(QStringLiteral("UltraVnc/winVNC.exe"))), "programa");
    // outro.exe came from the first package, so its absence shows the install emptied the UltraVnc
    // folder before unpacking.
    EXPECT_FALSE(QFile::exists(install.file(QStringLiteral("UltraVnc/outro.exe")))); // the folder was emptied
    EXPECT_FALSE(QFile::exists(install.file(QStringLiteral("ultravnc2016.zip"))));
    EXPECT_TRUE(QFileInfo(install.file(QStringLiteral("VNC2016"))).isDir());

    // Installed: a waiting package is left alone.
    supportPackage("winVNC.exe");
    // The VNC2016 folder marks the install, so a new package is left in place and no dialog
    // appears.
    DETECTAVNC(true);
    EXPECT_TRUE(QFile::exists(install.file(QStringLiteral("ultravnc2016.zip"))));
}
