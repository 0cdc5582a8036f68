// One send, one message: whatever a send learns on its way (an earlier order settled first, the
// central's own texts, a file that failed its read-back, a route's own trouble) is told in the
// send's one outcome. Each case sends from the follow-up window, by keys, against the simulated
// central over loopback.
#include "base/pastas.h"
#include "base/services.h"
#include "comm/order_in_flight.h"
#include "dialog_script.h"
#include "requests/t_consulta_sol1.h"
#include "road_fixture.h"
#include "road_steps.h"
#include "server_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tivra {
namespace {

using test::DialogScript;
using test::expectOneMessage;
using test::RoadInstall;
using test::sendFromFollowUp;
using test::ServerInstall;

QString status(RoadInstall &road, const char *code)
{
    return road.value(QStringLiteral("SELECT STATUS FROM solicit WHERE CODIGO = ?"), {QString::fromLatin1(code)})
        .toString();
}

// Through the central's server: a send first settles the order an earlier send left in doubt;
// the central's report of that import, and the gate then found closed, are one message. The
// next send, which goes, shows one message too.
TEST(SendOneMessage, SettlingAnEarlierOrderAndTheCentralsTextsJoinTheSendsOutcome)
{
    ServerInstall server({QStringLiteral("--form"), QStringLiteral("import-report")});
    ASSERT_TRUE(server.ready());
    server.peer.setFaults({QStringLiteral("silence:049")});
    const QList<test::AgendaItem> items = server.agendaItems();
    ASSERT_GE(items.size(), 2);
    server.saveRequest(QStringLiteral("000101"), QStringLiteral("abcd000001"), {{items.at(0), 3}});
    {
        test::FastClock fast(40);
        DialogScript dialogs;
        dialogs.expect(DialogKind::Stop, QStringLiteral("Não foi possível enviar a solicitação agora"));
        sendFromFollowUp(server);
        expectOneMessage(dialogs, {QStringLiteral("( ERRO ENV )")});
    }
    ASSERT_EQ(filesInFlight(server.main.ds.connection()).size(), 1);

    server.peer.setFaults({});
    server.saveRequest(QStringLiteral("000101"), QStringLiteral("abcd000002"), {{items.at(1), 2}});
    QFile gate(server.peer.exchange() + QStringLiteral("PORTEIRA.TMP"));
    ASSERT_TRUE(gate.open(QIODevice::WriteOnly));
    gate.close();
    {
        DialogScript dialogs;
        dialogs.expect(DialogKind::Alert, QStringLiteral("Importação concluída: 1 solicitação(ões)"));
        sendFromFollowUp(server);
        expectOneMessage(dialogs, {QStringLiteral("A porteira está fechada")});
    }
    EXPECT_TRUE(filesInFlight(server.main.ds.connection()).isEmpty());
    EXPECT_EQ(status(server, "abcd000001"), QStringLiteral("2"));
    EXPECT_EQ(status(server, "abcd000002"), QStringLiteral("0"));

    ASSERT_TRUE(gate.remove());
    {
        DialogScript dialogs;
        dialogs.expect(DialogKind::Info, QStringLiteral("Solicitação enviada com êxito!"));
        sendFromFollowUp(server);
        expectOneMessage(dialogs, {QStringLiteral("Importação concluída: 1 solicitação(ões)")});
        EXPECT_FALSE(dialogs.shown().first().contains(QStringLiteral("Importação concluída: 0")));
    }
    EXPECT_EQ(status(server, "abcd000002"), QStringLiteral("2"));
    EXPECT_EQ(server.codes().count(QStringLiteral("049")), 2);
}

// Two stores' requests go as two files, each imported by the central with its own report: the
// send's one message tells both, each under its store, with its own count.
TEST(SendOneMessage, TwoStoresFilesAreEachReportedWithTheirCount)
{
    ServerInstall server({QStringLiteral("--form"), QStringLiteral("import-report")});
    ASSERT_TRUE(server.ready());
    const QList<test::AgendaItem> items = server.agendaItems();
    ASSERT_GE(items.size(), 2);
    server.saveRequest(QStringLiteral("000101"), QStringLiteral("abcd000001"), {{items.at(0), 3}});
    server.saveRequest(QStringLiteral("000102"), QStringLiteral("abcd000002"), {{items.at(1), 2}});
    DialogScript dialogs;
    dialogs.expect(DialogKind::Info, QStringLiteral("Solicitação enviada com êxito!"));
    sendFromFollowUp(server);
    expectOneMessage(dialogs, {QStringLiteral("Loja 000101: Importação concluída: 1 solicitação(ões)"),
                               QStringLiteral("Loja 000102: Importação concluída: 1 solicitação(ões)")});
    EXPECT_EQ(server.codes().count(QStringLiteral("049")), 2);
    EXPECT_EQ(status(server, "abcd000001"), QStringLiteral("2"));
    EXPECT_EQ(status(server, "abcd000002"), QStringLiteral("2"));
}

// Through the FTP exchange area: the read-back finding a file that differs from its request,
// and the route failing to record an upload before its rename, each give one message; the
// request stays unsent and nothing reaches the central.
TEST(SendOneMessage, AFailedReadBackOrARouteOfItsOwnFaultGivesOneMessage)
{
    enum class Fault { ReadBack, RecordInFlight };
    for (const Fault fault : {Fault::ReadBack, Fault::RecordInFlight}) {
        SCOPED_TRACE(fault == Fault::ReadBack ? "read-back" : "in flight");
        RoadInstall road;
        ASSERT_TRUE(road.ready());
        const QList<test::AgendaItem> items = road.agendaItems();
        ASSERT_FALSE(items.isEmpty());
        road.saveRequest(QStringLiteral("000101"), QStringLiteral("abcd000001"), {{items.at(0), 2}});
        QString told;
        if (fault == Fault::ReadBack) {
            // The file changes on disk between its writing and its reading back.
            services().tests.afterOrderFilesWritten = [] {
                const QString path = PATHEXPORT() + QStringLiteral("000101abcd000001.PED");
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                QByteArray bytes = file.readAll();
                const qsizetype line = bytes.indexOf("\r\n01") + 2;
                ASSERT_GT(line, 1);
                bytes[line + 26] = bytes.at(line + 26) == '9' ? '8' : '9';
                file.seek(0);
                file.write(bytes);
            };
            told = QStringLiteral("A solicitação abcd000001 não confere com o arquivo gerado");
        } else {
            // The record of the upload cannot be written (as with a full disk).
            ASSERT_TRUE(ensureInFlightTable(road.main.ds.connection()));
            road.sql(QStringLiteral("CREATE TRIGGER no_record BEFORE INSERT ON pedenvio "
                                    "BEGIN SELECT RAISE(ABORT, 'disco cheio'); END"));
            told = QStringLiteral("Não foi possível registrar o envio: ");
        }
        {
            DialogScript dialogs;
            dialogs.expect(DialogKind::Stop, QStringLiteral("Não foi possível enviar a solicitação agora"));
            sendFromFollowUp(road);
            expectOneMessage(dialogs, {told, QStringLiteral("( ERRO ENV )")});
        }
        services().tests.afterOrderFilesWritten = nullptr;
        EXPECT_EQ(status(road, "abcd000001"), QStringLiteral("0"));
        EXPECT_TRUE(QDir(road.peer.exchange() + QStringLiteral("PEDIDOS")).entryList({QStringLiteral("*.PED")}, QDir::Files).isEmpty());
        EXPECT_TRUE(QDir(PATHEXPORT()).entryList(QDir::Files).isEmpty());
    }
}

// A request the central holds but whose status cannot be marked: the send went, and says so
// with what failed, in one message.
TEST(SendOneMessage, ASentOrderThatCannotBeMarkedIsToldWithTheSuccess)
{
    RoadInstall road;
    ASSERT_TRUE(road.ready());
    const QList<test::AgendaItem> items = road.agendaItems();
    ASSERT_FALSE(items.isEmpty());
    road.saveRequest(QStringLiteral("000101"), QStringLiteral("abcd000001"), {{items.at(0), 2}});
    road.sql(QStringLiteral("CREATE TRIGGER no_mark BEFORE UPDATE OF STATUS ON solicit "
                            "BEGIN SELECT RAISE(ABORT, 'disco cheio'); END"));
    DialogScript dialogs;
    dialogs.expect(DialogKind::Info, QStringLiteral("Solicitação enviada com êxito!"));
    sendFromFollowUp(road);
    expectOneMessage(dialogs, {QStringLiteral("O pedido foi enviado, mas não foi possível marcar as solicitações como enviadas")});
    EXPECT_EQ(QDir(road.peer.exchange() + QStringLiteral("PEDIDOS")).entryList({QStringLiteral("*.PED")}, QDir::Files).size(), 1);
}

} // namespace
} // namespace tivra
