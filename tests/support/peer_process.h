#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

// The servers and helper programs a test starts (MariaDB, the Python peers, a display): none of
// them may outlive the test program, however it ends (a failed assertion, std::exit in a child
// test, a crash, a kill at the time-out), and none is given up on while it is still working
// through its start on a busy machine.
namespace tivra::test {

// Makes the process started next by `process` end with this test program: it gets SIGTERM when
// the thread that starts it (the test's, as always here) ends, and leads a process group of its
// own that stopProcess() ends whole. Call before start().
void endWithTest(QProcess &process);

// endWithTest() and start().
void startPeer(QProcess &process, const QString &program, const QStringList &arguments);

// Asks the process's whole group to end (SIGTERM), then forces it (SIGKILL) after graceMs.
void stopProcess(QProcess &process, int graceMs = 10000);

// Waits until ready() holds or the process ends, for as long as the process keeps making
// progress: it fails only once the process has used no processor time for stalledMs. Answers
// ready() at the end.
bool waitWhileWorking(QProcess &process, const std::function<bool()> &ready, int stalledMs = 30000);

// The first line a peer writes on its standard output once it is listening ("host port", "port"),
// waited for by waitWhileWorking(); empty when it ended or stalled without one.
QString firstLine(QProcess &process);

} // namespace tivra::test
