// Each command of the central's server on its own, against the simulated central: what goes on
// the wire, what its object holds afterwards, its outcome and what it reports to be shown.
#include "server_fixture.h"

#include "base/application.h"
#include "base/dialogs.h"
#include "base/pastas.h"
#include "comm/central/bill.h"
#include "comm/central/brands.h"
#include "comm/central/import_requests.h"
#include "comm/central/invoice_xml.h"
#include "comm/central/notice_file.h"
#include "comm/central/products.h"
#include "comm/central/purchase_limit.h"
#include "comm/central/request_code.h"
#include "comm/central/request_list.h"
#include "comm/central/send_request.h"
#include "dialog_script.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace tivra {
namespace {

using test::DialogScript;
using test::ServerInstall;

const QChar NUL(0);

// The payload of the last command of `code` the server received.
QString lastPayload(const ServerInstall &server, const QString &code)
{
    QString payload;
    for (const auto &[c, p] : server.commands())
        if (c == code)
            payload = p;
    return payload;
}

TEST(CentralCommands, BrandsHoldTheCodesAndNames)
{
    ServerInstall server;
    ASSERT_TRUE(server.ready());
    auto s = server.session();
    ASSERT_TRUE(s->UserOK);
    central::Brands brands(*s);
    EXPECT_TRUE(brands.run().ok());
    EXPECT_TRUE(brands.lRecebeuMarcas);
    ASSERT_FALSE(brands.aMarcas.isEmpty());
    EXPECT_FALSE(brands.aMarcas.first().first.isEmpty());
    EXPECT_TRUE(server.codes().contains(QStringLiteral("043")));
}

TEST(CentralCommands, TheRequestListSendsTheStoreAndTheDates)
{
    ServerInstall server;
    ASSERT_TRUE(server.ready());
    auto s = server.session();
    ASSERT_TRUE(s->UserOK);
    central::RequestList list(*s);
    EXPECT_TRUE(list.run(QStringLiteral("000101"), QDate(2020, 1, 2), QDate()).ok());
    EXPECT_TRUE(list.lRecebeuListaSolicitacoes);
    EXPECT_EQ(lastPayload(server, QStringLiteral("044")), QStringLiteral("000101") + NUL + QStringLiteral("02/01/2020") + NUL);
}

// 048: a notice is written when the central's is newer than the one held; then the stamp of
// the one held goes, and nothing new comes. 065 writes the agenda's notice under RTF.
TEST(CentralCommands, NoticesAreWrittenWhereTheMainWindowReadsThem)
{
    ServerInstall server;
    ASSERT_TRUE(server.ready());
    auto s = server.session();
    ASSERT_TRUE(s->UserOK);
    central::NoticeFile notice(*s);
    EXPECT_TRUE(notice.run().ok());
    EXPECT_TRUE(notice.lRecebeuEdital);
    EXPECT_TRUE(notice.NovoEdital);
    EXPECT_EQ(lastPayload(server, QStringLiteral("048")), QString(NUL));
    EXPECT_TRUE(QFile::exists(Application().cDirectory + QStringLiteral("EditaProposta.rtf")));
    EXPECT_TRUE(notice.run().ok());
    EXPECT_FALSE(notice.NovoEdital);
    EXPECT_EQ(lastPayload(server, QStringLiteral("048")).split(NUL).size(), 2);

    s->codigoLista = QStringLiteral("0000000002");
    EXPECT_TRUE(notice.runAgenda().ok());
    EXPECT_TRUE(notice.NovoEdital);
    EXPECT_TRUE(QFile::exists(withSlash(PATHRTF()) + QStringLiteral("E0000000002.RTF")));
    // A code that is no plain name never names a file.
    s->codigoLista = QStringLiteral("../0000000002");
    EXPECT_TRUE(notice.runAgenda().ok());
    EXPECT_FALSE(notice.NovoEdital);
}

TEST(CentralCommands, ProductsAskedAreStored)
{
    ServerInstall server;
    ASSERT_TRUE(server.ready());
    const QList<test::AgendaItem> items = server.agendaItems();
    ASSERT_FALSE(items.isEmpty());
    const QString product = items.first().product, unit = items.first().unit;
    server.sql(QStringLiteral("DELETE FROM produto"));
    auto s = server.session();
    ASSERT_TRUE(s->UserOK);
    central::Products products(*s);
    EXPECT_TRUE(products.run({{product, unit}}).ok());
    EXPECT_TRUE(products.lRecebeuProdutosCadastro);
    EXPECT_EQ(lastPayload(server, QStringLiteral("046")), product + NUL + unit + QChar(6));
    EXPECT_EQ(server.value(QStringLiteral("SELECT count(*) FROM produto WHERE CCDPROD = ? AND CODUNID = ?"), {product, unit})
                  .toInt(),
              1);
}

TEST(CentralCommands, DocumentsThatTheCentralLacksComeEmpty)
{
    ServerInstall server;
    ASSERT_TRUE(server.ready());
    auto s = server.session();
    ASSERT_TRUE(s->UserOK);
    central::Bill bill(*s);
    const Outcome billOutcome = bill.run(QStringLiteral("000101"), QStringLiteral("999999"));
    EXPECT_EQ(billOutcome.kind, Outcome::Kind::Refused);
    EXPECT_TRUE(bill.cPDF.isEmpty());
    EXPECT_EQ(lastPayload(server, QStringLiteral("054")), QStringLiteral("000101") + NUL + QStringLiteral("999999"));
    central::InvoiceXml xml(*s);
    EXPECT_TRUE(xml.run(QStringLiteral("999999")).ok());
    EXPECT_TRUE(xml.lRecebeuXML);
    EXPECT_TRUE(xml.cPDF.isEmpty());
}

TEST(CentralCommands, ThePurchaseLimitHoldsOneRecordPerStore)
{
    ServerInstall server;
    ASSERT_TRUE(server.ready());
    auto s = server.session();
    ASSERT_TRUE(s->UserOK);
    central::PurchaseLimit limit(*s);
    EXPECT_TRUE(limit.run(QStringLiteral("000101")).ok());
    EXPECT_TRUE(limit.envioOK);
    ASSERT_EQ(limit.limites.size(), 1);
    EXPECT_EQ(limit.limites.first().split(NUL).size(), 3);
}

// 049 refused: a file that cannot be read is not sent; the central's refusal is its text. Both
// are reported to be shown, and the outcome says the same.
TEST(CentralCommands, ARequestFileRefusedSaysWhy)
{
    ServerInstall server({QStringLiteral("--fault"), QStringLiteral("refuse-order")});
    ASSERT_TRUE(server.ready());
    auto s = server.session();
    ASSERT_TRUE(s->UserOK);
    DialogScript dialogs;
    dialogs.expect(DialogKind::Alert, QStringLiteral("Não foi possível ler o arquivo"));
    central::SendRequestFile send(*s);
    const Outcome unread = send.run(server.install.path() + QStringLiteral("/EXPORT/nenhum.txt"));
    EXPECT_EQ(unread.kind, Outcome::Kind::Refused);
    EXPECT_TRUE(unread.notice.text.startsWith(QStringLiteral("Não foi possível ler o arquivo")));
    EXPECT_FALSE(server.codes().contains(QStringLiteral("049")));

    const QString path = server.install.path() + QStringLiteral("/EXPORT/000101-pedido.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("linha 1\r\nlinha 2\r\n");
    file.close();
    dialogs.expect(DialogKind::Alert, QStringLiteral("NÃO FOI POSSÍVEL RECEBER O ARQUIVO NO SERVIDOR DA REDE"));
    const Outcome refused = send.run(path);
    EXPECT_EQ(refused.kind, Outcome::Kind::Refused);
    EXPECT_EQ(refused.notice.text, QStringLiteral("NÃO FOI POSSÍVEL RECEBER O ARQUIVO NO SERVIDOR DA REDE"));
    EXPECT_FALSE(send.envioOK);
    EXPECT_EQ(lastPayload(server, QStringLiteral("049")),
              QStringLiteral("000101-pedido.txt\tlinha 1") + NUL + QStringLiteral("\r\x05linha 2") + NUL
                  + QStringLiteral("\r\x05"));
}

// 050 with nothing received and 051 of a request the central does not know: done, nothing to
// show, no code.
TEST(CentralCommands, NothingReceivedImportsQuietlyAndAnUnknownRequestHasNoCode)
{
    ServerInstall server;
    ASSERT_TRUE(server.ready());
    auto s = server.session();
    ASSERT_TRUE(s->UserOK);
    DialogScript dialogs; // nothing is shown
    central::ImportRequests import(*s);
    EXPECT_TRUE(import.run().ok());
    EXPECT_TRUE(import.ImportaOK);
    central::CentralCode ask(*s);
    EXPECT_TRUE(ask.run(QStringLiteral("zzzz")).ok());
    EXPECT_TRUE(ask.codigoTIV.isEmpty());
}

// A reply kind the session knows nothing of is a command beside it: here the statistics (999),
// which need no login.
class Statistics : public central::Command
{
public:
    using Command::Command;
    const Outcome &run() { return finish(send(QStringLiteral("999"), QStringLiteral("ESTATISTICA"), 0)); }
    QStringList texts() const { return reply_.split(NUL); }
};

TEST(CentralCommands, ACommandOfItsOwnNeedsNothingOfTheSession)
{
    ServerInstall server;
    ASSERT_TRUE(server.ready());
    auto s = server.session(false);
    ASSERT_TRUE(s->lConectado);
    Statistics statistics(*s);
    EXPECT_TRUE(statistics.run().ok());
    EXPECT_EQ(statistics.texts().size(), 5);
}

} // namespace
} // namespace tivra
