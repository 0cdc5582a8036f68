/*
 * Runs web_site.py as a child process serving the folder, takes its port from the first printed
 * line, and reads back the logged request paths.
 */
#include "web_site.h"

#include "peer_process.h"

namespace tivra::test {

WebSite::WebSite()
{
    startPeer(process_, QStringLiteral(TIVRA_PYTHON), {QStringLiteral(TIVRA_SOURCE_DIR "/tests/comm/web_site.py"), folder.path()});
    port_ = firstLine(process_).toInt();
}

WebSite::~WebSite()
{
    stopProcess(process_);
}

QStringList WebSite::asked() const
{
    return QString::fromUtf8(folder.read(QStringLiteral("asked.log"))).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace tivra::test
