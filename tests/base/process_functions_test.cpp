/*
 * Runs the process helpers against a real child started from a copy of the system sleep program in
 * a temporary folder. The child is found by its full executable path and checked against the
 * guards that refuse special ids and the test's own id, then ended by path and confirmed gone. A
 * second test points the config home at a temporary folder and reads back the autostart entry that
 * registration writes there.
 */
#include "base/process_functions.h"
#include "peer_process.h"
#include "temp_install.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace tivra;

TEST(ProcessFunctions, MatchesTheWholeExecutablePathAndEndsIt)
{
    test::TempInstall dir;
    const QString sleeper = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    ASSERT_FALSE(sleeper.isEmpty());
    // Both files are copies of one program, so only their paths tell them apart.
    const QString longer = dir.file(QStringLiteral("dorme2"));
    const QString shorter = dir.file(QStringLiteral("dorme"));
    ASSERT_TRUE(QFile::copy(sleeper, longer));
    ASSERT_TRUE(QFile::copy(sleeper, shorter));

    QProcess running;
    // The 30-second argument keeps the child alive through every check, so only KILLEXEC is
    // expected to end it.
    test::startPeer(running, longer, {QStringLiteral("30")});
    ASSERT_TRUE(running.waitForStarted());

    // "dorme" is a prefix of the running "dorme2": it must not match.
    EXPECT_FALSE(LOCATEPROCESSRUNNING(shorter));
    EXPECT_TRUE(LOCATEPROCESSRUNNING(longer));
    EXPECT_EQ(processesOf(longer), QList<qint64>{running.processId()});
    EXPECT_TRUE(isProcessRunning(running.processId()));

    // Never the first process of the system, a process group nor the program itself; asked
    // without sending anything, so a fault here cannot reach a foreign process.
    for (qint64 pid : {qint64(1), qint64(0), qint64(-1), qint64(QCoreApplication::applicationPid())})
        EXPECT_FALSE(mayKillProcess(pid)) << pid;
    EXPECT_TRUE(mayKillProcess(running.processId()));
    EXPECT_FALSE(killProcess(QCoreApplication::applicationPid()));

    // KILLEXEC ends the child by path; afterwards neither the path lookup nor the pid check may
    // still see it.
    EXPECT_TRUE(KILLEXEC(longer));
    EXPECT_FALSE(LOCATEPROCESSRUNNING(longer));
    EXPECT_FALSE(isProcessRunning(running.processId()));
}

TEST(ProcessFunctions, AutostartEntryRunsTheCommand)
{
    test::TempInstall home;
    // The old value is put back right after registration so later code sees the real config home,
    // while the entry is read from the temporary one.
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    EXPECT_TRUE(REGISTRARUNSERVICE(QStringLiteral("/opt/tivra/suporte --modo 100%")));
    qputenv("XDG_CONFIG_HOME", previous);
    const QByteArray entry = home.read(QStringLiteral("autostart/tivra-process.desktop"));
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
    // The percent sign in the command comes back doubled, which is how desktop entry Exec lines
    // write a literal percent.
    EXPECT_TRUE(entry.contains("\nExec=/opt/tivra/suporte --modo 100%%\n"));
}
