#include "exchange/mailed_package.h"

#include "base/application.h"
#include "base/pastas.h"
#include "dialog_script.h"
#include "exchange_main_form.h"
#include "temp_install.h"
#include "zip_builder.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tivra;
using namespace tivra::test;

namespace {

// A package that unpacks far beyond its size, whatever its headers say, is refused with a message
// naming it, and leaves nothing in the import folder: neither what it unpacked nor its copy.
TEST(MailedPackage, ABombIsRefusedNamingItAndLeavesNothingInTheImportFolder)
{
    struct Bomb
    {
        const char *why;
        QList<ForgedEntry> entries;
        QString message;
    };
    const QByteArray zeros(4 << 20, '0');
    QByteArray rest(160 << 10, Qt::Uninitialized);
    quint32 seed = 7;
    for (char &c : rest) {
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 24);
    }
    const QString refused = QStringLiteral("O arquivo bomba.SXM foi recusado: ");
    const QList<Bomb> cases = {
        {"declared beyond the limit",
         {{"L00000002.LST", "01", {}, {}}, {"C00000002.LST", "00", 0xF0000000u, 0x80000000u}},
         refused + u"descompactado ocuparia mais de 1024 MB."},
        {"expanding past the ratio", {{"L00000002.LST", "01", {}, {}}, {"C00000002.LST", zeros, {}, {}}},
         refused + u"descompactado ficaria mais de 100 vezes maior."},
        {"header declaring less than it holds",
         {{"L00000002.LST", "01", {}, {}}, {"C00000002.LST", zeros, 2000u, {}}},
         refused + u"o conteúdo de C00000002.LST é maior do que o tamanho declarado."},
        {"packed size declared past its data",
         {{"L00000002.LST", zeros, {}, 128u << 10}, {"C00000002.LST", rest, {}, {}}},
         refused + u"descompactado ficaria mais de 100 vezes maior."},
    };
    for (const Bomb &c : cases) {
        TempInstall install;
        install.write(QStringLiteral("tivra.ini"), "[Ajuste]\r\nVersao=28\r\n");
        TApplication app(install.path());
        ExchangeMainForm main;
        DialogScript dialogs;
        QTemporaryDir started;
        const QString package = QDir(started.path()).filePath(QStringLiteral("bomba.SXM"));
        ASSERT_TRUE(buildForgedZip(package, c.entries)) << c.why;
        dialogs.expect(DialogKind::Alert, c.message);
        EXPECT_TRUE(CarregaSXM(main, package)) << c.why;
        EXPECT_TRUE(main.aFiles.isEmpty()) << c.why;
        EXPECT_EQ(QDir(PASTAIMPORTACAO()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList())
            << c.why;
        EXPECT_EQ(dialogs.pending(), 0) << c.why;
        EXPECT_TRUE(QFile::exists(package)) << c.why; // the user's own file is not ours to delete
    }
}

} // namespace
