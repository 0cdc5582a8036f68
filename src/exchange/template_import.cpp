/*
 * Installs the report templates of a zip package into the report folder, taking only entries that
 * are newer, to the minute, than the installed files. The work runs under the system lock
 * "desczip". It lists the entries and moves each file to be replaced aside under one timestamped
 * backup suffix. It then unpacks only the chosen entries, without their folders, into the target.
 * When unpacking fails, it restores the backups whose file did not reappear. Finally it deletes
 * the backups, the package and the lock.
 */
#include "exchange/template_import.h"

#include "base/clock.h"
#include "base/diagnostics_log.h"
#include "base/main_form_functions.h"
#include "base/pastas.h"
#include "dialogs/wait_window.h"
#include "data/locks/system_lock.h"
#include "platform/unzip_file.h"
#include "platform/zip_entry_name.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tivra {

namespace {

// Templates are compared to the minute: the seconds of a zip entry are stored in steps of two
// and differ between file systems.
QDateTime toMinute(const QDateTime &time)
{
    // Seconds and milliseconds are dropped: 10:42:58 and 10:42:01 both become 10:42.
    return QDateTime(time.date(), QTime(time.time().hour(), time.time().minute()));
}

struct Taken
{
    QString mask;   // the entry as the extraction masks name it
    QString target; // the installed file it replaces or makes
};

} // namespace

void IMPORTAZIPFAST(QWidget *parent, const QString &folder, const QString &package)
{
    const QString target = folder.isEmpty() ? PATHFAST() : folder;
    const QString archive = package.isEmpty() ? QDir::current().filePath(QStringLiteral("fast.zip")) : package;
    // Without the lock the function returns at once and leaves the package in place.
    if (!BLOQUEIASISTEMA(QStringLiteral("desczip"), QStringLiteral(" Importar arquivos de relatório")))
        return;
    {
        WaitScope wait(QStringLiteral("Aguarde importando relatórios"), QStringLiteral("Aguarde..."), parent);
        TEUnZipFile unzip;
        unzip.cFileName = archive;
        QList<Taken> taken;
        for (const ZipEntryInfo &entry : unzip.FilesInfo()) {
            if (zipname::isFolderEntry(entry.name))
                continue;
            const QString bare = zipname::bareName(entry.name);
            const QString file = QDir(target).filePath(bare);
            const QDateTime stored = toMinute(QDateTime(entry.date, QTime::fromString(entry.time, QStringLiteral("hh:mm:ss"))));
            const QFileInfo installed(file);
            // An entry stored at 10:42:58 over a file changed at 10:42:10 compares equal and is
            // skipped. Only a strictly later minute, or a missing file, gets the entry taken.
            if (installed.exists() && stored <= toMinute(installed.lastModified()))
                continue;
            taken.append({zipname::maskForm(entry.name), file});
        }
        if (!taken.isEmpty()) {
            // One suffix serves the whole run, so every backup can be found again by appending the
            // same text to its target.
            const QString stamp = QStringLiteral(".bkp") + clock::now().toString(QStringLiteral("yyyyMMddhhmmss"));
            for (const Taken &t : taken) {
                if (QFileInfo::exists(t.target)) {
                    debugLog(QStringLiteral("Copiando e apagando arquivo ") + t.target);
                    // Moved rather than copied: a template put back keeps its own date.
                    QFile::remove(t.target + stamp);
                    QFile::rename(t.target, t.target + stamp);
                } else {
                    debugLog(QStringLiteral("Arquivo não encontrado para copiar e apagar - ") + t.target);
                }
            }
            // Only the chosen entries are unpacked, by their mask names, without folders and
            // straight into the target.
            unzip.cDirectory = target;
            unzip.lIncludePath = false;
            unzip.aFileMask.clear();
            for (const Taken &t : taken)
                unzip.aFileMask.append(t.mask);
            if (!unzip.Run()) {
                debugLog(QStringLiteral("Restaurando backups"));
                // Only files that did not reappear are restored. A template already unpacked
                // before the failure stays, and its backup is deleted below.
                for (const Taken &t : taken)
                    if (!QFileInfo::exists(t.target) && QFileInfo::exists(t.target + stamp))
                        QFile::rename(t.target + stamp, t.target);
            }
            debugLog(QStringLiteral("Apagando backups"));
            for (const Taken &t : taken)
                QFile::remove(t.target + stamp);
        }
    }
    // Runs after both outcomes, once the wait window and the unzip object have gone out of scope.
    QFile::remove(archive);
    DESBLOQUEIASISTEMA(QStringLiteral("desczip"));
}

} // namespace tivra
