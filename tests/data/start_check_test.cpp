#include "data/db/database.h"
#include "data/db/snapshot.h"
#include "data/structure/database_backup.h"
#include "data/structure/start_check.h"
#include "temp_install.h"

#include <QFile>
#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace tivra;

namespace {

// A real database file with a table of a few hundred pages, as a store's is.
class StartCheckTest : public ::testing::Test
{
protected:
    void SetUp() override { makeDatabase(); }

    void makeDatabase()
    {
        path = dir.file(QStringLiteral("tivra.db"));
        ASSERT_TRUE(db.open(path));
        ASSERT_TRUE(db.execScript(QStringLiteral(
            "CREATE TABLE produto(sr_recno INTEGER PRIMARY KEY, descr CHAR(100) COLLATE RTRIM NOT NULL DEFAULT '');"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000)"
            " INSERT INTO produto (descr) SELECT printf('produto %07d de teste com uma descrição longa', i) FROM n;")));
    }

    // Overwrites a page in the middle of the closed file, as a torn write leaves it.
    void damageClosedFile()
    {
        db.close();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(f.size() / 2 / 4096 * 4096);
        f.write(QByteArray(4096, '\x5a'));
        f.close();
        ASSERT_TRUE(db.open(path));
    }

    test::TempInstall dir;
    QString path;
    db::Connection db;
};

TEST_F(StartCheckTest, ADamagedPageIsFoundAfterAnUncleanEndAndTheCheckIsSkippedAfterACleanOne)
{
    struct Case
    {
        const char *name;
        bool cleanEnd;
        bool checked;
    } cases[] = {{"killed while open", false, true}, {"closed normally", true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto inUse = std::make_unique<backup::UseMarker>(path);
        ASSERT_TRUE(QFile::exists(backup::useMarkerPath(path)));
        if (c.cleanEnd)
            inUse.reset();
        else
            (void)inUse.release(); // the run never gets to its end
        damageClosedFile();

        const backup::StartCheck start = backup::checkAtStart(db);
        EXPECT_EQ(start.checked, c.checked);
        EXPECT_EQ(start.integrity.ok, !c.checked);
        if (c.checked) {
            EXPECT_TRUE(start.integrity.message.contains(QStringLiteral("danificado")));
        }
        // The damage stays reported until the file is restored: the marker is kept.
        EXPECT_EQ(backup::startCheckNeeded(path), c.checked);

        db.close();
        QFile::remove(path);
        QFile::remove(backup::useMarkerPath(path));
        makeDatabase();
    }
}

TEST_F(StartCheckTest, ABulkRewriteOrALeftJournalHasTheNextStartCheckOnce)
{
    EXPECT_FALSE(backup::startCheckNeeded(path));
    // Every bulk rewrite (structure rebuild, wipe) copies the file first.
    ASSERT_TRUE(backup::makeCopy(db, nullptr, nullptr));
    EXPECT_TRUE(backup::startCheckNeeded(path));
    backup::StartCheck start = backup::checkAtStart(db);
    EXPECT_TRUE(start.checked);
    EXPECT_TRUE(start.integrity.ok);
    EXPECT_FALSE(backup::startCheckNeeded(path)); // a passed check clears the request

    dir.write(QStringLiteral("tivra.db-journal"), QByteArray(512, '\0'));
    EXPECT_TRUE(backup::startCheckNeeded(path));
}

TEST_F(StartCheckTest, TheFullCheckFindsWhatTheQuickCheckLeavesOut)
{
    // An index that no longer matches its table: only the full check compares them.
    ASSERT_TRUE(db.execScript(QStringLiteral("CREATE INDEX produto_descr ON produto(descr);"
                                             "PRAGMA writable_schema = ON;"
                                             "UPDATE sqlite_master SET sql = 'CREATE INDEX produto_descr ON produto(sr_recno)'"
                                             " WHERE name = 'produto_descr';"
                                             "PRAGMA writable_schema = OFF;")));
    db.close();
    ASSERT_TRUE(db.open(path));
    EXPECT_TRUE(backup::checkIntegrity(db).ok);
    const backup::IntegrityReport full =
        backup::checkIntegrity(db, backup::CheckDepth::Full, QStringLiteral("O banco de dados não será reconstruído."));
    EXPECT_FALSE(full.ok);
    EXPECT_TRUE(full.message.contains(QStringLiteral("não será reconstruído")));
}

mode_t modeOf(const QString &path)
{
    struct stat st{};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The database holds the installation's purchases, prices and accounts: the file and every copy
// of it are readable by their user alone, and a file of an earlier version readable by all is
// tightened at its next opening.
TEST_F(StartCheckTest, TheDatabaseAndItsCopiesAreReadableByTheirUserAlone)
{
    EXPECT_EQ(modeOf(path), 0600u);
    db.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    ASSERT_TRUE(db.open(path));
    EXPECT_EQ(modeOf(path), 0600u);
    QString copy, error;
    ASSERT_TRUE(backup::makeCopy(db, &copy, &error)) << error.toStdString();
    EXPECT_EQ(modeOf(copy), 0600u);
    ASSERT_EQ(::chmod(QFile::encodeName(copy).constData(), 0644), 0); // as an earlier version left it
    ASSERT_TRUE(backup::makeCopy(db, nullptr, &error)) << error.toStdString();
    EXPECT_EQ(modeOf(copy), 0600u);
    const QString snapshot = dir.file(QStringLiteral("analise.db"));
    ASSERT_TRUE(db::snapshotDatabase(path, snapshot, error)) << error.toStdString();
    EXPECT_EQ(modeOf(snapshot), 0600u);
}

// What stands where the start looks for its marker or SQLite for its journal, and is not a file
// of this user's own (a link to the database or to another file, a pipe), is neither emptied,
// followed, waited on nor removed: the database is not opened on it.
TEST_F(StartCheckTest, ALinkOrAPipeInPlaceOfTheMarkerOrTheJournalIsNeverFollowedOrWaitedOn)
{
    db.close();
    dir.write(QStringLiteral("segredo"), "só do usuário");
    const QByteArray database = dir.read(QStringLiteral("tivra.db"));
    struct Case
    {
        const char *name;
        QString place;
        QString target; // a link to it; empty: a pipe
    } cases[] = {
        {"marker linked to the database", backup::useMarkerPath(path), path},
        {"marker linked to another file", backup::useMarkerPath(path), dir.file(QStringLiteral("segredo"))},
        {"marker as a pipe", backup::useMarkerPath(path), {}},
        {"check request linked to the database", backup::checkRequestPath(path), path},
        {"journal as a pipe", path + QStringLiteral("-journal"), {}},
        {"journal linked to another file", path + QStringLiteral("-journal"), dir.file(QStringLiteral("segredo"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray place = QFile::encodeName(c.place);
        ASSERT_EQ(c.target.isEmpty() ? ::mkfifo(place.constData(), 0600)
                                     : ::symlink(QFile::encodeName(c.target).constData(), place.constData()),
                  0);
        {
            backup::UseMarker inUse(path);
            backup::requestStartCheck(path);
            db::Connection other;
            const bool journal = c.place.endsWith(QLatin1String("-journal"));
            EXPECT_EQ(other.open(path), !journal);
            if (journal) {
                EXPECT_TRUE(other.lastError().message.contains(c.place)) << other.lastError().message.toStdString();
            }
        }
        struct stat st{};
        ASSERT_EQ(::lstat(place.constData(), &st), 0); // left where it was
        EXPECT_TRUE(c.target.isEmpty() ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode));
        EXPECT_EQ(dir.read(QStringLiteral("tivra.db")), database);
        EXPECT_EQ(dir.read(QStringLiteral("segredo")), QByteArray("só do usuário"));
        ASSERT_EQ(::unlink(place.constData()), 0);
        QFile::remove(backup::useMarkerPath(path));
        QFile::remove(backup::checkRequestPath(path));
    }
}

} // namespace
