/*
 * Tests the file helpers against a temporary install, where a TApplication makes relative names
 * resolve inside its folder. Names may use backslashes and any letter case and are matched to
 * existing files and folders. A stubbed clock starts at a fixed moment and advances 250 ms at each
 * reading, so stamps and time-based names are predictable.
 */
#include "base/application.h"
#include "base/clock.h"
#include "base/file_functions.h"
#include "base/folders.h"
#include "base/log_file.h"
#include "base/pastas.h"

#include "base/services.h"
#include "dialog_script.h"
#include "qt_print.h"
#include "temp_install.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace tivra;

namespace {

// An installation with the application object on it, so relative names land in its folder.
class FilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app_ = std::make_unique<TApplication>(dir_.path());
        // A clock that moves a quarter second at every reading.
        services().tests.now = [this] { return start_.addMSecs(250 * ticks_++); };
    }
    // Clearing the hook returns later tests to the real clock.
    void TearDown() override { services().tests.now = nullptr; }

    test::TempInstall dir_;
    std::unique_ptr<TApplication> app_;
    // start_ is the first clock reading; ticks_ counts readings and is advanced by the lambda
    // through this.
    QDateTime start_{QDate(2024, 3, 5), QTime(14, 30, 0)};
    int ticks_ = 0;
};

} // namespace

TEST_F(FilesTest, WholeFileWritesReplaceAtomically)
{
    // With no arguments, an empty SAIDA.TEMP is written.
    EXPECT_TRUE(WRITEFILEH());
    EXPECT_TRUE(QFileInfo(dir_.file(QStringLiteral("SAIDA.TEMP"))).isFile());
    EXPECT_EQ(dir_.read(QStringLiteral("SAIDA.TEMP")), QByteArray());

    dir_.write(QStringLiteral("Dados/Nota.xml"), "antigo");
    // The backslash path resolves to the existing Dados/Nota.xml, whose old content is replaced.
    // The text is written as Latin-1 bytes.
    EXPECT_TRUE(WRITEFILEH(QStringLiteral("DADOS\\NOTA.XML"), QStringLiteral("ação")));
    EXPECT_EQ(dir_.read(QStringLiteral("Dados/Nota.xml")), QByteArray("a\xe7\xe3o"));

    // A name that cannot be made (a folder stands there): false, logged, nothing lost.
    dir_.write(QStringLiteral("pasta/x"), "1");
    EXPECT_FALSE(WRITEFILEH(QStringLiteral("pasta"), QStringLiteral("novo")));
    EXPECT_EQ(dir_.read(QStringLiteral("pasta/x")), QByteArray("1"));
    // The failure leaves exactly one file in the error-log folder, and that file names the target.
    const QStringList logs = QDir(PATHLOGERRO()).entryList(QDir::Files);
    ASSERT_EQ(logs.size(), 1);
    const QString log = QString::fromLatin1(dir_.read(QStringLiteral("Log/Erros/") + logs.first()));
    EXPECT_TRUE(log.contains(QStringLiteral("pasta"))) << log.toStdString();
}

TEST_F(FilesTest, StampsAndMasks)
{
    dir_.write(QStringLiteral("Dados/L0001.LST"), "12345");
    dir_.write(QStringLiteral("Dados/L0002.LST"), "1");
    QFile f(dir_.file(QStringLiteral("Dados/L0001.LST")));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2023, 1, 2), QTime(3, 4, 5)), QFileDevice::FileModificationTime));
    f.close();

    // With a mask, the first match (L0001) is measured; -1 means there is no file.
    EXPECT_EQ(FSIZE(QStringLiteral("dados\\l*.lst")), 5);
    EXPECT_EQ(FSIZE(QStringLiteral("DADOS\\L0002.LST")), 1);
    EXPECT_EQ(FSIZE(QStringLiteral("DADOS\\X.LST")), -1);
    EXPECT_EQ(FDATE(QStringLiteral("DADOS\\L*.LST")), QDate(2023, 1, 2));
    // The time comes back as HH:mm:ss text; a missing file gives an invalid date or empty text.
    EXPECT_EQ(FTIME(QStringLiteral("DADOS\\L0001.LST")), QStringLiteral("03:04:05"));
    EXPECT_EQ(FDATE(QStringLiteral("nada.txt")), QDate());
    EXPECT_EQ(FTIME(QStringLiteral("nada*.txt")), QString());
}

TEST_F(FilesTest, NewNamesNeverRepeat)
{
    dir_.write(QStringLiteral("pedido1.txt"), "");
    dir_.write(QStringLiteral("PEDIDO2.TXT"), "");
    // Existing names are found regardless of case, so the numbering skips 1 and 2.
    EXPECT_EQ(CNEWFILENAME(QStringLiteral("pedido"), QStringLiteral("txt")), QStringLiteral("pedido3.txt"));

    // The temporary name is the clock's HHmmss. The second call skips both the name it returned
    // last and the existing 143001, giving 143002.
    EXPECT_EQ(CTEMPFILE(), QStringLiteral("143000"));
    dir_.write(QStringLiteral("143001"), "");
    EXPECT_EQ(CTEMPFILE(), QStringLiteral("143002")); // not the last one, not an existing one

    const QString first = NOVONOME(QStringLiteral("C:\\x\\pedido.txt"));
    // The folder part is dropped and a clock stamp is inserted before the extension; since the
    // stamp moves between calls, repeated calls give different names.
    EXPECT_TRUE(first.startsWith(QStringLiteral("pedido Processado em 20240305 as 14-30-0"))) << first.toStdString();
    EXPECT_TRUE(first.endsWith(QStringLiteral(".txt")));
    EXPECT_NE(NOVONOME(QStringLiteral("pedido.txt")), NOVONOME(QStringLiteral("pedido.txt")));

    const QString temp = GETTEMPFILE(QStringLiteral("NFe"));
    EXPECT_TRUE(QFileInfo(temp).fileName().startsWith(QStringLiteral("NFe")));
    EXPECT_TRUE(QFileInfo(temp).isFile());
    QFile::remove(temp);
    // GTEMPFILE is the current path plus "00.tmp".
    EXPECT_EQ(GTEMPFILE(), CURPATH() + QStringLiteral("00.tmp"));
}

TEST_F(FilesTest, LogEntriesLineUpUnderTheStamp)
{
    // A list is written one element per line: the first follows the stamp, and each later one is
    // indented 23 spaces, the width of "dd/MM/yyyy HH:mm:ss => ".
    MLOGFILE(QStringLiteral("LOG\\teste.log"), ValueList{Value(42), Value("ação")});
    // A trailing CRLF in the text is not doubled. Passing false writes the text without a stamp.
    MLOGFILE(QStringLiteral("LOG\\teste.log"), QStringLiteral("fim\r\n"));
    MLOGFILE(QStringLiteral("LOG\\teste.log"), QStringLiteral("sem carimbo"), false);
    MLOGFILE(QString(), QStringLiteral("nada")); // no file: nothing happens
    EXPECT_EQ(dir_.read(QStringLiteral("Log/teste.log")),
              QByteArray("05/03/2024 14:30:00 => 42\r\n"
                         "                       a\xe7\xe3o\r\n"
                         "05/03/2024 14:30:00 => fim\r\n"
                         "sem carimbo\r\n"));
}

TEST_F(FilesTest, FoldersAreMadeAndRemovedWithoutFollowingLinks)
{
    test::DialogScript dialogs;
    // Creating the folder returns true. It can then be found in any case, and with surrounding
    // spaces and a trailing backslash.
    EXPECT_TRUE(VESEEXISTEDIRETORIO(QStringLiteral("NOVA")));
    EXPECT_TRUE(LISDIR(QStringLiteral("nova")));
    EXPECT_TRUE(ISDIRECTORYX(QStringLiteral(" NOVA\\ ")));
    dialogs.expect(DialogKind::Alert, QStringLiteral("O diretório A\\B não foi criado..."));
    EXPECT_FALSE(VESEEXISTEDIRETORIO(QStringLiteral("A\\B"))); // one level only

    // A folder to remove holds files, a hidden folder and a link to precious data elsewhere.
    dir_.write(QStringLiteral("precioso/dado.txt"), "guardar");
    dir_.write(QStringLiteral("lixo/a.txt"), "x");
    dir_.write(QStringLiteral("lixo/.oculta/b.txt"), "x");
    dir_.write(QStringLiteral("lixo/sub/c.txt"), "x");
    // A symbolic link inside the tree points at a folder outside it.
    ASSERT_TRUE(QFile::link(dir_.file(QStringLiteral("precioso")), dir_.file(QStringLiteral("lixo/sub/atalho"))));
    // The removal also takes the hidden folder, and it removes the link without entering it, so
    // the file the link points to survives.
    EXPECT_TRUE(RMVDIR(QStringLiteral("LIXO")));
    EXPECT_FALSE(QFileInfo::exists(dir_.file(QStringLiteral("lixo"))));
    EXPECT_EQ(dir_.read(QStringLiteral("precioso/dado.txt")), QByteArray("guardar"));
    // An empty name removes nothing and returns false.
    EXPECT_FALSE(RMVDIR(QString()));
    EXPECT_TRUE(QFileInfo::exists(dir_.file(QStringLiteral("precioso"))));

    // CUREXEC reports the application folder.
    EXPECT_EQ(CUREXEC(), app_->cDirectory);
    EXPECT_TRUE(GETTEMPDIR().endsWith(QLatin1Char('/')));
}

TEST_F(FilesTest, DeletingFiles)
{
    dir_.write(QStringLiteral("Apagar.TXT"), "x");
    // The lower-case name deletes the upper-case file, and a second call on the now-missing file
    // still returns true.
    EXPECT_TRUE(IFDELEFILE(QStringLiteral("apagar.txt")));
    EXPECT_FALSE(QFileInfo::exists(dir_.file(QStringLiteral("Apagar.TXT"))));
    EXPECT_TRUE(IFDELEFILE(QStringLiteral("apagar.txt")));
    dir_.write(QStringLiteral("outro.txt"), "x");
    EXPECT_TRUE(XDELEFILE(QStringLiteral("OUTRO.TXT")));
    EXPECT_FALSE(QFileInfo::exists(dir_.file(QStringLiteral("outro.txt"))));
}
