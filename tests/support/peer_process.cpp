#include "peer_process.h"

#include "base/wait_until.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace tivra::test {

namespace {

// The processor time used so far by the process group `group` (a peer and what it started), in
// clock ticks, counting the children its members have waited for.
qint64 processorTime(qint64 group)
{
    qint64 ticks = 0;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!entry.front().isDigit())
            continue;
        QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The command name in parentheses may hold spaces; the fields after it are plain numbers:
        // state, ppid, pgrp, ..., utime, stime, cutime, cstime (the 3rd and the 12th to 15th).
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 15 || fields.at(2).toLongLong() != group)
            continue;
        for (int i = 11; i <= 14; ++i)
            ticks += fields.at(i).toLongLong();
    }
    return ticks;
}

} // namespace

void endWithTest(QProcess &process)
{
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The test program may have ended between the fork and the line above.
        if (::getppid() != parent)
            ::_exit(1);
    });
}

void startPeer(QProcess &process, const QString &program, const QStringList &arguments)
{
    endWithTest(process);
    process.start(program, arguments);
}

void stopProcess(QProcess &process, int graceMs)
{
    const pid_t group = pid_t(process.processId());
    if (process.state() == QProcess::NotRunning || group <= 0)
        return;
    // The leader alone when it has no group of its own (not started by startPeer).
    if (::kill(-group, SIGTERM) != 0)
        process.terminate();
    if (process.waitForFinished(graceMs))
        return;
    if (::kill(-group, SIGKILL) != 0)
        process.kill();
    process.waitForFinished(-1);
}

bool waitWhileWorking(QProcess &process, const std::function<bool()> &ready, int stalledMs)
{
    qint64 used = -1;
    QElapsedTimer sampled;
    WaitUntil wait(stalledMs, 50);
    wait.wakeOn(&process, &QProcess::finished);
    wait.run([&] {
        if (ready() || process.state() == QProcess::NotRunning)
            return true;
        // Read twice a second: the whole of /proc is read each time.
        if (!sampled.isValid() || sampled.elapsed() >= 500) {
            sampled.start();
            const qint64 now = processorTime(process.processId());
            if (now > used) {
                used = now;
                wait.restartClock();
            }
        }
        return false;
    });
    return ready();
}

QString firstLine(QProcess &process)
{
    if (!waitWhileWorking(process, [&] { return process.canReadLine(); }))
        return {};
    return QString::fromUtf8(process.readLine()).trimmed();
}

} // namespace tivra::test
