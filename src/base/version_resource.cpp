#include "base/version_resource.h"

#include <QByteArray>

extern "C" {
// Read through a volatile pointer below: the compiler must not fold the text it was built with
// into its readers, or a stamped executable would still report the old one.
__attribute__((section(".tivra_versao"), used)) const char tivra_versao[32] = "1.0.0.0";
}

namespace tivra {

QString programVersion()
{
    const char *volatile stamp = tivra_versao;
    return QString::fromLatin1(stamp, qstrnlen(stamp, sizeof tivra_versao)).trimmed();
}

} // namespace tivra
