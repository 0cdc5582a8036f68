// The wipes of an installation whose tables live on a database server, from the splash window
// that runs them.
#include "base/ini_file.h"
#include "data/catalogue/local_catalogue.h"
#include "data/database_tables.h"
#include "data/structure/chk_stru.h"
#include "data/structure/database_backup.h"
#include "data/structure/start_check.h"
#include "dialog_script.h"
#include "../data_server/server_fixture.h"
#include "temp_install.h"
#include "ui/splash_window.h"

#include <QDateTime>
#include <QFile>

namespace tivra::test {
namespace {

// Each test gets a server database opened and checked by openCheckedServerDatabase, a few seeded
// rows, and a settings file in a temporary installation folder that names the server, so the
// splash window can find the tables it wipes.
class ServerWipe : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test works on a half-made
        // database.
        ASSERT_TRUE(openCheckedServerDatabase(db, chk, &server));
        // Two stores carry an export date and time, so the wipe's clearing of them can be seen;
        // the product and the request with its one item give the copy rows to count.
        ASSERT_TRUE(db.execScript(QStringLiteral(
            "INSERT INTO lojas (CODIGO, CNPJ, EXDATA, EXHORA) VALUES ('000001', '1', '2024-05-01', '10:00:00'),"
            " ('000002', '2', '2024-05-02', '11:00:00');"
            "INSERT INTO Central (CODIGO, RAZAO) VALUES ('ABC', 'Central');"
            "INSERT INTO solicit (CODIGO, DATA) VALUES ('0000000042', '2024-05-01');"
            "INSERT INTO itemsol (CCDSOL, ITEMSEQ) VALUES ('0000000042', '001');"
            "INSERT INTO Produto (CCDPROD, DESCR) VALUES ('1234567', 'Arroz');")))
            << db.lastError().message.toStdString();
        // The update stamps are here so the first test can see LISTA reset after the wipe.
        dir.write(QStringLiteral("tivra.ini"), "[Geral]\r\nCentral=ABC\r\n[Atualiza]\r\nLISTA=20240105\r\nPauta=20240106\r\n");
        ini = std::make_unique<IniFile>(dir.file(QStringLiteral("tivra.ini")));
        // The server section must be in the file before it is saved: the tests read it back and
        // compare its where() with the fixture's.
        db::writeServerSettings(*ini, server);
        ASSERT_TRUE(ini->save());
    }

    int count(const QString &table)
    {
        // The argument may carry a WHERE clause after the name, as the first test uses it.
        db::Statement st(db, QStringLiteral("SELECT count(*) FROM ") + table);
        // Gives -1 when the statement fails or yields no row, so a table that is gone reads as -1
        // and not as empty.
        return st.ok() && st.step() == db::Statement::Step::Row ? st.value(0).toInt() : -1;
    }

    // A snapshot of every checked table's row count plus the settings file's raw text; two equal
    // snapshots mean neither the tables nor the settings changed.
    QStringList state()
    {
        QStringList out;
        for (const auto &t : chk.aControls())
            out << t->tableName() + u'=' + QString::number(count(t->tableName()));
        out << QString::fromLatin1(dir.read(QStringLiteral("tivra.ini")));
        return out;
    }

    // The copy the wipe made beside the settings: a file of the installation's tables.
    int rowsInTheCopy(const QString &table)
    {
        // Exactly one copy is expected; the last one is opened, and -1 comes back when there is
        // none or it cannot be opened.
        const QStringList copies = backup::existingServerCopies(db, dir.path());
        EXPECT_EQ(copies.size(), 1);
        db::Connection copy;
        if (copies.isEmpty() || !copy.open(copies.constLast()))
            return -1;
        db::Statement st(copy, QStringLiteral("SELECT count(*) FROM ") + table);
        return st.ok() && st.step() == db::Statement::Step::Row ? st.value(0).toInt() : -1;
    }

    TempInstall dir;
    db::ServerSettings server;
    db::Connection db;
    TChkStru chk;
    std::unique_ptr<IniFile> ini;
};

TEST_F(ServerWipe, TheWipeChecksTheTablesCopiesThemAndEmptiesAllButTheKeptOnes)
{
    // Half-made copies: one a killed wipe left long ago, one another workstation is writing.
    const auto halfMade = [&](const QString &name, int ageSeconds) {
        // The file must be open for setFileTime to work, hence the ReadWrite open before
        // backdating its modification time by ageSeconds.
        dir.write(name, "x");
        QFile f(dir.file(name));
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        EXPECT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
    };
    // The two-hour-old copy is expected to be removed by the wipe, the ten-second-old one left
    // alone.
    halfMade(server.database + QStringLiteral("-20240101-000000.bak.parcial"), 7200);
    halfMade(server.database + QStringLiteral("-20240101-000001.bak.parcial"), 10);
    {
        // The block ends the splash window and the scripted dialogs before the checks run; the
        // confirmation question is answered with 1, the answer under which the wipe goes on.
        DialogScript dialogs;
        dialogs.expect(DialogKind::NoYes, QStringLiteral("Este procedimento irá apagar"), 1);
        TSlashTVS splash(db, *ini);
        ASSERT_TRUE(splash.DeleteBD());
    }
    for (const auto &t : chk.aControls()) {
        // Only lojas and Central were seeded (2 and 1 rows); a table flagged NaoApaga keeps what
        // it had, every other table must be empty.
        const int kept = t->tableName() == QLatin1String("lojas") ? 2 : t->tableName() == QLatin1String("Central") ? 1 : 0;
        EXPECT_EQ(count(t->tableName()), t->NaoApaga ? kept : 0) << t->cNameDBF.toStdString();
    }
    // The kept stores lose their export stamps: both rows now have EXDATA null and EXHORA empty.
    EXPECT_EQ(count(QStringLiteral("lojas WHERE EXDATA IS NULL AND EXHORA = ''")), 2);
    const IniFile saved(dir.file(QStringLiteral("tivra.ini")));
    EXPECT_EQ(saved.value(QStringLiteral("Atualiza"), QStringLiteral("LISTA"), QString()), QStringLiteral("00000000"));
    EXPECT_EQ(db::readServerSettings(saved).where(), server.where());
    // The copy was taken before the emptying, so it still holds the one seeded row of each of
    // these tables.
    EXPECT_EQ(rowsInTheCopy(QStringLiteral("Produto")), 1);
    EXPECT_EQ(rowsInTheCopy(QStringLiteral("itemsol")), 1);
    EXPECT_FALSE(QFile::exists(dir.file(server.database + QStringLiteral("-20240101-000000.bak.parcial"))));
    EXPECT_TRUE(QFile::exists(dir.file(server.database + QStringLiteral("-20240101-000001.bak.parcial"))));

    // A fresh check over the wiped database must find every declared table as it was, showing the
    // wipe emptied rows without touching structure.
    TChkStru next;
    declareLocalTables(next);
    ASSERT_TRUE(next.CHKSTT(db));
    for (const auto &r : next.results())
        EXPECT_EQ(r.outcome, TChkStru::Outcome::Unchanged) << r.table.toStdString();
}

TEST_F(ServerWipe, AWipeThatFailsHalfWayChangesNothing)
{
    // The server refuses to empty one table after others were already emptied in the transaction.
    ASSERT_TRUE(db.execScript(QStringLiteral("CREATE TRIGGER recusa BEFORE DELETE ON itemsol FOR EACH ROW "
                                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'recusado'")))
        << db.lastError().message.toStdString();
    const QStringList before = state();
    {
        DialogScript dialogs;
        dialogs.expect(DialogKind::Stop, QStringLiteral("nada foi apagado"));
        TSlashTVS splash(db, *ini);
        EXPECT_FALSE(splash.DeleteBD(false));
    }
    // Equal snapshots mean every row count and the settings text are as before, so the emptied
    // tables were rolled back.
    EXPECT_EQ(state(), before);
}

TEST_F(ServerWipe, TheCompleteWipeDropsEveryTableAfterACopyAndTheInstallationStaysOnItsServer)
{
    {
        DialogScript dialogs;
        dialogs.expect(DialogKind::NoYes, QStringLiteral("remover todas as tabelas"), 1);
        TSlashTVS splash(db, *ini);
        ASSERT_TRUE(splash.ChamaFuncaoparaRecriar());
    }
    // No table at all is left in the database after the complete wipe.
    EXPECT_EQ(databaseTableNames(db), QStringList());
    const IniFile saved(dir.file(QStringLiteral("tivra.ini")));
    // The settings keep only the server section, with the same server as before, so the
    // installation still points at it.
    EXPECT_EQ(saved.sections(), QStringList({db::kServerSection}));
    EXPECT_EQ(db::readServerSettings(saved).where(), server.where());
    EXPECT_EQ(rowsInTheCopy(QStringLiteral("lojas")), 2);

    TChkStru next;
    declareLocalTables(next);
    // Running the check again recreates every declared table on the now empty server.
    ASSERT_TRUE(next.CHKSTT(db));
    for (const auto &t : next.aControls())
        EXPECT_TRUE(db.hasTable(t->tableName())) << t->tableName().toStdString();
}

TEST_F(ServerWipe, TheServersOwnCheckPassesSoundTablesAndTheStartLeavesNoMarkers)
{
    for (const backup::CheckDepth depth : {backup::CheckDepth::Quick, backup::CheckDepth::Full}) {
        // Both depths of the server's own check must pass on freshly seeded tables.
        const backup::IntegrityReport report = backup::checkIntegrity(db, depth);
        EXPECT_TRUE(report.ok) << report.message.toStdString();
    }
    // On this database the start check reports it checked nothing.
    EXPECT_FALSE(backup::checkAtStart(db).checked);
}

} // namespace
} // namespace tivra::test
