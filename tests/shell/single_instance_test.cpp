#include "shell/single_instance.h"

#include "temp_install.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>

using namespace tivra;

namespace {

// Runs the event loop until `done` holds or a generous deadline passes.
template <typename Done>
bool waitFor(Done done)
{
    QDeadlineTimer deadline(5000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}

} // namespace

TEST(SingleInstance, ASecondStartRaisesTheFirstAndAnotherFolderRunsItsOwn)
{
    test::TempInstall folder, other;
    SingleInstance first(folder.path());
    int raised = 0;
    first.onRaise = [&raised] { ++raised; };
    ASSERT_TRUE(first.claim());

    SingleInstance second(folder.path());
    EXPECT_FALSE(second.claim());
    EXPECT_TRUE(waitFor([&] { return raised == 1; }));

    SingleInstance elsewhere(other.path());
    EXPECT_TRUE(elsewhere.claim());
    EXPECT_NE(SingleInstance::keyFor(folder.path()), SingleInstance::keyFor(other.path()));
}
