#include "zip_builder.h"

#include <QFile>

#include <minizip/zip.h>

namespace tivra::test {

bool buildZip(const QString &path, const QList<RawEntry> &entries)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (const RawEntry &e : entries) {
        zip_fileinfo zi{};
        zi.tmz_date = {0, 30, 10, 15, 5, 2024};  // 2024-06-15 10:30:00
        zi.external_fa = uLong(e.unixMode) << 16;
        const uLong madeBy = e.unixMode ? (3 << 8) | 20 : 20;
        ok = ok
             && zipOpenNewFileInZip4_64(zip, e.name.constData(), &zi, nullptr, 0, nullptr, 0,
                                        nullptr, Z_DEFLATED, 6, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                        Z_DEFAULT_STRATEGY, nullptr, 0, madeBy, 0, 0)
                    == ZIP_OK
             && zipWriteInFileInZip(zip, e.data.constData(), unsigned(e.data.size())) == ZIP_OK
             && zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

} // namespace tivra::test
