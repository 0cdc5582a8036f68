/*
 * Finds processes through /proc by comparing each process's exe link, made canonical, with the
 * wanted executable's canonical path; this process and zombies are left out. Every signal goes
 * through killProcess, which first checks mayKillProcess. KILLEXEC sends SIGTERM, waits with
 * WaitUntil until all the found ids are gone, then sends SIGKILL and waits again. It also writes a
 * desktop autostart entry and registers these functions under script names.
 */
#include "base/process_functions.h"

#include "base/pastas.h"
#include "base/wait_until.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace tivra {

namespace {

QString canonical(const QString &path)
{
    // A running program whose file was replaced by an update shows " (deleted)".
    QString target = path;
    // The 10 characters chopped here are the length of " (deleted)".
    if (target.endsWith(QStringLiteral(" (deleted)")))
        target.chop(10);
    const QString resolved = QFileInfo(target).canonicalFilePath();
    // canonicalFilePath is empty for a file that no longer exists, so the absolute path is used
    // instead.
    return resolved.isEmpty() ? QFileInfo(target).absoluteFilePath() : resolved;
}

QString executablePath(const QString &executable)
{
    // A relative name is joined to CURPATH() before it is resolved.
    return QFileInfo(executable).isAbsolute() ? canonical(executable)
                                              : canonical(CURPATH() + executable);
}

bool isZombie(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The state follows the command name, which is in parentheses and may hold blanks.
    const qsizetype close = line.lastIndexOf(')');
    // In "/proc/<pid>/stat" the state letter comes two characters after the last ")": in "12 (a b)
    // Z …" it is the "Z". An unreadable file counts as not a zombie.
    return close >= 0 && line.size() > close + 2 && line.at(close + 2) == 'Z';
}

bool allGone(const QList<qint64> &pids)
{
    for (qint64 pid : pids) {
        if (isProcessRunning(pid))
            return false;
    }
    return true;
}

} // namespace

QList<qint64> processesOf(const QString &executable)
{
    const QString wanted = executablePath(executable);
    const qint64 self = QCoreApplication::applicationPid();
    QList<qint64> pids;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric || pid == self)
            continue;
        // The link is unreadable for processes the user may not inspect, so its target is empty
        // and those processes are skipped.
        const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
        if (!exe.isEmpty() && canonical(exe) == wanted && !isZombie(pid))
            pids.append(pid);
    }
    return pids;
}

bool isProcessRunning(qint64 pid)
{
    if (pid <= 0)
        return false;
    // Signal 0 only checks that the process exists. EPERM means it exists under another user, so
    // it still counts as running.
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return false;
    return !isZombie(pid);
}

bool mayKillProcess(qint64 pid)
{
    // kill(2) reads 0 and negative numbers as process groups, 1 as the system's first process.
    return pid > 1 && pid != QCoreApplication::applicationPid()
        && QFileInfo(QStringLiteral("/proc/%1").arg(pid)).ownerId() == ::getuid();
}

bool killProcess(qint64 pid, bool force)
{
    if (!mayKillProcess(pid))
        return false;
    return ::kill(pid_t(pid), force ? SIGKILL : SIGTERM) == 0;
}

bool LOCATEPROCESSRUNNING(const QString &executable, bool terminate)
{
    const QList<qint64> pids = processesOf(executable);
    if (!terminate)
        return !pids.isEmpty();
    // The result of each signal is ignored; with terminate the answer is false in every case.
    for (qint64 pid : pids)
        killProcess(pid);
    return false;
}

bool KILLEXEC(const QString &executable, int waitMs)
{
    const QList<qint64> pids = processesOf(executable);
    if (pids.isEmpty())
        return true;
    for (qint64 pid : pids)
        killProcess(pid);
    // When the wait ends with Done, every id that got SIGTERM has gone, so SIGKILL is skipped.
    if (WaitUntil(waitMs, 20).run([&] { return allGone(pids); }) == WaitEnd::Done)
        return true;
    for (qint64 pid : pids)
        killProcess(pid, true);
    WaitUntil(waitMs, 20).run([&] { return allGone(pids); });
    // Whatever ended the second wait, the answer is checked once more.
    return allGone(pids);
}

bool REGISTRARUNSERVICE(const QString &command)
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/autostart");
    if (!QDir().mkpath(folder))
        return false;
    QString exec = command;
    // In a desktop entry's Exec value, "%" starts a field code, so it is doubled. Line breaks are
    // removed so the command cannot add keys of its own.
    exec.replace(u'%', QStringLiteral("%%"));
    exec.remove(u'\n');
    exec.remove(u'\r');
    // QSaveFile replaces the entry only on commit, so a failed write leaves the previous entry in
    // place.
    QSaveFile file(folder + QStringLiteral("/tivra-process.desktop"));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Process\nExec=%1\n"
                              "X-GNOME-Autostart-enabled=true\n")
                   .arg(exec)
                   .toUtf8());
    return file.commit();
}

void registerProcessFunctions(FunctionRegistry &registry)
{
    registry.add(QStringLiteral("ISRunning"),
                 [](const Args &a) { return Value(isProcessRunning(qint64(argNumber(a, 0)))); });
    registry.add(QStringLiteral("KillProcess"),
                 [](const Args &a) { return Value(killProcess(qint64(argNumber(a, 0)))); });
    registry.add(QStringLiteral("LOCATEPROCESSRUNNING"), [](const Args &a) {
        return Value(LOCATEPROCESSRUNNING(argText(a, 0), argBool(a, 1)));
    });
    registry.add(QStringLiteral("KILLEXEC"),
                 [](const Args &a) { return Value(KILLEXEC(argText(a, 0))); });
    registry.add(QStringLiteral("REGISTRARUNSERVICE"),
                 [](const Args &a) { return Value(REGISTRARUNSERVICE(argText(a, 0))); });
}

} // namespace tivra
