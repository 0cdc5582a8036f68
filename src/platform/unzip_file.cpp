#include "platform/unzip_file.h"

#include "platform/entry_reader.h"
#include "platform/extract_target.h"
#include "platform/minizip_handles.h"
#include "platform/wildcard.h"
#include "platform/zip_entry_name.h"

#include <QDateTime>
#include <QFileInfo>

namespace tivra {

namespace {

QFileDevice::Permissions executeBits(unsigned mode)
{
    QFileDevice::Permissions out;
    if (mode & 0100)
        out |= QFileDevice::ExeOwner | QFileDevice::ExeUser;
    if (mode & 0010)
        out |= QFileDevice::ExeGroup;
    if (mode & 0001)
        out |= QFileDevice::ExeOther;
    return out;
}

QDateTime storedTime(const unz_file_info64 &info)
{
    const tm_unz &t = info.tmu_date;
    return QDateTime(QDate(int(t.tm_year), int(t.tm_mon) + 1, int(t.tm_mday)),
                     QTime(int(t.tm_hour), int(t.tm_min), int(t.tm_sec)));
}

} // namespace

bool TEUnZipFile::load(QList<minizip::DirectoryEntry> &entries) const
{
    entries.clear();
    minizip::Unz unz = minizip::openForReading(cFileName);
    return unz && minizip::readDirectory(unz.get(), entries);
}

QList<ZipEntryInfo> TEUnZipFile::FilesInfo() const
{
    QList<minizip::DirectoryEntry> entries;
    QList<ZipEntryInfo> out;
    if (load(entries))
        for (const auto &e : entries)
            out.append(minizip::describe(e));
    return out;
}

int TEUnZipFile::FilesCount() const
{
    QList<minizip::DirectoryEntry> entries;
    return load(entries) ? int(entries.size()) : 0;
}

qint64 TEUnZipFile::FilesSize() const
{
    qint64 total = 0;
    for (const ZipEntryInfo &info : FilesInfo())
        total += info.size;
    return total;
}

bool TEUnZipFile::HasPassword() const
{
    QList<minizip::DirectoryEntry> entries;
    return load(entries) && !entries.isEmpty() && entries.first().encrypted();
}

bool TEUnZipFile::wanted(const minizip::DirectoryEntry &entry) const
{
    QStringList masks;
    for (const QString &mask : aFileMask)
        masks.append(zipname::maskForm(mask));
    return matchesAnyMask(masks, zipname::maskForm(entry.name));
}

bool TEUnZipFile::Run()
{
    resetError();
    if (!QFileInfo::exists(cFileName))
        return fail(u"File not found (" + cFileName + u')');
    QList<minizip::DirectoryEntry> entries;
    minizip::Unz unz = minizip::openForReading(cFileName);
    if (!unz || !minizip::readDirectory(unz.get(), entries))
        return fail(u"File open error (" + cFileName + u')', errno);
    if (cDirectory.isEmpty())
        return fail(QStringLiteral("TEUnZipFile:cDirectory not set"));

    qint64 total = 0;
    for (const auto &e : std::as_const(entries)) {
        total += qint64(e.info.uncompressed_size);
        if (e.name.isEmpty() || (wanted(e) && (zipname::isUnsafe(e.name) || e.isLink())))
            return fail(u"Unsafe entry name (" + e.name + u')');
    }

    QByteArray buffer(bufferBytes(), Qt::Uninitialized);
    qint64 done = 0;
    const int count = int(entries.size());
    for (int i = 0; i < count; ++i) {
        const auto &entry = entries.at(i);
        if ((i == 0 ? unzGoToFirstFile(unz.get()) : unzGoToNextFile(unz.get())) != UNZ_OK)
            return fail(u"File open error (" + cFileName + u')');
        changeFile(zipname::maskForm(entry.name), i + 1, count);
        if (!wanted(entry)) {
            done += qint64(entry.info.uncompressed_size);
            progress(done, total);
            continue;
        }
        if (!extract(unz.get(), entry, done, total, buffer))
            return false;
    }
    return true;
}

bool TEUnZipFile::extract(void *unz, const minizip::DirectoryEntry &entry, qint64 &done,
                          qint64 total, QByteArray &buffer)
{
    minizip::EntryReader reader(unz, entry);
    if (!reader.open(cPassword.toUtf8()))
        return fail(u"File open error (" + cFileName + u')', errno);
    const bool folderEntry = zipname::isFolderEntry(entry.name);
    if (folderEntry && !lIncludePath)
        return true;
    ExtractTarget target(cDirectory, lIncludePath ? zipname::normalized(entry.name)
                                                  : zipname::bareName(entry.name));
    if (!target.prepareFolder())
        return fail(u"Directory creation error (" + target.folder() + u')', errno);
    if (folderEntry) {
        target.commit();
        return true;
    }
    QFile out;
    if (!target.moveAside() || !target.create(out))
        return fail(u"File creation error (PATH:" + target.folder() + u" FILE: "
                        + target.fileName() + u')',
                    errno);
    if (!copyData(reader, out, entry, done, total, buffer))
        return false;  // the target rolls back as it goes out of scope
    out.setFileTime(storedTime(entry.info), QFileDevice::FileModificationTime);
    if (const unsigned mode = entry.unixMode())
        out.setPermissions(out.permissions() | executeBits(mode));
    out.close();
    target.commit();
    return true;
}

bool TEUnZipFile::copyData(minizip::EntryReader &reader, QFile &out,
                           const minizip::DirectoryEntry &entry, qint64 &done, qint64 total,
                           QByteArray &buffer)
{
    for (;;) {
        const qint64 got = reader.read(buffer.data(), buffer.size());
        if (got < 0)
            return fail(u"File reading error (" + cFileName + u": " + entry.name + u')');
        if (got == 0)
            break;
        if (out.write(buffer.constData(), got) != got)
            return fail(u"File write error (" + out.fileName() + u')', errno);
        done += got;
        progress(done, total);
    }
    if (!out.flush())
        return fail(u"File write error (" + out.fileName() + u')', errno);
    return true;
}

} // namespace tivra
