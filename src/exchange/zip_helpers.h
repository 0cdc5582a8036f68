#pragma once
#include <QString>
#include <QStringList>

class QLabel;
class QProgressBar;

// Packing and unpacking zip archives for the rest of the program and for report scripts.
namespace tivra {

// Unpacks the listed entries (every "/" read as "\"; "*" and "?" allowed) of the archive into
// the folder, with or without their folders. Entries that would leave the folder make the whole
// archive refused. `files` is kept for callers: it is never used. True when it unpacked.
bool BQS_UNZIPFILE(const QString &archive, const QString &files, bool withPath, const QString &password,
                   const QString &folder, const QStringList &entries);

// Zips the files into folder + archive at the highest compression, storing their folders unless
// `withPath` is off, encrypted when a password is given. With a label and a progress bar, each
// file's name and position are shown as it is packed. Failure: unless quiet, the stop box
// "Não foi possível criar o arquivo ...", and the files are never deleted. Success: with
// `deleteFiles` the files are deleted.
bool CRIAZIPGERAL(const QString &folder, const QString &archive, const QStringList &files, QLabel *label = nullptr,
                  QProgressBar *progress = nullptr, bool deleteFiles = false, bool withPath = true,
                  const QString &password = {}, bool quiet = false);

// IMPORTAZIPFAST, CRIAZIPGERAL, BQS_UNZIPFILE, DETECTAVNC and DESCOMPACTAVNC by name, for scripts.
void registerZipHelperFunctions();

} // namespace tivra
