/*
 * Fills every declared local table in a database file with three sample rows, then checks
 * copyInstallation three ways. A copy to a fresh server database and back to a new file gives
 * equal rows. A value too wide for the server fails the copy and leaves no table behind. A target
 * that already holds a table is refused. SetUp must run in order: open the file, declare the
 * tables, check their structure, fill them, and only then open the server database. Each copy gets
 * its own freshly declared TChkStru for its target.
 */
#include "data/catalogue/local_catalogue.h"
#include "data/sql/sql_tokens.h"
#include "data/structure/chk_stru.h"
#include "data/structure/installation_copy.h"
#include "data/structure/tw_struct.h"
#include "older_file.h"
#include "server_fixture.h"
#include "temp_install.h"

#include <QDate>

namespace tivra::test {
namespace {

QVariant sample(const TWField &f, int row)
{
    // Values vary by type and row. For row 1: C gives "Ação 1 d'x" cut to the field's length,
    // which tests accents and a quote; N gives 1.25 with decimals or 2 without; D gives 2024-01-02
    // (row 2 gives null); L gives true (odd rows); any other type gives a two-line memo.
    switch (f.type.unicode()) {
    case u'C':
        return QStringLiteral("Ação %1 d'x").arg(row).left(f.length);
    case u'N':
        return f.decimals > 0 ? QVariant(row + 0.25) : QVariant(qint64(row + 1));
    case u'D':
        return row == 2 ? QVariant() : QVariant(QDate(2024, 1, row + 1));
    case u'L':
        return row % 2 == 1;
    default:
        return QStringLiteral("memo\nlinha %1").arg(row);
    }
}

void fill(db::Connection &c, const TChkStru &chk, int rows)
{
    for (const auto &t : chk.aControls()) {
        QStringList names, marks;
        for (const TWField &f : t->aFields) {
            names << sql::quoteName(f.name.toLower());
            marks << QStringLiteral("?%1").arg(marks.size() + 1);
        }
        // One insert per row and table; the first refused row or bind stops the fill and fails the
        // test.
        for (int r = 0; r < rows; ++r) {
            db::Statement st(c, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                    .arg(t->tableName(), names.join(u','), marks.join(u',')));
            ASSERT_TRUE(st.ok()) << c.lastError().message.toStdString();
            for (qsizetype i = 0; i < t->aFields.size(); ++i)
                ASSERT_TRUE(st.bind(int(i) + 1, sample(t->aFields.at(i), r)));
            ASSERT_TRUE(st.exec()) << t->tableName().toStdString() << c.lastError().message.toStdString();
        }
    }
}

QList<QVariantList> rowsOf(db::Connection &c, const TWStruct &t)
{
    return tableRows(c, t.tableName());
}

class InstallationCopyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MariaDbPeer::shared().ok()) << MariaDbPeer::shared().error().toStdString();
        ASSERT_TRUE(local.open(dir.file(QStringLiteral("tivra.db"))));
        declareLocalTables(chk);
        // Any alert raised during the structure check fails the test.
        chk.alert = [](const QString &text, const QString &) { ADD_FAILURE() << text.toStdString(); };
        ASSERT_TRUE(chk.CHKSTT(local));
        // Three rows per table, which is why the copy up expects the table count times three rows.
        fill(local, chk, 3);
        ASSERT_TRUE(server.open(freshServerDatabase())) << server.lastError().message.toStdString();
    }

    TempInstall dir;
    db::Connection local, server;
    TChkStru chk;
};

TEST_F(InstallationCopyTest, MovedToTheServerAndBackEveryTableIsEqual)
{
    TChkStru there;
    declareLocalTables(there);
    const InstallationCopy up = copyInstallation(local, server, there);
    ASSERT_TRUE(up.ok) << up.error.toStdString();
    EXPECT_EQ(up.tables.size(), qsizetype(chk.aControls().size()));
    EXPECT_EQ(up.rows, qsizetype(chk.aControls().size()) * 3);

    db::Connection back;
    ASSERT_TRUE(back.open(dir.file(QStringLiteral("volta.db"))));
    TChkStru home;
    declareLocalTables(home);
    // The copy back goes to a new file, volta.db, so every table is compared against the original
    // file's rows.
    const InstallationCopy down = copyInstallation(server, back, home);
    ASSERT_TRUE(down.ok) << down.error.toStdString();
    for (const auto &t : chk.aControls())
        EXPECT_EQ(rowsOf(back, *t), rowsOf(local, *t)) << t->tableName().toStdString();
}

TEST_F(InstallationCopyTest, FailureOnTheWayLeavesTheServerAsItWas)
{
    // A file written by an older program may hold a text longer than its declared width; the
    // server refuses it.
    const TWStruct &last = *chk.aControls().back();
    // Takes the first text field of the last table declared.
    const TWField *text = nullptr;
    for (const TWField &f : last.aFields)
        if (!text && f.type == u'C')
            text = &f;
    ASSERT_NE(text, nullptr);
    // Writes a text five characters over the declared width straight into the file, as an older
    // program would.
    writeAsOlderProgram(local.path(), QStringLiteral("UPDATE %1 SET %2 = '%3'")
                                          .arg(last.tableName(), text->name, QString(text->length + 5, u'x')));

    TChkStru there;
    declareLocalTables(there);
    const InstallationCopy up = copyInstallation(local, server, there);
    EXPECT_FALSE(up.ok);
    // The error must name the failing table and say that nothing was changed.
    EXPECT_TRUE(up.error.contains(last.tableName())) << up.error.toStdString();
    EXPECT_TRUE(up.error.contains(QStringLiteral("Nada foi alterado"))) << up.error.toStdString();
    // Every table, not only the failing one, must be absent from the server afterwards: the whole
    // copy is undone.
    for (const auto &t : chk.aControls())
        EXPECT_FALSE(server.hasTable(t->tableName())) << t->tableName().toStdString();
}

TEST_F(InstallationCopyTest, TargetWithTablesIsRefused)
{
    TChkStru there;
    declareLocalTables(there);
    // Creates only the first table on the server, so the target is no longer empty.
    ASSERT_EQ(there.ChkStruct(server, *there.aControls().front()), TChkStru::Outcome::Created);
    const InstallationCopy up = copyInstallation(local, server, there);
    EXPECT_FALSE(up.ok);
    // Refused with the "banco vazio" message, and the last table is never created.
    EXPECT_TRUE(up.error.contains(QStringLiteral("banco vazio"))) << up.error.toStdString();
    EXPECT_FALSE(server.hasTable(there.aControls().back()->tableName()));
}

} // namespace
} // namespace tivra::test
