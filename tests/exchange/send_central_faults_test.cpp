// Sends against a central that loses rename replies or has no SIZE, and a send killed between
// the rename and the status update: no request reaches the central twice, and the statuses
// match what the central holds.
#include "base/dialogs_script.h"
#include "base/ini_file.h"
#include "base/pastas.h"
#include "base/services.h"
#include "child_test.h"
#include "comm/order_in_flight.h"
#include "dialog_script.h"
#include "exchange/send_ftp.h"
#include "exchange/send_window.h"
#include "road_fixture.h"
#include "smtp_peer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>

#include <csignal>
#include <iostream>

#include <gtest/gtest.h>

namespace tivra {
namespace {

using test::RoadInstall;

// For store i it saves code 00010{i+1} with request abcd00000{i+1}, the i-th agenda item, at
// quantity i+2. For example, stores=3 gives 000101/abcd000001 at 2 up to 000103/abcd000003 at 4.
// These six-digit codes hold only while stores is at most nine.
void seedStores(RoadInstall &road, int stores)
{
    const QList<test::AgendaItem> items = road.agendaItems();
    // Each store takes its own agenda item, so there must be at least as many items as stores.
    ASSERT_GE(items.size(), stores);
    for (int i = 0; i < stores; ++i)
        road.saveRequest(QStringLiteral("00010%1").arg(i + 1), QStringLiteral("abcd00000%1").arg(i + 1),
                         {{items.at(i), i + 2}});
}

QString statuses(RoadInstall &road)
{
    // One status character per request in CCDFIC order; the tests read "1" as sent and "0" as
    // unsent, so "101" would mean the second was left unsent.
    return road.value(QStringLiteral("SELECT group_concat(STATUS, '') FROM (SELECT STATUS FROM solicit ORDER BY CCDFIC)")).toString();
}

QStringList strings(const QJsonArray &array)
{
    QStringList out;
    // Non-string entries become empty strings through toString.
    for (const QJsonValue &value : array)
        out << value.toString();
    return out;
}

// Every order file the central took, in order (a file sent again shows twice).
QStringList arrivals(RoadInstall &road) { return strings(road.answers().value(QStringLiteral("arrivals")).toArray()); }

// The requests the central answers, one entry per request.
QStringList requestsHeld(RoadInstall &road)
{
    QStringList codes;
    // Each order's requests array adds its codes, so a request the central holds twice appears
    // twice.
    for (const QJsonValue &order : road.answers().value(QStringLiteral("orders")).toArray())
        for (const QJsonValue &request : order.toObject().value(QStringLiteral("requests")).toArray())
            codes << request.toObject().value(QStringLiteral("code")).toString();
    // Sorting makes the comparison independent of the order in which the central lists its orders.
    codes.sort();
    return codes;
}

QStringList ordersAtCentral(RoadInstall &road)
{
    // Each name shows once, so a repeated upload shows only in arrivals, while any leftover file
    // under another name shows only here.
    return QDir(road.peer.exchange() + QStringLiteral("PEDIDOS")).entryList(QDir::Files, QDir::Name);
}

// The names seedStores' first three pairs produce; tests with fewer stores take a prefix of this
// list.
const QStringList kThreeFiles = {QStringLiteral("000101abcd000001.PED"), QStringLiteral("000102abcd000002.PED"),
                                 QStringLiteral("000103abcd000003.PED")};

TEST(SendCentralFaults, ARenameWhoseReplyIsLostIsFoundAtTheCentralAndNeverSentAgain)
{
    RoadInstall road({QStringLiteral("--stores"), QStringLiteral("3")});
    ASSERT_TRUE(road.ready());
    seedStores(road, 3);
    // From the second file on, the central renames and hangs up before its reply.
    road.main.OnStatus = [&road](const QString &text, bool) {
        // The fault is armed when the send names the second file, so the first upload goes clean
        // and the second and third both lose their rename reply until the faults are cleared
        // below.
        if (text.contains(QStringLiteral("000102abcd000002")))
            road.peer.setFaults({QStringLiteral("lose-rnto-reply")});
    };
    {
        test::DialogScript dialogs; // no failure and no e-mail offer
        dialogs.expect(DialogKind::Info, QStringLiteral("Solicitação enviada com êxito!"));
        // Success despite the lost replies: the checks after the send show all three marked and
        // each file arriving once, so the renamed files were found at the central, not uploaded
        // again.
        EXPECT_TRUE(sendUnsentRequests(road.main));
    }
    EXPECT_EQ(statuses(road), QStringLiteral("111"));
    EXPECT_EQ(arrivals(road), kThreeFiles);
    EXPECT_EQ(requestsHeld(road), (QStringList{QStringLiteral("abcd000001"), QStringLiteral("abcd000002"),
                                               QStringLiteral("abcd000003")}));
    // Each file sits at the central under its final name, with nothing else beside it.
    EXPECT_EQ(ordersAtCentral(road), kThreeFiles);
    // No file is left recorded as in flight.
    EXPECT_TRUE(filesInFlight(road.main.ds.connection()).isEmpty());

    // Another send has nothing to send again.
    road.peer.setFaults({});
    // One new request for the first store gives exactly one new file, so the arrivals can grow by
    // that name only if none of the earlier three went again.
    road.saveRequest(QStringLiteral("000101"), QStringLiteral("abcd000004"), {{road.agendaItems().at(0), 1}});
    {
        test::DialogScript dialogs;
        dialogs.expect(DialogKind::Info, QStringLiteral("Solicitação enviada com êxito!"));
        EXPECT_TRUE(sendUnsentRequests(road.main));
    }
    EXPECT_EQ(arrivals(road), kThreeFiles + QStringList{QStringLiteral("000101abcd000004.PED")});
    EXPECT_EQ(statuses(road), QStringLiteral("1111"));
}

TEST(SendCentralFaults, AFileRecordedInFlightThatNeverArrivedGoesOnceAtTheNextSend)
{
    RoadInstall road;
    ASSERT_TRUE(road.ready());
    seedStores(road, 1);
    // Builds by hand the in-flight record for the first file without uploading it, so the central
    // has never seen this file.
    OrderBatchFile file;
    file.fileName = kThreeFiles.first();
    file.store.code = QStringLiteral("000101");
    file.requests.append(OrderRequest{1, QStringLiteral("abcd000001"), {}, 0, {}, {}});
    ASSERT_TRUE(recordInFlight(road.main.ds.connection(), file));
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Info, QStringLiteral("Solicitação enviada com êxito!"));
    // The send has to notice that the central lacks the recorded file and upload it; arrivals
    // holding it once shows it went exactly once.
    EXPECT_TRUE(sendUnsentRequests(road.main));
    EXPECT_EQ(statuses(road), QStringLiteral("1"));
    EXPECT_EQ(arrivals(road), QStringList{kThreeFiles.first()});
    EXPECT_TRUE(filesInFlight(road.main.ds.connection()).isEmpty());
}

TEST(SendCentralFaults, WhileTheCentralCannotBeAskedARequestInFlightGoesByNoRoute)
{
    test::SmtpPeer smtp;
    ASSERT_TRUE(smtp.ready());
    // An e-mail account pointing at the local SMTP peer, so the e-mail route is offered when FTP
    // fails.
    const QByteArray account = "[Email]\r\nServidor=127.0.0.1\r\nPorta=" + QByteArray::number(smtp.port)
                               + "\r\nRemetente=loja@teste.test\r\nSeguranca=nenhuma\r\nPedidos001=pedidos@central.test\r\n";
    // Two stores: abcd000001 gets an in-flight record, while abcd000002 is plainly unsent.
    RoadInstall road({QStringLiteral("--stores"), QStringLiteral("2")}, account);
    ASSERT_TRUE(road.ready());
    seedStores(road, 2);
    OrderBatchFile file;
    file.fileName = kThreeFiles.first();
    file.store.code = QStringLiteral("000101");
    file.requests.append(OrderRequest{1, QStringLiteral("abcd000001"), {}, 0, {}, {}});
    ASSERT_TRUE(recordInFlight(road.main.ds.connection(), file));
    // The working FTP port is kept to restore it for the second send.
    const QString port = road.app->oIni->value(QStringLiteral("Internet"), QStringLiteral("FtpPort"), QString());
    road.app->oIni->setValue(QStringLiteral("Internet"), QStringLiteral("FtpPort"), QStringLiteral("1")); // nobody there
    {
        test::DialogScript dialogs;
        // The check's and the send's failures, said once in the e-mail question.
        dialogs.expect(DialogKind::YesNo, QStringLiteral("Não foi possível conectar ao servidor"), 1);
        dialogs.expect(DialogKind::Input, QStringLiteral("Enviar o pedido por e-mail"), 1, QStringLiteral("pedidos@central.test"));
        // The reminder to check the outbox comes with the outcome, in its one message.
        dialogs.expect(DialogKind::Info, QStringLiteral("Verifique na sua Caixa de Saída"));
        // True because the one plain unsent request went by e-mail; the in-flight file is held
        // back, as the mail checks below show.
        EXPECT_TRUE(sendUnsentRequests(road.main));
        ASSERT_EQ(dialogs.shown().size(), 3);
        EXPECT_TRUE(dialogs.shown().last().contains(QStringLiteral("Solicitação enviada com êxito!")));
        // The first dialog states the doubt about the in-flight file and names the connection
        // failure only once, though both the check and the send met it.
        EXPECT_TRUE(dialogs.shown().first().contains(QStringLiteral("Não foi possível confirmar se a Central recebeu")));
        EXPECT_EQ(dialogs.shown().first().count(QStringLiteral("Não foi possível conectar ao servidor")), 1);
    }
    // "01": abcd000001 stays unsent while its arrival cannot be checked, and abcd000002 is marked
    // after mailing.
    EXPECT_EQ(statuses(road), QStringLiteral("01"));
    const QByteArrayList mails = smtp.messages();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_TRUE(mails.first().contains("filename=\"000102abcd000002.PED\""));
    // The in-flight file is kept off the e-mail route too.
    EXPECT_FALSE(mails.first().contains("000101abcd000001"));
    // The record survives so that a later send can check the central again.
    EXPECT_EQ(filesInFlight(road.main.ds.connection()), QStringList{kThreeFiles.first()});

    // Reachable again: the central never got it, so it goes now, once.
    road.app->oIni->setValue(QStringLiteral("Internet"), QStringLiteral("FtpPort"), port);
    {
        test::DialogScript dialogs;
        dialogs.expect(DialogKind::Info, QStringLiteral("Solicitação enviada com êxito!"));
        EXPECT_TRUE(sendUnsentRequests(road.main));
    }
    EXPECT_EQ(statuses(road), QStringLiteral("11"));
    // Only the first file arrives over FTP, once; the second already went by e-mail.
    EXPECT_EQ(arrivals(road), QStringList{kThreeFiles.first()});
    EXPECT_TRUE(filesInFlight(road.main.ds.connection()).isEmpty());
}

TEST(SendCentralFaults, AServerWithoutSizeReceivesTheOrder)
{
    // The no-size fault makes the simulated central lack SIZE.
    RoadInstall road({QStringLiteral("--fault"), QStringLiteral("no-size")});
    ASSERT_TRUE(road.ready());
    seedStores(road, 2);
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Info, QStringLiteral("Solicitação enviada com êxito!"));
    EXPECT_TRUE(sendUnsentRequests(road.main));
    EXPECT_EQ(statuses(road), QStringLiteral("11"));
    // Two stores, so only the first two names of kThreeFiles.
    EXPECT_EQ(arrivals(road), kThreeFiles.mid(0, 2));
    EXPECT_EQ(ordersAtCentral(road), kThreeFiles.mid(0, 2)); // no ".ENV" left
    // No written order file is left in the local export folder.
    EXPECT_TRUE(QDir(PATHEXPORT()).entryList(QDir::Files).isEmpty());
}

// The station killed between the rename and the status update (this test program run again),
// then the program started again, or a send made at once.
TEST(SendCentralFaults, KilledAfterTheRenameTheNextStartOrSendMarksItSentWithoutUploadingAgain)
{
    // Two passes, each with a fresh install: one settles at start through settleUnconfirmedSends,
    // the other through a plain send.
    for (const bool atStart : {true, false}) {
        RoadInstall road;
        ASSERT_TRUE(road.ready());
        seedStores(road, 1);
        // The child runs SendKilledStation.Run from this same test program, getting the install
        // path, the login file and the central code through the environment; its output is
        // forwarded here.
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        test::startChild(child, QStringLiteral("SendKilledStation.Run"),
                         {{QStringLiteral("TIVRA_SEND_CHILD"), road.install.path()},
                          {QStringLiteral("TIVRA_SEND_CHILD_XPZ"), road.peer.file(QStringLiteral("login.xpz"))},
                          {QStringLiteral("TIVRA_SEND_CHILD_CENTRAL"), road.peer.code}});
        // Up to 120 seconds for the child to die.
        ASSERT_TRUE(child.waitForFinished(120000));
        // CrashExit shows the child was killed by the signal, not that it finished the send
        // normally.
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit); // killed, as planned

        // Renamed at the central, still unsent here.
        EXPECT_EQ(arrivals(road), QStringList{kThreeFiles.first()});
        EXPECT_EQ(statuses(road), QStringLiteral("0"));
        // The in-flight record written before the upload survives the kill, which lets the next
        // start or send find the file.
        EXPECT_EQ(filesInFlight(road.main.ds.connection()), QStringList{kThreeFiles.first()});

        if (atStart) {
            test::DialogScript dialogs; // nothing to ask or tell
            // One file is settled, without any dialog.
            EXPECT_EQ(settleUnconfirmedSends(road.main), 1);
        } else {
            test::DialogScript dialogs;
            dialogs.expect(DialogKind::Info, QStringLiteral("Solicitação enviada com êxito!"));
            EXPECT_TRUE(sendUnsentRequests(road.main));
        }
        // Streaming atStart tags each failure with the pass it came from.
        EXPECT_EQ(statuses(road), QStringLiteral("1")) << atStart;
        EXPECT_EQ(arrivals(road), QStringList{kThreeFiles.first()}) << atStart;
        EXPECT_EQ(requestsHeld(road), QStringList{QStringLiteral("abcd000001")}) << atStart;
        EXPECT_TRUE(filesInFlight(road.main.ds.connection()).isEmpty()) << atStart;
        // Settling leaves no order file in the export folder either.
        EXPECT_TRUE(QDir(PATHEXPORT()).entryList(QDir::Files).isEmpty()) << atStart;
    }
}

TEST(SendKilledStation, Run)
{
    TIVRA_CHILD_ONLY();
    const QString install = qEnvironmentVariable("TIVRA_SEND_CHILD");
    // The child opens the parent's install and its tivra.db, so it works on the same requests and
    // records the parent checks afterwards.
    TApplication app(install);
    test::RoadMain main;
    main.servers = std::make_unique<TLoginXPZ>(qEnvironmentVariable("TIVRA_SEND_CHILD_XPZ"), QByteArray("TIVRAXPZKEY"));
    ASSERT_TRUE(main.servers->Activate());
    ASSERT_TRUE(main.ds.Connect(install + QStringLiteral("/tivra.db")));
    main.setCentral(qEnvironmentVariable("TIVRA_SEND_CHILD_CENTRAL"));
    // Each dialog's text goes to standard error, which the parent forwards.
    ScriptedDialogs dialogs([](const QString &message) { std::cerr << message.toStdString() << std::endl; });
    // SIGKILL cannot be caught, so the process dies right after the rename, before any status
    // update and without cleanup.
    services().tests.afterRename = [] { std::raise(SIGKILL); };
    sendUnsentRequests(main);
    // Reached only if the send returns without passing the rename hook; the parent then sees no
    // CrashExit and fails.
    ADD_FAILURE() << "the send went past the rename";
}

} // namespace
} // namespace tivra
