// The road of a request for a central with the online agenda (001): the agenda refreshed from
// the central's server, a request saved for each store, the purchase limit asked, and the send
// through the server's route, with the statuses and central codes the central answered.
#include "server_fixture.h"

#include "base/dialogs.h"
#include "dialog_script.h"
#include "exchange/online_refresh_window.h"
#include "exchange/send_server.h"
#include "exchange/send_window.h"
#include "requests/item_query.h"
#include "road_steps.h"

#include <QJsonArray>
#include <QJsonObject>

#include <QTcpServer>

#include <gtest/gtest.h>

namespace tivra {
namespace {

using test::DialogScript;
using test::expectOneMessage;
using test::ServerInstall;

int runWindow(QDialog &window) { return window.exec(); }

TEST(OnlineRoad, TheAgendaIsRefreshedAndTheRequestsGoThroughTheServer)
{
    ServerInstall server({}, false);
    ASSERT_TRUE(server.ready());
    ASSERT_TRUE(server.main.lPautaOnline);
    DialogScript dialogs;

    // A new installation: the agenda, its products and brands come from the server.
    dialogs.expectWindow(QStringLiteral("TConsultaDadosOnLine"), runWindow);
    ASSERT_TRUE(AtualizaDadosOnLine(server.main, QStringLiteral("ATUALIZAPAUTA")));
    const QList<test::AgendaItem> items = server.agendaItems();
    ASSERT_GE(items.size(), 3);
    EXPECT_EQ(server.value(QStringLiteral("SELECT count(*) FROM itemlst WHERE CCDLIS = '0000000002'")).toInt(),
              items.size());
    EXPECT_EQ(server.value(QStringLiteral("SELECT count(*) FROM itemlst WHERE CCDLIS = '0000000002' AND DESCRI = ''")).toInt(), 0);
    EXPECT_GT(server.value(QStringLiteral("SELECT count(*) FROM marcas")).toInt(), 0);
    EXPECT_EQ(server.value(QStringLiteral("SELECT DATAFIM IS NOT NULL FROM lista WHERE CODIGO = '0000000002'")).toInt(), 1);
    // Each item finds its supplier's payment condition, whose code the central sends in five digits.
    EXPECT_EQ(server.value(QStringLiteral("SELECT count(*) FROM itemlst i WHERE i.CCDLIS = '0000000002' AND NOT EXISTS "
                                          "(SELECT 1 FROM bCndFor c WHERE c.CODIGO = i.CCDPRA)"))
                  .toInt(),
              0);

    server.saveRequest(QStringLiteral("000101"), QStringLiteral("abcd000001"), {{items.at(0), 2}, {items.at(1), 5}});
    server.saveRequest(QStringLiteral("000102"), QStringLiteral("abcd000002"), {{items.at(2), 4}});
    dialogs.expect(DialogKind::Info, QStringLiteral("Solicitação enviada com êxito!"));
    ASSERT_TRUE(sendUnsentRequests(server.main));

    // Each request reached the central, which gave it its code: status 2 with that code.
    QMap<QString, QString> centralCodes;
    for (const QJsonValue &order : server.answers().value(QStringLiteral("orders")).toArray())
        for (const QJsonValue &request : order.toObject().value(QStringLiteral("requests")).toArray())
            centralCodes.insert(request[QStringLiteral("code")].toString(), request[QStringLiteral("ccdtiv")].toString());
    ASSERT_EQ(centralCodes.keys(), QStringList({QStringLiteral("abcd000001"), QStringLiteral("abcd000002")}));
    for (const QVariantList &r : server.rows(QStringLiteral("SELECT CODIGO, STATUS, CCDTIV, USERIMPO FROM solicit ORDER BY CODIGO"))) {
        SCOPED_TRACE(r.at(0).toString().toStdString());
        EXPECT_EQ(r.at(1).toInt(), 2);
        EXPECT_EQ(r.at(2).toString(), centralCodes.value(r.at(0).toString()));
        EXPECT_EQ(r.at(3).toString(), QStringLiteral("tivraserve"));
    }
    const QStringList codes = server.codes();
    for (const char *code : {"039", "046", "043", "061", "042", "049", "050", "051"})
        EXPECT_TRUE(codes.contains(QLatin1String(code))) << code;
    EXPECT_EQ(codes.count(QStringLiteral("049")), 2);
}

// The agenda's items as the server sends them find their payment conditions: request entry's
// panel reads "Prazo" and "Data de Entrega" from there, beside the grid's term in days.
TEST(OnlineRoad, AgendaItemsFromTheServerFindTheirPaymentCondition)
{
    ServerInstall server({}, false);
    ASSERT_TRUE(server.ready());
    DialogScript dialogs;
    dialogs.expectWindow(QStringLiteral("TConsultaDadosOnLine"), runWindow);
    ASSERT_TRUE(AtualizaDadosOnLine(server.main, QStringLiteral("ATUALIZAPAUTA")));
    ItemFilter filter;
    filter.agenda = QStringLiteral("0000000002");
    const ItemQuery query = buildItemQuery(filter);
    const QList<QVariantList> rows = server.rows(query.sql, query.params);
    int withCondition = 0;
    for (const QVariantList &r : rows) {
        if (r.at(IcCondition).toString().trimmed().isEmpty())
            continue;
        ++withCondition;
        SCOPED_TRACE(r.at(IcCodigo).toString().toStdString());
        EXPECT_FALSE(r.at(IcPrazo).toString().trimmed().isEmpty());
        EXPECT_FALSE(r.at(IcEntrega).isNull());
    }
    EXPECT_GT(withCondition, 0);
}

// A central may send a product's description (046) longer than the product table's field: each
// product is stored with its first 100 characters, request entry lists every agenda item, and a
// later refresh does not ask for the products again.
TEST(OnlineRoad, ProductDescriptionsLongerThanTheirFieldAreCutAndEveryAgendaItemIsListed)
{
    ServerInstall server({QStringLiteral("--descr-length"), QStringLiteral("120")}, false);
    ASSERT_TRUE(server.ready());
    DialogScript dialogs;
    dialogs.expectWindow(QStringLiteral("TConsultaDadosOnLine"), runWindow);
    ASSERT_TRUE(AtualizaDadosOnLine(server.main, QStringLiteral("ATUALIZAPAUTA")));
    EXPECT_EQ(dialogs.pending(), 0);
    const QList<test::AgendaItem> items = server.agendaItems();
    ASSERT_GE(items.size(), 3);
    const QList<QVariantList> products = server.rows(QStringLiteral("SELECT DESCR FROM produto"));
    ASSERT_FALSE(products.isEmpty());
    for (const QVariantList &p : products) {
        // The simulated central repeats a description, " / " between, to 120 characters.
        const QString stored = p.value(0).toString().trimmed();
        const QString one = stored.section(QStringLiteral(" / "), 0, 0);
        QString sent = one;
        while (sent.size() < 120)
            sent += QStringLiteral(" / ") + one;
        EXPECT_EQ(stored, sent.left(100).trimmed());
    }
    ItemFilter filter;
    filter.agenda = QStringLiteral("0000000002");
    const ItemQuery query = buildItemQuery(filter);
    EXPECT_EQ(server.rows(query.sql, query.params).size(), items.size());
    EXPECT_EQ(server.value(QStringLiteral("SELECT count(*) FROM itemlst WHERE CCDLIS = '0000000002' AND length(DESCRI) >= 79"))
                  .toInt(),
              items.size());

    dialogs.expectWindow(QStringLiteral("TConsultaDadosOnLine"), runWindow);
    ASSERT_TRUE(AtualizaDadosOnLine(server.main, QStringLiteral("ATUALIZAPAUTA")));
    EXPECT_EQ(server.codes().count(QStringLiteral("046")), 1);
}

// A request saved and sent to a central that never answers its order file (049): the send
// times out and the file is left in doubt.
void sendIntoSilence(ServerInstall &server)
{
    const QList<test::AgendaItem> items = server.agendaItems();
    ASSERT_FALSE(items.isEmpty());
    server.saveRequest(QStringLiteral("000101"), QStringLiteral("abcd000001"), {{items.at(0), 3}});
    {
        test::FastClock fast(40);
        DialogScript dialogs;
        dialogs.expect(DialogKind::Stop, QStringLiteral("Não foi possível enviar a solicitação agora"));
        EXPECT_FALSE(sendUnsentRequests(server.main));
        expectOneMessage(dialogs, {QStringLiteral("ATENÇÃO: O sistema atingiu o tempo limite de espera"),
                                   QStringLiteral("( ERRO ENV )")});
    }
}

// The central's server out of reach: one message naming where it was sought, nothing sent.
TEST(OnlineRoad, ACentralServerOutOfReachGivesOneMessage)
{
    ServerInstall server;
    ASSERT_TRUE(server.ready());
    const QList<test::AgendaItem> items = server.agendaItems();
    ASSERT_FALSE(items.isEmpty());
    server.saveRequest(QStringLiteral("000101"), QStringLiteral("abcd000001"), {{items.at(0), 3}});
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString port = QString::number(closed.serverPort());
    closed.close();
    server.setSetting(QStringLiteral("Porta50"), port);
    DialogScript dialogs;
    dialogs.expect(DialogKind::Stop, QStringLiteral("Não foi possível enviar a solicitação agora"));
    EXPECT_FALSE(sendUnsentRequests(server.main));
    expectOneMessage(dialogs, {QStringLiteral("porta ") + port});
    EXPECT_EQ(server.value(QStringLiteral("SELECT STATUS FROM solicit")).toInt(), 0);
}

// A file whose acceptance never came back is not sent again blindly: the next send has the
// central import what it holds and asks its codes, and the requests it knows count as sent.
TEST(OnlineRoad, AFileWhoseAnswerWasLostIsAskedAboutNotSentTwice)
{
    ServerInstall server({QStringLiteral("--fault"), QStringLiteral("silence:049")});
    ASSERT_TRUE(server.ready());
    sendIntoSilence(server);
    EXPECT_EQ(server.value(QStringLiteral("SELECT STATUS FROM solicit")).toInt(), 0);

    server.peer.setFaults({});
    DialogScript dialogs;
    dialogs.expect(DialogKind::Info, QStringLiteral("Solicitação enviada com êxito!"));
    EXPECT_TRUE(sendUnsentRequests(server.main));
    EXPECT_EQ(server.codes().count(QStringLiteral("049")), 1);
    const QList<QVariantList> rows = server.rows(QStringLiteral("SELECT STATUS, CCDTIV FROM solicit"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().value(0).toInt(), 2);
    EXPECT_FALSE(rows.first().value(1).toString().isEmpty());
    EXPECT_EQ(server.value(QStringLiteral("SELECT count(*) FROM pedenvio")).toInt(), 0);
}

// A file in doubt whose code question gets no answer (an error reply) stays in doubt: the
// central may hold it, so its requests are not sent a second time.
TEST(OnlineRoad, AnUnansweredCodeQuestionLeavesTheFileInDoubt)
{
    ServerInstall server({QStringLiteral("--fault"), QStringLiteral("silence:049")});
    ASSERT_TRUE(server.ready());
    sendIntoSilence(server);
    ASSERT_EQ(server.value(QStringLiteral("SELECT count(*) FROM pedenvio")).toInt(), 1);

    server.peer.setFaults({QStringLiteral("error-reply:051")});
    {
        ScriptedDialogs dialogs([](const QString &) {});
        EXPECT_FALSE(sendUnsentRequests(server.main));
        EXPECT_TRUE(dialogs.shown().join(u'\n').contains(
            QStringLiteral("Não foi possível confirmar se a Central recebeu pedidos enviados anteriormente")))
            << dialogs.shown().join(u'\n').toStdString();
    }
    EXPECT_EQ(server.codes().count(QStringLiteral("049")), 1);
    EXPECT_EQ(server.value(QStringLiteral("SELECT count(*) FROM pedenvio")).toInt(), 1);
    EXPECT_EQ(server.value(QStringLiteral("SELECT STATUS FROM solicit")).toInt(), 0);

    // Once the central answers, the file it holds counts as sent.
    server.peer.setFaults({});
    DialogScript dialogs;
    dialogs.expect(DialogKind::Info, QStringLiteral("Solicitação enviada com êxito!"));
    EXPECT_TRUE(sendUnsentRequests(server.main));
    EXPECT_EQ(server.codes().count(QStringLiteral("049")), 1);
    EXPECT_EQ(server.value(QStringLiteral("SELECT count(*) FROM pedenvio")).toInt(), 0);
    EXPECT_EQ(server.value(QStringLiteral("SELECT STATUS FROM solicit")).toInt(), 2);
}

// An error reply to the order file does not say the central lacks it (the simulated central
// keeps the file and only its reply changes): the next send asks before sending again. A
// refusal does say so, and the requests go again at once.
TEST(OnlineRoad, AnErrorReplyToTheOrderFileIsAskedAboutARefusalIsNot)
{
    struct Case
    {
        QString fault;
        int sentFiles;
    };
    const Case cases[] = {{QStringLiteral("error-reply:049"), 1},
                          {QStringLiteral("internal-error:049"), 1},
                          {QStringLiteral("refuse-order"), 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fault.toStdString());
        ServerInstall server;
        ASSERT_TRUE(server.ready());
        server.peer.setFaults({c.fault});
        const QList<test::AgendaItem> items = server.agendaItems();
        ASSERT_FALSE(items.isEmpty());
        server.saveRequest(QStringLiteral("000101"), QStringLiteral("abcd000001"), {{items.at(0), 3}});
        {
            ScriptedDialogs dialogs([](const QString &) {});
            EXPECT_FALSE(sendUnsentRequests(server.main));
        }
        EXPECT_EQ(server.value(QStringLiteral("SELECT STATUS FROM solicit")).toInt(), 0);

        server.peer.setFaults({});
        DialogScript dialogs;
        dialogs.expect(DialogKind::Info, QStringLiteral("Solicitação enviada com êxito!"));
        EXPECT_TRUE(sendUnsentRequests(server.main));
        EXPECT_EQ(server.codes().count(QStringLiteral("049")), c.sentFiles);
        EXPECT_EQ(server.value(QStringLiteral("SELECT STATUS FROM solicit")).toInt(), 2);
        EXPECT_EQ(server.value(QStringLiteral("SELECT count(*) FROM pedenvio")).toInt(), 0);
    }
}

// A reply cut or withheld after the central took a store's file, while it imports it (050) or
// gives its codes (051), fails the send: the alert says so, and the other stores' files are not
// sent (their requests stay unsent for the next time).
TEST(OnlineRoad, ALostReplyToTheImportOrTheCodesFailsTheSendAndSendsNoOtherFile)
{
    struct Case
    {
        QString fault;
        QString firstAlert; // told before the send's own, empty for none
    };
    const Case cases[] = {
        {QStringLiteral("close-mid-reply:050"), {}},
        {QStringLiteral("error-reply:050"), QStringLiteral("Erro simulado ao executar o comando 050.")},
        {QStringLiteral("close-mid-reply:051"), {}},
        {QStringLiteral("silence:051"), QStringLiteral("ATENÇÃO: O sistema atingiu o tempo limite de espera")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fault.toStdString());
        ServerInstall server({QStringLiteral("--fault"), c.fault});
        ASSERT_TRUE(server.ready());
        const QList<test::AgendaItem> items = server.agendaItems();
        ASSERT_GE(items.size(), 2);
        server.saveRequest(QStringLiteral("000101"), QStringLiteral("abcd000001"), {{items.at(0), 2}});
        server.saveRequest(QStringLiteral("000102"), QStringLiteral("abcd000002"), {{items.at(1), 3}});
        {
            test::FastClock fast(40);
            DialogScript dialogs;
            dialogs.expect(DialogKind::Stop, QStringLiteral("Não foi possível enviar a solicitação agora"));
            EXPECT_FALSE(sendUnsentRequests(server.main));
            expectOneMessage(dialogs, {c.firstAlert, QStringLiteral("( ERRO ENV )")});
        }
        EXPECT_EQ(server.codes().count(QStringLiteral("049")), 1);
        EXPECT_EQ(server.value(QStringLiteral("SELECT STATUS FROM solicit WHERE CODIGO = 'abcd000001'")).toInt(), 1);
        EXPECT_EQ(server.value(QStringLiteral("SELECT STATUS FROM solicit WHERE CODIGO = 'abcd000002'")).toInt(), 0);
    }
}

// The purchase limit asked of the server decides whether a store's request goes.
TEST(OnlineRoad, ThePurchaseLimitDecidesWhetherTheRequestGoes)
{
    struct Case
    {
        QString limit;
        bool sent;
        QString shown;
    };
    const Case cases[] = {
        {QStringLiteral("-1"), true, {}},
        {QStringLiteral("100000.00"), true, {}},
        {QStringLiteral("0"), false, QStringLiteral("Atenção: Não está definido corretamente seu limite de compra na rede")},
        {QStringLiteral("1300.00"), false,
         QStringLiteral("O Limite de Compras foi excedido.\r\nLimite R$ 1.300,00\r\nFATURAS EM ABERTO R$ 1.234,56\r\n"
                        "SOLICITAÇÕES EM ABERTO R$ ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.limit.toStdString());
        ServerInstall server({QStringLiteral("--limit"), c.limit});
        ASSERT_TRUE(server.ready());
        const QList<test::AgendaItem> items = server.agendaItems();
        ASSERT_FALSE(items.isEmpty());
        server.saveRequest(QStringLiteral("000101"), QStringLiteral("abcd000001"), {{items.at(0), 1}});
        DialogScript dialogs;
        if (c.sent)
            dialogs.expect(DialogKind::Info, QStringLiteral("Solicitação enviada com êxito!"));
        else
            dialogs.expect(DialogKind::Stop, QStringLiteral("Não foi possível enviar a solicitação agora"));
        sendUnsentRequests(server.main);
        expectOneMessage(dialogs, {c.shown});
        EXPECT_EQ(server.value(QStringLiteral("SELECT STATUS FROM solicit")).toInt() > 0, c.sent);
        EXPECT_EQ(server.codes().contains(QStringLiteral("049")), c.sent);
    }
}

} // namespace
} // namespace tivra
