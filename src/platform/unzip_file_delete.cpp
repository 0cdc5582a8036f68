// TEUnZipFile::DeleteFiles: minizip cannot remove an entry in place, so the kept entries are
// copied, still compressed (and still encrypted), into a new archive that replaces the old.
#include "platform/minizip_handles.h"
#include "platform/sibling_file.h"
#include "platform/unzip_file.h"
#include "platform/zip_entry_name.h"

#include <QFileInfo>

namespace tivra {

namespace {

// Flags worth carrying over: encryption and UTF-8 names. The others describe how the old
// archive was written (data descriptors) and minizip sets them itself.
constexpr unsigned long kKeptFlags = 0x1 | 0x800;

// Copies one entry without inflating it. Opening with raw set to 1 yields the packed bytes, which
// are written raw again. Closing with the stored size and CRC keeps the new header's values the
// same as the old.
bool copyRaw(unzFile from, zipFile to, const minizip::DirectoryEntry &entry, QByteArray &buffer)
{
    int method = 0;
    int level = 0;
    if (unzOpenCurrentFile2(from, &method, &level, 1) != UNZ_OK)
        return false;
    // A call with a null buffer returns the local extra field's length, which sizes the buffer for
    // the second call.
    QByteArray localExtra(unzGetLocalExtrafield(from, nullptr, 0), Qt::Uninitialized);
    if (!localExtra.isEmpty())
        unzGetLocalExtrafield(from, localExtra.data(), unsigned(localExtra.size()));
    // Old Zip64 records are stripped from both extra fields, since the new archive writes its
    // sizes and offsets afresh.
    localExtra = minizip::withoutZip64(localExtra);
    const QByteArray globalExtra = minizip::withoutZip64(entry.extra);
    const QByteArray comment = entry.comment;

    zip_fileinfo zi{};
    zi.dosDate = entry.info.dosDate;
    zi.internal_fa = entry.info.internal_fa;
    zi.external_fa = entry.info.external_fa;
    // 0xFFFFFFFF is the largest size a 32-bit header field can hold, so any size at or above it
    // needs Zip64.
    const bool zip64 = entry.info.uncompressed_size >= 0xFFFFFFFFULL
                       || entry.info.compressed_size >= 0xFFFFFFFFULL;
    // With raw set to 1 the given bytes are stored unchanged; method and level only label the
    // header.
    bool ok = zipOpenNewFileInZip4_64(
                  to, entry.rawName.constData(), &zi, localExtra.constData(),
                  uInt(localExtra.size()), globalExtra.constData(), uInt(globalExtra.size()),
                  comment.isEmpty() ? nullptr : comment.constData(), method, level, 1, -MAX_WBITS,
                  DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, entry.info.version,
                  entry.info.flag & kKeptFlags, zip64)
              == ZIP_OK;
    while (ok) {
        const int got = unzReadCurrentFile(from, buffer.data(), unsigned(buffer.size()));
        // A read of 0 marks the end of the entry; a negative read is an error and fails the copy.
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        ok = zipWriteInFileInZip(to, buffer.constData(), unsigned(got)) == ZIP_OK;
    }
    unzCloseCurrentFile(from);
    return zipCloseFileInZipRaw64(to, entry.info.uncompressed_size, entry.info.crc) == ZIP_OK
           && ok;
}

QByteArray globalComment(unzFile file)
{
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(file, &global) != UNZ_OK || global.size_comment == 0)
        return QByteArray();
    // One byte beyond the declared length leaves room for the terminating zero the reader writes;
    // truncate keeps only the bytes reported, or none on error.
    QByteArray comment(qsizetype(global.size_comment) + 1, '\0');
    const int got = unzGetGlobalComment(file, comment.data(), uLong(comment.size()));
    comment.truncate(qMax(0, got));
    return comment;
}

} // namespace

bool TEUnZipFile::DeleteFiles(const QStringList &names)
{
    resetError();
    if (!QFileInfo::exists(cFileName))
        return fail(u"File not found (" + cFileName + u')');
    QList<minizip::DirectoryEntry> entries;
    if (!load(entries))
        return fail(u"File open error (" + cFileName + u')', errno);

    // One flag per entry. A name drops every entry whose key matches it, so a name repeated in the
    // list finds nothing left and stops the loop.
    QList<bool> dropped(entries.size(), false);
    bool all = true;
    for (const QString &name : names) {
        const QString wantedKey = zipname::key(name);
        bool found = false;
        for (qsizetype i = 0; i < entries.size(); ++i)
            if (!dropped[i] && zipname::key(entries[i].name) == wantedKey)
                dropped[i] = found = true;
        if (!found) {
            all = false;
            // The error is recorded, but the entries matched by earlier names are still deleted
            // below, and the call returns false.
            fail(u"File not found in archive (" + name + u')');
            break;
        }
    }
    // When nothing matched, the archive file is left untouched.
    if (dropped.contains(true) && !rewriteWithout(entries, dropped))
        return false;
    return all;
}

bool TEUnZipFile::rewriteWithout(const QList<minizip::DirectoryEntry> &entries,
                                 const QList<bool> &dropped)
{
    const QString writeError = u"File creation error (" + cFileName + u')';
    minizip::Unz unz = minizip::openForReading(cFileName);
    // The new archive is written beside the old one, so any failure leaves the old archive whole;
    // SiblingFile removes the unfinished copy.
    SiblingFile target(cFileName);
    if (!unz || !target.create())
        return fail(writeError, errno);
    minizip::Zip zip = minizip::openForWriting(target.path(), APPEND_STATUS_CREATE);
    if (!zip)
        return fail(writeError, errno);
    QByteArray buffer(bufferBytes(), Qt::Uninitialized);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // The cursor advances over every entry, dropped or kept, to stay aligned with i.
        if ((i == 0 ? unzGoToFirstFile(unz.get()) : unzGoToNextFile(unz.get())) != UNZ_OK)
            return fail(u"File open error (" + cFileName + u')');
        if (!dropped[i] && !copyRaw(unz.get(), zip.get(), entries[i], buffer))
            return fail(u"File reading error (" + cFileName + u": " + entries[i].name + u')');
    }
    if (!minizip::close(zip, globalComment(unz.get())))
        return fail(writeError, errno);
    // The reader is closed before the rename, so the old archive is no longer held open when it is
    // replaced.
    unz.reset();
    if (const int error = target.commit())
        return fail(writeError, error);
    return true;
}

} // namespace tivra
