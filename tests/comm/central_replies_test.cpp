// Each family of the central server's replies against the simulated central, as tables of
// cases: the gate (042), invoices (045), payables (047) and the request list and items (056, 057).
#include "server_fixture.h"

#include "base/dialogs.h"
#include "comm/central/campaigns.h"
#include "comm/central/delete_purchase.h"
#include "comm/central/gate.h"
#include "comm/central/invoices.h"
#include "comm/central/payables.h"
#include "comm/central/proposals.h"
#include "comm/central/purchase_requests.h"
#include "comm/central/request_items.h"
#include "comm/central/save_purchase.h"
#include "dialog_script.h"

#include <QSet>

#include <gtest/gtest.h>

namespace tivra {
namespace {

using test::DialogScript;
using test::FastClock;
using test::ServerInstall;

const QStringList kStores = {QStringLiteral("000101"), QStringLiteral("000102")};

TEST(CentralReplies, TheGateLetsTheSendGoOnlyOnLiberado)
{
    struct Case
    {
        QStringList arguments;
        bool closed;
        QString shown; // the alert, empty for none
    };
    const Case cases[] = {
        {{}, false, {}},
        {{QStringLiteral("--gate"), QStringLiteral("porteira")}, true, QStringLiteral("FECHADO")},
        {{QStringLiteral("--fault"), QStringLiteral("silence:042")}, true,
         QStringLiteral("ATENÇÃO: O sistema atingiu o tempo limite de espera")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        ServerInstall server(c.arguments);
        ASSERT_TRUE(server.ready());
        auto s = server.session();
        ASSERT_TRUE(s->UserOK);
        DialogScript dialogs;
        if (!c.shown.isEmpty())
            dialogs.expect(DialogKind::Alert, c.shown);
        FastClock fast(40);
        central::Gate gate(*s);
        EXPECT_EQ(!gate.run(QStringLiteral("0000000002")).ok(), c.closed);
        EXPECT_EQ(gate.PorteiraOK, !c.closed);
    }
}

// Invoices: a first refresh stores them with their items; the same invoices sent again without
// a document (cancelled) remove each invoice and its items, and the items that follow such an
// invoice in the reply are stored afresh, as every item of an invoice not kept here is.
TEST(CentralReplies, InvoicesWithoutADocumentDeleteTheInvoiceAndItsItems)
{
    ServerInstall server;
    ASSERT_TRUE(server.ready());
    struct Case
    {
        QStringList faults;
        bool invoicesLeft;
    };
    const Case cases[] = {{{}, true}, {{QStringLiteral("cancel-invoices")}, false}};
    QList<QVariantList> stored;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.faults.join(u' ').toStdString());
        server.peer.setFaults(c.faults);
        // Items as they were stored before: a cancelled invoice takes them away.
        server.sql(QStringLiteral("UPDATE itemnfs SET Qtde = 999"));
        auto s = server.session();
        ASSERT_TRUE(s->UserOK);
        central::Invoices fetch(*s);
        ASSERT_TRUE(fetch.run(QStringLiteral("000101"), QString(), QDate()).ok());
        EXPECT_TRUE(fetch.importOk);
        EXPECT_GT(fetch.QtdeNotas, 0);
        if (stored.isEmpty())
            stored = server.rows(QStringLiteral("SELECT CODIGO FROM NFSaida WHERE CCDFIC = '000101'"));
        ASSERT_FALSE(stored.isEmpty());
        for (const QVariantList &invoice : stored) {
            const QVariant code = invoice.value(0);
            EXPECT_EQ(server.value(QStringLiteral("SELECT count(*) FROM NFSaida WHERE CODIGO = ?"), {code}).toInt() > 0,
                      c.invoicesLeft);
            EXPECT_GT(server.value(QStringLiteral("SELECT count(*) FROM itemnfs WHERE ccdNf = ?"), {code}).toInt(), 0);
            EXPECT_EQ(server.value(QStringLiteral("SELECT count(*) FROM itemnfs WHERE ccdNf = ? AND Qtde = 999"), {code})
                          .toInt(),
                      0);
        }
    }
}

// Items of invoices the installation does not keep are stored all the same.
TEST(CentralReplies, ItemsOfAnInvoiceNotKeptHereAreStored)
{
    ServerInstall server({QStringLiteral("--fault"), QStringLiteral("invoice-items-only")});
    ASSERT_TRUE(server.ready());
    auto s = server.session();
    ASSERT_TRUE(s->UserOK);
    central::Invoices fetch(*s);
    ASSERT_TRUE(fetch.run(QStringLiteral("000101"), QString(), QDate()).ok());
    EXPECT_TRUE(fetch.importOk);
    EXPECT_EQ(fetch.QtdeNotas, 0);
    EXPECT_EQ(server.value(QStringLiteral("SELECT count(*) FROM NFSaida")).toInt(), 0);
    EXPECT_GT(server.value(QStringLiteral("SELECT count(*) FROM itemnfs WHERE ccdProd <> '' AND Qtde > 0")).toInt(), 0);
}

// Payables: stored, then deleted by the records marked "T"; marked records of payables the
// installation never had change nothing.
TEST(CentralReplies, PayablesMarkedTDeleteAndChangeNothingWhenUnknown)
{
    struct Step
    {
        QStringList faults;
        int receivables; // > 0: some
    };
    const QList<QList<Step>> runs = {
        {{{}, 1}, {{QStringLiteral("delete-payables")}, 0}},
        {{{QStringLiteral("delete-payables")}, 0}},
    };
    for (const QList<Step> &run : runs) {
        ServerInstall server;
        ASSERT_TRUE(server.ready());
        for (const Step &step : run) {
            SCOPED_TRACE(step.faults.join(u' ').toStdString());
            server.peer.setFaults(step.faults);
            auto s = server.session();
            ASSERT_TRUE(s->UserOK);
            ASSERT_TRUE(central::Payables(*s).run(QStringLiteral("000101"), QDate()).ok());
            const int receivables = server.value(QStringLiteral("SELECT count(*) FROM finARec")).toInt();
            EXPECT_EQ(receivables > 0, step.receivables > 0);
            if (step.receivables == 0) {
                EXPECT_EQ(server.value(QStringLiteral("SELECT count(*) FROM bolsa")).toInt(), 0);
            }
        }
    }
}

// The first store's requests the central lists (056), of every date, stored here.
bool listRequests(TSocketProposta &s)
{
    return central::PurchaseRequests(s).run(QStringLiteral("000101"), QDate(2000, 1, 1), QDate(2099, 12, 31)).ok();
}

// A session logged in, after the first store's requests were listed.
struct CentralRequests : ::testing::Test
{
    ServerInstall server;
    std::unique_ptr<TSocketProposta> s;

    void SetUp() override
    {
        ASSERT_TRUE(server.ready());
        s = server.session();
        ASSERT_TRUE(s->UserOK);
        ASSERT_TRUE(listRequests(*s));
    }
};

// The request list brings the central's requests; the items of a request the installation does
// not hold stop with "solicitação não localizada" and store nothing.
TEST_F(CentralRequests, ItemsOfARequestMissingLocallyStopTheImport)
{
    const QList<QVariantList> requests =
        server.rows(QStringLiteral("SELECT CODIGO, CCDTIV FROM solicit WHERE CCDTIV <> '' ORDER BY CCDTIV"));
    ASSERT_FALSE(requests.isEmpty());
    // The same list again updates the same requests.
    ASSERT_TRUE(listRequests(*s));
    EXPECT_EQ(server.rows(QStringLiteral("SELECT CODIGO, CCDTIV FROM solicit WHERE CCDTIV <> '' ORDER BY CCDTIV")), requests);

    const QString central = requests.first().value(1).toString();
    ASSERT_TRUE(central::RequestItems(*s).run(central).ok());
    EXPECT_GT(server.value(QStringLiteral("SELECT count(*) FROM itemsol WHERE CCDTIV = ?"), {central}).toInt(), 0);

    server.sql(QStringLiteral("DELETE FROM itemsol"));
    server.sql(QStringLiteral("DELETE FROM itemAna"));
    server.sql(QStringLiteral("DELETE FROM solicit WHERE CCDTIV = ?"), {central});
    DialogScript dialogs;
    dialogs.expect(DialogKind::Alert, QStringLiteral("solicitação não localizada"));
    const Outcome refused = central::RequestItems(*s).run(central);
    EXPECT_EQ(refused.kind, Outcome::Kind::Refused);
    EXPECT_EQ(refused.notice.text, QStringLiteral("solicitação não localizada"));
    EXPECT_EQ(server.value(QStringLiteral("SELECT count(*) FROM itemsol")).toInt(), 0);
    EXPECT_EQ(server.value(QStringLiteral("SELECT count(*) FROM itemAna")).toInt(), 0);
}

// Every item of every request the central lists is kept, with the products of its items asked
// for afterwards; the items of a request typed at the central carry no installation reference.
TEST_F(CentralRequests, ItemsAreEveryOneKeptWithOrWithoutTheirReference)
{
    const QList<QVariantList> requests =
        server.rows(QStringLiteral("SELECT CCDTIV, NITEMS FROM solicit WHERE CCDTIV <> '' ORDER BY CCDTIV"));
    ASSERT_FALSE(requests.isEmpty());
    ASSERT_GE(requests.first().value(1).toInt(), 3); // one of several items, typed at the central
    for (const QVariantList &request : requests) {
        const QString central = request.value(0).toString();
        SCOPED_TRACE(central.toStdString());
        for (int run = 0; run < 2; ++run) { // asked again, the same items
            ASSERT_TRUE(central::RequestItems(*s).run(central).ok());
            const QList<QVariantList> items = server.rows(
                QStringLiteral("SELECT CCDITIV, CCDPROD, CODUNID FROM itemsol WHERE CCDTIV = ? ORDER BY CCDITIV"), {central});
            ASSERT_EQ(items.size(), request.value(1).toInt());
            QSet<QString> products;
            for (int i = 0; i < items.size(); ++i) {
                EXPECT_EQ(items.at(i).value(0).toString(), QString::number(i + 1).rightJustified(3, u'0'));
                EXPECT_FALSE(items.at(i).value(1).toString().isEmpty());
                products.insert(items.at(i).value(1).toString() + u'-' + items.at(i).value(2).toString());
            }
            // The products of its items were asked for.
            const auto commands = server.commands();
            ASSERT_EQ(commands.last().first, QStringLiteral("046"));
            QSet<QString> asked;
            for (const QString &key : commands.last().second.split(central::RS, Qt::SkipEmptyParts))
                asked.insert(key.section(QChar(0), 0, 0) + u'-' + key.section(QChar(0), 1, 1));
            EXPECT_EQ(asked, products);
        }
    }
}

} // namespace
} // namespace tivra

namespace tivra {
namespace {

// Proposals, quotation types, statistics and campaign purchases.
TEST(CentralReplies, ProposalsCampaignsAndStatisticsFillTheirHolders)
{
    ServerInstall server;
    ASSERT_TRUE(server.ready());
    {
        // Statistics need no login.
        auto s = server.session(false);
        ASSERT_TRUE(s->Comando(QStringLiteral("999"), QStringLiteral("ESTATISTICA")));
        EXPECT_EQ(s->msgResult.split(QChar(0)).size(), 5);
    }
    auto s = server.session();
    ASSERT_TRUE(s->UserOK);
    central::Proposals proposals(*s);
    ASSERT_TRUE(proposals.run(QStringLiteral("033"), QStringLiteral("1")).ok());
    EXPECT_TRUE(proposals.lRecebeuPropostas);
    EXPECT_FALSE(proposals.aTipoCotacao.isEmpty());
    ASSERT_TRUE(proposals.run(QStringLiteral("133")).ok());
    const qsizetype types = proposals.aTipoCotacao.size();
    EXPECT_GT(types, 0);
    ASSERT_TRUE(proposals.run(QStringLiteral("133")).ok());
    EXPECT_EQ(proposals.aTipoCotacao.size(), types); // emptied before each reply

    central::Campaigns campaigns(*s);
    ASSERT_TRUE(campaigns.run(kStores, true).ok());
    QString partner;
    for (const QStringList &r : campaigns.records)
        if (r.value(0) == QLatin1String("02") && partner.isEmpty())
            partner = r.value(1);
    ASSERT_FALSE(partner.isEmpty());

    central::SavePurchase save(*s);
    ASSERT_TRUE(save.run(0, partner, QStringLiteral("000101"), QDate::currentDate(), 10.5, QStringLiteral("nota")).ok());
    const qint64 id = save.idRegistro;
    EXPECT_GT(id, 0);
    // The amount goes rounded once, half away from zero, as typed: 1.005 is 1.01.
    ASSERT_TRUE(save.run(0, partner, QStringLiteral("000101"), QDate::currentDate(), 1.005, QStringLiteral("nota")).ok());
    EXPECT_TRUE(central::DeletePurchase(*s).run(save.idRegistro).ok());
    QStringList amounts;
    for (const auto &[code, payload] : server.commands())
        if (code == QLatin1String("059"))
            amounts << payload.split(QChar(0)).value(4);
    EXPECT_EQ(amounts, (QStringList{QStringLiteral("10.50"), QStringLiteral("1.01")}));
    EXPECT_TRUE(central::DeletePurchase(*s).run(id).ok());
    DialogScript dialogs;
    dialogs.expect(DialogKind::Info, QStringLiteral("NÃO ENCONTRADO"));
    EXPECT_FALSE(central::DeletePurchase(*s).run(id).ok());
}

} // namespace
} // namespace tivra
