/*
 * Holds the helpers both archive classes share. fail stores the message and returns false, keeping
 * the previous system code when it is given 0. The copy buffer is at least 4 KiB. The events fire
 * only when they are set.
 */
#include "platform/zip_archive.h"

namespace tivra {

void TEZipArchive::resetError()
{
    cLastError.clear();
    nLastError = 0;
}

bool TEZipArchive::fail(const QString &text, int systemError)
{
    cLastError = text;
    if (systemError != 0)
        nLastError = systemError;
    return false;
}

qsizetype TEZipArchive::bufferBytes() const
{
    return qMax<qsizetype>(4, nBufferSize) * 1024;
}

void TEZipArchive::progress(qint64 done, qint64 total) const
{
    if (OnProgress)
        OnProgress(done, total);
}

void TEZipArchive::changeFile(const QString &name, int position, int count) const
{
    if (OnChangeFile)
        OnChangeFile(name, position, count);
}

} // namespace tivra
