/*
 * Drives sendUnsentRequests, and TEnviaSol's GeraArquivos and EnviaArquivos steps, against a
 * simulated central: gate markers, a missing central, upload faults, the e-mail fallback, a
 * read-back mismatch, an oversized quantity, routes injected through SendRoutes and an unreachable
 * port. Most cases seed three stores so that three order files are built. Each case then checks
 * the returned flag, the dialogs shown, the statuses string, the central's PEDIDOS folder and the
 * local export folder. Faults are switched on from the OnStatus callback when the send names the
 * second file, so in those cases the first upload goes clean.
 */
#include "base/pastas.h"
#include "dialog_script.h"
#include "exchange/send_window.h"
#include "road_fixture.h"
#include "smtp_peer.h"

#include <QDir>
#include <QTcpServer>
#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

namespace tivra {
namespace {

using test::RoadInstall;

// One unsent request for each of three stores: three order files.
void seedThreeStores(RoadInstall &road)
{
    // One item per store keeps each request on its own line of goods, so the check below needs at
    // least three agenda items.
    const QList<test::AgendaItem> items = road.agendaItems();
    ASSERT_GE(items.size(), 3);
    // Quantities 2, 3 and 4, each store with one request, give the file names 000101abcd000001.PED
    // through 000103abcd000003.PED.
    road.saveRequest(QStringLiteral("000101"), QStringLiteral("abcd000001"), {{items.at(0), 2}});
    road.saveRequest(QStringLiteral("000102"), QStringLiteral("abcd000002"), {{items.at(1), 3}});
    road.saveRequest(QStringLiteral("000103"), QStringLiteral("abcd000003"), {{items.at(2), 4}});
}

QString statuses(RoadInstall &road)
{
    // One status character per request, in CCDFIC order, compared as a whole string; "100" means
    // only the first request is marked.
    return road.value(QStringLiteral("SELECT group_concat(STATUS, '') FROM (SELECT STATUS FROM solicit ORDER BY CCDFIC)")).toString();
}

// The second file's upload meets the fault: it is switched on when the send reaches that file.
void faultOnSecondFile(RoadInstall &road, const QString &fault)
{
    // The lambda captures road by reference and stays installed for the rest of the send, so once
    // armed the fault applies to every later upload too.
    road.main.OnStatus = [&road, fault](const QString &text, bool) {
        if (text.contains(QStringLiteral("000102abcd000002")))
            road.peer.setFaults({fault});
    };
}

QStringList ordersReceived(RoadInstall &road)
{
    // Sorted by name, so equality checks against expected lists do not depend on upload order.
    return QDir(road.peer.exchange() + QStringLiteral("PEDIDOS")).entryList(QDir::Files, QDir::Name);
}

TEST(SendWindow, GateMarkersBlockEveryUploadOrTheirAgenda)
{
    // A gate marker file name and whether the test expects it to close the gate.
    struct Case
    {
        const char *marker;
        bool closed;
    };
    // PORTEIRA.TMP and 0000000002.por are expected to close the gate, and 0000000001.POR is
    // expected to let every upload through.
    for (const Case &c : {Case{"PORTEIRA.TMP", true}, Case{"0000000002.por", true}, Case{"0000000001.POR", false}}) {
        RoadInstall road({QStringLiteral("--stores"), QStringLiteral("3")});
        ASSERT_TRUE(road.ready());
        seedThreeStores(road);
        // The marker is created empty in the central's exchange folder; only its presence matters.
        QFile marker(road.peer.exchange() + QString::fromLatin1(c.marker));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        marker.close();
        test::DialogScript dialogs;
        if (c.closed)
            dialogs.expect(DialogKind::Alert, QStringLiteral("A porteira está fechada")); // and no e-mail offer
        else
            dialogs.expect(DialogKind::Info, QStringLiteral("Solicitação enviada com êxito!"));
        // The result is false exactly when the gate is closed.
        EXPECT_EQ(sendUnsentRequests(road.main), !c.closed) << c.marker;
        // A closed gate leaves all three unsent ("000"), so it blocks the whole send, not one
        // upload.
        EXPECT_EQ(statuses(road), c.closed ? QStringLiteral("000") : QStringLiteral("111")) << c.marker;
        EXPECT_EQ(ordersReceived(road).size(), c.closed ? 0 : 3) << c.marker;
        EXPECT_TRUE(QDir(PATHEXPORT()).entryList(QDir::Files).isEmpty()) << c.marker;
    }
}

TEST(SendWindow, WithoutACentralTheSendSaysSoAndMakesNoOrderFile)
{
    RoadInstall road({QStringLiteral("--stores"), QStringLiteral("3")});
    ASSERT_TRUE(road.ready());
    seedThreeStores(road);
    // With this central code the install has no central, as the expected Stop message says.
    road.main.cID = QStringLiteral("XXX");
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Stop, QStringLiteral("A central desta instalação não foi configurada."));
    EXPECT_FALSE(sendUnsentRequests(road.main));
    // No shown dialog mentions "Internet".
    EXPECT_FALSE(dialogs.shown().join(u'\n').contains(QStringLiteral("Internet")));
    EXPECT_EQ(statuses(road), QStringLiteral("000"));
    EXPECT_TRUE(ordersReceived(road).isEmpty());
    EXPECT_TRUE(QDir(PATHEXPORT()).entryList(QDir::Files).isEmpty());
}

TEST(SendWindow, TheSecondOfThreeUploadsFailingLeavesOnlyTheFirstSent)
{
    struct Case
    {
        const char *fault;
        const char *message;
    };
    // The first three faults are expected to report "( ERRO ENV )"; a refused rename reports
    // "(ERRO AO RENOMEAR)".
    const Case cases[] = {
        {"refuse-stor", "( ERRO ENV )"},
        {"truncate-stor", "( ERRO ENV )"}, // the server says done but keeps half
        {"drop-data", "( ERRO ENV )"},
        {"refuse-rnto", "(ERRO AO RENOMEAR)"},
    };
    for (const Case &c : cases) {
        RoadInstall road({QStringLiteral("--stores"), QStringLiteral("3")});
        ASSERT_TRUE(road.ready());
        seedThreeStores(road);
        faultOnSecondFile(road, QString::fromLatin1(c.fault));
        test::DialogScript dialogs;
        // One message: the cause, the outcome and, with no e-mail account, where to set one up.
        dialogs.expect(DialogKind::Stop, QString::fromLatin1(c.message));
        EXPECT_FALSE(sendUnsentRequests(road.main)) << c.fault;
        // Exactly one dialog, carrying the cause, the outcome and the account setup hint together.
        ASSERT_EQ(dialogs.shown().size(), 1) << c.fault;
        for (const char *part : {"Não foi possível enviar a solicitação agora", "\"Configurar conta de e-mail\""})
            EXPECT_TRUE(dialogs.shown().first().contains(QString::fromUtf8(part))) << part;
        // "100": the first request is marked, and the second and third stay unsent after the
        // second upload fails.
        EXPECT_EQ(statuses(road), QStringLiteral("100")) << c.fault;
        // Only names containing .PED count, so the first file is the only order the central keeps
        // under that kind of name.
        EXPECT_EQ(ordersReceived(road).filter(QStringLiteral(".PED")), QStringList{QStringLiteral("000101abcd000001.PED")}) << c.fault;
        // The central's answers list no rejected file.
        EXPECT_TRUE(road.answers().value(QStringLiteral("rejected")).toArray().isEmpty()) << c.fault;
        EXPECT_TRUE(QDir(PATHEXPORT()).entryList(QDir::Files).isEmpty()) << c.fault;
    }
}

TEST(SendWindow, TheEmailFallbackMarksSentOnlyTheFilesItHandedOver)
{
    test::SmtpPeer smtp;
    ASSERT_TRUE(smtp.ready());
    const QByteArray account = "[Email]\r\nServidor=127.0.0.1\r\nPorta=" + QByteArray::number(smtp.port)
                               + "\r\nRemetente=loja@teste.test\r\nSeguranca=nenhuma\r\nPedidos001=pedidos@central.test\r\n";
    // Three passes: the e-mail goes, the recipients box is cancelled, or the install has no e-mail
    // account at all.
    enum class Mail { Sent, Cancelled, NoAccount };
    for (const Mail mail : {Mail::Sent, Mail::Cancelled, Mail::NoAccount}) {
        // An empty account text gives an install with no e-mail account.
        RoadInstall road({QStringLiteral("--stores"), QStringLiteral("3")}, mail == Mail::NoAccount ? QByteArray() : account);
        ASSERT_TRUE(road.ready());
        seedThreeStores(road);
        faultOnSecondFile(road, QStringLiteral("refuse-stor"));
        {
            test::DialogScript dialogs;
            // Without an account nothing is offered: the one message says where to set one up.
            if (mail != Mail::NoAccount) {
                // The question carries the cause.
                dialogs.expect(DialogKind::YesNo,
                               QStringLiteral("( ERRO ENV ) \r\n\r\nNão foi possível enviar o pedido por FTP quer tentar "
                                              "enviá-lo por e-mail?"),
                               1);
                // The recipients box offers the central's mailbox; the user adds one.
                dialogs.expect(DialogKind::Input, QStringLiteral("Enviar o pedido por e-mail"), mail == Mail::Sent ? 1 : 0,
                               QStringLiteral("pedidos@central.test, compras@central.test"));
            }
            // What the e-mail route says comes with the outcome, in its one message.
            if (mail == Mail::Sent)
                dialogs.expect(DialogKind::Info, QStringLiteral("Verifique na sua Caixa de Saída  de seu programa padrão"));
            else if (mail == Mail::Cancelled)
                dialogs.expect(DialogKind::Stop, QStringLiteral("Não foi possível enviar para o programa padrão"));
            else
                dialogs.expect(DialogKind::Stop, QStringLiteral("Não foi possível enviar a solicitação agora"));
            // True only when the mail went and so every request reached a route.
            EXPECT_EQ(sendUnsentRequests(road.main), mail == Mail::Sent);
            EXPECT_TRUE(dialogs.shown().last().contains(mail == Mail::Sent
                                                            ? QStringLiteral("Solicitação enviada com êxito!")
                                                            : QStringLiteral("Não foi possível enviar a solicitação agora")));
            // Without an account the user learns where to set one up.
            if (mail == Mail::NoAccount) {
                ASSERT_EQ(dialogs.shown().size(), 1) << dialogs.shown().join(u'\n').toStdString();
                EXPECT_TRUE(dialogs.shown().first().contains(QStringLiteral("( ERRO ENV )")));
                EXPECT_TRUE(dialogs.shown().first().contains(QStringLiteral("Utilitários, \"Configurar conta de e-mail\"")));
            }
        }
        // After mailing, the second and third are marked too ("111"); otherwise only the
        // FTP-uploaded first ("100").
        EXPECT_EQ(statuses(road), mail == Mail::Sent ? QStringLiteral("111") : QStringLiteral("100"));
        // Whatever the route's outcome, no order file is left in the export folder.
        EXPECT_TRUE(QDir(PATHEXPORT()).entryList(QDir::Files).isEmpty());
    }
    // The SMTP peer is shared by all three passes, yet holds one message: only the Sent pass
    // reached it.
    const QByteArrayList mails = smtp.messages();
    ASSERT_EQ(mails.size(), 1);
    const QByteArray &mail = mails.first();
    // The mail carries the two files that failed over FTP and not the first, which the central
    // already holds.
    EXPECT_FALSE(mail.contains("000101abcd000001.PED"));
    EXPECT_TRUE(mail.contains("filename=\"000102abcd000002.PED\""));
    EXPECT_TRUE(mail.contains("filename=\"000103abcd000003.PED\""));
    EXPECT_TRUE(mail.contains("Disposition-Notification-To: loja@teste.test"));
    EXPECT_TRUE(mail.contains("To: pedidos@central.test, compras@central.test"));
    // Twenty base64 characters encode exactly 15 bytes (five groups of 4 chars for 3 bytes), so
    // this prefix does not depend on what follows in the subject; the 15 bytes are "SOLICITAÇÃO D"
    // in UTF-8, with Ç and Ã two bytes each.
    const QByteArray subject = "Subject: =?UTF-8?B?" + QStringLiteral("SOLICITAÇÃO DE COMPRA ").toUtf8().toBase64().left(20);
    EXPECT_TRUE(mail.contains(subject));
}

// A file altered on disk after it was written (quantity of its item line changed).
void alterQuantity(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // The index lands on the "0" of the first line starting with "01" after a CRLF; with no such
    // line indexOf gives -1, so line is 1 and the check fails.
    const qsizetype line = bytes.indexOf("\r\n01") + 2;
    ASSERT_GT(line, 1);
    bytes[line + 26] = bytes.at(line + 26) == '9' ? '8' : '9'; // last digit of columns 23-27
    // The byte count is unchanged, so writing from offset 0 overwrites the file in place with no
    // trailing bytes left over.
    file.seek(0);
    file.write(bytes);
}

TEST(SendWindow, NoRouteTakesAFileThatFailedItsReadBack)
{
    test::SmtpPeer smtp;
    ASSERT_TRUE(smtp.ready());
    const QByteArray account = "[Email]\r\nServidor=127.0.0.1\r\nPorta=" + QByteArray::number(smtp.port)
                               + "\r\nRemetente=loja@teste.test\r\nSeguranca=nenhuma\r\nPedidos001=pedidos@central.test\r\n";
    RoadInstall road({QStringLiteral("--stores"), QStringLiteral("3")}, account);
    ASSERT_TRUE(road.ready());
    seedThreeStores(road);
    faultOnSecondFile(road, QStringLiteral("refuse-stor"));
    // The window is built directly so a file can be altered between writing the files and sending
    // them.
    TEnviaSol window(road.main);
    ASSERT_TRUE(window.GeraArquivos());
    // One file per store, in store order, so index 2 is abcd000003's file.
    ASSERT_EQ(window.batch.aFiles.size(), 3);
    alterQuantity(window.batch.aFiles.at(2).path);
    {
        test::DialogScript dialogs;
        // The read-back's failure and the second upload's, told together in the e-mail question.
        dialogs.expect(DialogKind::YesNo, QStringLiteral("A solicitação abcd000003 não confere com o arquivo gerado"), 1);
        dialogs.expect(DialogKind::Input, QStringLiteral("Enviar o pedido por e-mail"), 1, QStringLiteral("pedidos@central.test"));
        // False because abcd000003 went by no route.
        EXPECT_FALSE(window.EnviaArquivos()); // one request did not go
        EXPECT_TRUE(dialogs.shown().first().contains(QStringLiteral("( ERRO ENV ) \r\n\r\nNão foi possível enviar o pedido por FTP")));
    }
    // "110": the first went by FTP, the second by e-mail, and the altered third stays unsent.
    EXPECT_EQ(statuses(road), QStringLiteral("110"));
    EXPECT_EQ(ordersReceived(road).filter(QStringLiteral(".PED")), QStringList{QStringLiteral("000101abcd000001.PED")});
    const QByteArrayList mails = smtp.messages();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_TRUE(mails.first().contains("filename=\"000102abcd000002.PED\""));
    EXPECT_FALSE(mails.first().contains("000103abcd000003"));
    // The altered file is neither mailed nor left in the export folder.
    EXPECT_FALSE(QFile::exists(PATHEXPORT() + QStringLiteral("000103abcd000003.PED")));
}

TEST(SendWindow, ARequestTooWideForTheOrderFileStopsTheSendBeforeAnyUpload)
{
    RoadInstall road;
    ASSERT_TRUE(road.ready());
    const QList<test::AgendaItem> items = road.agendaItems();
    ASSERT_FALSE(items.isEmpty());
    // Per alterQuantity, the quantity field spans columns 23 to 27, five digits, so 123456's six
    // digits cannot fit.
    road.saveRequest(QStringLiteral("000101"), QStringLiteral("abcd000001"), {{items.at(0), 123456}});
    test::DialogScript dialogs;
    // The stop message names the request that does not fit.
    dialogs.expect(DialogKind::Stop, QStringLiteral("abcd000001"));
    EXPECT_FALSE(sendUnsentRequests(road.main));
    EXPECT_EQ(statuses(road), QStringLiteral("0"));
    EXPECT_TRUE(ordersReceived(road).isEmpty());
    EXPECT_TRUE(QDir(PATHEXPORT()).entryList(QDir::Files).isEmpty());
}

TEST(SendWindow, CentralsWithTheOnlineAgendaSendThroughTheServerRouteAfterTheLimit)
{
    // Central code 001 makes lPautaOnline true, as asserted below, so the injected routes are used
    // instead of FTP.
    RoadInstall road({QStringLiteral("--stores"), QStringLiteral("3"), QStringLiteral("--code"), QStringLiteral("001")});
    ASSERT_TRUE(road.ready());
    ASSERT_TRUE(road.main.lPautaOnline);
    seedThreeStores(road);
    QStringList asked, delivered;
    SendRoutes routes;
    // The limit route is asked once per store and refuses 000102, so that store's file is held
    // back while the others go.
    routes.limit = [&](MainForm &, const QString &store, double, const NoticeSink &) {
        asked << store;
        return store != QStringLiteral("000102");
    };
    // The send route opens the gate and records each file it is handed, standing in for the
    // central's server.
    routes.send = [&](MainForm &, const QList<OrderBatchFile> &files, bool &gateClosed, const NoticeSink &) {
        gateClosed = false;
        for (const OrderBatchFile &file : files)
            delivered << file.fileName;
        return true;
    };
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Info, QStringLiteral("Solicitação enviada com êxito!"));
    // True although 000102 was held back by its limit.
    EXPECT_TRUE(sendUnsentRequests(road.main, nullptr, routes));
    // Every store is asked, in store order, including the one refused.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("000101"), QStringLiteral("000102"), QStringLiteral("000103")}));
    EXPECT_EQ(delivered, (QStringList{QStringLiteral("000101abcd000001.PED"), QStringLiteral("000103abcd000003.PED")}));
    EXPECT_TRUE(ordersReceived(road).isEmpty()); // nothing went over FTP
}

// Without the central's server route, a central that takes its orders there hears so plainly;
// nothing is written or sent and the requests wait unsent.
TEST(SendWindow, AnOnlineCentralWithoutItsServerRouteSaysSoAndSendsNothing)
{
    // Each of these central codes is expected to need the server route, and SendRoutes{} offers
    // none.
    for (const char *central : {"001", "002", "005"}) {
        RoadInstall road({QStringLiteral("--code"), QString::fromLatin1(central)});
        ASSERT_TRUE(road.ready());
        const QList<test::AgendaItem> items = road.agendaItems();
        ASSERT_GE(items.size(), 2);
        road.saveRequest(QStringLiteral("000101"), QStringLiteral("abcd000001"), {{items.at(0), 2}});
        road.saveRequest(QStringLiteral("000102"), QStringLiteral("abcd000002"), {{items.at(1), 3}});
        test::DialogScript dialogs;
        dialogs.expect(DialogKind::Stop, QStringLiteral("O envio pelo servidor da central não está disponível nesta versão."));
        // False with nothing written, uploaded or marked, for each code.
        EXPECT_FALSE(sendUnsentRequests(road.main, nullptr, SendRoutes{})) << central;
        EXPECT_EQ(statuses(road), QStringLiteral("00")) << central;
        EXPECT_TRUE(ordersReceived(road).isEmpty()) << central;
        EXPECT_TRUE(QDir(PATHEXPORT()).entryList(QDir::Files).isEmpty()) << central;
    }
}

// The central out of reach: one message, naming the cause and what to do, and nothing sent.
TEST(SendWindow, ACentralOutOfReachGivesOneMessage)
{
    RoadInstall road({QStringLiteral("--stores"), QStringLiteral("3")});
    ASSERT_TRUE(road.ready());
    seedThreeStores(road);
    QTcpServer closed;
    // Port 0 lets the system pick a free local port; closing the listener then leaves that port
    // with nobody accepting.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    // Connections to this port are refused, which the expected message names.
    road.app->oIni->setValue(QStringLiteral("Internet"), QStringLiteral("FtpPort"), QString::number(port));
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Stop, QStringLiteral("não aceitou a conexão"));
    EXPECT_FALSE(sendUnsentRequests(road.main));
    // Exactly one dialog, which also carries the outcome text.
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_TRUE(dialogs.shown().first().contains(QStringLiteral("Não foi possível enviar a solicitação agora")));
    // Nothing is marked when the central cannot be reached.
    EXPECT_EQ(statuses(road), QStringLiteral("000"));
}

} // namespace
} // namespace tivra
