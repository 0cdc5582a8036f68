/*
 * Extracts a zip archive in two passes. First the whole directory is vetted before anything is
 * written: names, links, extra fields, total size and packing ratio. Then each wanted entry is
 * inflated into an ExtractTarget that stays revocable inside an Extraction. While the data is
 * copied, the inflated bytes are held again to the declared size and the ratio. A broken limit
 * rolls back the whole run and restores any replaced files; other failures keep the entries
 * already written.
 */
#include "platform/unzip_file.h"

#include "platform/entry_reader.h"
#include "platform/extract_target.h"
#include "platform/minizip_handles.h"
#include "platform/wildcard.h"
#include "platform/zip_entry_name.h"

#include <QDateTime>
#include <QFileInfo>

#include <limits>
#include <memory>
#include <vector>

namespace tivra {

namespace {

// Maps only the Unix execute bits (0100, 0010, 0001) to Qt flags; these are added to whatever
// permissions the new file already has.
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
    // tm_unz months run from 0 to 11, hence the +1; with no zone given, the time is taken as
    // local.
    const tm_unz &t = info.tmu_date;
    return QDateTime(QDate(int(t.tm_year), int(t.tm_mon) + 1, int(t.tm_mday)),
                     QTime(int(t.tm_hour), int(t.tm_min), int(t.tm_sec)));
}

// Up to this many bytes an entry (or a whole run) is not held to the ratio: a small file of
// blanks packs far tighter than any bomb could be allowed to, and does no harm.
constexpr quint64 kRatioGrace = quint64(1) << 20;

// Progress counts add the sizes headers declare, which a hostile archive makes as large as it likes.
qint64 plusSize(qint64 sum, quint64 size)
{
    constexpr qint64 kMost = std::numeric_limits<qint64>::max();
    // Saturates instead of wrapping: a sum of 10 plus a declared size of 2^64-1 gives the qint64
    // maximum.
    return size >= quint64(kMost - sum) ? kMost : sum + qint64(size);
}

QString growthRefused(int ratio)
{
    return QStringLiteral("descompactado ficaria mais de %1 vezes maior.").arg(ratio);
}

} // namespace

// What one run has written so far. Its files stay revocable until the run ends, so that an
// archive refused half-way takes back every file it wrote and puts back what they replaced.
class TEUnZipFile::Extraction
{
public:
    Extraction(qint64 all, qsizetype bufferBytes) : total(all), buffer(bufferBytes, Qt::Uninitialized) {}
    ~Extraction() { rollback(); }

    // A later entry of the same name replaces an earlier one's file, which goes at once; the
    // earlier keeps what it moved aside, to put back should the run be refused.
    void makeRoom(const QString &path)
    {
        for (const auto &target : written_)
            if (target->path() == path)
                target->dropFile();
    }
    void keep(std::unique_ptr<ExtractTarget> target) { written_.push_back(std::move(target)); }
    void commit()
    {
        for (const auto &target : written_)
            target->commit();
        written_.clear();
    }
    void rollback()
    {
        // Undoing in reverse order means that when two targets touched one path, the earlier one
        // restores the original last.
        for (auto it = written_.rbegin(); it != written_.rend(); ++it)
            (*it)->rollback();
        written_.clear();
    }

    // The sum of all declared sizes, used as the end mark for progress.
    const qint64 total;
    qint64 done = 0;
    QByteArray buffer;
    // Bytes inflated by the entries done, and the packed bytes they came from.
    quint64 unpacked = 0;
    quint64 packed = 0;

private:
    std::vector<std::unique_ptr<ExtractTarget>> written_;
};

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

bool TEUnZipFile::beyondRatio(quint64 unpacked, quint64 packed) const
{
    // With ratio 100, 2 MB inflated from 10 KB gives 20971 per unit of ratio, which is more than
    // 10240 packed, so it is refused; up to 1 MB always passes; a ratio of 0 or less turns the
    // test off.
    return nMaxRatio > 0 && unpacked > kRatioGrace && unpacked / quint64(nMaxRatio) > packed;
}

bool TEUnZipFile::refuse(const QString &why)
{
    lRefused = true;
    return fail(u"O arquivo " + QFileInfo(cFileName).fileName() + u" foi recusado: " + why);
}

bool TEUnZipFile::withinLimits(const QList<minizip::DirectoryEntry> &entries)
{
    // A negative nMaxSize counts as 0, so any wanted entry with content is refused.
    const quint64 most = quint64(qMax<qint64>(0, nMaxSize));
    quint64 unpacked = 0;
    quint64 packed = 0;
    for (const auto &e : entries) {
        if (!wanted(e))
            continue;
        // Comparing against most - unpacked avoids overflowing unpacked + size, since unpacked
        // never exceeds most here.
        if (e.info.uncompressed_size > most - unpacked)
            return refuse(QStringLiteral("descompactado ocuparia mais de %1 MB.").arg(nMaxSize >> 20));
        if (beyondRatio(e.info.uncompressed_size, e.info.compressed_size))
            return refuse(growthRefused(nMaxRatio));
        unpacked += e.info.uncompressed_size;
        packed += e.info.compressed_size;
    }
    // Many entries, each under the grace alone, can together pass it, so the sum gets its own
    // test.
    return !beyondRatio(unpacked, packed) || refuse(growthRefused(nMaxRatio));
}

bool TEUnZipFile::Run()
{
    resetError();
    lRefused = false;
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
        total = plusSize(total, e.info.uncompressed_size);
        // Every entry counts toward the total and has its extra field checked. Unsafe names and
        // links stop the run only when the masks would extract them, while an empty name always
        // does.
        if (e.name.isEmpty() || (wanted(e) && (zipname::isUnsafe(e.name) || e.isLink())))
            return fail(u"Unsafe entry name (" + e.name + u')');
        if (!e.extraFits())
            return refuse(u"o campo extra da entrada " + e.name + u" declara mais dados do que contém.");
    }
    if (!withinLimits(entries))
        return false;

    Extraction run(total, bufferBytes());
    const int count = int(entries.size());
    for (int i = 0; i < count; ++i) {
        const auto &entry = entries.at(i);
        // The index into entries matches minizip's cursor only because both start at the first
        // file and advance together over every entry.
        if ((i == 0 ? unzGoToFirstFile(unz.get()) : unzGoToNextFile(unz.get())) != UNZ_OK) {
            // Losing the cursor is not a refusal, so the entries already written are kept.
            run.commit();
            return fail(u"File open error (" + cFileName + u')');
        }
        changeFile(zipname::maskForm(entry.name), i + 1, count);
        if (!wanted(entry)) {
            // Skipped entries still advance progress by their declared size, so done can reach
            // total.
            run.done = plusSize(run.done, entry.info.uncompressed_size);
            progress(run.done, total);
            continue;
        }
        if (!extract(unz.get(), entry, run)) {
            // Entries written before a failure stay; a refused archive leaves none.
            if (!lRefused)
                run.commit();
            return false;
        }
    }
    run.commit();
    return true;
}

bool TEUnZipFile::extract(void *unz, const minizip::DirectoryEntry &entry, Extraction &run)
{
    minizip::EntryReader reader(unz, entry);
    if (!reader.open(cPassword.toUtf8()))
        return fail(u"File open error (" + cFileName + u')', errno);
    const bool folderEntry = zipname::isFolderEntry(entry.name);
    if (folderEntry && !lIncludePath)
        return true;
    auto target = std::make_unique<ExtractTarget>(
        cDirectory, lIncludePath ? zipname::normalized(entry.name) : zipname::bareName(entry.name));
    if (!target->prepareFolder())
        return fail(u"Directory creation error (" + target->folder() + u')', errno);
    if (folderEntry) {
        // A folder entry holds no data, so its target is committed at once and never joins the
        // run's rollback.
        target->commit();
        return true;
    }
    // This runs before moveAside, so a file written earlier in this run is dropped rather than set
    // aside as if it were an original.
    run.makeRoom(target->path());
    QFile out;
    if (!target->moveAside() || !target->create(out))
        return fail(u"File creation error (PATH:" + target->folder() + u" FILE: "
                        + target->fileName() + u')',
                    errno);
    if (!copyData(reader, out, entry, run))
        return false;  // the target rolls back as it goes out of scope
    out.setFileTime(storedTime(entry.info), QFileDevice::FileModificationTime);
    if (const unsigned mode = entry.unixMode())
        out.setPermissions(out.permissions() | executeBits(mode));
    out.close();
    // From here the run owns the target, and its commit or rollback decides the file.
    run.keep(std::move(target));
    return true;
}

bool TEUnZipFile::copyData(minizip::EntryReader &reader, QFile &out,
                           const minizip::DirectoryEntry &entry, Extraction &run)
{
    quint64 written = 0;
    for (;;) {
        const qint64 got = reader.read(run.buffer.data(), run.buffer.size());
        if (got < 0)
            return fail(u"File reading error (" + cFileName + u": " + entry.name + u')');
        if (got == 0)
            break;
        // The bytes inflated, not the headers, decide, before they reach the disk.
        written += quint64(got);
        // Stops at the first byte past the declared size, so the overshoot is never written.
        if (written > entry.info.uncompressed_size)
            return refuse(u"o conteúdo de " + entry.name + u" é maior do que o tamanho declarado.");
        // Both this entry alone and the run so far, counting this entry's partial bytes, are held
        // to the ratio.
        if (beyondRatio(written, reader.packedRead())
            || beyondRatio(run.unpacked + written, run.packed + reader.packedRead()))
            return refuse(growthRefused(nMaxRatio));
        if (out.write(run.buffer.constData(), got) != got)
            return fail(u"File write error (" + out.fileName() + u')', errno);
        run.done += got;
        progress(run.done, run.total);
    }
    // Run totals grow only once an entry is complete, which is why the test inside the loop adds
    // written to them.
    run.unpacked += written;
    run.packed += reader.packedRead();
    if (!out.flush())
        return fail(u"File write error (" + out.fileName() + u')', errno);
    return true;
}

} // namespace tivra
