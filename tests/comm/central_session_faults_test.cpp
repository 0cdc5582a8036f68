// The session's waits and its temporary files on every way a reply can end.
#include "server_fixture.h"

#include "base/dialogs.h"
#include "base/wait_until.h"
#include "comm/central/import_requests.h"
#include "comm/central/invoices.h"
#include "dialog_script.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace tivra {
namespace {

using test::DialogScript;
using test::FastClock;
using test::ServerInstall;

// The program's temporary folder pointed at a folder of the test's own while it lives.
class OwnTempFolder
{
public:
    OwnTempFolder() : previous_(qgetenv("TMPDIR")) { qputenv("TMPDIR", folder_.path().toLocal8Bit()); }
    ~OwnTempFolder() { qputenv("TMPDIR", previous_); }
    QStringList files() const { return QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden); }

private:
    QTemporaryDir folder_;
    QByteArray previous_;
};

// The file of an invoice reply is gone afterwards, however the reply ended.
TEST(CentralSessionFaults, TheTemporaryFileOfAFileReplyIsRemovedOnEveryPath)
{
    struct Case
    {
        QStringList arguments;
        bool received;
        bool endProgram; // the program closes while the file arrives
    };
    const Case cases[] = {
        {{}, true, false},
        {{QStringLiteral("--fault"), QStringLiteral("close-mid-reply:045")}, false, false},
        {{QStringLiteral("--fault"), QStringLiteral("slow-reply:045"), QStringLiteral("--slow-rate"), QStringLiteral("1000")},
         false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        ServerInstall server(c.arguments);
        ASSERT_TRUE(server.ready());
        OwnTempFolder temp;
        auto s = server.session();
        ASSERT_TRUE(s->UserOK);
        QTimer ending;
        bool partReceived = false;
        if (c.endProgram) {
            // Once part of the file is in, the program is closed.
            ending.setInterval(10);
            QObject::connect(&ending, &QTimer::timeout, [&] {
                if (s->nLenRecebido > 200) {
                    ending.stop();
                    partReceived = true;
                    setProgramEnding(true);
                }
            });
            ending.start();
        }
        EXPECT_EQ(central::Invoices(*s).run(QStringLiteral("000101"), QString(), QDate()).ok(), c.received);
        setProgramEnding(false);
        if (c.endProgram) {
            EXPECT_TRUE(partReceived);
            EXPECT_TRUE(s->lTempoExcedido);
            EXPECT_TRUE(s->lClose);
            EXPECT_EQ(server.value(QStringLiteral("SELECT count(*) FROM NFSaida")).toInt(), 0);
        }
        EXPECT_EQ(temp.files(), QStringList());
    }
}

// While a reply is awaited the event loop runs (timers fire, windows paint), and closing the
// program ends the wait at once without a message.
TEST(CentralSessionFaults, AWaitKeepsTheLoopRunningAndEndsWhenTheProgramCloses)
{
    ServerInstall server({QStringLiteral("--fault"), QStringLiteral("silence:050")});
    ASSERT_TRUE(server.ready());
    auto s = server.session();
    ASSERT_TRUE(s->UserOK);
    int ticks = 0;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (++ticks == 10)
            setProgramEnding(true);
    });
    tick.start();
    DialogScript dialogs; // no message: the program is closing
    EXPECT_FALSE(central::ImportRequests(*s).run().ok());
    setProgramEnding(false);
    EXPECT_GE(ticks, 10);
    EXPECT_TRUE(s->lTempoExcedido);
    EXPECT_TRUE(s->lClose);
}

} // namespace
} // namespace tivra
