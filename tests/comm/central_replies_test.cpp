// Each family of the central server's replies against the simulated central, as tables of
// cases: the gate (042), invoices (045), payables (047) and the request list and items (056, 057).
#include "server_fixture.h"

#include "base/dialogs.h"
#include "dialog_script.h"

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
        EXPECT_EQ(s->porteiraFechada(QStringLiteral("0000000002")), c.closed);
        EXPECT_EQ(s->PorteiraOK, !c.closed);
    }
}

// Invoices: a first refresh stores them with their items; the same invoices sent again without
// a document (cancelled) remove each invoice and its items.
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
        auto s = server.session();
        ASSERT_TRUE(s->UserOK);
        ASSERT_TRUE(s->BuscaNFSaida(QStringLiteral("000101"), QString(), QDate()));
        EXPECT_TRUE(s->importOk);
        EXPECT_GT(s->QtdeNotas, 0);
        if (stored.isEmpty())
            stored = server.rows(QStringLiteral("SELECT CODIGO FROM NFSaida WHERE CCDFIC = '000101'"));
        ASSERT_FALSE(stored.isEmpty());
        for (const QVariantList &invoice : stored) {
            const QVariant code = invoice.value(0);
            EXPECT_EQ(server.value(QStringLiteral("SELECT count(*) FROM NFSaida WHERE CODIGO = ?"), {code}).toInt() > 0,
                      c.invoicesLeft);
            EXPECT_EQ(server.value(QStringLiteral("SELECT count(*) FROM itemnfs WHERE ccdNf = ?"), {code}).toInt() > 0,
                      c.invoicesLeft);
        }
    }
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
            ASSERT_TRUE(s->BuscaContaAPagar(QStringLiteral("000101"), QDate()));
            const int receivables = server.value(QStringLiteral("SELECT count(*) FROM finARec")).toInt();
            EXPECT_EQ(receivables > 0, step.receivables > 0);
            if (step.receivables == 0) {
                EXPECT_EQ(server.value(QStringLiteral("SELECT count(*) FROM bolsa")).toInt(), 0);
            }
        }
    }
}

// The request list brings the central's requests; the items of a request the installation does
// not hold stop with "solicitação não localizada" and store nothing.
TEST(CentralReplies, RequestItemsOfARequestMissingLocallyStopTheImport)
{
    ServerInstall server;
    ASSERT_TRUE(server.ready());
    auto s = server.session();
    ASSERT_TRUE(s->UserOK);
    ASSERT_TRUE(s->ListaSolicitacoesCompra(QStringLiteral("000101"), QDate(2000, 1, 1), QDate(2099, 12, 31)));
    const QList<QVariantList> requests =
        server.rows(QStringLiteral("SELECT CODIGO, CCDTIV FROM solicit WHERE CCDTIV <> '' ORDER BY CCDTIV"));
    ASSERT_FALSE(requests.isEmpty());
    // The same list again updates the same requests.
    ASSERT_TRUE(s->ListaSolicitacoesCompra(QStringLiteral("000101"), QDate(2000, 1, 1), QDate(2099, 12, 31)));
    EXPECT_EQ(server.rows(QStringLiteral("SELECT CODIGO, CCDTIV FROM solicit WHERE CCDTIV <> '' ORDER BY CCDTIV")), requests);

    const QString central = requests.first().value(1).toString();
    ASSERT_TRUE(s->CarregaItemSol(central));
    EXPECT_GT(server.value(QStringLiteral("SELECT count(*) FROM itemsol WHERE CCDTIV = ?"), {central}).toInt(), 0);

    server.sql(QStringLiteral("DELETE FROM itemsol"));
    server.sql(QStringLiteral("DELETE FROM itemAna"));
    server.sql(QStringLiteral("DELETE FROM solicit WHERE CCDTIV = ?"), {central});
    DialogScript dialogs;
    dialogs.expect(DialogKind::Alert, QStringLiteral("solicitação não localizada"));
    EXPECT_FALSE(s->CarregaItemSol(central));
    EXPECT_EQ(server.value(QStringLiteral("SELECT count(*) FROM itemsol")).toInt(), 0);
    EXPECT_EQ(server.value(QStringLiteral("SELECT count(*) FROM itemAna")).toInt(), 0);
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
    ASSERT_TRUE(s->Comando(QStringLiteral("033"), QStringLiteral("1")));
    EXPECT_TRUE(s->lRecebeuPropostas);
    EXPECT_FALSE(s->aTipoCotacao.isEmpty());
    ASSERT_TRUE(s->Comando(QStringLiteral("133")));
    const qsizetype types = s->aTipoCotacao.size();
    EXPECT_GT(types, 0);
    ASSERT_TRUE(s->Comando(QStringLiteral("133")));
    EXPECT_EQ(s->aTipoCotacao.size(), types); // emptied before each reply

    ASSERT_TRUE(s->BuscaCampanhas(kStores, true));
    QString partner;
    for (const QStringList &r : s->records)
        if (r.value(0) == QLatin1String("02") && partner.isEmpty())
            partner = r.value(1);
    ASSERT_FALSE(partner.isEmpty());

    ASSERT_TRUE(s->GravaCompra(0, partner, QStringLiteral("000101"), QDate::currentDate(), 10.5, QStringLiteral("nota")));
    const qint64 id = s->idRegistro;
    EXPECT_GT(id, 0);
    // The amount goes rounded once, half away from zero, as typed: 1.005 is 1.01.
    ASSERT_TRUE(s->GravaCompra(0, partner, QStringLiteral("000101"), QDate::currentDate(), 1.005, QStringLiteral("nota")));
    EXPECT_TRUE(s->ExcluirCompra(s->idRegistro));
    QStringList amounts;
    for (const auto &[code, payload] : server.commands())
        if (code == QLatin1String("059"))
            amounts << payload.split(QChar(0)).value(4);
    EXPECT_EQ(amounts, (QStringList{QStringLiteral("10.50"), QStringLiteral("1.01")}));
    EXPECT_TRUE(s->ExcluirCompra(id));
    DialogScript dialogs;
    dialogs.expect(DialogKind::Info, QStringLiteral("NÃO ENCONTRADO"));
    EXPECT_FALSE(s->ExcluirCompra(id));
}

} // namespace
} // namespace tivra
