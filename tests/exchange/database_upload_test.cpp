/*
 * Tests the database upload window TEnviaBD against a simulated FTP central: it packs the
 * installation's database into a zip named after the store's CNPJ and today's date, sends it to
 * the ANALISE folder under the TIVRA system root and removes the local archive. Before each test
 * the fixture readies the central, seeds an installation database and attaches the main form. It
 * also writes a server directory file holding the upload's entry and activates it. One test runs a
 * child process that keeps writing paired rows during the upload, so the received copy can be
 * checked for a consistent snapshot. The others cover a leftover archive, cancelling at two
 * points, a refused store, a missing directory entry and the archive name format.
 */
#include "exchange/database_upload.h"

#include "base/application.h"
#include "base/clock.h"
#include "base/server_directory.h"
#include "base/server_directory_file.h"
#include "base/wait_until.h"
#include "child_test.h"
#include "data/db/connection.h"
#include "data/db/statement.h"
#include "dialog_script.h"
#include "exchange_main_form.h"
#include "ftp_central_peer.h"
#include "platform/unzip_file.h"
#include "temp_install.h"

#include <QDir>
#include <QFile>
#include <QAbstractButton>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>

#include <gtest/gtest.h>

using namespace tivra;
using namespace tivra::test;

namespace {

// Every archive name and remote path in these tests is derived from this value through
// TEnviaBD::archiveName.
const QString kCnpj = QStringLiteral("11222333000181");

// The store selected in the main window.
class StoreMainForm : public ExchangeMainForm
{
public:
    // The upload asks the main form for the current store, so overriding this fixes the archive
    // name regardless of the installation's settings.
    QString currentStoreCnpj() override { return kCnpj; }
};

// Every write adds one row to both tables in one transaction: a copy that caught a write half
// done holds more rows in one than in the other.
void createDatabase(const QString &path)
{
    db::Connection c;
    ASSERT_TRUE(c.open(path));
    ASSERT_TRUE(c.execScript(QStringLiteral("CREATE TABLE pedido (sr_recno INTEGER PRIMARY KEY, texto TEXT);"
                                            "CREATE TABLE item (sr_recno INTEGER PRIMARY KEY, texto TEXT);")));
    // All 8000 inserts run in one transaction, so setup either commits both tables at 4000 rows
    // each or fails an assertion.
    ASSERT_TRUE(c.begin());
    db::Statement pedido(c, QStringLiteral("INSERT INTO pedido (texto) VALUES (?)"));
    db::Statement item(c, QStringLiteral("INSERT INTO item (texto) VALUES (?)"));
    for (int i = 0; i < 4000; ++i) {
        // Each row's text is "linha N " repeated 20 times; for example, row 7 holds "linha 7 "
        // twenty times in a row.
        const QString text = QStringLiteral("linha %1 ").arg(i).repeated(20);
        pedido.bind(1, text);
        item.bind(1, text);
        ASSERT_TRUE(pedido.exec());
        ASSERT_TRUE(item.exec());
        // reset lets each prepared statement be bound and executed again on the next pass instead
        // of being prepared 4000 times.
        pedido.reset();
        item.reset();
    }
    // After commit both tables hold exactly 4000 rows; the later thresholds of 4020 are measured
    // from this baseline.
    ASSERT_TRUE(c.commit());
}

// The table name is concatenated into the SQL, so only the fixed names used here are passed. The
// result is -1 when the query yields no row.
qint64 count(db::Connection &c, const QString &table)
{
    db::Statement s(c, QStringLiteral("SELECT count(*) FROM ") + table);
    return s.step() == db::Statement::Step::Row ? s.value(0).toLongLong() : -1;
}

// The maker's upload server ("TIVRA") on the simulated central.
void writeDirectory(const QString &path, const CentralPeer &peer)
{
    // SetUp reads the same file back through TLoginXPZ with this same key.
    const QByteArray key("TIVRAXPZKEY");
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // A server record with code "009" built from the peer's host, password and user.
    out.write(serverdir::encodeServer({QStringLiteral("009"), peer.host, peer.password, QStringLiteral("LINUX"),
                                       peer.user},
                                      key));
    // The system record "TIVRA" refers to server "009" by that code and has "/" as its root, which
    // together with the ANALISE folder gives the remote() path.
    out.write(serverdir::encodeSystem({QStringLiteral("001"), QStringLiteral("TIVRA"), QDate(2000, 1, 1),
                                       QStringLiteral("009"), QString(), QStringLiteral("/")},
                                      key));
}

class DatabaseUpload : public ::testing::Test
{
protected:
    // Order matters here: the remote ANALISE folder must exist before anything is stored in it,
    // and the directory file must be written before TLoginXPZ is built over it and activated.
    void SetUp() override
    {
        ASSERT_TRUE(peer.ready());
        ASSERT_TRUE(QDir().mkpath(peer.file(QStringLiteral("root/TIVRA/ANALISE"))));
        createDatabase(install.file(QStringLiteral("tivra.db")));
        main.attach(peer, install, app);
        writeDirectory(install.file(QStringLiteral("servidores.xpz")), peer);
        main.servers = std::make_unique<TLoginXPZ>(install.file(QStringLiteral("servidores.xpz")),
                                                   QByteArray("TIVRAXPZKEY"));
        ASSERT_TRUE(main.servers->Activate());
    }

    // The remote() path is where a successful upload lands on the peer's disk: the TIVRA root's
    // ANALISE folder plus today's archive name.
    QString remote() const
    {
        return peer.file(QStringLiteral("root/TIVRA/ANALISE/") + TEnviaBD::archiveName(kCnpj, clock::today()));
    }

    CentralPeer peer;
    TempInstall install;
    std::unique_ptr<TApplication> app;
    StoreMainForm main;
};

} // namespace

// This test runs only as a child of the snapshot test. It takes the database path and the
// stop-file path from the environment and loops until the stop file appears.
TEST(DatabaseUploadWriter, WritesUntilStopped)
{
    TIVRA_CHILD_ONLY();
    db::Connection c;
    ASSERT_TRUE(c.open(qEnvironmentVariable("TIVRA_DB"), 10000));
    const QString stop = qEnvironmentVariable("TIVRA_STOP");
    while (!QFile::exists(stop)) {
        // An immediate begin takes the write lock up front, so when the upload's side holds it the
        // begin fails and the loop simply tries again.
        if (!c.begin(db::TxMode::Immediate))
            continue;
        db::Statement pedido(c, QStringLiteral("INSERT INTO pedido (texto) VALUES ('nova')"));
        db::Statement item(c, QStringLiteral("INSERT INTO item (texto) VALUES ('nova')"));
        // Both inserts are committed together or rolled back together, so every committed state
        // has equal pedido and item counts.
        if (pedido.exec() && item.exec())
            c.commit();
        else
            c.rollback();
    }
}

TEST_F(DatabaseUpload, SendsAWholeSnapshotWhileAnotherStationWrites)
{
    const QString database = install.file(QStringLiteral("tivra.db"));
    const QString stop = install.file(QStringLiteral("parar"));
    QProcess writer;
    writer.setProcessChannelMode(QProcess::ForwardedChannels);
    // startChild launches this same test binary filtered to the writer test, passing the database
    // and stop-file paths through the environment.
    startChild(writer, QStringLiteral("DatabaseUploadWriter.WritesUntilStopped"),
               {{QStringLiteral("TIVRA_DB"), database}, {QStringLiteral("TIVRA_STOP"), stop}});
    db::Connection live;
    ASSERT_TRUE(live.open(database, 10000));
    // The other station is writing before the upload starts.
    ASSERT_EQ(WaitUntil(30000, 20).run([&] { return count(live, QStringLiteral("item")) > 4020; }), WaitEnd::Done);

    {
        // The script expects exactly one info message. The block scope destroys the window and the
        // script before the writer is checked again.
        DialogScript dialogs;
        dialogs.expect(DialogKind::Info, QStringLiteral("Banco de Dados enviado com sucesso"));
        TEnviaBD window(main);
        window.show();
        // The window hides itself when the upload finishes; the test waits up to 60 s, polling
        // every 20 ms.
        ASSERT_EQ(WaitUntil(60000, 20).run([&] { return !window.isVisible(); }), WaitEnd::Done);
    }
    // Ten more rows after the upload shows the writer kept going afterwards rather than being
    // stalled by it.
    const qint64 afterUpload = count(live, QStringLiteral("item"));
    // ... and still writing after it.
    ASSERT_EQ(WaitUntil(30000, 20).run([&] { return count(live, QStringLiteral("item")) > afterUpload + 10; }),
              WaitEnd::Done);
    // Creating the stop file ends the child's loop; exit code 0 means no assertion failed inside
    // the child.
    QFile(stop).open(QIODevice::WriteOnly);
    ASSERT_TRUE(writer.waitForFinished(30000));
    EXPECT_EQ(writer.exitCode(), 0);

    // The archive left the program folder once sent.
    EXPECT_FALSE(QFile::exists(install.file(TEnviaBD::archiveName(kCnpj, clock::today()))));
    // From here the test works only on the copy that reached the peer, never on the live file.
    ASSERT_TRUE(QFile::exists(remote()));
    TEUnZipFile unzip;
    unzip.cFileName = remote();
    const QList<ZipEntryInfo> entries = unzip.FilesInfo();
    // The archive must hold exactly one file, the database itself.
    ASSERT_EQ(entries.size(), 1);
    unzip.cDirectory = install.file(QStringLiteral("recebido"));
    QDir().mkpath(unzip.cDirectory);
    // On failure, the extractor's last error is printed with the assertion.
    ASSERT_TRUE(unzip.Run()) << unzip.cLastError.toStdString();

    db::Connection copy;
    ASSERT_TRUE(copy.open(unzip.cDirectory + QStringLiteral("/tivra.db")));
    // integrity_check answers a single row reading "ok" when the copied file is undamaged.
    db::Statement check(copy, QStringLiteral("PRAGMA integrity_check"));
    ASSERT_EQ(check.step(), db::Statement::Step::Row);
    EXPECT_EQ(check.value(0).toString(), QStringLiteral("ok"));
    const qint64 items = count(copy, QStringLiteral("item"));
    // Equal counts mean no half-written pair was copied. More than 4020 items shows writer rows
    // made it in. Fewer items than the live table shows the copy was taken while writing went on.
    EXPECT_EQ(count(copy, QStringLiteral("pedido")), items);
    EXPECT_GT(items, 4020);
    EXPECT_LT(items, count(live, QStringLiteral("item")));
}

// The local archive is pre-filled with junk and the remote one with "antigo". The upload must
// still succeed, delete the local file and leave a real one-entry zip on the peer in place of the
// old bytes.
TEST_F(DatabaseUpload, AnArchiveLeftByAnEarlierTryIsReplacedAndSentAgain)
{
    const QString local = install.file(TEnviaBD::archiveName(kCnpj, clock::today()));
    install.write(TEnviaBD::archiveName(kCnpj, clock::today()), "restos de uma tentativa anterior");
    QFile old(remote());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("antigo");
    old.close();
    DialogScript dialogs;
    dialogs.expect(DialogKind::Info, QStringLiteral("Banco de Dados enviado com sucesso"));
    TEnviaBD window(main);
    window.show();
    ASSERT_EQ(WaitUntil(60000, 20).run([&] { return !window.isVisible(); }), WaitEnd::Done);
    EXPECT_FALSE(QFile::exists(local));
    TEUnZipFile unzip;
    unzip.cFileName = remote();
    EXPECT_EQ(unzip.FilesCount(), 1);
}

// Answering yes to the cancel question before packing: the local archive stays, nothing reaches
// the peer and no login is ever made.
TEST_F(DatabaseUpload, CancellingWhilePackingClosesWithoutConnecting)
{
    DialogScript dialogs;
    dialogs.expect(DialogKind::NoYes, QStringLiteral("Deseja cancelar o processo"), 1);
    TEnviaBD window(main);
    window.show();
    window.BtnBmp1Click(); // answered before the packing step runs
    ASSERT_EQ(WaitUntil(60000, 20).run([&] { return !window.isVisible(); }), WaitEnd::Done);
    EXPECT_TRUE(QFile::exists(install.file(TEnviaBD::archiveName(kCnpj, clock::today())))); // it stays
    EXPECT_FALSE(QFile::exists(remote()));
    EXPECT_TRUE(peer.logins().isEmpty());
}

TEST_F(DatabaseUpload, CancellingDuringTheTransferStopsItQuietlyAndRemovesTheArchive)
{
    // The peer's "slow" setting keeps the transfer running long enough for the click below to land
    // mid-transfer.
    peer.setFaults({QStringLiteral("slow")});
    DialogScript dialogs;
    dialogs.expect(DialogKind::NoYes, QStringLiteral("Deseja cancelar o processo"), 1);
    TEnviaBD window(main);
    window.show();
    auto *status = window.findChild<QLabel *>(QStringLiteral("Status"));
    auto *progress = window.findChild<QProgressBar *>(QStringLiteral("oProgressBar1"));
    bool asked = false;
    // The user clicks "Cancelar" once the first bytes went out.
    ASSERT_EQ(WaitUntil(60000, 20).run([&] {
                  // The asked flag limits the test to a single click. The click waits for both the
                  // sending status and a progress value above zero, so it happens during the
                  // transfer itself.
                  if (!asked && status->text() == QStringLiteral("Enviando Banco de Dados") && progress->value() > 0) {
                      asked = true;
                      window.findChild<QAbstractButton *>(QStringLiteral("oBtnBmp1"))->click();
                  }
                  return !window.isVisible();
              }),
              WaitEnd::Done);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(QFile::exists(install.file(TEnviaBD::archiveName(kCnpj, clock::today()))));
    // No pending expectation means the cancel question was asked and answered exactly as scripted.
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(DatabaseUpload, ARefusedUploadSaysSoAndRemovesTheArchive)
{
    // The peer refuses the store command. The two dialogs are expected in this order: first the
    // transfer's alert, then the window's own error message.
    peer.setFaults({QStringLiteral("refuse-stor")});
    DialogScript dialogs;
    dialogs.expect(DialogKind::Alert, QString()); // the transfer's own report
    dialogs.expect(DialogKind::Info, QStringLiteral("Erro ao enviar Banco de Dados..."));
    TEnviaBD window(main);
    window.show();
    ASSERT_EQ(WaitUntil(60000, 20).run([&] { return !window.isVisible(); }), WaitEnd::Done);
    EXPECT_FALSE(QFile::exists(install.file(TEnviaBD::archiveName(kCnpj, clock::today()))));
    EXPECT_FALSE(QFile::exists(remote()));
}

// A directory without the upload's entry: one message naming it, and no host tried.
TEST_F(DatabaseUpload, AMissingEntryIsNamedOnceAndNothingIsTried)
{
    // Clearing the loaded system records leaves the directory without "TIVRA", so the window must
    // stop before any host is tried.
    main.servers->aSofts.clear();
    DialogScript dialogs;
    dialogs.expect(DialogKind::Stop, QStringLiteral("não tem a entrada \"TIVRA\"."));
    TEnviaBD window(main);
    window.show();
    ASSERT_EQ(WaitUntil(60000, 20).run([&] { return !window.isVisible(); }), WaitEnd::Done);
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_TRUE(peer.logins().isEmpty());
}

// The name is "BKP" + the CNPJ's digits padded with spaces to 14 characters + "_" + the date as
// yyyyMMdd + ".ZIP". Ten digits get four trailing spaces, and punctuation in a formatted CNPJ is
// dropped.
TEST(DatabaseUploadName, CnpjAsStoredAndToday)
{
    EXPECT_EQ(TEnviaBD::archiveName(QStringLiteral("11222333000181"), QDate(2026, 12, 14)),
              QStringLiteral("BKP11222333000181_20261214.ZIP"));
    EXPECT_EQ(TEnviaBD::archiveName(QStringLiteral("1122233300"), QDate(2026, 1, 2)),
              QStringLiteral("BKP1122233300    _20260102.ZIP"));
    EXPECT_EQ(TEnviaBD::archiveName(QStringLiteral("11.222.333/0001-81"), QDate(2026, 12, 14)),
              QStringLiteral("BKP11222333000181_20261214.ZIP"));
}
