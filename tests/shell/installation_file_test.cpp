/*
 * Tests the reading, command-line discovery and writing of an installation file, INI-style text
 * that names a central and its stores. parseInstallationFile turns bytes into either a record or
 * an error naming the line and key. installationFileArgument finds the path among the program's
 * arguments, and writeInstallation stores a record in the database. setUpInstallation joins these
 * at startup and shows any error. The three byte constants are reused across cases and edited with
 * replace() to make each defect, so the line numbers in expected messages count their CRLF lines.
 */
#include "shell/installation/installation_file.h"
#include "shell/installation/installation_record.h"
#include "shell/installation/installation_start.h"

#include "base/cp1252.h"
#include "data/data_source.h"
#include "dialog_script.h"
#include "shell_fixture.h"
#include "temp_install.h"

#include <QFile>

#include <functional>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace tivra {
namespace {

using test::storeRow;

const QByteArray kCentral = "[Central]\r\nCodigo=003\r\nRazao=CENTRAL EXEMPLO LTDA\r\nFantasia=REDE EXEMPLO\r\n";
const QByteArray kStore1 =
    "[Loja1]\r\nCodigo=000101\r\nCNPJ=11.222.333/0001-81\r\nRazao=MERCADO UM LTDA\r\nFantasia=MERCADO UM\r\n";
const QByteArray kStore2 =
    "[Loja2]\r\nCodigo=000102\r\nCNPJ=11222333000262\r\nRazao=MERCADO DOIS LTDA\r\nFantasia=MERCADO DOIS\r\n";

TEST(InstallationFile, AGoodFileGivesTheCentralAndEveryStoreInWindows1252)
{
    // A comment line comes first and is counted as a line. The second store's section and keys are
    // in lower case, with spaces around one equals sign, and its accented text is encoded to
    // Windows-1252.
    const QByteArray text = "; entregue pela central\r\n" + kCentral + kStore1
                            + cp1252::fromUnicode(QStringLiteral("[loja2]\r\ncodigo = 000102\r\ncnpj=11222333000262\r\n"
                                                                 "razao=SUPERMERCADO SÃO JOÃO\r\nfantasia=SÃO JOÃO\r\n"
                                                                 "Sequencia=2\r\n"));
    // The result holds either a record or an error; the error text is printed if the record is
    // missing.
    const InstallationFile file = parseInstallationFile(text);
    ASSERT_TRUE(file.record) << file.error.toStdString();
    EXPECT_EQ(file.record->central, QStringLiteral("003"));
    EXPECT_EQ(file.record->razao, QStringLiteral("CENTRAL EXEMPLO LTDA"));
    EXPECT_EQ(file.record->fantasia, QStringLiteral("REDE EXEMPLO"));
    ASSERT_EQ(file.record->stores.size(), 2);
    EXPECT_EQ(file.record->stores.at(0).codigo, QStringLiteral("000101"));
    EXPECT_EQ(file.record->stores.at(1).razao, QStringLiteral("SUPERMERCADO SÃO JOÃO"));
    // Sequencia is optional and read as a number; the first store has none.
    EXPECT_EQ(file.record->stores.at(1).sequen, 2);
}

struct BadCase
{
    // name labels the case in failure output.
    const char *name;
    QByteArray text;
    // Matched as a substring of the message, not the whole of it.
    const char *error; // the part of the message that says where and what
};

TEST(InstallationFile, ABadFileIsRefusedNamingItsLineAndKey)
{
    const BadCase cases[] = {
        {"no central", kStore1, "Falta a seção [Central]"},
        {"no store", kCentral, "Nenhum associado"},
        {"short central code", "[Central]\r\nCodigo=03\r\nRazao=A\r\nFantasia=B\r\n" + kStore1,
         "Linha 2: [Central] Codigo: O código da central deve ter 3"},
        {"no central at all", "[Central]\r\nCodigo=XXX\r\nRazao=A\r\nFantasia=B\r\n" + kStore1,
         "Linha 2: [Central] Codigo:"},
        {"central without trade name", "[Central]\r\nCodigo=003\r\nRazao=A\r\nFantasia=\r\n" + kStore1,
         "Linha 4: [Central] sem o valor de Fantasia"},
        {"unknown section", kCentral + "[Lojas]\r\n", "Linha 5: seção desconhecida [Lojas]"},
        {"unknown key", kCentral + "Cidade=Recife\r\n" + kStore1, "Linha 5: chave desconhecida Cidade na seção [Central]"},
        {"repeated key", kCentral + "Codigo=004\r\n" + kStore1, "Linha 5: a chave Codigo se repete"},
        {"repeated section", kCentral + kStore1 + "[LOJA1]\r\n", "Linha 10: a seção [LOJA1] se repete (linha 5)"},
        {"no equals sign", kCentral + "Fantasia REDE\r\n", "Linha 5: esperava chave=valor"},
        {"key before any section", "Codigo=003\r\n" + kCentral, "Linha 1: chave fora de uma seção"},
        {"section not closed", "[Central\r\n", "Linha 1: seção sem o \"]\" final"},
        {"wrong CNPJ", kCentral + QByteArray(kStore1).replace("0001-81", "0001-82"),
         "Linha 7: [Loja1] Cnpj: CNPJ inválido (11.222.333/0001-82)"},
        {"store code too long", kCentral + QByteArray(kStore1).replace("000101", "0001011"),
         "Linha 6: [Loja1] Codigo: O código do associado tem até 6"},
        {"store without a code", kCentral + QByteArray(kStore1).replace("Codigo=000101\r\n", ""),
         "Linha 5: [Loja1] sem o valor de Codigo"},
        {"same store code twice", kCentral + kStore1 + QByteArray(kStore2).replace("000102", "000101"),
         "Linha 11: [Loja2] Codigo: o código 000101 já está em [Loja1]"},
        {"same CNPJ twice", kCentral + kStore1 + QByteArray(kStore2).replace("11222333000262", "11222333000181"),
         "Linha 12: [Loja2] Cnpj: o CNPJ já está em [Loja1]"},
        {"position out of range", kCentral + kStore1 + "Sequencia=100\r\n",
         "Linha 10: [Loja1] Sequencia: use um número de 0 a 99"},
        {"name too long", kCentral + QByteArray(kStore1).replace("MERCADO UM LTDA", QByteArray(61, 'M')),
         "Linha 8: [Loja1] Razao: mais de 60 caracteres"},
    };
    // Every case must yield no record and an error containing the expected text; the actual
    // message is printed on a mismatch.
    for (const BadCase &c : cases) {
        const InstallationFile file = parseInstallationFile(c.text);
        EXPECT_FALSE(file.record) << c.name;
        EXPECT_TRUE(file.error.contains(QString::fromUtf8(c.error))) << c.name << ": " << file.error.toStdString();
    }
}

TEST(InstallationFile, TheCommandLineNamesItEitherWay)
{
    // Both --instalacao=path and --INSTALACAO followed by the path as the next argument work. The
    // option name ignores case, and unrelated arguments such as /T are skipped.
    EXPECT_EQ(installationFileArgument({QStringLiteral("--instalacao=/tmp/rede.ini")}), QStringLiteral("/tmp/rede.ini"));
    EXPECT_EQ(installationFileArgument({QStringLiteral("/T"), QStringLiteral("--INSTALACAO"), QStringLiteral("rede.ini")}),
              QStringLiteral("rede.ini"));
    // An argument that is not the option yields an empty path.
    EXPECT_TRUE(installationFileArgument({QStringLiteral("[login.xpz]")}).isEmpty());
}

TEST(InstallationFile, AWriteThatFailsHalfwayLeavesNothingBehind)
{
    test::ShellInstall shell;
    // The store with this CNPJ counts as registered. The record's second store has a different
    // CNPJ and no names, so it is not.
    shell.sql({storeRow(QString(), QStringLiteral("MERCADO UM"), QStringLiteral("11222333000181"))});
    TBQSADSDataSource ds;
    ASSERT_TRUE(ds.Connect(shell.install.file(QStringLiteral("tivra.db"))));
    // Central code, razao, fantasia and an empty store list.
    InstallationRecord record{QStringLiteral("003"), QStringLiteral("CENTRAL"), QStringLiteral("REDE"), {}};
    record.stores.append({0, QStringLiteral("000101"), QStringLiteral("11.222.333/0001-81"), {}, {}, 1});
    // Not registered and without names: refused after the first store was written.
    record.stores.append({0, QStringLiteral("000102"), QStringLiteral("11222333000262"), {}, {}, 0});
    QString error;
    EXPECT_FALSE(writeInstallation(ds, record, error));
    // The error shows the refused CNPJ in punctuated form, even though it was given as bare
    // digits.
    EXPECT_TRUE(error.contains(QStringLiteral("11.222.333/0002-62"))) << error.toStdString();
    // No central, store code or sequence row survives, so the first store's write was undone along
    // with the rest.
    EXPECT_EQ(ds.QueryValue(QStringLiteral("SELECT count(*) FROM central")).toInt(), 0);
    EXPECT_EQ(ds.QueryValue(QStringLiteral("SELECT coalesce(codigo, '') FROM lojas")).toString(), QString());
    EXPECT_EQ(ds.QueryValue(QStringLiteral("SELECT count(*) FROM lojseq")).toInt(), 0);

    // Written once: a second set-up of a configured installation changes nothing.
    record.stores.removeLast();
    // With only the registered store left, the write succeeds and fills in that store's code.
    ASSERT_TRUE(writeInstallation(ds, record, error)) << error.toStdString();
    EXPECT_EQ(ds.QueryValue(QStringLiteral("SELECT codigo FROM lojas")).toString(), QStringLiteral("000101"));
    record.central = QStringLiteral("004");
    // Writing to an installation that is already configured is refused even with another central
    // code, and the stored central stays 003.
    EXPECT_FALSE(writeInstallation(ds, record, error));
    EXPECT_TRUE(error.contains(QStringLiteral("já está configurada")));
    EXPECT_EQ(ds.QueryValue(QStringLiteral("SELECT group_concat(codigo) FROM central")).toString(), QStringLiteral("003"));
}

TEST(InstallationFile, ABadFileAtStartIsToldAndChangesNothing)
{
    test::ShellInstall shell;
    shell.ini("[Ajuste]\r\nVersao=28\r\n");
    shell.sql({storeRow(QString(), QStringLiteral("MERCADO UM"), QStringLiteral("11222333000181"))});
    const QString path = shell.install.file(QStringLiteral("rede.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kCentral + kStore1 + "Cidade=Recife\r\n");
    file.close();
    registerInstallationWindows();
    // setUpInstallation receives the file as if it had been named on the command line.
    shell.services.mainWindow.setUpInstallation = [path](MainForm &w) {
        setUpInstallation(menuPrincipal(w), {QStringLiteral("--instalacao=") + path});
    };
    test::DialogScript dialogs;
    // The stop message comes first. Then the set-up window is answered with 2, which leaves it
    // without saving.
    dialogs.expect(DialogKind::Stop, QStringLiteral("Linha 10: chave desconhecida Cidade na seção [Loja1]"));
    // Still no central: the set-up window is offered; the user leaves it.
    dialogs.expectWindow(QStringLiteral("TConfiguraInstalacao"), [](QDialog &) { return 2; });
    TMenuPrincipal &w = shell.open();
    EXPECT_FALSE(w.startupEnded());
    // cID stays XXX, and no central or store code is written.
    EXPECT_EQ(w.cID, QStringLiteral("XXX"));
    EXPECT_EQ(shell.value(QStringLiteral("SELECT count(*) FROM central")).toInt(), 0);
    EXPECT_EQ(shell.value(QStringLiteral("SELECT coalesce(codigo, '') FROM lojas")).toString(), QString());
    // The first message shown also tells the user that nothing was changed.
    EXPECT_TRUE(dialogs.shown().first().contains(QStringLiteral("nada foi alterado")));
}


// What --instalacao may name that is not an installation file: each is refused with its
// message, without reading it (a device never ends, a FIFO without a writer never starts), and
// nothing is written.
TEST(InstallationFile, AHostileFileAtStartIsRefusedAndChangesNothing)
{
    struct Case
    {
        const char *name;
        // Builds the path under a temporary folder and returns an empty string when it cannot be
        // made, which fails the case before start.
        std::function<QString(const test::TempInstall &)> make; // the path to name
        const char *message;
    } cases[] = {
        {"device", [](const test::TempInstall &) { return QStringLiteral("/dev/zero"); }, "não é um arquivo comum"},
        {"FIFO without a writer",
         [](const test::TempInstall &dir) {
             const QString path = dir.file(QStringLiteral("rede.ini"));
             // Mode 0600, and no process opens it for writing, so reading it would block.
             return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
         },
         "não é um arquivo comum"},
        {"huge sparse file",
         [](const test::TempInstall &dir) {
             const QString path = dir.file(QStringLiteral("rede.ini"));
             QFile file(path);
             // Resizing to 2^32 bytes makes a 4 GiB sparse file without writing data, which is too
             // large to be accepted.
             return file.open(QIODevice::WriteOnly) && file.resize(qint64(1) << 32) ? path : QString();
         },
         "grande demais"},
        {"link to a good file",
         [](const test::TempInstall &dir) {
             dir.write(QStringLiteral("verdadeiro.ini"), kCentral + kStore1);
             const QString path = dir.file(QStringLiteral("rede.ini"));
             // The link points at a valid file, so the refusal comes from the link itself, not
             // from its content.
             return QFile::link(dir.file(QStringLiteral("verdadeiro.ini")), path) ? path : QString();
         },
         "link simbólico"},
        {"folder",
         [](const test::TempInstall &dir) {
             // Writing rede.ini/dentro turns rede.ini into a folder.
             dir.write(QStringLiteral("rede.ini/dentro"), kCentral + kStore1);
             return dir.file(QStringLiteral("rede.ini"));
         },
         "não é um arquivo comum"},
    };
    registerInstallationWindows();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::ShellInstall shell;
        shell.ini("[Ajuste]\r\nVersao=28\r\n");
        shell.sql({storeRow(QString(), QStringLiteral("MERCADO UM"), QStringLiteral("11222333000181"))});
        // The named file lives in its own temporary tree, outside the installation folder.
        test::TempInstall elsewhere;
        const QString path = c.make(elsewhere);
        ASSERT_FALSE(path.isEmpty());
        shell.services.mainWindow.setUpInstallation = [path](MainForm &w) {
            setUpInstallation(menuPrincipal(w), {QStringLiteral("--instalacao=") + path});
        };
        test::DialogScript dialogs;
        dialogs.expect(DialogKind::Stop, QString::fromUtf8(c.message));
        dialogs.expectWindow(QStringLiteral("TConfiguraInstalacao"), [](QDialog &) { return 2; });
        TMenuPrincipal &w = shell.open();
        EXPECT_EQ(w.cID, QStringLiteral("XXX"));
        // The refusal message includes the path it was given.
        EXPECT_TRUE(dialogs.shown().first().contains(path)) << dialogs.shown().first().toStdString();
        EXPECT_EQ(shell.value(QStringLiteral("SELECT count(*) FROM central")).toInt(), 0);
        EXPECT_EQ(shell.value(QStringLiteral("SELECT coalesce(codigo, '') FROM lojas")).toString(), QString());
    }
}

} // namespace
} // namespace tivra
