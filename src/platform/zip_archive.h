#pragma once
#include <QString>
#include <QtGlobal>

#include <functional>

// What the zip writer (TEZipFile) and reader (TEUnZipFile) share: the archive, its password,
// whether folder names are kept, the copy buffer, the progress events and the last error.
// Neither shows a message: callers read cLastError and show their own.
namespace tivra {

class TEZipArchive
{
public:
    virtual ~TEZipArchive() = default;

    QString cFileName;
    QString cPassword;         // empty: no encryption
    bool lIncludePath = true;  // keep folder names (writer) or recreate them (reader)
    int nBufferSize = 256;     // copy buffer in kilobytes

    // Bytes done so far and bytes in all.
    std::function<void(qint64 done, qint64 total)> OnProgress;
    // The entry or file being worked on, its position from 1 and the count (the writer
    // passes 0 for both).
    std::function<void(const QString &name, int position, int count)> OnChangeFile;

    QString cLastError;
    int nLastError = 0;

protected:
    void resetError();
    bool fail(const QString &text, int systemError = 0);
    qsizetype bufferBytes() const;
    void progress(qint64 done, qint64 total) const;
    void changeFile(const QString &name, int position, int count) const;
};

} // namespace tivra
