/*
 * Tests the download of store statements through the RoadInstall fixture. statementWanted decides
 * each listed file from the store's stamp date and time, compared to the minute, with Ctrl held
 * forcing the fetch. downloadStatements applies that rule to a listing and leaves the chosen files
 * in PASTAIMPORTACAO. Option 3 of runDownloadWindow downloads and imports them, stamps the stores
 * and empties the folder. The last test watches the TComunicacao window's progress bar during a
 * long import and clicks Cancelar midway. It checks that no rows of the interrupted store were
 * written and no store was stamped.
 */
#include "base/pastas.h"
#include "base/services.h"
#include "base/wait_busy.h"
#include "base/wait_until.h"
#include "comm/ftp_exchange.h"
#include "comm/statement_download.h"
#include "comm/statement_import.h"
#include "dialog_script.h"
#include "exchange/download_window.h"
#include "road_fixture.h"

#include <QDir>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace tivra {
namespace {

TEST(StatementDownload, AStampedStoreTakesOnlyANewerFileToTheMinute)
{
    struct Case
    {
        QDate date;
        const char *time;
        bool ctrl;
        bool wanted;
    };
    // The stamp is 10:30:10 on this day; a file at 10:30:59 falls in the same minute and is
    // skipped, one at 10:31:00 is newer and is taken.
    const QDate day(2026, 3, 10);
    const Case cases[] = {
        {day, "10:30:59", false, false}, // the same minute as the stamp
        {day, "10:31:00", false, true},
        {day.addDays(-1), "23:59:00", false, false},
        {day.addDays(-1), "23:59:00", true, true}, // Ctrl held fetches anyway
        {QDate(2006, 1, 31), "08:00:00", false, true},
        {QDate(2006, 2, 1), "08:00:00", false, false},
    };
    for (const Case &c : cases) {
        FtpEntry entry{QStringLiteral("000101_2.ZIP"), 100, c.date, QString::fromLatin1(c.time), false};
        EXPECT_EQ(statementWanted(entry, day, QStringLiteral("10:30:10"), c.ctrl), c.wanted)
            << c.date.toString(Qt::ISODate).toStdString() << ' ' << c.time;
        // An empty date and time mean the store was never stamped, and such a store takes the file
        // even without Ctrl.
        EXPECT_TRUE(statementWanted(entry, QDate(), QString(), false)); // never stamped
    }
}

TEST(StatementDownload, AStoreNeverStampedTakesBothFilesAStampedOneOnlyItsSecond)
{
    struct Case
    {
        const char *stamp; // of store 000101; 000102 is never stamped
        QStringList expected;
    };
    // An old stamp on 000101 lets only its second file through, while 000101.ZIP is skipped. A
    // stamp far in the future blocks both of its files. The never-stamped 000102 takes both files
    // each time.
    const Case cases[] = {
        {"2000-01-01", {QStringLiteral("000101_2.ZIP"), QStringLiteral("000102.ZIP"), QStringLiteral("000102_2.ZIP")}},
        {"2999-01-01", {QStringLiteral("000102.ZIP"), QStringLiteral("000102_2.ZIP")}},
    };
    for (const Case &c : cases) {
        test::RoadInstall road;
        ASSERT_TRUE(road.ready());
        road.sql(QStringLiteral("UPDATE lojas SET EXDATA = ?1, EXHORA = '10:00:00' WHERE CODIGO = '000101'"),
                 {QString::fromLatin1(c.stamp)});
        const QStringList names = test::RoadInstall::names(road.downloadStatements());
        EXPECT_EQ(names, c.expected) << c.stamp;
        // The import folder must hold exactly the downloaded names, so downloading alone imports
        // and removes nothing.
        EXPECT_EQ(QDir(PASTAIMPORTACAO()).entryList(QDir::Files), c.expected) << c.stamp;
        // The download also records the current date on the main form's Extrato.
        EXPECT_EQ(road.main.Extrato.Data, QDate::currentDate());
    }
}

TEST(StatementDownload, OptionThreeOfTheDownloadWindowFetchesAndImportsTheStatements)
{
    test::RoadInstall road;
    ASSERT_TRUE(road.ready());
    // Option 3 stamps both stores, imports the first store's requests and analysis items, and
    // leaves the import folder empty.
    EXPECT_TRUE(runDownloadWindow(road.main, 3));
    EXPECT_EQ(road.value(QStringLiteral("SELECT count(*) FROM lojas WHERE EXDATA IS NOT NULL")).toInt(), 2);
    EXPECT_GT(road.value(QStringLiteral("SELECT count(*) FROM solicit WHERE STATUS = 2 AND CCDFIC = '000101'")).toInt(), 0);
    EXPECT_GT(road.value(QStringLiteral("SELECT count(*) FROM itemana")).toInt(), 0);
    EXPECT_TRUE(QDir(PASTAIMPORTACAO()).entryList(QDir::Files).isEmpty());
}

// Counts the paint events a widget receives.
class PaintCount : public QObject
{
public:
    explicit PaintCount(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets every event through, so counting does not stop the widget from
        // painting.
        return false;
    }
};

// A long statement: the window repaints while it is imported, takes a click on "Cancelar" with
// its other buttons disabled, and the file under way is left out whole.
TEST(StatementDownload, TheImportKeepsTheWindowPaintingAndACancelLeavesTheFileOut)
{
    // 2000 records make the import long enough for the progress bar to pass two check intervals.
    test::RoadInstall road({QStringLiteral("--statement-records"), QStringLiteral("2000")});
    ASSERT_TRUE(road.ready());
    test::DialogScript dialogs;
    struct Seen
    {
        int page = -1;
        int paints = 0;
        bool cancelShown = false;
        QStringList enabled; // buttons enabled besides "Cancelar"
        bool busy = false;
    } seen;
    // The moment to cancel: the value the bar reaches after two check intervals, by which time the
    // window must have repainted.
    const int cancelAt = 2 * TStatementImport::kLinesBetweenChecks;
    dialogs.expectWindow(QStringLiteral("TComunicacao"), [&](QDialog &dialog) {
        auto &window = static_cast<TComunicacao &>(dialog);
        // Lives on the handler's stack, so its count covers the whole time the window is shown.
        PaintCount painted(window.importProgress());
        // QPointer turns null if the button is destroyed; the visibility check and singleShot's
        // context object both use it.
        QPointer<QPushButton> cancel = window.findChild<QPushButton *>(QStringLiteral("btnCancelar"));
        QObject::connect(window.importProgress(), &QProgressBar::valueChanged, &window, [&](int value) {
            if (value != cancelAt)
                return;
            seen.page = window.page();
            seen.paints = painted.paints;
            seen.cancelShown = cancel && cancel->isVisible() && cancel->isEnabled();
            // The application must report itself busy during the import; once the window returns
            // it must not be.
            seen.busy = appBusy();
            for (QPushButton *b : window.findChildren<QPushButton *>())
                if (b != cancel && b->isEnabled())
                    seen.enabled << b->objectName();
            // The user's click, taken by the import's next look at the window.
            QTimer::singleShot(0, cancel, [cancel] { QTest::mouseClick(cancel, Qt::LeftButton); });
        });
        window.show();
        WaitUntil(60000).run([&] { return !window.isVisible(); });
        return window.result();
    });
    dialogs.expect(DialogKind::Alert, QStringLiteral("A importação dos extratos foi cancelada.\r\nNada do extrato da loja 000101 foi gravado."));
    // A cancelled import makes the window report failure, after the alert naming the store whose
    // file was left out.
    EXPECT_FALSE(runDownloadWindow(road.main, 3));
    EXPECT_EQ(seen.page, 1);
    EXPECT_GT(seen.paints, 0);
    EXPECT_TRUE(seen.cancelShown);
    EXPECT_TRUE(seen.enabled.isEmpty()) << seen.enabled.join(u' ').toStdString();
    EXPECT_TRUE(seen.busy);
    EXPECT_FALSE(appBusy());
    // Nothing of the first store's file, and the files after it were not reached.
    for (const char *table : {"solicit", "itemsol", "itemana", "nfsaida"})
        EXPECT_EQ(road.value(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).toInt(), 0) << table;
    // No store is stamped, so the next run fetches the statements again.
    EXPECT_EQ(road.value(QStringLiteral("SELECT count(*) FROM lojas WHERE EXDATA IS NOT NULL")).toInt(), 0);
}

} // namespace
} // namespace tivra
