/*
 * Supplies minizip with read-only file functions over a Stream that caches one 64 KiB window of
 * the archive. A seek only moves pos. readFile copies from the window while pos lies inside it,
 * and otherwise calls fill for a new window at pos. Seeks and small reads within one window
 * therefore cost no system call.
 */
#include "platform/zip_read_stream.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

namespace tivra::minizip {

namespace {

constexpr qint64 kWindow = qint64(1) << 16;

struct Stream
{
    QFile file;
    QByteArray window;
    qint64 windowAt = 0;  // where the window's bytes begin in the file
    qint64 windowSize = 0;
    // This is the position minizip sees; it may lie outside the window or past the end.
    qint64 pos = 0;
    qint64 size = 0;
    // Set by a seek or read that fails, and reported through errorFile.
    bool failed = false;

    // Reads the file from pos into the window; false at the end or on an error.
    bool fill()
    {
        if (pos >= size)
            return false;
        if (!file.seek(pos)) {
            failed = true;
            return false;
        }
        // The window never runs past the size taken at open.
        const qint64 got = file.read(window.data(), std::min(kWindow, size - pos));
        if (got <= 0) {
            failed = got < 0;
            windowSize = 0;
            return false;
        }
        windowAt = pos;
        windowSize = got;
        return true;
    }
};

voidpf openFile(voidpf, const void *name, int mode)
{
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ || !name)
        return nullptr;
    auto s = std::make_unique<Stream>();
    s->file.setFileName(QFile::decodeName(static_cast<const char *>(name)));
    // The file is opened unbuffered because the window does the buffering.
    if (!s->file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return nullptr;
    s->size = s->file.size();
    s->window.resize(kWindow);
    return s.release();
}

uLong readFile(voidpf, voidpf stream, void *buffer, uLong size)
{
    auto *s = static_cast<Stream *>(stream);
    auto *out = static_cast<char *>(buffer);
    uLong done = 0;
    // A read of 4 at pos 65534, with a window at 0 holding 65536 bytes, takes 2 bytes and then
    // refills from 65536 for the rest. A short count means the end of the file or an error.
    while (done < size) {
        const qint64 inWindow = s->pos - s->windowAt;
        if (inWindow >= 0 && inWindow < s->windowSize) {
            const qint64 n = std::min<qint64>(s->windowSize - inWindow, qint64(size - done));
            std::memcpy(out + done, s->window.constData() + inWindow, size_t(n));
            done += uLong(n);
            s->pos += n;
        } else if (!s->fill()) {
            break;
        }
    }
    return done;
}

// Writing is refused: every write reports 0 bytes.
uLong writeFile(voidpf, voidpf, const void *, uLong) { return 0; }

ZPOS64_T tellFile(voidpf, voidpf stream) { return ZPOS64_T(static_cast<Stream *>(stream)->pos); }

long seekFile(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto *s = static_cast<Stream *>(stream);
    qint64 base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        base = s->pos;
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        base = s->size;
        break;
    default:
        return -1;
    }
    // Offsets come unsigned: one that goes back wraps round, as the signed value it stands for;
    // before the file's start it wraps past every position a file has.
    const quint64 target = quint64(base) + offset;
    // From pos 10, an offset standing for -2 gives 8. From pos 1, the same offset wraps above the
    // largest qint64 and the seek fails.
    if (target > quint64(std::numeric_limits<qint64>::max()))
        return -1;
    s->pos = qint64(target);
    return 0;
}

int closeFile(voidpf, voidpf stream)
{
    delete static_cast<Stream *>(stream);
    return 0;
}

int errorFile(voidpf, voidpf stream) { return static_cast<Stream *>(stream)->failed ? 1 : 0; }

} // namespace

zlib_filefunc64_def bufferedReading()
{
    zlib_filefunc64_def f{};
    f.zopen64_file = openFile;
    f.zread_file = readFile;
    f.zwrite_file = writeFile;
    f.ztell64_file = tellFile;
    f.zseek64_file = seekFile;
    f.zclose_file = closeFile;
    f.zerror_file = errorFile;
    f.opaque = nullptr;
    return f;
}

} // namespace tivra::minizip
