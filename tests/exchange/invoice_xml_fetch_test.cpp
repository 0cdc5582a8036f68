// "Buscar XML na Associação" against the simulated central: the reply's bytes land on the desktop
// as they were sent, with or without the authorisation wrapper, and feed the DANFE.
#include "desktop_fetch_fixture.h"

#include "base/dialogs.h"
#include "base/pastas.h"
#include "base/services.h"
#include "comm/statement_import.h"
#include "data/db/statement.h"
#include "exchange/notices.h"
#include "pages/page_preview.h"
#include "dialog_script.h"
#include "exchange/online_refresh_window.h"
#include "finance/finance_windows.h"
#include "finance/nfe_fetch.h"
#include "finance/nfe_report.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tivra {
namespace {

using test::DialogScript;

// The MsgRun window is really executed, so the fetch it wraps runs to the end instead of being
// answered.
int runWindow(QDialog &window) { return window.exec(); }

class InvoiceXmlFetch : public test::DesktopFetch
{
protected:
    void SetUp() override
    {
        // Loads NFSAIDA from the central. At least two invoices are needed so that both even and
        // odd codes occur. On failure, the request codes are printed.
        refresh(QStringLiteral("NFSAIDA"));
        ASSERT_GT(server.value(QStringLiteral("SELECT count(*) FROM nfsaida")).toInt(), 1) << server.codes().join(u' ').toStdString();
    }
    // The XML is looked up on the desktop as "<key>-TIVRA.xml". A missing file gives empty bytes,
    // which the callers assert against.
    QByteArray saved(const QString &key) const
    {
        QFile f(QDir(desktop.path()).filePath(key + QStringLiteral("-TIVRA.xml")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(InvoiceXmlFetch, SavesTheBytesAndReadsWithOrWithoutTheWrapper)
{
    const QList<QVariantList> invoices =
        server.rows(QStringLiteral("SELECT codigo, chavenfe FROM nfsaida ORDER BY codigo LIMIT 4"));
    ASSERT_GE(invoices.size(), 2);
    int wrapped = 0;
    int even = 0;
    for (const QVariantList &invoice : invoices) {
        const QString code = invoice.at(0).toString();
        const QString key = invoice.at(1).toString();
        SCOPED_TRACE(code.toStdString());
        DialogScript dialogs;
        dialogs.expectWindow(QStringLiteral("MsgRun"), runWindow);
        // Answer 0 declines the DANFE. pending() == 0 then shows that both the window and the
        // question appeared.
        dialogs.expect(DialogKind::NoYes, QStringLiteral("Imprimir o DANFE?"), 0);
        fetchInvoiceXml(nullptr, code, key);
        EXPECT_EQ(dialogs.pending(), 0);
        const QByteArray xml = saved(key);
        ASSERT_FALSE(xml.isEmpty());
        // UTF-8 as the central wrote it: "NAÇÕES" is two bytes a letter, not re-encoded.
        EXPECT_TRUE(xml.contains(QStringLiteral("NAÇÕES").toUtf8()));
        const NfeReadResult read = readNfeReport(xml);
        ASSERT_TRUE(read.ok) << read.error.toStdString();
        EXPECT_EQ(read.report.key(), key);
        // The central sends even codes with their authorisation, odd ones bare.
        const bool authorised = read.report.var(QStringLiteral("infProt"), QStringLiteral("infProt_CSTAT")) == u"100";
        EXPECT_EQ(authorised, code.toInt() % 2 == 0);
        wrapped += authorised ? 1 : 0;
        even += code.toInt() % 2 == 0 ? 1 : 0;
        EXPECT_EQ(read.report.var(QStringLiteral("enderEmit"), QStringLiteral("enderEmit_XLGR")),
                  QStringLiteral("AVENIDA DAS NAÇÕES"));
    }
    EXPECT_EQ(wrapped, even);
    // server.codes() records each request code the central received, and one "055" is expected per
    // fetch.
    EXPECT_EQ(server.codes().count(QStringLiteral("055")), invoices.size());
}

TEST_F(InvoiceXmlFetch, AnsweringYesShowsTheDanfe)
{
    const QList<QVariantList> invoice = server.rows(QStringLiteral("SELECT codigo, chavenfe FROM nfsaida LIMIT 1"));
    ASSERT_EQ(invoice.size(), 1);
    DialogScript dialogs;
    dialogs.expectWindow(QStringLiteral("MsgRun"), runWindow);
    dialogs.expect(DialogKind::NoYes, QStringLiteral("Imprimir o DANFE?"), 1);
    // Answer 1 opens the preview, which is closed by returning 1.
    dialogs.expectWindow(QStringLiteral("TPagePreview"), [](QDialog &) { return 1; });
    fetchInvoiceXml(nullptr, invoice.first().at(0).toString(), invoice.first().at(1).toString());
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(InvoiceXmlFetch, AKeyThatIsNoKeyNeverBecomesAFileName)
{
    DialogScript dialogs;
    dialogs.expect(DialogKind::Alert, QStringLiteral("não é válida"));
    // A key shaped like a path is rejected with an alert. No file reaches the desktop and no
    // request is sent.
    fetchInvoiceXml(nullptr, QStringLiteral("000001"), QStringLiteral("../../../../tmp/x"));
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_TRUE(QDir(desktop.path()).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(server.codes().contains(QStringLiteral("055")));
}

// Statements carry invoices without their key. When the central's server later sends the same
// invoices with their keys, the keys fill the invoices the statement brought and nothing else
// changes; "Buscar XML na Associação" then fetches the XML and the DANFE prints. Before that, the
// clerk is told what to do.
class StatementFirst : public test::DesktopFetch
{
};

TEST_F(StatementFirst, TheServersKeyFillsAnInvoiceTheStatementBroughtAndItsDanfePrints)
{
    // Statements are downloaded and imported first, so the invoices exist before any key does. The
    // desktop folder points at the test's own directory.
    ASSERT_TRUE(server.ready());
    server.app->oMainForm = &server.main;
    server.main.lConsultaOnLine = true;
    services().desktop.desktopFolder = [this] { return desktop.path(); };
    const QList<FtpEntry> statements = server.downloadStatements();
    TStatementImport import(server.main.ds.connection(), PASTAIMPORTACAO());
    import.notice = showNotice;
    ASSERT_TRUE(import.IniciaImportacaoExtratos(statements)) << import.error.toStdString();
    const QString everyColumn = QStringLiteral("SELECT * FROM nfsaida WHERE CCDFIC = '000101' ORDER BY CODIGO");
    ASSERT_GT(server.value(QStringLiteral("SELECT count(*) FROM nfsaida WHERE CCDFIC = '000101'")).toInt(), 0);
    // After the import alone, no invoice has a key.
    EXPECT_EQ(server.value(QStringLiteral("SELECT count(*) FROM nfsaida WHERE COALESCE(chaveNFe, '') <> ''")).toInt(), 0);
    const QString code = server.value(QStringLiteral("SELECT min(CODIGO) FROM nfsaida WHERE CCDFIC = '000101'")).toString();
    // What the installation changed itself stays as it is.
    server.sql(QStringLiteral("UPDATE nfsaida SET DataRet = '2026-01-02' WHERE CODIGO = ?"), {code});
    const QList<QVariantList> before = server.rows(everyColumn);
    {
        DialogScript dialogs;
        dialogs.expect(DialogKind::Alert, QStringLiteral("Esta nota ainda não tem a chave da NF-e"));
        // With no key, the clerk is only told what to do, and the central is not asked.
        fetchInvoiceXml(nullptr, code, QString());
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_TRUE(dialogs.shown().first().contains(QStringLiteral("abra de novo Movimentos, \"Notas Fiscais\"")));
    }
    EXPECT_FALSE(server.codes().contains(QStringLiteral("055")));

    // The refresh brings the 44-character keys without adding or removing rows.
    refresh(QStringLiteral("NFSAIDA"));
    const QList<QVariantList> after = server.rows(everyColumn);
    ASSERT_EQ(after.size(), before.size());
    const QString key = server.value(QStringLiteral("SELECT chaveNFe FROM nfsaida WHERE CODIGO = ?"), {code}).toString();
    EXPECT_EQ(key.size(), 44) << key.toStdString();
    EXPECT_EQ(server.value(QStringLiteral("SELECT count(*) FROM nfsaida WHERE CCDFIC = '000101' AND COALESCE(chaveNFe, '') = ''"))
                  .toInt(),
              0);
    // Only the key changed.
    const int keyColumn = [&] {
        db::Statement st(server.main.ds.connection(), everyColumn);
        for (int i = 0; i < st.columnCount(); ++i)
            if (st.columnName(i).compare(QLatin1String("chaveNFe"), Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }();
    ASSERT_GE(keyColumn, 0);
    // Rows pair up by position because both queries order by CODIGO. Each pair is compared with
    // the key column removed.
    for (qsizetype r = 0; r < before.size(); ++r) {
        QVariantList was = before.at(r), is = after.at(r);
        was.removeAt(keyColumn);
        is.removeAt(keyColumn);
        EXPECT_EQ(was, is) << r;
    }

    DialogScript dialogs;
    dialogs.expectWindow(QStringLiteral("MsgRun"), runWindow);
    dialogs.expect(DialogKind::NoYes, QStringLiteral("Imprimir o DANFE?"), 1);
    int pages = 0;
    // The preview's page count is captured to prove the DANFE rendered.
    dialogs.expectWindow(QStringLiteral("TPagePreview"), [&pages](QDialog &d) {
        pages = static_cast<TPagePreview &>(d).document().pageCount();
        return 1;
    });
    fetchInvoiceXml(nullptr, code, key);
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_GE(pages, 1);
    // Where the XML went is said.
    EXPECT_TRUE(dialogs.shown().at(1).contains(QDir::toNativeSeparators(desktop.path())));
}

} // namespace
} // namespace tivra
