/*
 * Tests TLoginXPZ, which loads an encoded file of fixed-size server and system records, links each
 * system to its server by code and picks the entry in force for a system, a network and a day.
 * Loading, lookups and the FTP host rule are checked against a fixture, and a writer and reader
 * pair against each other. A missing or unnamed file, bad bytes and a wrong key must all fail to
 * load. DialogScript sets out which alert or stop message each step is expected to raise.
 */
#include "base/server_directory.h"
#include "base/server_directory_file.h"

#include "dialog_script.h"
#include "temp_install.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace tivra;

namespace {

QByteArray fixture()
{
    QFile f(QStringLiteral(TIVRA_FIXTURES "/login/directory.xpz"));
    // An unreadable fixture gives empty bytes, which the loaders then refuse, so the failure shows
    // in the checks that follow.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TLoginXPZ loaded(const test::TempInstall &install)
{
    install.write(QStringLiteral("login.xpz"), fixture());
    TLoginXPZ dir(install.file(QStringLiteral("login.xpz")));
    EXPECT_TRUE(dir.Activate());
    return dir;
}

} // namespace

TEST(ServerDirectory, ReadsServersAndSystemsAndIgnoresTheShortLastBlock)
{
    test::TempInstall install;
    test::DialogScript dialogs;
    // Loading raises one alert, for the system whose server code is not in the file.
    dialogs.expect(DialogKind::Alert, QStringLiteral("Servidor não encontrado")); // REG's S09
    const TLoginXPZ dir = loaded(install);
    ASSERT_EQ(dir.aServers.size(), 3);
    // Records have a fixed size, and a tail shorter than one record is dropped rather than read as
    // a partial record.
    ASSERT_EQ(dir.aSofts.size(), 6); // the 150-byte tail is not a seventh
    const GHTServer1 &s = dir.aServers.at(0);
    EXPECT_EQ(s.Codigo, QStringLiteral("S01"));
    // Text fields keep their full width, trailing blanks included, so the DNS field is 100
    // characters long.
    EXPECT_EQ(s.Dns.size(), 100); // trailing blanks kept
    EXPECT_EQ(s.Login, QStringLiteral("tivuser"));
    EXPECT_EQ(s.Pass, QStringLiteral("senha1"));
    EXPECT_EQ(s.TipoSO, QStringLiteral("LINUX"));
    const GHTSofts &tiv = dir.aSofts.at(0);
    EXPECT_EQ(tiv.NomeSoft.size(), 10);
    EXPECT_EQ(tiv.DataIni, QDate(2024, 1, 1));
    EXPECT_EQ(tiv.Path, QStringLiteral("/dados"));
    // Server codes are matched trimmed and without case ("s02" uses S02).
    EXPECT_EQ(dir.aSofts.at(1).Servidor->Codigo, QStringLiteral("S02"));
    // A system whose server is absent gets an empty one.
    EXPECT_TRUE(dir.aSofts.at(4).Servidor->Codigo.isEmpty());
}

TEST(ServerDirectory, LookUpBySystemNetworkAndDate)
{
    test::TempInstall install;
    // The load runs in its own scope so that its alert is used up there, before each lookup case
    // sets up a script of its own.
    const TLoginXPZ dir = [&] {
        test::DialogScript dialogs;
        dialogs.expect(DialogKind::Alert, QStringLiteral("Servidor não encontrado"));
        return loaded(install);
    }();
    struct Case
    {
        const char *system, *central;
        QDate today;
        const char *path; // empty = the empty entry
    } cases[] = {
        {"TIV", "001", QDate(2024, 5, 31), "/dados"},
        {"TIV", "001", QDate(2024, 6, 1), "/novos"},   // takes over on its start date
        {"tiv ", "001", QDate(2025, 1, 1), "/novos"},  // trimmed, any case; the cut tail never wins
        {"TIV", "", QDate(2024, 6, 1), "/novos"},      // empty network matches every network
        {"TIV", "001", QDate(2023, 12, 31), ""},       // nothing in force yet
        {"TIV", "009", QDate(2024, 6, 1), ""},         // unknown network
        {"NOPE", "001", QDate(2024, 6, 1), ""},
        {"TIVRA", "", QDate(2024, 6, 1), "/atualiza"},
    };
    for (const Case &c : cases) {
        test::DialogScript dialogs;
        // A lookup that finds nothing must raise a stop dialog whose text begins with this prefix.
        if (!*c.path)
            dialogs.expect(DialogKind::Stop, QStringLiteral("Não foi possível localizar IP/DNS do servidor: o arquivo "
                                                            "de servidores (login.xpz) não tem a entrada \""));
        // Of the entries for that system and network whose start day is on or before the given
        // day, the latest start wins, so the second entry takes over on its own start day and the
        // earlier one still answers the day before.
        const GHTSofts e = dir.Get(QString::fromLatin1(c.system), QString::fromLatin1(c.central), c.today);
        EXPECT_EQ(e.Path, QString::fromUtf8(c.path)) << c.system << ' ' << c.central;
        // Every lookup, found or not, yields an entry with a non-null server.
        ASSERT_TRUE(e.Servidor) << c.system;
    }
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Stop, QStringLiteral("não tem a entrada \"TIV\" da central 009."));
    const GHTSofts unknown = dir.Get(QStringLiteral("TIV"), QStringLiteral("009"), QDate(2024, 6, 1));
    EXPECT_TRUE(unknown.NomeSoft.isEmpty());
    // The empty entry's server has a blank DNS, and the FTP rule still adds its prefix, which
    // gives "ftp.".
    EXPECT_EQ(unknown.Servidor->FTP(), QStringLiteral("ftp."));
}

TEST(ServerDirectory, FtpHostRule)
{
    struct Case
    {
        const char *dns, *host;
    } cases[] = {
        {"central.exemplo.com.br   ", "ftp.central.exemplo.com.br"},
        {"10.0.0.7", "10.0.0.7"},
        {"  192.168.0.1 ", "192.168.0.1"},
        {"LocalHost", "LocalHost"},
        {"localhost", "localhost"},
        {"localhost.exemplo", "ftp.localhost.exemplo"},
        {"", "ftp."},
    };
    // The FTP host is the trimmed DNS with "ftp." in front, except that dotted numeric addresses
    // and localhost in any case are used as they stand; a longer name that only starts with
    // localhost still gets the prefix.
    for (const Case &c : cases) {
        GHTServer1 s;
        s.Dns = QString::fromLatin1(c.dns);
        EXPECT_EQ(s.FTP(), QString::fromLatin1(c.host)) << c.dns;
    }
}

TEST(ServerDirectory, WriterAndReaderAgreeAndAWrongKeyReadsNothing)
{
    const QByteArray key = serverdir::defaultKey();
    QByteArray bytes = serverdir::encodeServer({"A1", "ftp-host", "pw", "LINUX", "user"}, key)
                       + serverdir::encodeSystem({"1", "TIV", QDate(2020, 2, 29), "a1", "123", "/p"}, key);
    // One server record and one system record together take 800 bytes.
    EXPECT_EQ(bytes.size(), 800);
    QList<GHTServer1> servers;
    QList<GHTSofts> softs;
    // The February 29 date checks that a leap day survives encoding, and the system's server code
    // a1 links to server A1 without regard to case, which gives its login.
    ASSERT_TRUE(TLoginXPZ::parse(bytes, key, servers, softs));
    EXPECT_EQ(softs.at(0).DataIni, QDate(2020, 2, 29));
    EXPECT_EQ(softs.at(0).Servidor->Login, QStringLiteral("user"));

    // Garbage, a web page or another key leaves the lists as they were.
    for (const QByteArray &bad : {QByteArray(), QByteArray(400, 'x'), fixture().left(399)}) {
        // A failed parse must leave the output lists as they were, so the one system from the
        // earlier parse remains.
        EXPECT_FALSE(TLoginXPZ::parse(bad, key, servers, softs));
        EXPECT_EQ(softs.size(), 1);
    }
    EXPECT_FALSE(TLoginXPZ::parse(fixture(), QByteArrayLiteral("outra-chave"), servers, softs));
}

TEST(ServerDirectory, MissingFileIsNotLoaded)
{
    test::TempInstall install;
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Alert, QStringLiteral("O arquivo de scripts não foi encontrado no sistema"));
    dialogs.expect(DialogKind::Stop, QStringLiteral("O nome do arquivo de scripts está vazio"));
    TLoginXPZ dir(install.file(QStringLiteral("login.xpz")));
    // A named file that is missing raises the alert and a blank name raises the stop, in that
    // order, and neither one activates.
    EXPECT_FALSE(dir.Activate());
    TLoginXPZ unnamed{QString()};
    EXPECT_FALSE(unnamed.Activate());
}
