#include "shell/single_instance.h"

#include "child_test.h"
#include "temp_install.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

using namespace tivra;

namespace {

// Runs the event loop until `done` holds or a generous deadline passes.
template <typename Done>
bool waitFor(Done done)
{
    QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}

const char *kChildFolder = "TIVRA_TEST_INSTANCE_FOLDER";

// A second start of the program in another process: this test program run again with only the
// child test, which exits 0 when it may run the folder and 3 when another process runs it.
int startInAnotherProcess(const QString &folder)
{
    QProcess child;
    // Earlier tests may have left the current folder in an installation that is gone.
    child.setWorkingDirectory(QDir::tempPath());
    test::startChild(child, QStringLiteral("SingleInstanceChild.ClaimsTheFolderGiven"),
                     {{QString::fromLatin1(kChildFolder), folder}});
    if (!child.waitForStarted())
        return -1;
    // The parent keeps serving its local server while the child runs.
    if (!waitFor([&] { return child.state() == QProcess::NotRunning; }))
        child.kill();
    child.waitForFinished();
    return child.exitCode();
}

} // namespace

TEST(SingleInstanceChild, ClaimsTheFolderGiven)
{
    TIVRA_CHILD_ONLY();
    const QString folder = qEnvironmentVariable(kChildFolder);
    ASSERT_FALSE(folder.isEmpty());
    SingleInstance instance(folder);
    std::exit(instance.claim() ? 0 : 3);
}

TEST(SingleInstance, ASecondStartRaisesTheFirstAndAnotherFolderRunsItsOwn)
{
    test::TempInstall folder, other;
    SingleInstance first(folder.path());
    int raised = 0;
    first.onRaise = [&raised] { ++raised; };
    ASSERT_TRUE(first.claim());

    EXPECT_EQ(startInAnotherProcess(folder.path()), 3);
    EXPECT_TRUE(waitFor([&] { return raised == 1; }));
    EXPECT_EQ(startInAnotherProcess(other.path()), 0);
    EXPECT_EQ(raised, 1);

    // In one process too: the same folder is refused, another one runs.
    SingleInstance again(folder.path());
    EXPECT_FALSE(again.claim());
    EXPECT_TRUE(waitFor([&] { return raised == 2; }));
    SingleInstance elsewhere(other.path());
    EXPECT_TRUE(elsewhere.claim());
}
