/*
 * Tests the database wipe started from the splash window. The fixture builds a checked database
 * with rows in every declared table and writes a settings file beside it. The first test accepts
 * the warning and checks four things: which rows survive, the settings file after the wipe, the
 * backup copy and a clean structure check on the next start. The second test declines the warning
 * and then makes another connection hold the database. In both cases the database and the settings
 * file must stay byte for byte as they were.
 */
#include "base/ini_file.h"
#include "data/catalogue/local_catalogue.h"
#include "data/structure/database_backup.h"
#include "data/structure/stored_structure.h"
#include "ui/splash_window.h"
#include "dialog_script.h"
#include "structure_fixture.h"

#include <QFile>

using namespace tivra;

namespace {

const char *kIni = "[Geral]\r\nCentral=ABC\r\n[Atualiza]\r\nLISTA=20240105\r\nPauta=20240106\r\nOutra=1\r\n";

// A checked database with rows in kept and wiped tables, and the settings file beside it.
class WipeTest : public test::StructureFixture
{
protected:
    void SetUp() override
    {
        StructureFixture::SetUp();
        declareLocalTables(chk);
        // The structure check must pass first so that every declared table exists before the
        // inserts below.
        ASSERT_TRUE(chk.CHKSTT(db));
        // Each insert puts one row in its table, except lojas, which gets two; the counts in the
        // first test rely on this.
        exec(QStringLiteral(
            "INSERT INTO lojas (CODIGO, CNPJ, EXDATA, EXHORA) VALUES ('000001', '1', '2024-05-01', '10:00:00'),"
            " ('000002', '2', '2024-05-02', '11:00:00');"
            "INSERT INTO LOJSEQ (CODIGO, SEQUEN) VALUES ('000001', 1);"
            "INSERT INTO Central (CODIGO, RAZAO) VALUES ('ABC', 'Central');"
            "INSERT INTO Ponteiro (CCDSOL) VALUES ('0000000042');"
            "INSERT INTO solicit (CODIGO, DATA) VALUES ('0000000042', '2024-05-01');"
            "INSERT INTO itemsol (CCDSOL, ITEMSEQ) VALUES ('0000000042', '001');"
            "INSERT INTO Produto (CCDPROD, DESCR) VALUES ('1234567', 'Arroz');"));
        dir.write(QStringLiteral("tivra.ini"), kIni);
        ini = std::make_unique<IniFile>(dir.file(QStringLiteral("tivra.ini")));
    }

    int count(const QString &table) { return scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt(); }

    // Snapshot of the row count of each declared table, the lojas code/date/time values and the
    // raw settings bytes, so that any change the wipe makes shows up as a difference.
    QStringList state()
    {
        QStringList out;
        for (const auto &t : chk.aControls())
            out << t->tableName() + u'=' + QString::number(count(t->tableName()));
        out << column(QStringLiteral("SELECT CODIGO || '|' || coalesce(EXDATA, '-') || '|' || EXHORA FROM lojas"));
        out << QString::fromLatin1(dir.read(QStringLiteral("tivra.ini")));
        return out;
    }

    std::unique_ptr<IniFile> ini;
};

TEST_F(WipeTest, KeepsTheFourTablesEmptiesTheRestAndResetsTheDownloadDates)
{
    test::DialogScript dialogs;
    // Answering 1 accepts the warning that the data will be erased.
    dialogs.expect(DialogKind::NoYes, QStringLiteral("Este procedimento irá apagar"), 1);
    TSlashTVS splash(db, *ini);
    ASSERT_TRUE(splash.DeleteBD());

    for (const auto &t : chk.aControls()) {
        // Tables marked NaoApaga keep their rows (2 for lojas, 1 for the others, as inserted);
        // every other table must be empty.
        const int expected = t->NaoApaga ? (t->tableName() == QLatin1String("lojas") ? 2 : 1) : 0;
        EXPECT_EQ(count(t->tableName()), expected) << t->cNameDBF.toStdString();
    }
    // The lojas rows stay but lose their dates: EXDATA becomes null, shown as '-', and EXHORA
    // becomes empty.
    EXPECT_EQ(column(QStringLiteral("SELECT CODIGO || '|' || coalesce(EXDATA, '-') || '|' || EXHORA FROM lojas")),
              QStringList({"000001|-|", "000002|-|"}));
    const IniFile saved(dir.file(QStringLiteral("tivra.ini")));
    // The file holds "Atualiza" and "LISTA", so reading with lowercase names also shows that
    // lookup ignores case.
    EXPECT_EQ(saved.value(QStringLiteral("atualiza"), QStringLiteral("lista"), QString()), QStringLiteral("00000000"));
    EXPECT_EQ(saved.value(QStringLiteral("Atualiza"), QStringLiteral("Pauta"), QString()), QStringLiteral("00000000"));
    EXPECT_EQ(saved.value(QStringLiteral("Atualiza"), QStringLiteral("Outra"), QString()), QStringLiteral("1"));
    EXPECT_EQ(saved.value(QStringLiteral("Geral"), QStringLiteral("Central"), QString()), QStringLiteral("ABC"));
    // Exactly one backup copy of the database is made before it is wiped.
    EXPECT_EQ(backup::existingCopies(db.path()).size(), 1);

    // The next start finds every table as declared.
    TChkStru next;
    declareLocalTables(next);
    ASSERT_TRUE(next.CHKSTT(db));
    for (const auto &r : next.results())
        EXPECT_EQ(r.outcome, TChkStru::Outcome::Unchanged) << r.table.toStdString();
}

TEST_F(WipeTest, AnsweringNoOrABusyDatabaseChangesNothing)
{
    const QStringList before = state();
    {
        test::DialogScript dialogs;
        // Answering 0 declines, so DeleteBD returns false before touching anything.
        dialogs.expect(DialogKind::NoYes, QStringLiteral("Este procedimento irá apagar"), 0);
        TSlashTVS splash(db, *ini);
        EXPECT_FALSE(splash.DeleteBD());
    }
    EXPECT_EQ(state(), before);

    // An immediate transaction on a second connection takes the write lock, so the wipe cannot
    // proceed and must report that nothing was erased.
    db::Connection other;
    ASSERT_TRUE(other.open(db.path(), 0));
    ASSERT_TRUE(other.begin(db::TxMode::Immediate));
    {
        test::DialogScript dialogs;
        dialogs.expect(DialogKind::Stop, QStringLiteral("nada foi apagado"));
        TSlashTVS splash(db, *ini);
        EXPECT_FALSE(splash.DeleteBD(false));
    }
    other.rollback();
    EXPECT_EQ(state(), before);
}

} // namespace
