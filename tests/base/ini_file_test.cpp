/*
 * Checks IniFile against a CR LF sample file. Lookups ignore case and the blanks around section
 * and key names, and when a section name repeats, only its first copy answers. Typed reads turn
 * the stored text into the type of the given default, and writes turn values back into text. A
 * save after edits must leave every untouched byte in place, keep owner-only permissions and keep
 * a value from starting new lines; when a save fails it must report an error and leave the old
 * file alone. Each test builds its own file in a TempInstall folder and opens it through the
 * IniFile constructor.
 */
#include "base/ini_file.h"

#include "qt_print.h"
#include "temp_install.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace tivra;

namespace {

// Windows-1252 bytes, CR LF lines, a comment, an unknown line, a key with blanks, a second
// section of the same name that must be ignored, a value in quotes.
const QByteArray kSample = "; configuração da loja\r\n"
                           "[Banco]\r\n"
                           "Banco de Dados = C:\\Dados\\tivra.db \r\n"
                           "linha sem sinal de igual\r\n"
                           "Usuario=\"Jo\xe3o\"\r\n"
                           "\r\n"
                           "[AJUSTE]\r\n"
                           "Versao=26\r\n"
                           "Taxa=2.50\r\n"
                           "Ativo=T\r\n"
                           "Inicio=05/03/2024\r\n"
                           "versao=99\r\n"
                           "[ajuste]\r\n"
                           "Versao=12\r\n"
                           "Outra=x\r\n";

} // namespace

// Each case looks up one section/key pair; the pairs cover case and blanks in names, a repeated
// section, a line without an equals sign and a missing section.
TEST(IniFile, ReadsWithoutCaseAndFirstMatchWins)
{
    test::TempInstall dir;
    dir.write(QStringLiteral("Tivra.ini"), kSample);
    const IniFile ini(dir.file(QStringLiteral("Tivra.ini")));

    struct Case
    {
        const char *section, *key;
        // nullopt means value() must find nothing. Otherwise it is the text after the equals sign
        // with its surrounding blanks and quotes dropped, so "Banco de Dados = C:\Dados\tivra.db "
        // gives the path without the trailing blank.
        std::optional<QString> expected;
    } cases[] = {
        {"banco", "BANCO DE DADOS", QStringLiteral("C:\\Dados\\tivra.db")},
        {" Banco ", "banco de dados", QStringLiteral("C:\\Dados\\tivra.db")},
        {"BANCO", "usuario", QStringLiteral("João")},
        {"Ajuste", "VERSAO", QStringLiteral("26")},
        {"ajuste", "Outra", std::nullopt}, // only the first [Ajuste] counts
        {"Banco", "linha sem sinal de igual", std::nullopt},
        {"Nada", "Versao", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ini.value(QString::fromUtf8(c.section), QString::fromUtf8(c.key)), c.expected)
            << c.section << "/" << c.key;
    // sections() gives each name as written, in file order and once, so the lowercase [ajuste]
    // repeat adds no third entry.
    EXPECT_EQ(ini.sections(), (QStringList{QStringLiteral("Banco"), QStringLiteral("AJUSTE")}));
}

TEST(IniFile, TypedReadsTakeTheTypeOfTheDefault)
{
    test::TempInstall dir;
    dir.write(QStringLiteral("t.ini"), kSample);
    const IniFile ini(dir.file(QStringLiteral("t.ini")));

    // The type of the default decides the conversion: with Value(0) the text "26" becomes the
    // number 26.
    const Value version = ini.read(QStringLiteral("Ajuste"), QStringLiteral("Versao"), Value(0));
    ASSERT_TRUE(version.isNumber());
    EXPECT_EQ(version.toNumber(), 26);
    const Value rate = ini.read(QStringLiteral("Ajuste"), QStringLiteral("Taxa"), Value(0));
    EXPECT_DOUBLE_EQ(rate.toNumber(), 2.5);
    // decimals() follows the digits written after the point, so "2.50" keeps 2 even though 2.5
    // needs only one.
    EXPECT_EQ(rate.decimals(), 2);
    // With a boolean default, the letter T reads as true.
    EXPECT_EQ(ini.read(QStringLiteral("Ajuste"), QStringLiteral("Ativo"), Value(false)), Value(true));
    // With a date default, the text is read as day/month/year, so "05/03/2024" is 5 March 2024.
    EXPECT_EQ(ini.read(QStringLiteral("Ajuste"), QStringLiteral("Inicio"), Value(QDate())),
              Value(QDate(2024, 3, 5)));
    // With a text default, the same entry comes back as the text "26" rather than a number.
    EXPECT_EQ(ini.read(QStringLiteral("Ajuste"), QStringLiteral("Versao"), Value("")), Value("26"));
    // Text where a number is expected reads as 0, like Val().
    EXPECT_EQ(ini.read(QStringLiteral("Banco"), QStringLiteral("Usuario"), Value(7)).toNumber(), 0);
    // Missing entries answer the default unchanged, of whatever type.
    EXPECT_EQ(ini.read(QStringLiteral("Ajuste"), QStringLiteral("Falta"), Value(42)), Value(42));
    // A missing section behaves like a missing key.
    EXPECT_EQ(ini.read(QStringLiteral("X"), QStringLiteral("Y"), Value(true)), Value(true));
}

TEST(IniFile, WritingKeepsEverythingElseByteForByte)
{
    test::TempInstall dir;
    dir.write(QStringLiteral("t.ini"), kSample);
    IniFile ini(dir.file(QStringLiteral("t.ini")));
    // setValue finds Versao without regard to case and rewrites only that line's value; the key
    // keeps the spelling it has in the file.
    ini.setValue(QStringLiteral("AJUSTE"), QStringLiteral("VERSAO"), QStringLiteral("28"));
    // A new key goes right after the last entry of the first matching section, before the blank
    // line, in the same single-byte encoding as the rest of the file.
    ini.setValue(QStringLiteral("banco"), QStringLiteral("Senha Nova"), QStringLiteral("ção"));
    // write() with a missing section appends that section at the end; Value(1.5, 1) is written
    // with its one decimal as "1.5".
    ini.write(QStringLiteral("Printer"), QStringLiteral("Left"), Value(1.5, 1));
    // A settings file kept private (it may hold a proxy password) stays private.
    const auto privateMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Permissions are narrowed after the edits but before save(), so save() must carry the file's
    // current permissions over to what it writes.
    ASSERT_TRUE(QFile::setPermissions(dir.file(QStringLiteral("t.ini")), privateMode));
    ASSERT_TRUE(ini.save()) << ini.errorString().toStdString();
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                        | QFileDevice::WriteOther;
    EXPECT_FALSE(QFile::permissions(dir.file(QStringLiteral("t.ini"))) & others);

    // The expected bytes are the sample with exactly three changes. The CR LF endings, the
    // comment, the line without an equals sign, the blank after the path and the ignored second
    // section all survive.
    QByteArray expected = kSample;
    expected.replace("Versao=26", "Versao=28");
    expected.replace("Usuario=\"Jo\xe3o\"\r\n", "Usuario=\"Jo\xe3o\"\r\nSenha Nova=\xe7\xe3o\r\n");
    expected += "[Printer]\r\nLeft=1.5\r\n";
    EXPECT_EQ(dir.read(QStringLiteral("t.ini")), expected);

    // Reopening the file shows that the written bytes parse back, with keys still found regardless
    // of case.
    const IniFile again(dir.file(QStringLiteral("t.ini")));
    EXPECT_EQ(again.value(QStringLiteral("BANCO"), QStringLiteral("senha nova")), QStringLiteral("ção"));
    EXPECT_EQ(again.value(QStringLiteral("ajuste"), QStringLiteral("versao")), QStringLiteral("28"));
}

// Each value goes under its own key, K0 to K5, and is read back through a default of the same
// type; comparing valueToText shows the text form survives, decimals included, as with -3.25 at
// two places.
TEST(IniFile, TypedValuesRoundTrip)
{
    test::TempInstall dir;
    const QString path = dir.file(QStringLiteral("novo.ini"));
    const Value values[] = {Value(12), Value(-3.25, 2), Value(true), Value(false),
                            Value(QDate(1999, 12, 31)), Value(QStringLiteral("Ação à vista"))};
    {
        IniFile ini(path); // a missing file is an empty INI
        // isReadable() is already true before any file exists, and the file first appears at
        // save().
        EXPECT_TRUE(ini.isReadable());
        EXPECT_TRUE(ini.sections().isEmpty());
        for (int i = 0; i < int(std::size(values)); ++i)
            ini.write(QStringLiteral("S"), QStringLiteral("K%1").arg(i), values[i]);
        ASSERT_TRUE(ini.save());
    }
    const IniFile ini(path);
    // The defaults only set the type: Value(true) as the default for K3 still reads back as the
    // stored false.
    const Value defaults[] = {Value(0), Value(0), Value(false), Value(true), Value(QDate()), Value("")};
    for (int i = 0; i < int(std::size(values)); ++i) {
        // The lowercase s and k show that typed reads also ignore case.
        const Value back = ini.read(QStringLiteral("s"), QStringLiteral("k%1").arg(i), defaults[i]);
        EXPECT_EQ(back.type(), values[i].type()) << i;
        EXPECT_EQ(IniFile::valueToText(back), IniFile::valueToText(values[i])) << i;
    }
}

TEST(IniFile, FailedSaveIsReportedAndKeepsTheOldFile)
{
    test::TempInstall dir;
    dir.write(QStringLiteral("sub/t.ini"), kSample);
    IniFile ini(dir.file(QStringLiteral("sub/t.ini")));
    ini.setValue(QStringLiteral("Ajuste"), QStringLiteral("Versao"), QStringLiteral("28"));
    // The folder goes away under us: the new file cannot be made.
    ASSERT_TRUE(QDir(dir.path()).rename(QStringLiteral("sub"), QStringLiteral("moved")));
    // save() returns false and leaves the reason in errorString(), which begins with a fixed
    // Portuguese prefix.
    EXPECT_FALSE(ini.save());
    EXPECT_TRUE(ini.errorString().startsWith(QStringLiteral("Não foi possível gravar o arquivo ")));
    // The original bytes are intact at the renamed place, and save() did not create the vanished
    // folder again.
    EXPECT_EQ(dir.read(QStringLiteral("moved/t.ini")), kSample);
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("sub"))));
}

TEST(IniFile, ValuesCannotAddLines)
{
    test::TempInstall dir;
    IniFile ini(dir.file(QStringLiteral("t.ini")));
    // The value carries CR LF and a section header. After the save the file still has one section,
    // and the value reads back on one line with two blanks where each CR LF was.
    ini.setValue(QStringLiteral("Loja"), QStringLiteral("Nome"), QStringLiteral("X\r\n[Ajuste]\r\nVersao=0"));
    ASSERT_TRUE(ini.save());
    const IniFile again(dir.file(QStringLiteral("t.ini")));
    EXPECT_EQ(again.sections(), QStringList{QStringLiteral("Loja")});
    EXPECT_EQ(again.value(QStringLiteral("Loja"), QStringLiteral("Nome")), QStringLiteral("X  [Ajuste]  Versao=0"));
}

TEST(IniFile, RemovesKeysAndSections)
{
    test::TempInstall dir;
    dir.write(QStringLiteral("t.ini"), kSample);
    IniFile ini(dir.file(QStringLiteral("t.ini")));
    ini.remove(QStringLiteral("banco"), QStringLiteral("USUARIO"));
    // removeSection drops only the first section that matches without regard to case, the one
    // lookups were reaching.
    ini.removeSection(QStringLiteral("ajuste"));
    EXPECT_FALSE(ini.contains(QStringLiteral("Banco"), QStringLiteral("Usuario")));
    // The second [ajuste] is now the first and its entries show.
    EXPECT_EQ(ini.value(QStringLiteral("Ajuste"), QStringLiteral("Versao")), QStringLiteral("12"));
    // keys() gives keys as spelled in the file. Usuario is gone, and the line without an equals
    // sign does not count as a key.
    EXPECT_EQ(ini.keys(QStringLiteral("Banco")), QStringList{QStringLiteral("Banco de Dados")});
}
