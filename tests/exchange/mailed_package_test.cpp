#include "exchange/mailed_package.h"

#include "base/application.h"
#include "base/pastas.h"
#include "dialog_script.h"
#include "exchange_main_form.h"
#include "temp_install.h"
#include "zip_builder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tivra;
using namespace tivra::test;

namespace {

// A fresh installation with its main form, and a folder of the user's where the package lies.
struct PackageStation
{
    static QString settled(TempInstall &install)
    {
        install.write(QStringLiteral("tivra.ini"), "[Ajuste]\r\nVersao=28\r\n");
        return install.path();
    }
    QString package(const char *name) const { return QDir(started.path()).filePath(QString::fromLatin1(name)); }

    TempInstall install;
    TApplication app{settled(install)};
    ExchangeMainForm main;
    DialogScript dialogs;
    QTemporaryDir started;
};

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
        PackageStation station;
        ExchangeMainForm &main = station.main;
        DialogScript &dialogs = station.dialogs;
        const QString package = station.package("bomba.SXM");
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

// Packers may pad every header with an extra field of empty sub-records, up to the 64 KB the
// format allows: such a package unpacks whole. A sub-record claiming more than its field holds
// refuses the package by name, leaving nothing in the import folder.
TEST(MailedPackage, HeadersPaddedWithExtraFieldsUnpackWholeAndAnOverlongOneIsRefused)
{
    const QByteArray products = "01   1-1      ARROZ TIPO 1\r\n", agenda = "00000000000220260301";
    QList<ForgedEntry> entries = {{"L00000002.LST", products, {}, {}}, {"C00000002.LST", agenda, {}, {}}};
    for (int i = 0; i < 20; ++i)
        entries.append({QByteArrayLiteral("LEIAME") + QByteArray::number(i) + ".TXT", QByteArray(3000, 'x'), {}, {}});
    const struct
    {
        const char *why;
        QByteArray extra;
        QString message; // empty: unpacked
    } cases[] = {
        {"64 KB of empty sub-records", emptySubRecords(65532), {}},
        {"a sub-record claiming more than the field holds", QByteArray("\x99\x99\x00\x10" "abcd", 8),
         QStringLiteral("O arquivo pacote.SXM foi recusado: o campo extra da entrada L00000002.LST declara mais dados "
                        "do que contém.")},
    };
    for (const auto &c : cases) {
        PackageStation station;
        ExchangeMainForm &main = station.main;
        DialogScript &dialogs = station.dialogs;
        const QString package = station.package("pacote.SXM");
        ASSERT_TRUE(buildForgedZip(package, entries, c.extra)) << c.why;
        if (!c.message.isEmpty())
            dialogs.expect(DialogKind::Alert, c.message);
        EXPECT_TRUE(CarregaSXM(main, package)) << c.why;
        EXPECT_EQ(dialogs.pending(), 0) << c.why;
        const QDir folder(PASTAIMPORTACAO());
        if (!c.message.isEmpty()) {
            EXPECT_TRUE(main.aFiles.isEmpty()) << c.why;
            EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList()) << c.why;
            continue;
        }
        EXPECT_EQ(main.aFiles.size(), entries.size()) << c.why;
        for (const ForgedEntry &e : std::as_const(entries)) {
            QFile file(folder.filePath(QString::fromLatin1(e.name)));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.why << ": " << e.name.constData();
            EXPECT_EQ(file.readAll(), e.data) << c.why << ": " << e.name.constData();
        }
    }
}

} // namespace
