// The other station of the lock tests: runs only when the lock tests start this program again.
#include "lock_fixture.h"

#include "base/dialogs_script.h"
#include "data/locks/record_locks.h"

#include <iostream>
#include <string>

namespace tivra::test {
namespace {

// Each message begins on a fresh line with the "@@ " mark, and endl flushes it so it is written at
// once.
void say(const QString &line) { std::cout << "\n@@ " << line.toStdString() << std::endl; }

TEST(LockChild, Run)
{
    TIVRA_CHILD_ONLY();
    // Mode and comma-separated arguments come from the environment that Station sets.
    const QString mode = QString::fromLocal8Bit(qgetenv("TIVRA_LOCK_CHILD"));
    const QStringList args = QString::fromLocal8Bit(qgetenv("TIVRA_LOCK_ARGS")).split(u',');
    // Dialogs are reported as "dialog" lines instead of waiting for a user.
    ScriptedDialogs dialogs([](const QString &message) { say(QStringLiteral("dialog ") + message); });
    TBQSADSDataSource ds;
    // Errors are ignored while connecting, and the sink is cleared once connected.
    ds.errorSink = [](const DataError &) {};
    // Opening sets the journal mode, which waits on a station that is writing.
    bool connected = false;
    // Up to 50 tries, since a station that is writing can make the connect fail.
    for (int i = 0; i < 50 && !connected; ++i)
        connected = ds.Connect(QString::fromLocal8Bit(qgetenv("TIVRA_LOCK_DB")));
    ASSERT_TRUE(connected);
    ds.errorSink = {};
    services().mainDataSource = &ds;
    auto table = openTableArea(ds, QStringLiteral("T"), QStringLiteral("t"));

    // hold goes to the given record, reports whether the lock was taken, keeps it until a line or
    // end of input arrives, then releases it.
    if (mode == QStringLiteral("hold")) {
        table->DbGoto(args.value(0).toLongLong());
        say(TRAVA(QStringLiteral("R"), false) ? QStringLiteral("locked") : QStringLiteral("refused"));
        std::string line;
        std::getline(std::cin, line);
        DESTRAVA();
        say(QStringLiteral("released"));
    } else if (mode == QStringLiteral("append")) {
        const QString tag = args.value(0);
        const int count = args.value(1).toInt();
        say(QStringLiteral("ready"));
        std::string line;
        std::getline(std::cin, line);
        for (int i = 0; i < count; ++i) {
            QString fault;
            if (!NOVOAPPE(&fault)) {
                say(QStringLiteral("failed ") + fault);
                break;
            }
            table->FieldPut(QStringLiteral("nome"), QString(tag + QString::number(i)));
            DESTRAVA();
        }
        say(QStringLiteral("done"));
    }
    // Cleared before ds goes out of scope, so services keeps no pointer to it.
    services().mainDataSource = nullptr;
}

} // namespace
} // namespace tivra::test
