#pragma once
#include <QFile>
#include <QString>

#include "platform/zip_read_stream.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <memory>

// Owning handles of minizip's archives, closed when they leave scope.
namespace tivra::minizip {

struct UnzCloser
{
    void operator()(void *handle) const { unzClose(handle); }
};
struct ZipCloser
{
    void operator()(void *handle) const { zipClose(handle, nullptr); }
};
using Unz = std::unique_ptr<void, UnzCloser>;
using Zip = std::unique_ptr<void, ZipCloser>;

// Read through a window of the file's own (zip_read_stream.h), not through stdio.
inline Unz openForReading(const QString &path)
{
    zlib_filefunc64_def functions = bufferedReading();
    return Unz(unzOpen2_64(QFile::encodeName(path).constData(), &functions));
}

inline Zip openForWriting(const QString &path, int appendMode)
{
    return Zip(zipOpen64(QFile::encodeName(path).constData(), appendMode));
}

// Closes with the archive comment; false when the central directory could not be written.
inline bool close(Zip &zip, const QByteArray &comment)
{
    const int rc = zipClose(zip.release(), comment.isEmpty() ? nullptr : comment.constData());
    return rc == ZIP_OK;
}

} // namespace tivra::minizip
