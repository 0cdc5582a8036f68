// The online refresh window: each store asks from its own refresh date (moved back 10 days for
// invoices, 1 day for payables, everything when it holds nothing yet), and the date moves on
// only after its store's refresh arrived.
#include "server_fixture.h"

#include "base/dialogs.h"
#include "base/ini_file.h"
#include "dialog_script.h"
#include "exchange/online_refresh_window.h"

#include <gtest/gtest.h>

namespace tivra {
namespace {

using test::DialogScript;
using test::ServerInstall;

int runWindow(QDialog &window) { return window.exec(); }

// Each case seeds both stores' refresh date (or none), optionally gives store 000101 one invoice
// and one receivable, and runs one refresh. It then reads the last command of the case's code
// whose payload starts with 000101 and checks the since-date that was sent and the date that was
// saved afterwards.
TEST(OnlineRefresh, EachStoreAsksFromItsOwnRefreshDate)
{
    // Payload fields are separated by NUL characters, so section(nul, -1) takes the last field,
    // the since-date, and section(nul, 1, 1) takes the second.
    const QChar nul(0);
    struct Case
    {
        QString option, code, key;
        QString stored;     // the store's refresh date in the settings
        bool localData;     // the store holds an invoice or a receivable already
        QString asked;      // the since-date sent
    };
    // With 20/05/2026 stored and local data, invoices (045) ask from 10/05/2026, ten days back,
    // and payables (047) ask from 19/05/2026, one day back. With no local data or no stored date,
    // the asked field is empty.
    const Case cases[] = {
        {QStringLiteral("NFSAIDA"), QStringLiteral("045"), QStringLiteral("DataUltimaConsulta"),
         QStringLiteral("20/05/2026"), true, QStringLiteral("10/05/2026")},
        {QStringLiteral("NFSAIDA"), QStringLiteral("045"), QStringLiteral("DataUltimaConsulta"),
         QStringLiteral("20/05/2026"), false, QString()},
        {QStringLiteral("NFSAIDA"), QStringLiteral("045"), QStringLiteral("DataUltimaConsulta"), QString(), true, QString()},
        {QStringLiteral("CONTAAPAGAR"), QStringLiteral("047"), QStringLiteral("ContaDataUltimaConsulta"),
         QStringLiteral("20/05/2026"), true, QStringLiteral("19/05/2026")},
        {QStringLiteral("CONTAAPAGAR"), QStringLiteral("047"), QStringLiteral("ContaDataUltimaConsulta"),
         QStringLiteral("20/05/2026"), false, QString()},
    };
    for (const Case &c : cases) {
        // Labels failures, e.g. "NFSAIDA 20/05/2026 local" or "CONTAAPAGAR 20/05/2026".
        SCOPED_TRACE(QString(c.option + u' ' + c.stored + (c.localData ? QStringLiteral(" local") : QString())).toStdString());
        // A fresh installation per case, so one case's settings and rows cannot reach the next.
        ServerInstall server;
        ASSERT_TRUE(server.ready());
        IniFile &ini = server.main.oIni();
        // An empty stored value writes nothing, leaving the key absent for both stores rather than
        // set to an empty date.
        for (const QString &store : {QStringLiteral("000101"), QStringLiteral("000102")})
            if (!c.stored.isEmpty())
                ini.setValue(store, c.key, c.stored);
        ini.save();
        // The rows belong to store 000101 only; the invoice's CODIGO '000001' is what the 045
        // payload must carry back as its second field.
        if (c.localData) {
            server.sql(QStringLiteral("INSERT INTO NFSaida (CODIGO, CCDFIC, DOCUM) VALUES ('000001', '000101', '1')"));
            server.sql(QStringLiteral("INSERT INTO finARec (CCODIG, CCDFIC) VALUES ('0000001', '000101')"));
        }
        DialogScript dialogs;
        dialogs.expectWindow(QStringLiteral("TConsultaDadosOnLine"), runWindow);
        AtualizaDadosOnLine(server.main, c.option);
        QString payload;
        // If several commands match, the last one wins; other stores' commands are skipped by the
        // 000101 prefix.
        for (const auto &command : server.commands())
            if (command.first == c.code && command.second.startsWith(QLatin1String("000101")))
                payload = command.second;
        // Fails the case before the section checks could compare fields of an empty string.
        ASSERT_FALSE(payload.isEmpty());
        EXPECT_EQ(payload.section(nul, -1), c.asked);
        // Only the invoice command carries the local invoice code, empty when the store holds
        // none.
        if (c.code == QLatin1String("045")) {
            EXPECT_EQ(payload.section(nul, 1, 1), c.localData ? QStringLiteral("000001") : QString());
        }
        // Refreshed: the date moves on to today.
        EXPECT_EQ(ini.value(QStringLiteral("000101"), c.key, QString()), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    }
}

// A fault cuts the reply to 047 midway, so the payables refresh never arrives: 000101's date must
// stay 20/05/2026 and no receivable may be stored.
TEST(OnlineRefresh, AStoreWhoseReplyDoesNotArriveKeepsItsDate)
{
    ServerInstall server({QStringLiteral("--fault"), QStringLiteral("close-mid-reply:047")});
    ASSERT_TRUE(server.ready());
    IniFile &ini = server.main.oIni();
    ini.setValue(QStringLiteral("000101"), QStringLiteral("ContaDataUltimaConsulta"), QStringLiteral("20/05/2026"));
    ini.save();
    DialogScript dialogs;
    dialogs.expectWindow(QStringLiteral("TConsultaDadosOnLine"), runWindow);
    AtualizaDadosOnLine(server.main, QStringLiteral("CONTAAPAGAR"));
    EXPECT_EQ(ini.value(QStringLiteral("000101"), QStringLiteral("ContaDataUltimaConsulta"), QString()),
              QStringLiteral("20/05/2026"));
    EXPECT_EQ(server.value(QStringLiteral("SELECT count(*) FROM finARec")).toInt(), 0);
}

// An invoice reply that the server's internal error cuts (its marker split between two packets)
// stores nothing and leaves each store's date where it was, with the server's text shown.
TEST(OnlineRefresh, AnInvoiceReplyCutByTheServersErrorStoresNothingAndKeepsTheDate)
{
    ServerInstall server({QStringLiteral("--fault"), QStringLiteral("error-in-file@9:045")});
    ASSERT_TRUE(server.ready());
    IniFile &ini = server.main.oIni();
    for (const QString &store : {QStringLiteral("000101"), QStringLiteral("000102")})
        ini.setValue(store, QStringLiteral("DataUltimaConsulta"), QStringLiteral("20/05/2026"));
    ini.save();
    DialogScript dialogs;
    dialogs.expectWindow(QStringLiteral("TConsultaDadosOnLine"), runWindow);
    // One alert per store, both carrying the server's error text, queued before the refresh runs.
    for (int store = 0; store < 2; ++store)
        dialogs.expect(DialogKind::Alert, QStringLiteral("Erro: 500 Erro interno simulado no servidor da rede"));
    AtualizaDadosOnLine(server.main, QStringLiteral("NFSAIDA"));
    for (const QString &store : {QStringLiteral("000101"), QStringLiteral("000102")})
        EXPECT_EQ(ini.value(store, QStringLiteral("DataUltimaConsulta"), QString()), QStringLiteral("20/05/2026"));
    // Neither invoices nor their items may be stored from the cut reply.
    EXPECT_EQ(server.value(QStringLiteral("SELECT count(*) FROM NFSaida")).toInt(), 0);
    EXPECT_EQ(server.value(QStringLiteral("SELECT count(*) FROM itemnfs")).toInt(), 0);
}

TEST(OnlineRefresh, WithoutAStoreNothingButTheLoginIsSent)
{
    ServerInstall server;
    ASSERT_TRUE(server.ready());
    // With no stores at all, the refresh must stop after the login, show the stop message and
    // return false.
    server.sql(QStringLiteral("DELETE FROM lojas"));
    DialogScript dialogs;
    dialogs.expectWindow(QStringLiteral("TConsultaDadosOnLine"), runWindow);
    dialogs.expect(DialogKind::Stop, QStringLiteral("ATENÇÃO: Não foi possível acessar Lojas:"));
    EXPECT_FALSE(AtualizaDadosOnLine(server.main, QStringLiteral("ATUALIZAPAUTA")));
    // Every code the server received must be 037 or 038; any other is printed with the failure.
    for (const QString &code : server.codes())
        EXPECT_TRUE(code == QLatin1String("037") || code == QLatin1String("038")) << code.toStdString();
}

} // namespace
} // namespace tivra
