/*
 * Runs the simulated central's script once, with fixed arguments and `--layout-only`, to lay out
 * its exchange folder under a temporary root, then returns that folder's path. Both the root and
 * the path are function statics, so every later call reuses the first run's files.
 */
#include "central_layout.h"

#include "peer_process.h"

#include <QProcess>
#include <QTemporaryDir>

namespace tivra::test {

QString centralLayout()
{
    // Static so the folder outlives each test and is removed only at program exit.
    static QTemporaryDir root;
    // Spelled out: a deduced return type would be a QStringBuilder over a destroyed temporary.
    static const QString exchange = []() -> QString {
        QProcess python;
        startPeer(python, QStringLiteral(TIVRA_PYTHON),
                  {QStringLiteral(TIVRA_PEERS "/central/central.py"), QStringLiteral("--root"), root.path(),
                   QStringLiteral("--code"), QStringLiteral("001"), QStringLiteral("--stores"), QStringLiteral("2"),
                   QStringLiteral("--products"), QStringLiteral("50"), QStringLiteral("--items"),
                   QStringLiteral("50"), QStringLiteral("--today"), QStringLiteral("2026-03-09"),
                   QStringLiteral("--layout-only")});
        waitWhileWorking(python, [] { return false; });
        stopProcess(python);
        return root.path() + QStringLiteral("/ZadErozodi/001/");
    }();
    return exchange;
}

} // namespace tivra::test
