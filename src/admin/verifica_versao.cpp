/*
 * Downloads the system's ".VVR" file from the update server, takes its first line as the newest
 * version and compares it with the running one; the two stamp functions format a moment as digits
 * so that each request address differs.
 */
#include "admin/verifica_versao.h"

#include "admin/update_server.h"
#include "base/application.h"
#include "base/clock.h"
#include "base/dialogs.h"

#include <QFile>

namespace tivra {

QString updateStamp(const QDateTime &when) { return when.toString(QStringLiteral("ddMMyyyyhhmmss")); }

QString updateStampWithColons(const QDateTime &when) { return when.toString(QStringLiteral("ddMMyyyyhh:mm:ss")); }

bool VERIFICAVERSAO(const QString &system, bool warn, const QString &version)
{
    TApplication &app = Application();
    // The id is upper-cased so the remote name is the same whatever case the system id has.
    const QString id = (system.isEmpty() ? app.IDSis : system).toUpper();
    const QString running = (version.isEmpty() ? app.cVersion : version).trimmed();
    const QString name = id + QStringLiteral(".VVR");
    const QString local = app.cDirectory + name;
    // The clock stamp in the query makes every request address new, so no cache hands back an old
    // file; `warn` is passed on so download failures alert too.
    if (!PEGAARQUIVONET(name + QLatin1Char('?') + updateStamp(clock::now()), local, nullptr, {}, warn))
        return false;
    QFile file(local);
    QString newest;
    if (file.open(QIODevice::ReadOnly))
        newest = QString::fromLatin1(file.readLine()).trimmed();
    file.close();
    // The local copy is deleted on both outcomes.
    QFile::remove(local);
    // Compared whole: a prefix comparison would take 8.0.19.6 for the current 8.0.19.65.
    if (newest != running)
        return true;
    if (warn)
        MsgInfo(QStringLiteral("A versão mais recente já está em uso."), QStringLiteral("BQS"));
    return false;
}

} // namespace tivra
