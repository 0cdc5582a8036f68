/*
 * Checks opening a document through the desktop hook, converting file filters for the chooser, and
 * reading and writing INI values by file name. A TApplication on a temporary install makes
 * relative names resolve inside its folder. The hooks in services() are replaced with recorders
 * and cleared at the end of each test.
 */
#include "base/application.h"
#include "base/documents.h"
#include "base/ini_functions.h"

#include "base/services.h"
#include "dialog_script.h"
#include "qt_print.h"
#include "temp_install.h"

#include <gtest/gtest.h>

using namespace tivra;

TEST(Documents, OpeningGoesToTheDesktopWithThePathAsItIs)
{
    test::TempInstall dir;
    TApplication app(dir.path());
    // The name holds shell characters. The recorded path must equal the file's exact path, which
    // shows it is handed over as one string and that the upper-case request was resolved to the
    // real name's case.
    dir.write(QStringLiteral("Relatorio; rm -rf ~.txt"), "x");
    QStringList opened;
    services().openDocument = [&](const QString &path) { opened.append(path); return true; };
    EXPECT_TRUE(ABREARQUIVO(QStringLiteral("RELATORIO; RM -RF ~.TXT")));
    EXPECT_EQ(opened, QStringList{dir.file(QStringLiteral("Relatorio; rm -rf ~.txt"))});

    test::DialogScript dialogs;
    // With the flag set, a missing file shows a Stop box carrying error code 2.
    dialogs.expect(DialogKind::Stop, QStringLiteral("Código do Erro:          2"));
    EXPECT_FALSE(ABREARQUIVO(QStringLiteral("nao-existe.pdf"), true));
    EXPECT_FALSE(ABREARQUIVO(QStringLiteral("nao-existe.pdf"))); // silent without the flag
    services().openDocument = nullptr;
}

TEST(Documents, ChoosingAFile)
{
    EXPECT_EQ(qtFileFilters(QStringLiteral("*.*")), QStringList{QStringLiteral("*")});
    // Pipe-separated description and pattern pairs become Qt filter strings: semicolons become
    // spaces and "*.*" becomes "*".
    EXPECT_EQ(qtFileFilters(QStringLiteral("Listas|*.lst;*.txt|Todos|*.*")),
              (QStringList{QStringLiteral("Listas (*.lst *.txt)"), QStringLiteral("Todos (*)")}));

    FileChoice asked;
    services().chooseFile = [&](const FileChoice &c) { asked = c; return QStringLiteral("/x/y.lst"); };
    EXPECT_EQ(CGETFILE(QStringLiteral("Listas|*.lst|Todos|*.*"), QStringLiteral("Lista"), 2, QStringLiteral("/tmp")),
              QStringLiteral("/x/y.lst"));
    EXPECT_EQ(asked.title, QStringLiteral("Lista"));
    // The filter index 2 given to CGETFILE reaches the chooser as 1.
    EXPECT_EQ(asked.filterIndex, 1);
    // An empty answer from the chooser comes back as an empty name.
    services().chooseFile = [](const FileChoice &) { return QString(); };
    EXPECT_EQ(CGETFILE(), QString());
    services().chooseFile = nullptr;
}

TEST(IniFunctions, ReadAndWriteByFileName)
{
    test::TempInstall dir;
    TApplication app(dir.path());
    dir.write(QStringLiteral("Tivra.INI"), "[Ajuste]\r\nVersao=26\r\n");
    EXPECT_EQ(APPINI(), QStringLiteral("tivra.ini"));
    // The ".\\" prefix, the file name, the section and the key are all matched without regard to
    // case, and the stored text comes back as a number.
    EXPECT_EQ(XREADINI(QStringLiteral(".\\tivra.ini"), QStringLiteral("AJUSTE"), QStringLiteral("versao"), Value(0)),
              Value(26.0, 0));
    EXPECT_EQ(XWRITEINI(APPINI(), QStringLiteral("Printer"), QStringLiteral("Left"), Value(3)), Value(3));
    // Writing a new key appends its section after the existing text and keeps CRLF line endings.
    EXPECT_EQ(dir.read(QStringLiteral("Tivra.INI")), QByteArray("[Ajuste]\r\nVersao=26\r\n[Printer]\r\nLeft=3\r\n"));
    // A missing file returns the given default.
    EXPECT_EQ(XREADINI(QStringLiteral("falta.ini"), QStringLiteral("a"), QStringLiteral("b"), Value("x")), Value("x"));
}
