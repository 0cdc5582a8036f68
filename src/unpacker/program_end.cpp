/*
 * Ends the main program before its files are replaced. It first waits for the program to end on
 * its own, then sends a polite signal, then a forced one, and waits a set time after each step.
 * Finally it probes whether any process still executes the file. Timings come from EndTimings, and
 * each failure is reported to the user before false is returned.
 */
#include "unpacker/program_end.h"

#include "base/dialogs.h"
#include "base/process_functions.h"
#include "base/wait_until.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tivra::kavrop {

namespace {

bool noneRuns(const QString &executable) { return processesOf(executable).isEmpty(); }

bool waitForEnd(const QString &executable, int ms)
{
    // Checks right away, then polls every 50 ms until none runs or `ms` runs out.
    return noneRuns(executable) || WaitUntil(ms, 50).run([&] { return noneRuns(executable); }) == WaitEnd::Done;
}

void signalAll(const QString &executable, bool force)
{
    for (qint64 pid : processesOf(executable))
        killProcess(pid, force); // refuses other users' processes
}

} // namespace

bool executableBusy(const QString &executable)
{
    const QByteArray path = QFile::encodeName(executable);
    // Opening for writing succeeds only when no process executes the file; the descriptor is
    // closed again unused.
    const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    // Any error other than ETXTBSY, such as a missing write permission, counts as not busy.
    return errno == ETXTBSY;
}

bool ForcaEncerramento(const QString &executable, const EndTimings &timings,
                       const std::function<void(const QString &)> &status)
{
    if (!QFileInfo::exists(executable)) {
        MsgStop(executable + QStringLiteral(" NÃO ENCONTRADO [ERRO 132]"));
        // A missing executable counts as ended, after the user has been told.
        return true;
    }
    // First the program's own ending, then a request to end, then the end.
    if (!waitForEnd(executable, timings.graceMs)) {
        if (status)
            status(QStringLiteral("Encerrando ") + executable);
        signalAll(executable, false);
        if (!waitForEnd(executable, timings.terminateMs)) {
            signalAll(executable, true);
            if (!waitForEnd(executable, timings.killMs)) {
                MsgAlert(QStringLiteral("Atenção: ") + executable
                         + QStringLiteral(" ainda está em execução, não será possível completar."));
                return false;
            }
        }
    }
    // A process that runs the file without showing up here (another user's, say).
    for (int tries = 0; executableBusy(executable); ++tries) {
        if (tries + 1 >= timings.probeTries) {
            MsgAlert(QStringLiteral("Atenção: Não foi possível abrir em modo exclusivo o arquivo ") + executable
                     + QStringLiteral(" . Não será possível completar."));
            return false;
        }
        // The condition is never true, so each call waits the full gap.
        WaitUntil(timings.probeGapMs, timings.probeGapMs).run([] { return false; });
    }
    return true;
}

} // namespace tivra::kavrop
