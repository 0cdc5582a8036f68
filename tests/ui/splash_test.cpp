/*
 * Runs the start-up splash TSlashTVS on a fresh StructureFixture database and checks its effects.
 * It builds the tables while its bar counts them, closes only when allowed, centres itself on the
 * screen, starts into the tray, offers the F2 wipe, and reads the whole file after an unclean end.
 * runSplash zeroes the splash's waits and replaces its stop check, so exec performs the whole
 * check in one go. Messages are answered by a DialogScript created before the splash, and tables()
 * and schemaVersion() read the database directly to see what changed.
 */
#include "base/ini_file.h"
#include "data/structure/database_backup.h"
#include "data/structure/start_check.h"
#include "data/structure/stored_structure.h"
#include "ui/splash_window.h"
#include "dialog_script.h"
#include "structure_fixture.h"

#include <QCoreApplication>

#include <algorithm>
#include <QFile>
#include <QKeyEvent>
#include <QProgressBar>
#include <QScreen>

using namespace tivra;

namespace {

class SplashTest : public test::StructureFixture
{
protected:
    void SetUp() override
    {
        StructureFixture::SetUp();
        // The F2 case checks whether this file still exists after the wipe.
        dir.write(QStringLiteral("tivra.ini"), "[Atualiza]\r\nLISTA=20240105\r\n");
        ini = std::make_unique<IniFile>(dir.file(QStringLiteral("tivra.ini")));
    }

    // Runs the splash as the start-up does, without its waits; answers whether it closed itself.
    bool runSplash(TSlashTVS &splash, bool pressF2 = false)
    {
        // With every wait at zero, exec runs the check at once instead of on real timers.
        // stopRequested never asks to stop.
        splash.firstTickMs = splash.closeTickMs = splash.closeWaitMs = 0;
        splash.stopRequested = [] { return false; };
        if (pressF2) {
            QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
            // The key is sent before exec, so the wipe offer belongs to the run that follows.
            QCoreApplication::sendEvent(&splash, &f2);
        }
        // The splash counts as closed by itself only if it was accepted and PodeFechar ended true.
        return splash.exec() == QDialog::Accepted && splash.PodeFechar;
    }

    // Counts tables only, so indexes and triggers in sqlite_master do not change the figure.
    int tables() { return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'")).toInt(); }

    std::unique_ptr<IniFile> ini;
};

TEST_F(SplashTest, ChecksTheDatabaseOnceShownAndClosesItself)
{
    TSlashTVS splash(db, *ini);
    auto *progress = splash.findChild<QProgressBar *>(QStringLiteral("progress"));
    QList<int> seen;
    QObject::connect(progress, &QProgressBar::valueChanged, [&](int v) { seen << v; });
    EXPECT_EQ(tables(), 0);
    ASSERT_TRUE(runSplash(splash));
    EXPECT_EQ(tables(), 24);
    // The bar counted the tables one by one.
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.last(), 24);
    // The reported values only climb. At least 23 updates for 24 tables means the bar moved per
    // table rather than in one jump.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GE(seen.size(), 23);
    EXPECT_EQ(splash.oChk->results().size(), 24);
}

TEST_F(SplashTest, WaitsForTheTimerBeforeClosingAndShowsItIsBusyMeanwhile)
{
    TSlashTVS splash(db, *ini);
    splash.PodeFechar = false;
    splash.show();
    // With PodeFechar false, close() is refused while the window is shown.
    EXPECT_FALSE(splash.close()); // the close handler answers PodeFechar
    EXPECT_EQ(tables(), 0);       // nothing before the first tick
    auto *progress = splash.findChild<QProgressBar *>(QStringLiteral("progress"));
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->maximum(), 0); // busy
}

TEST_F(SplashTest, OpensCentredOnTheScreenWhereverTheMainWindowIs)
{
    QWidget main;
    main.setGeometry(0, 0, 200, 150);
    main.show();
    TSlashTVS splash(db, *ini, &main);
    const QRect screen = splash.screen()->availableGeometry();
    // Already before it shows, so no window manager places it over the main window first.
    EXPECT_TRUE(splash.testAttribute(Qt::WA_Moved));
    // Allows one pixel for rounding when the screen or window size is odd.
    EXPECT_LE((splash.frameGeometry().center() - screen.center()).manhattanLength(), 1);
    splash.show();
    EXPECT_LE((splash.frameGeometry().center() - screen.center()).manhattanLength(), 1)
        << splash.geometry().x() << "," << splash.geometry().y() << " on " << screen.width() << "x" << screen.height();
}

TEST_F(SplashTest, AStartIntoTheTrayChecksWithoutShowingAnything)
{
    TSlashTVS splash(db, *ini);
    splash.setTray(true);
    ASSERT_TRUE(runSplash(splash));
    // A tray start keeps the window at zero size but still builds every table.
    EXPECT_EQ(splash.size(), QSize(0, 0));
    EXPECT_EQ(tables(), 24);
}

TEST_F(SplashTest, F2OffersTheCompleteWipeFirst)
{
    {
        TSlashTVS first(db, *ini);
        ASSERT_TRUE(runSplash(first));
    }
    // One row in each table shows whether the wipe cleared the data.
    exec(QStringLiteral("INSERT INTO lojas (CODIGO) VALUES ('000001'); INSERT INTO Ponteiro (CCDSOL) VALUES ('1')"));

    struct Case
    {
        int answer;
        int storesAfter;
        bool iniAfter;
    } cases[] = {{0, 1, true}, {1, 0, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        test::DialogScript dialogs;
        dialogs.expect(DialogKind::NoYes, QStringLiteral("Você pressionou a tecla F2"), c.answer);
        const int version = schemaVersion();
        TSlashTVS splash(db, *ini);
        ASSERT_TRUE(runSplash(splash, true));
        EXPECT_EQ(schemaVersion() == version, c.answer == 0);
        EXPECT_EQ(tables(), 24); // the check made the wiped tables again
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM lojas")).toInt(), c.storesAfter);
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Ponteiro")).toInt(), c.storesAfter);
        EXPECT_EQ(QFile::exists(dir.file(QStringLiteral("tivra.ini"))), c.iniAfter);
    }
}

// Scribbles over a page in the middle of the closed database file.
void damagePage(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Rounds the midpoint down to a multiple of 4096 so one aligned block is overwritten. For a
    // 1,000,000-byte file, 500000 / 4096 is 122, so the write starts at 499712.
    f.seek(f.size() / 2 / 4096 * 4096);
    f.write(QByteArray(4096, '\x5a'));
}

// The file is read whole only when the last run did not end cleanly: a run killed while the
// file was open leaves its marker, a run whose window was closed does not.
TEST_F(SplashTest, ADamagedFileAfterAnUncleanEndIsReportedWithItsCopiesAndLeftUntouched)
{
    for (const bool cleanEnd : {false, true}) {
        SCOPED_TRACE(cleanEnd ? "clean end" : "unclean end");
        // Kept in a unique_ptr so the clean case can destroy it before the damage. Left alive, it
        // stands for a run that was killed and so left its marker behind.
        auto first = std::make_unique<TSlashTVS>(db, *ini);
        ASSERT_TRUE(runSplash(*first));
        // 2000 products make the file large enough that its middle holds data.
        exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
                            " INSERT INTO Produto (CCDPROD, DESCR) SELECT printf('%07d', i), 'produto ' || i FROM n"));
        // A copy on disk, which the damage report is expected to name.
        dir.write(QStringLiteral("tivra-20240101-120000.bak"), "copy");
        if (cleanEnd)
            first.reset();
        const QString path = db.path();
        db.close();
        damagePage(path);
        ASSERT_TRUE(db.open(path));
        const int version = schemaVersion();

        test::DialogScript dialogs;
        if (!cleanEnd)
            dialogs.expect(DialogKind::Stop, QStringLiteral("tivra-20240101-120000.bak"));
        TSlashTVS splash(db, *ini);
        ASSERT_TRUE(runSplash(splash));
        // After an unclean end there is exactly one Stop message, the check is skipped (oChk is
        // null) and the schema is left untouched. After a clean end no message appears and the
        // check runs.
        EXPECT_EQ(dialogs.shown().size(), cleanEnd ? 0 : 1);
        if (!cleanEnd) {
            EXPECT_TRUE(dialogs.shown().value(0).contains(QStringLiteral("danificado")));
            EXPECT_EQ(splash.oChk, nullptr);
            EXPECT_EQ(schemaVersion(), version);
        } else {
            EXPECT_NE(splash.oChk, nullptr); // skipped: the start costs the same at any size
        }

        // The next run starts from a sound file.
        first.reset();
        db.close();
        QFile::remove(path);
        // Removes the file and its check-request marker so the next pass starts from nothing.
        QFile::remove(backup::checkRequestPath(path));
        ASSERT_TRUE(db.open(path));
    }
}

TEST_F(SplashTest, TheRebuildEntryChecksTheWholeFileBeforeWiping)
{
    {
        TSlashTVS first(db, *ini);
        ASSERT_TRUE(runSplash(first));
    }
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
                        " INSERT INTO Produto (CCDPROD, DESCR) SELECT printf('%07d', i), 'produto ' || i FROM n;"
                        "INSERT INTO lojas (CODIGO) VALUES ('000001')"));
    const QString path = db.path();
    db.close();
    damagePage(path);
    ASSERT_TRUE(db.open(path));
    const int version = schemaVersion();

    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Stop, QStringLiteral("não será reconstruído"));
    TSlashTVS splash(db, *ini);
    // DeleteBD(false) refuses on the damaged file, shows one Stop message, changes no schema and
    // writes no backup copy.
    EXPECT_FALSE(splash.DeleteBD(false));
    EXPECT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(schemaVersion(), version);
    EXPECT_TRUE(backup::existingCopies(path).isEmpty()); // nothing written, not even a copy
}

} // namespace
