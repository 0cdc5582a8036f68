#include "web_site.h"

namespace tivra::test {

WebSite::WebSite()
{
    process_.start(QStringLiteral(TIVRA_PYTHON), {QStringLiteral(TIVRA_SOURCE_DIR "/tests/comm/web_site.py"), folder.path()});
    if (process_.waitForReadyRead(20000))
        port_ = process_.readLine().trimmed().toInt();
}

WebSite::~WebSite()
{
    process_.kill();
    process_.waitForFinished();
}

QStringList WebSite::asked() const
{
    return QString::fromUtf8(folder.read(QStringLiteral("asked.log"))).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace tivra::test
