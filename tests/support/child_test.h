#pragma once
#include <QMap>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

// Tests that need a second process (another station, a program killed midway) start this test
// program again running one child test. A child test begins with TIVRA_CHILD_ONLY(): it runs
// only when started that way and is skipped whenever the suite itself reaches it.
namespace tivra::test {

// Starts this test program running only the child test `name` ("Suite.Test"), with `values`
// added to its environment. Set the process's channels and folder before calling.
void startChild(QProcess &process, const QString &name, const QMap<QString, QString> &values = {});

// True when this process was started by startChild() for the test now running.
bool runningAsChild();

// The peak resident memory of this process so far, in KB.
long peakResidentKb();

// Runs the child test `name` to its end and answers what it wrote to its standard output; a child
// that does not end, or ends in failure, fails the test and answers nothing.
QString childOutput(const QString &name);

} // namespace tivra::test

#define TIVRA_CHILD_ONLY()                                                                          \
    if (!::tivra::test::runningAsChild())                                                          \
    GTEST_SKIP() << "runs only as the child process of another test"
