// The bank bill's document from the simulated central: saved as a PDF only when it is one, the
// bill marked as fetched only when the file was written, and paid bills refused before asking.
#include "desktop_fetch_fixture.h"

#include "base/dialogs.h"
#include "base/services.h"
#include "exchange/online_refresh_window.h"
#include "dialog_script.h"
#include "finance/bill_fetch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tivra {
namespace {

using test::DialogScript;

// Runs the scripted window modally, so the fetch inside MsgRun really takes place.
int runWindow(QDialog &window) { return window.exec(); }

class BillDocumentFetch : public test::DesktopFetch
{
protected:
    void SetUp() override
    {
        // Refreshing the payable bills fills agrupnos from the simulated central. The lowest-coded
        // bill that has a number is then taken.
        refresh(QStringLiteral("CONTAAPAGAR"));
        const QList<QVariantList> bills =
            server.rows(QStringLiteral("SELECT codigo, cnosso, ccdfic FROM agrupnos WHERE cnosso <> '' ORDER BY codigo LIMIT 1"));
        // On failure, the message codes the central received are printed to show what the refresh
        // asked for.
        ASSERT_EQ(bills.size(), 1) << server.codes().join(u' ').toStdString();
        bill = bills.first().at(0).toString();
        // Trimmed because the number goes into the file name store-number.PDF.
        number = bills.first().at(1).toString().trimmed();
        store = bills.first().at(2).toString();
    }

    QString bill, number, store;
};

TEST_F(BillDocumentFetch, SavedAsPdfAndMarked)
{
    // Every linked account is made open and the bill unfetched, so the paid check passes and the
    // mark can be seen to change.
    server.sql(QStringLiteral("UPDATE finarec SET csitpg = '', csitap = ''"));
    server.sql(QStringLiteral("UPDATE agrupnos SET impasso = 0"));
    DialogScript dialogs;
    dialogs.expectWindow(QStringLiteral("MsgRun"), runWindow);
    // Saved: told as news, not as a warning.
    dialogs.expect(DialogKind::Info, QStringLiteral("O arquivo foi salvo na sua área de trabalho.  ") + store
                                         + QLatin1Char('-') + number + QStringLiteral(".PDF"));
    EXPECT_TRUE(fetchBillDocument(nullptr, *server.main.ADS(), store, bill));
    // No expectation is left, so both the MsgRun window and the notice were used.
    EXPECT_EQ(dialogs.pending(), 0);
    QFile pdf(QDir(desktop.path()).filePath(store + QLatin1Char('-') + number + QStringLiteral(".PDF")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_TRUE(bytes.contains("\r\n")); // line ends as the central wrote them
    EXPECT_TRUE(server.value(QStringLiteral("SELECT impasso FROM agrupnos WHERE codigo = ?1"), {bill}).toBool());
}

// A machine without a desktop folder saves into the documents folder and says so; the missing
// desktop is not created.
TEST_F(BillDocumentFetch, WithoutADesktopTheDocumentsFolderTakesTheFile)
{
    server.sql(QStringLiteral("UPDATE finarec SET csitpg = '', csitap = ''"));
    // The Desktop path under the temporary folder is never made, so no desktop folder is found.
    const QString missing = QDir(desktop.path()).filePath(QStringLiteral("Desktop"));
    QTemporaryDir documents;
    services().desktop.desktopFolder = [missing] { return missing; };
    // The temporary folder is captured by reference, and the hook is cleared before that folder
    // goes out of scope.
    services().desktop.documentsFolder = [&documents] { return documents.path(); };
    const QString name = store + QLatin1Char('-') + number + QStringLiteral(".PDF");
    DialogScript dialogs;
    dialogs.expectWindow(QStringLiteral("MsgRun"), runWindow);
    // The folder is shown with native separators, then a full stop, two spaces and the name.
    dialogs.expect(DialogKind::Info, QStringLiteral("O arquivo foi salvo na pasta ") + QDir::toNativeSeparators(documents.path())
                                         + QStringLiteral(".  ") + name);
    EXPECT_TRUE(fetchBillDocument(nullptr, *server.main.ADS(), store, bill));
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_TRUE(QFile::exists(QDir(documents.path()).filePath(name)));
    EXPECT_FALSE(QFileInfo::exists(missing));
    services().desktop.documentsFolder = nullptr;
}

TEST_F(BillDocumentFetch, PaidBillsAreRefusedBeforeAnythingIsSent)
{
    // A paid account linked alone to the bill is enough for the refusal.
    server.sql(QStringLiteral("INSERT INTO finarec (ccodig, csitpg) VALUES ('P000001', '*')"));
    server.sql(QStringLiteral("DELETE FROM tbnosso WHERE ccdagrup = ?1"), {bill});
    server.sql(QStringLiteral("INSERT INTO tbnosso (ccdagrup, ccdarec) VALUES (?1, 'P000001')"), {bill});
    DialogScript dialogs;
    dialogs.expect(DialogKind::Alert, QStringLiteral("O boleto já foi pago/liquidado/baixado."));
    EXPECT_FALSE(fetchBillDocument(nullptr, *server.main.ADS(), store, bill));
    // No 054 request reached the central.
    EXPECT_FALSE(server.codes().contains(QStringLiteral("054")));

    // One paid beside an open one: asked, and "Não" stops.
    server.sql(QStringLiteral("INSERT INTO finarec (ccodig, csitpg) VALUES ('P000002', '')"));
    server.sql(QStringLiteral("INSERT INTO tbnosso (ccdagrup, ccdarec) VALUES (?1, 'P000002')"), {bill});
    // With one paid and one open account the user is asked. Answer 0 on a NoYes means no, and the
    // fetch stops.
    dialogs.expect(DialogKind::NoYes, QStringLiteral("Aparentemente alguma das contas vinculadas"), 0);
    EXPECT_FALSE(fetchBillDocument(nullptr, *server.main.ADS(), store, bill));
    EXPECT_FALSE(server.codes().contains(QStringLiteral("054")));
    EXPECT_EQ(dialogs.pending(), 0);
}

} // namespace
} // namespace tivra
