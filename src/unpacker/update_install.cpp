#include "unpacker/update_install.h"

#include "base/win_path.h"
#include "platform/unzip_file.h"
#include "platform/zip_entry_name.h"
#include "unpacker/no_follow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace tivra::kavrop {

using nofollow::Kind;
using nofollow::kindOf;

namespace {

// TIVRA_KAVROP_INTERROMPE=N ends the process right after its N-th rename of a program file, as a
// kill -9 or a power cut would: the tests of the recovery use it. Unset, it does nothing.
void renamed()
{
    static const int stopAt = qEnvironmentVariableIntValue("TIVRA_KAVROP_INTERROMPE");
    static int count = 0;
    if (stopAt > 0 && ++count == stopAt)
        std::raise(SIGKILL);
}

// rename(2) over the target, in one step.
bool renameOver(const QString &from, const QString &to, QString *why)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (why)
        *why = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

// The file a package entry replaces: the existing one of any letter case ("TIVRA" replaces
// "tivra"), else a new file under the entry's name.
QString targetName(const QString &folder, const QString &name)
{
    return QFileInfo(resolvePath(folder, name)).fileName();
}

bool plainName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

QString withoutSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString notAFolder(const QString &path)
{
    return QStringLiteral("%1 não é uma pasta do programa (é um link ou outro tipo de arquivo); a atualização não "
                          "foi feita e nada foi apagado. Remova-o e tente de novo.")
        .arg(path);
}

// The journal's work on the program folder, shared by the unpacker's run and by the recovery
// of a run that was cut short.
class Steps
{
public:
    Steps(QString folder, QString journal, Journal &record)
        : folder_(std::move(folder)), journalFile_(std::move(journal)), j_(record)
    {
    }

    QString staged(const JournalEntry &e) const { return j_.staging + QLatin1Char('/') + e.name; }
    QString target(const JournalEntry &e) const { return folder_ + QLatin1Char('/') + e.target; }
    QString saved(const JournalEntry &e) const { return j_.backup + QLatin1Char('/') + e.name; }

    // Every file of the new version is in its place or staged whole.
    bool newWhole() const
    {
        const bool staging = kindOf(j_.staging) == Kind::Folder;
        return std::all_of(j_.entries.cbegin(), j_.entries.cend(), [&](const JournalEntry &e) {
            return e.kind != JournalEntry::InTheWay
                   && ((staging && nofollow::hashOf(staged(e)) == e.newHash) || nofollow::hashOf(target(e)) == e.newHash);
        });
    }

    // Every file of the old version is in its place or whole in the backup.
    bool oldWhole() const
    {
        const bool backup = kindOf(j_.backup) == Kind::Folder;
        return std::all_of(j_.entries.cbegin(), j_.entries.cend(), [&](const JournalEntry &e) {
            return e.kind != JournalEntry::Replaced || (backup && nofollow::hashOf(saved(e)) == e.oldHash)
                   || nofollow::hashOf(target(e)) == e.oldHash;
        });
    }

    // Renames every staged file over its target; false at the first that cannot be.
    bool forward(const std::function<void(const QString &)> &status, QString &error)
    {
        const bool staging = kindOf(j_.staging) == Kind::Folder;
        for (qsizetype i = 0; i < j_.entries.size(); ++i) {
            const JournalEntry &e = j_.entries.at(i);
            if (status)
                status(e.name);
            if (!staging || kindOf(staged(e)) != Kind::File)
                continue; // already in place
            const Kind there = kindOf(target(e));
            if (e.kind == JournalEntry::InTheWay || (there != Kind::File && there != Kind::Missing)) {
                error = QStringLiteral("Não foi possível substituir %1: não é um arquivo comum.").arg(target(e));
                return false;
            }
            QString why;
            if (!noteBegun(journalFile_, int(i) + 1, why) || !renameOver(staged(e), target(e), &why)) {
                error = QStringLiteral("Não foi possível substituir %1: %2").arg(target(e), why);
                return false;
            }
            renamed();
        }
        return true;
    }

    // Puts every replaced file back from the backup and removes the files the package added;
    // each step again, when done already, changes nothing.
    bool back(QString &error)
    {
        bool whole = true;
        const bool backup = kindOf(j_.backup) == Kind::Folder;
        const QString partial = journalFile_ + QStringLiteral(".volta");
        for (const JournalEntry &e : std::as_const(j_.entries)) {
            const QString file = target(e);
            if (e.kind == JournalEntry::Added) {
                if (kindOf(file) == Kind::File && nofollow::hashOf(file) == e.newHash)
                    QFile::remove(file);
                continue;
            }
            if (e.kind != JournalEntry::Replaced || nofollow::hashOf(file) == e.oldHash)
                continue;
            // Beside the target first, then in place in one step.
            QString why;
            nofollow::removeTree(partial);
            const Kind there = kindOf(file);
            bool done = backup && (there == Kind::File || there == Kind::Missing)
                        && nofollow::copyFile(saved(e), partial, why) && renameOver(partial, file, &why);
            if (done)
                renamed();
            else
                nofollow::removeTree(partial);
            if (!done) {
                whole = false;
                error += QStringLiteral("\r\nNão foi possível restaurar %1 de %2: copie-o de volta antes de abrir o "
                                        "programa.")
                             .arg(file, saved(e));
            }
        }
        nofollow::syncPath(folder_);
        return whole;
    }

    // The staging and backup folders of this update, when they are real folders (a link in their
    // place is left as it is: it is not ours).
    void removeOwn(bool keepBackup) const
    {
        if (kindOf(j_.staging) == Kind::Folder)
            nofollow::removeTree(j_.staging);
        if (!keepBackup && kindOf(j_.backup) == Kind::Folder)
            nofollow::removeTree(j_.backup);
    }

    // The copy of the journal kept in the backup, for when the journal itself is damaged.
    QString journalCopy() const { return j_.backup + QLatin1Char('/') + QFileInfo(journalFile_).fileName(); }

    // The update is over, one way or the other: its journal goes last.
    void finish(bool keepBackup) const
    {
        // A backup kept for support no longer stands for an update under way.
        if (keepBackup && kindOf(j_.backup) == Kind::Folder && nofollow::ownedByMe(j_.backup))
            QFile::remove(journalCopy());
        removeOwn(keepBackup);
        for (const char *partial : {".novo", ".volta"})
            nofollow::removeTree(journalFile_ + QLatin1String(partial));
        QFile::remove(journalFile_);
        nofollow::syncPath(folder_);
    }

    void note(Journal::Phase phase)
    {
        QString why;
        j_.phase = phase;
        notePhase(journalFile_, phase, why);
    }

private:
    QString folder_, journalFile_;
    Journal &j_;
};

// A journal that names only files and folders of this update in this folder.
bool journalSound(const Journal &j, const QString &folder, const QString &id)
{
    const QString backupName = QFileInfo(j.backup).fileName();
    const QFileInfo staging(j.staging);
    return staging.fileName() == QStringLiteral(".kavrop-") + id
           && QFileInfo(staging.absolutePath()).canonicalFilePath() == QFileInfo(folder).canonicalFilePath()
           && QFileInfo(j.backup).isAbsolute()
           && backupName.startsWith(id) && backupName.endsWith(QLatin1String(".bkp")) && plainName(backupName)
           && std::all_of(j.entries.cbegin(), j.entries.cend(),
                          [](const JournalEntry &e) { return plainName(e.name) && plainName(e.target); });
}

} // namespace

QString backupName(const QString &id, const QTime &time)
{
    return id + time.toString(QStringLiteral("hh-mm-ss")) + QStringLiteral(".bkp");
}

void pruneBackups(const QString &folder, const QString &id, const QDate &today)
{
    QFileInfoList found = QDir(folder).entryInfoList({id + QStringLiteral("*.bkp")},
                                                     QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                                                     QDir::NoSort);
    std::sort(found.begin(), found.end(),
              [](const QFileInfo &a, const QFileInfo &b) { return a.lastModified() < b.lastModified(); });
    if (!found.isEmpty())
        found.removeLast(); // the newest stays, whatever its date
    for (const QFileInfo &old : found)
        if (old.lastModified().date() < today)
            nofollow::removeTree(withoutSlash(old.absoluteFilePath()));
}

bool keptFromUpdates(const QString &name)
{
    // TIV.INI holds the password of the network's database.
    static const QStringList kept = {QStringLiteral("tivra.ini"), QStringLiteral("login.xpz"),
                                     QStringLiteral("login.old"), QStringLiteral("TIV.INI")};
    return kept.contains(name, Qt::CaseInsensitive);
}

UpdateInstall::UpdateInstall(QString id, QString package, QString target, QString executable)
    : id_(std::move(id)), package_(std::move(package)), target_(std::move(target)), executable_(std::move(executable))
{
    folder_ = withoutSlash(target_);
    if (!target_.endsWith(QLatin1Char('/')))
        target_ += QLatin1Char('/');
    staging_ = folder_ + QStringLiteral("/.kavrop-") + id_;
}

namespace {
QStringList packageNames(const QString &package)
{
    TEUnZipFile zip;
    zip.cFileName = package;
    QStringList names;
    for (const ZipEntryInfo &entry : zip.FilesInfo()) {
        if (zipname::isFolderEntry(entry.name))
            continue;
        const QString name = zipname::bareName(entry.name);
        names.removeIf([&](const QString &n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
        names.append(name);
    }
    return names;
}
} // namespace

QStringList UpdateInstall::entries() const
{
    QStringList names = packageNames(package_);
    names.removeIf([this](const QString &n) { return keptFromUpdates(targetName(target_, n)); });
    return names;
}

QStringList UpdateInstall::skipped() const
{
    QStringList names = packageNames(package_);
    names.removeIf([this](const QString &n) { return !keptFromUpdates(targetName(target_, n)); });
    return names;
}

bool UpdateInstall::stage(const QStringList &names)
{
    const Kind there = kindOf(staging_);
    if (there == Kind::Folder)
        nofollow::removeTree(staging_); // a real folder of ours, left by an earlier run
    QString why;
    if (!nofollow::makePrivateFolder(staging_, why)) {
        error_ = QStringLiteral("Não foi possível criar a pasta %1: %2").arg(staging_, why);
        return false;
    }
    TEUnZipFile zip;
    zip.cFileName = package_;
    zip.cDirectory = staging_ + QLatin1Char('/');
    zip.lIncludePath = false;
    if (!zip.Run()) {
        error_ = zip.cLastError;
        return false;
    }
    const QString executableName = QFileInfo(executable_).fileName();
    for (const QString &name : names) {
        JournalEntry e;
        e.name = name;
        e.target = targetName(target_, name);
        const QString staged = staging_ + QLatin1Char('/') + name;
        const QString target = target_ + e.target;
        // The file keeps the mode of the one it replaces (an owner-only file stays so), with the
        // package's execute bits; a new file takes the package's mode.
        const int stagedMode = nofollow::modeOf(staged);
        const int targetMode = kindOf(target) == Kind::File ? nofollow::modeOf(target) : -1;
        if (stagedMode < 0) {
            error_ = QStringLiteral("Não foi possível descompactar %1").arg(name);
            return false;
        }
        int mode = targetMode >= 0 ? targetMode : stagedMode;
        if ((stagedMode & 0100) || name.compare(executableName, Qt::CaseInsensitive) == 0)
            mode |= (mode & 0444) >> 2;
        if (::chmod(QFile::encodeName(staged).constData(), mode_t(mode)) != 0 || !nofollow::syncPath(staged)) {
            error_ = QStringLiteral("Não foi possível gravar %1: %2").arg(staged, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        e.newHash = nofollow::hashOf(staged);
        journal_.entries.append(e);
    }
    nofollow::syncPath(staging_);
    return true;
}

bool UpdateInstall::makeBackup()
{
    const Kind there = kindOf(backup_);
    if (there == Kind::Folder)
        nofollow::removeTree(backup_);
    QString why;
    if (!nofollow::makePrivateFolder(backup_, why)) {
        error_ = QStringLiteral("Não foi possível copiar executável %1 => %2").arg(executable_, backup_);
        return false;
    }
    for (JournalEntry &e : journal_.entries) {
        const QString current = target_ + e.target;
        const Kind kind = kindOf(current);
        if (kind == Kind::Missing)
            continue;
        // A folder or link in the way is not ours to copy: its replacement fails, and undoing
        // leaves it as it is.
        e.kind = kind == Kind::File ? JournalEntry::Replaced : JournalEntry::InTheWay;
        if (kind != Kind::File)
            continue;
        const QString copy = backup_ + QLatin1Char('/') + e.name;
        if (!nofollow::copyFile(current, copy, why)) {
            error_ = QStringLiteral("Não foi possível copiar executável %1 => %2").arg(current, copy);
            return false;
        }
        e.oldHash = nofollow::hashOf(copy);
    }
    nofollow::syncPath(backup_);
    return true;
}

bool UpdateInstall::run(const QString &workingFolder, const QDateTime &now)
{
    FolderLock lock(folder_);
    if (!lock.take(true)) {
        error_ = lock.refused() ? lock.problem() : QStringLiteral("Não foi possível reservar a pasta %1.").arg(folder_);
        return false;
    }
    if (kindOf(journalPath(folder_, id_)) != Kind::Missing) {
        error_ = QStringLiteral("Uma atualização anterior ficou por concluir nesta pasta; veja kavrop.log.");
        return false;
    }
    return install(workingFolder, now);
}

bool UpdateInstall::install(const QString &workingFolder, const QDateTime &now)
{
    const QStringList names = entries();
    if (names.isEmpty()) {
        error_ = QStringLiteral("Não foi possível carregar lista de arquivos à descompactar");
        return false;
    }
    if (!plainName(id_)) {
        error_ = QStringLiteral("Identificação inválida: %1").arg(id_);
        return false;
    }
    // Staging and backup are this run's own folders: a link or a file in their place is refused
    // before anything is written, and never followed.
    const QString working = withoutSlash(QDir(workingFolder).absolutePath());
    pruneBackups(working, id_, now.date());
    backup_ = working + QLatin1Char('/') + backupName(id_, now.time());
    for (const QString &own : {staging_, backup_}) {
        const Kind there = kindOf(own);
        if (there != Kind::Missing && there != Kind::Folder) {
            error_ = notAFolder(own);
            backup_.clear();
            return false;
        }
    }
    const QString journalFile = journalPath(folder_, id_);
    journal_ = Journal{staging_, backup_, {}, Journal::Phase::Preparing, 0};
    QString why;
    if (!saveJournal(journalFile, journal_, why)) {
        error_ = QStringLiteral("Não foi possível gravar %1: %2").arg(journalFile, why);
        backup_.clear();
        return false;
    }
    Steps steps(folder_, journalFile, journal_);
    if (!stage(names) || !makeBackup()) {
        steps.finish(false);
        backup_.clear();
        return false;
    }
    journal_.phase = Journal::Phase::Replacing;
    // A copy in the backup first: should the journal be damaged, it still says what to restore.
    if (!saveJournal(steps.journalCopy(), journal_, why) || !saveJournal(journalFile, journal_, why)) {
        error_ = QStringLiteral("Não foi possível gravar %1: %2").arg(journalFile, why);
        steps.finish(false);
        backup_.clear();
        return false;
    }
    if (!steps.forward(status, error_)) {
        steps.note(Journal::Phase::Undoing);
        restored_ = true;
        // Undone whole: the journal goes and the backup stays for support to see. Otherwise the
        // journal stays, and the next start tries again.
        if (steps.back(error_))
            steps.finish(true);
        return false;
    }
    steps.note(Journal::Phase::Done);
    steps.finish(false);
    backup_.clear();
    return true;
}

bool updatePending(const QString &folder, const QString &id)
{
    return kindOf(journalPath(withoutSlash(folder), id)) != Kind::Missing;
}

namespace {

QString reinstall()
{
    return QStringLiteral(" Instale o programa de novo (baixe o instalador completo da versão atual) antes de abri-lo.");
}

// A journal, staging folder or backup that this user did not make (another local user's, or a
// link) is never acted on: carrying it out would put their files in place of the program's.
bool foreign(const QString &path)
{
    return kindOf(path) != Kind::Missing && !nofollow::ownedByMe(path);
}

// The files kept from updates are never touched on recovery either, whatever a journal names.
void leaveKeptFiles(Journal &journal)
{
    journal.entries.removeIf(
        [](const JournalEntry &e) { return keptFromUpdates(e.name) || keptFromUpdates(e.target); });
}

// The copy of a damaged journal, kept in the backup of the same update; empty when there is none
// that this user made and that is whole.
std::optional<Journal> copyInBackup(const QString &folder, const QString &id)
{
    const QFileInfoList backups = QDir(folder).entryInfoList({id + QStringLiteral("*.bkp")},
                                                             QDir::Dirs | QDir::Hidden | QDir::NoSymLinks
                                                                 | QDir::NoDotAndDotDot,
                                                             QDir::Time);
    for (const QFileInfo &backup : backups) {
        const QString path = withoutSlash(backup.absoluteFilePath());
        if (!nofollow::ownedByMe(path))
            continue;
        std::optional<Journal> journal = loadJournal(journalPath(path, id));
        if (journal && journalSound(*journal, folder, id)
            && QFileInfo(journal->backup).canonicalFilePath() == QFileInfo(path).canonicalFilePath())
            return journal;
    }
    return std::nullopt;
}

} // namespace

Recovered recoverUpdate(const QString &folderPath, const QString &id, QString *message)
{
    const QString folder = withoutSlash(folderPath);
    const QString journalFile = journalPath(folder, id);
    QString text;
    const auto tell = [&](Recovered outcome, const QString &what) {
        if (message)
            *message = what;
        return outcome;
    };
    // Also with no journal yet: the unpacker may be staging the files it is about to put in place.
    FolderLock lock(folder);
    if (!lock.take(false) && lock.busy())
        return tell(Recovered::Busy, QStringLiteral("A atualização do programa está em andamento na pasta %1. Aguarde o "
                                                    "seu término e abra o programa de novo.")
                                         .arg(folder));
    // A lock file planted by another user: the program does not start on a folder it cannot
    // keep the unpacker out of.
    if (lock.refused())
        return tell(Recovered::Failed, lock.problem());
    if (kindOf(journalFile) == Kind::Missing)
        return tell(Recovered::Nothing, {});
    const auto refused = [&](const QString &path) {
        return tell(Recovered::Failed,
                    QStringLiteral("%1 não foi criado pelo usuário que abre o programa (ou é um link, ou outros "
                                   "usuários podem alterá-lo): a atualização interrompida não foi retomada e nenhum "
                                   "arquivo foi alterado. Remova-o;")
                            .arg(path)
                        + reinstall());
    };
    bool notOwn = false;
    std::optional<Journal> journal = loadJournal(journalFile, &notOwn);
    if (notOwn)
        return refused(journalFile);
    if (!plainName(id))
        return tell(Recovered::Failed, QStringLiteral("Identificação inválida: %1").arg(id));
    bool damaged = false;
    if (!journal || !journalSound(*journal, folder, id)) {
        // Its copy in the backup still names every file the update replaced: each goes back.
        journal = copyInBackup(folder, id);
        if (!journal)
            return tell(Recovered::Failed,
                        QStringLiteral("O registro da atualização interrompida (%1) está danificado e não há backup "
                                       "que o substitua; nenhum arquivo foi alterado.")
                                .arg(journalFile)
                            + reinstall());
        damaged = true;
        journal->phase = Journal::Phase::Undoing;
    }
    for (const QString &own : {journal->staging, journal->backup})
        if (foreign(own))
            return refused(own);
    leaveKeptFiles(*journal);
    Steps steps(folder, journalFile, *journal);
    const QString undone = damaged ? QStringLiteral("O registro da atualização interrompida estava danificado: todos "
                                                    "os arquivos foram restaurados do backup %1; o programa está na "
                                                    "versão anterior.")
                                         .arg(journal->backup)
                                   : QStringLiteral("A atualização interrompida foi desfeita: o programa está na versão "
                                                    "anterior.");
    const QString completed = QStringLiteral("A atualização interrompida foi concluída.");
    switch (journal->phase) {
    case Journal::Phase::Preparing:
        // No file of the program was touched yet.
        steps.finish(false);
        return tell(Recovered::RolledBack, undone);
    case Journal::Phase::Done:
        steps.finish(false);
        return tell(Recovered::Completed, completed);
    case Journal::Phase::Replacing:
        if (steps.newWhole()) {
            if (steps.forward({}, text)) {
                steps.note(Journal::Phase::Done);
                steps.finish(false);
                return tell(Recovered::Completed, completed);
            }
            steps.note(Journal::Phase::Undoing);
        }
        break;
    case Journal::Phase::Undoing:
        break;
    }
    if (!steps.oldWhole())
        return tell(Recovered::Failed,
                    QStringLiteral("A atualização interrompida não pôde ser concluída nem desfeita: faltam arquivos "
                                   "em %1 e no backup %2.")
                            .arg(journal->staging, journal->backup)
                        + reinstall() + text);
    if (damaged) {
        // The damaged journal gives way to its copy before anything is put back.
        QString why;
        if (!saveJournal(journalFile, *journal, why))
            return tell(Recovered::Failed,
                        QStringLiteral("Não foi possível gravar %1: %2.").arg(journalFile, why) + reinstall());
    } else if (journal->phase != Journal::Phase::Undoing)
        steps.note(Journal::Phase::Undoing);
    if (!steps.back(text))
        return tell(Recovered::Failed, QStringLiteral("A atualização interrompida não pôde ser desfeita.") + reinstall()
                                           + text);
    steps.finish(true);
    return tell(Recovered::RolledBack, undone);
}

} // namespace tivra::kavrop
