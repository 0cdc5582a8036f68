/*
 * Builds a zip archive from files on disk. Run gathers sources from the masks unless files were
 * added by name, then opens a sibling of the target through minizip. It writes each source with
 * addEntry, then closes the sibling and commits it over the final name. Every failure returns
 * through fail with a message naming the file. When paths are kept, entryName makes names relative
 * to the masks' common folder.
 */
#include "platform/zip_file.h"

#include "platform/entry_writer.h"
#include "platform/minizip_handles.h"
#include "platform/sibling_file.h"
#include "platform/wildcard.h"
#include "platform/zip_entry_name.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <zlib.h>

namespace tivra {

namespace {

QString folderOf(const QString &mask)
{
    return mask.left(mask.lastIndexOf(u'/') + 1);
}

// A relative entry name that cannot leave the folder it is extracted into.
QString safeEntryName(const QString &name)
{
    QStringList kept = zipname::levels(name);
    // levels has already dropped empty and "." levels, so "/x/../y" becomes "x/y".
    kept.removeAll(QStringLiteral(".."));
    return kept.join(u'/');
}

tm_zip zipTime(const QDateTime &stamp)
{
    const QDate d = stamp.date();
    const QTime t = stamp.time();
    tm_zip out{};
    // Zip timestamps can hold only the years 1980 to 2107, so dates outside that range are
    // clamped.
    out.tm_year = uInt(qBound(1980, d.year(), 2107));
    out.tm_mon = uInt(d.month() - 1);
    out.tm_mday = uInt(d.day());
    out.tm_hour = uInt(t.hour());
    out.tm_min = uInt(t.minute());
    out.tm_sec = uInt(t.second());
    return out;
}

// An encrypted entry needs its CRC before the data is written, so the file is read twice. The seek
// back readies the second pass.
bool crcOf(QFile &file, QByteArray &buffer, uLong &crc)
{
    crc = crc32(0, nullptr, 0);
    for (;;) {
        const qint64 got = file.read(buffer.data(), buffer.size());
        if (got < 0)
            return false;
        if (got == 0)
            return file.seek(0);
        crc = crc32(crc, reinterpret_cast<const Bytef *>(buffer.constData()), uInt(got));
    }
}

} // namespace

void TEZipFile::setFileMask(const QStringList &masks)
{
    masks_ = masks;
    sources_.clear();
}

// Once a file has been added by name the list is no longer empty, so the masks are not gathered.
QStringList TEZipFile::aFiles()
{
    if (sources_.isEmpty())
        gather();
    QStringList out;
    for (const Source &s : sources_)
        out.append(s.path);
    return out;
}

void TEZipFile::AddFile(const QString &file)
{
    if (file.isEmpty())
        return;
    for (const Source &s : sources_)
        if (s.path.compare(file, Qt::CaseInsensitive) == 0)
            return;
    sources_.append({file, QString()});
}

qint64 TEZipFile::FilesSize()
{
    qint64 total = 0;
    for (const QString &file : aFiles())
        total += QFileInfo(file).size();
    return total;
}

void TEZipFile::gather()
{
    for (QString mask : masks_) {
        // Masks may use either separator; gathering and folderOf work on "/".
        mask.replace(u'\\', u'/');
        const QString folder = folderOf(mask);
        gatherFolder(folder, mask.mid(folder.size()), mask);
    }
}

void TEZipFile::gatherFolder(const QString &folder, const QString &pattern, const QString &mask)
{
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    // Only the part of the mask after its folder is matched, against bare file names sorted by
    // name.
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
        if (wildcardMatch(pattern, name))
            sources_.append({folder + name, mask});
    if (!lRecurse)
        return;
    // Subfolders reached through symbolic links are skipped. Each subfolder reuses the same
    // pattern and records the original mask.
    for (const QString &sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                                            QDir::Name))
        gatherFolder(folder + sub + u'/', pattern, mask);
}

QString TEZipFile::commonFolder() const
{
    QStringList masks = masks_;
    for (QString &m : masks)
        m.replace(u'\\', u'/');
    if (masks.isEmpty())
        return QString();
    if (masks.size() == 1)
        return masks.first().left(masks.first().indexOf(u'/') + 1);
    QString common = masks.first();
    // With several masks, the common folder is their longest common prefix, with letters compared
    // without case, cut back to its last "/". "dados/a*.dbf" and "dados/b*.dbf" give "dados/".
    for (const QString &m : masks) {
        qsizetype n = 0;
        while (n < common.size() && n < m.size()
               && common[n].toCaseFolded() == m[n].toCaseFolded())
            ++n;
        common.truncate(n);
    }
    return common.left(common.lastIndexOf(u'/') + 1);
}

QString TEZipFile::entryName(const Source &source, const QString &common) const
{
    if (!lIncludePath)
        return QFileInfo(source.path).fileName();
    // Files added by name, masks without a folder and paths outside the common folder keep their
    // whole path, made relative.
    if (folderOf(source.mask).isEmpty() || !source.path.startsWith(common, Qt::CaseInsensitive))
        return safeEntryName(source.path);
    // With common "dados/", the path "dados/sub/x.dbf" is stored as "sub/x.dbf".
    return safeEntryName(source.path.mid(common.size()));
}

bool TEZipFile::Run()
{
    resetError();
    QByteArray buffer(bufferBytes(), Qt::Uninitialized);
    if (sources_.isEmpty())
        gather();
    if (sources_.isEmpty())
        return fail(QStringLiteral("Property aFiles empty"));

    SiblingFile target(cFileName);
    const bool adding = !lOverwrite && QFileInfo::exists(cFileName);
    // Adding opens the sibling with APPEND_STATUS_ADDINZIP, so the new entries join the ones
    // already there.
    const bool created = adding ? target.createFromFinal() : target.create();
    minizip::Zip zip;
    if (created)
        zip = minizip::openForWriting(target.path(),
                                      adding ? APPEND_STATUS_ADDINZIP : APPEND_STATUS_CREATE);
    if (!zip)
        return fail(u"File creation error (" + cFileName + u')', errno);

    // The total used for progress is measured once, before any entry is written.
    qint64 total = 0;
    for (const Source &s : std::as_const(sources_))
        total += QFileInfo(s.path).size();
    const QString common = commonFolder();
    qint64 done = 0;
    // The first entry that fails stops the run, and the sibling is not committed.
    for (const Source &s : std::as_const(sources_))
        if (!addEntry(zip.get(), s, entryName(s, common), done, total, buffer))
            return false;
    if (!minizip::close(zip, QByteArray()))
        return fail(u"File write error (" + cFileName + u')', errno);
    // commit returns a nonzero error code when the sibling cannot replace the final name.
    if (const int error = target.commit())
        return fail(u"File creation error (" + cFileName + u')', error);
    return true;
}

bool TEZipFile::addEntry(void *zip, const Source &source, const QString &name, qint64 &done,
                         qint64 total, QByteArray &buffer)
{
    const QFileInfo info(source.path);
    changeFile(source.path, 0, 0);
    QFile file(source.path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(u"File open error (" + source.path + u')', errno);

    zip_fileinfo zi{};
    zi.tmz_date = zipTime(info.lastModified());
    struct stat st{};
    // The file's mode goes into the upper 16 bits of the external attributes, where the reader's
    // unixMode looks. A failed stat leaves them 0.
    if (::stat(QFile::encodeName(source.path).constData(), &st) == 0)
        zi.external_fa = uLong(st.st_mode & 0xFFFF) << 16;

    const QByteArray password = cPassword.toUtf8();
    uLong crc = 0;
    // Only encrypted entries need the CRC in advance.
    if (!cPassword.isEmpty() && !crcOf(file, buffer, crc))
        return fail(u"File reading error (" + source.path + u')', errno);

    bool utf8 = false;
    const QByteArray rawName = zipname::encode(name, &utf8);
    minizip::EntryWriter entry(zip);
    if (!entry.open(rawName, utf8, zi, nCompressionLevel, password, crc, info.size()))
        return fail(u"File write error (" + cFileName + u')', errno);
    for (;;) {
        const qint64 got = file.read(buffer.data(), buffer.size());
        if (got < 0)
            return fail(u"File reading error (" + source.path + u')', errno);
        if (got == 0)
            break;
        if (!entry.write(buffer.constData(), got))
            return fail(u"File write error (" + cFileName + u')', errno);
        done += got;
        // Progress counts the bytes read from all files so far against the total of all their
        // sizes.
        progress(done, total);
    }
    if (!entry.close())
        return fail(u"File reading error (" + source.path + u')');
    return true;
}

} // namespace tivra
