/*
 * Drives FtpClient against a live simulated central, checking the outcome each command must give.
 * It covers listing and fetching in both listing forms and both connection modes, uploads with
 * progress and rename, and the responses to each fault the peer is switched to. Every test or
 * fixture starts its own CentralPeer, and its fault file is rewritten between calls so the next
 * command misbehaves. Checks read the peer's exchange folder on disk to see what really arrived
 * there, and the local temporary folder to confirm that failed fetches leave nothing behind.
 */
#include "comm/ftp_client.h"

#include "ftp_central_peer.h"
#include "case_name.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tivra {
namespace {

using test::CentralPeer;
using Outcome = FtpClient::Outcome;

// The simulated central's exchange folder under its default code.
const QString kExchange = QStringLiteral("/ZadErozodi/003/");

// Built from what the peer announced in its ready file; passive mode unless asked otherwise.
FtpOptions optionsFor(const CentralPeer &peer, bool passive = true)
{
    FtpOptions options;
    options.host = peer.host;
    options.port = peer.port;
    options.user = peer.user;
    options.password = peer.password;
    options.passive = passive;
    options.accessType = 2;
    return options;
}

// Empty when the file cannot be read, so a missing file compares equal to an empty one.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList names(const QList<FtpEntry> &entries)
{
    QStringList out;
    for (const FtpEntry &entry : entries)
        out.append(entry.name);
    return out;
}

struct ModeCase
{
    const char *listFormat;
    bool passive;
};

class FtpModes : public ::testing::TestWithParam<ModeCase>
{
};

// Listing and fetching work in both listing forms and both connection modes.
TEST_P(FtpModes, ListsAndFetchesWhatTheCentralPublishes)
{
    // "--list-format" makes the peer answer LIST in the named form.
    CentralPeer peer({QStringLiteral("--list-format"), QString::fromLatin1(GetParam().listFormat)});
    ASSERT_TRUE(peer.ready());
    FtpClient ftp(optionsFor(peer, GetParam().passive));
    ASSERT_EQ(ftp.connect(), Outcome::Ok) << ftp.errorText().toStdString();

    QList<FtpEntry> entries;
    ASSERT_EQ(ftp.list(kExchange + QStringLiteral("PRODUTOS"), entries, QDate::currentDate()), Outcome::Ok);
    EXPECT_TRUE(names(entries).contains(QStringLiteral("L00000002.ZIP"))) << names(entries).join(u' ').toStdString();
    const QByteArray published = contents(peer.exchange() + QStringLiteral("PRODUTOS/L00000002.ZIP"));
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [](const FtpEntry &e) { return e.name == QLatin1String("L00000002.ZIP"); });
    ASSERT_NE(it, entries.end());
    // The listed size must equal the bytes of the published file on disk.
    EXPECT_EQ(it->size, published.size());
    EXPECT_TRUE(it->date.isValid());

    QTemporaryDir local;
    const QString target = local.filePath(QStringLiteral("L00000002.ZIP"));
    // The listed size is passed to get(), which checks the arrived bytes against it; a wrong
    // expected size gives SizeMismatch further down.
    ASSERT_EQ(ftp.get(kExchange + QStringLiteral("PRODUTOS/L00000002.ZIP"), target, it->size), Outcome::Ok);
    EXPECT_EQ(contents(target), published);
}

INSTANTIATE_TEST_SUITE_P(ListFormats, FtpModes,
                         ::testing::Values(ModeCase{"unix", true}, ModeCase{"dos", true}, ModeCase{"unix", false}),
                         [](const auto &info) {
                             // The case name joins the index with the format and mode, for example
                             // "unix_active" for the third case.
                             return tivra::test::caseName(info.index, std::string(info.param.listFormat)
                                                                   + (info.param.passive ? "_passive" : "_active"));
                         });

class FtpPeer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every test gets a fresh peer and a client already connected to it.
        ASSERT_TRUE(peer.ready());
        ASSERT_EQ(ftp.connect(), Outcome::Ok) << ftp.errorText().toStdString();
    }
    // Hidden files are listed too, so a dot-named leftover from a failed fetch would still be
    // seen.
    QStringList localFiles() const { return QDir(local.path()).entryList(QDir::Files | QDir::Hidden); }
    // Writes bytes into the local folder and returns the full path, ready to be uploaded.
    QString localFile(const QString &name, const QByteArray &bytes) const
    {
        QFile file(local.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    CentralPeer peer;
    // Declared after peer: members are built in declaration order, so optionsFor() reads a peer
    // that has already started.
    FtpClient ftp{optionsFor(peer)};
    QTemporaryDir local;
};

TEST_F(FtpPeer, PutsAndRenamesAnOrderFile)
{
    const QString order = localFile(QStringLiteral("0001010000000001.ENV"), QByteArray(100000, 'x'));
    qint64 last = 0;
    ASSERT_EQ(ftp.put(order, kExchange + QStringLiteral("PEDIDOS/0001010000000001.ENV"),
                      [&](qint64 done, qint64) { last = done; }),
              Outcome::Ok)
        << ftp.errorText().toStdString();
    // The last progress call must report every byte of the 100000 sent.
    EXPECT_EQ(last, 100000);
    // Uploads go up as .ENV and are then renamed to .TXT. Afterwards the peer holds only the .TXT,
    // with the same bytes.
    ASSERT_EQ(ftp.rename(kExchange + QStringLiteral("PEDIDOS/0001010000000001.ENV"),
                         kExchange + QStringLiteral("PEDIDOS/0001010000000001.TXT")),
              Outcome::Ok);
    EXPECT_EQ(contents(peer.exchange() + QStringLiteral("PEDIDOS/0001010000000001.TXT")), QByteArray(100000, 'x'));
    EXPECT_FALSE(QFile::exists(peer.exchange() + QStringLiteral("PEDIDOS/0001010000000001.ENV")));
}

TEST_F(FtpPeer, RefusedOrShortUploadsAndRefusedRenamesAreFailures)
{
    const QString order = localFile(QStringLiteral("X.ENV"), QByteArray(50000, 'y'));
    const QString remote = kExchange + QStringLiteral("PEDIDOS/X.ENV");

    // With refuse-stor nothing arrives. truncate-stor's short file is caught as SizeMismatch.
    // refuse-rnto leaves the .ENV in place. A missing local file is reported as LocalFile.
    peer.setFaults({QStringLiteral("refuse-stor")});
    EXPECT_EQ(ftp.put(order, remote), Outcome::RemoteRefused);
    EXPECT_FALSE(QFile::exists(peer.exchange() + QStringLiteral("PEDIDOS/X.ENV")));

    peer.setFaults({QStringLiteral("truncate-stor")});
    EXPECT_EQ(ftp.put(order, remote), Outcome::SizeMismatch);

    peer.setFaults({QStringLiteral("refuse-rnto")});
    EXPECT_EQ(ftp.rename(remote, kExchange + QStringLiteral("PEDIDOS/X.TXT")), Outcome::RemoteRefused);
    EXPECT_TRUE(QFile::exists(peer.exchange() + QStringLiteral("PEDIDOS/X.ENV")));

    peer.setFaults({});
    EXPECT_EQ(ftp.put(local.filePath(QStringLiteral("missing")), remote), Outcome::LocalFile);
}

TEST_F(FtpPeer, WithoutSizeTheListingTellsTheSize)
{
    const QString order = localFile(QStringLiteral("Y.ENV"), QByteArray(30000, 'z'));
    const QString remote = kExchange + QStringLiteral("PEDIDOS/Y.ENV");
    // no-size makes the peer refuse SIZE, so the size must come from the listing. A name not
    // listed is refused and leaves size at -1.
    peer.setFaults({QStringLiteral("no-size")});
    ASSERT_EQ(ftp.put(order, remote), Outcome::Ok) << ftp.errorText().toStdString();
    qint64 size = -1;
    EXPECT_EQ(ftp.remoteSize(remote, size), Outcome::Ok);
    EXPECT_EQ(size, 30000);
    EXPECT_EQ(ftp.remoteSize(kExchange + QStringLiteral("PEDIDOS/Z.ENV"), size), Outcome::RemoteRefused);
    EXPECT_EQ(size, -1);
    // A short upload is still caught.
    peer.setFaults({QStringLiteral("no-size"), QStringLiteral("truncate-stor")});
    EXPECT_EQ(ftp.put(order, remote), Outcome::SizeMismatch);
}

TEST_F(FtpPeer, ALostRenameReplyIsNeitherDoneNorRefused)
{
    const QString order = localFile(QStringLiteral("W.ENV"), QByteArray(1000, 'w'));
    const QString remote = kExchange + QStringLiteral("PEDIDOS/W.ENV");
    ASSERT_EQ(ftp.put(order, remote), Outcome::Ok);
    // The peer renames but drops its reply, so the outcome may be neither Ok nor RemoteRefused,
    // even though the file was in fact renamed.
    peer.setFaults({QStringLiteral("lose-rnto-reply")});
    const Outcome outcome = ftp.rename(remote, kExchange + QStringLiteral("PEDIDOS/W.TXT"));
    EXPECT_NE(outcome, Outcome::Ok);
    EXPECT_NE(outcome, Outcome::RemoteRefused); // only a refusal says the rename was not done
    EXPECT_TRUE(QFile::exists(peer.exchange() + QStringLiteral("PEDIDOS/W.TXT")));
    // The session goes on with a new connection.
    peer.setFaults({});
    // Listing must still succeed after the lost reply, and shows only the renamed file.
    QList<FtpEntry> entries;
    EXPECT_EQ(ftp.list(kExchange + QStringLiteral("PEDIDOS/"), entries, QDate::currentDate()), Outcome::Ok);
    EXPECT_EQ(names(entries), QStringList{QStringLiteral("W.TXT")});
}

TEST_F(FtpPeer, AFailedOrCancelledGetLeavesNoFile)
{
    const QString remote = kExchange + QStringLiteral("PRODUTOS/L00000002.ZIP");
    const QString target = local.filePath(QStringLiteral("L00000002.ZIP"));

    // Cancelled as soon as part of the file has arrived: the peer sends a first slice and then
    // holds the rest far longer than the cancel takes.
    peer.setFaults({QStringLiteral("stall-data")});
    qint64 seen = 0;
    // An expected size of 0 here; the cancel callback returns true once progress has reported any
    // bytes.
    EXPECT_EQ(ftp.get(remote, target, 0, [&](qint64 done, qint64) { seen = done; }, [&] { return seen > 0; }),
              Outcome::Cancelled);
    EXPECT_TRUE(localFiles().isEmpty()) << localFiles().join(u' ').toStdString();

    // drop-data breaks the transfer, and the partial download must not be kept.
    peer.setFaults({QStringLiteral("drop-data")});
    EXPECT_NE(ftp.get(remote, target), Outcome::Ok);
    EXPECT_TRUE(localFiles().isEmpty()) << localFiles().join(u' ').toStdString();

    peer.setFaults({});
    // Expected size 3 against the real file gives SizeMismatch, and a name the peer lacks is
    // RemoteRefused; neither leaves a file.
    EXPECT_EQ(ftp.get(remote, target, 3), Outcome::SizeMismatch);
    EXPECT_EQ(ftp.get(kExchange + QStringLiteral("PRODUTOS/NADA.ZIP"), target), Outcome::RemoteRefused);
    EXPECT_TRUE(localFiles().isEmpty()) << localFiles().join(u' ').toStdString();
}

TEST_F(FtpPeer, FoldersAreCheckedAndALoginRefusedIsNoConnection)
{
    EXPECT_EQ(ftp.changeFolder(kExchange + QStringLiteral("BD")), Outcome::Ok);
    EXPECT_EQ(ftp.changeFolder(kExchange + QStringLiteral("NAOEXISTE")), Outcome::RemoteRefused);

    FtpOptions wrong = optionsFor(peer);
    wrong.password = QStringLiteral("errada");
    FtpClient refused(wrong);
    // A wrong password makes connect() give NoConnection rather than RemoteRefused.
    EXPECT_EQ(refused.connect(), Outcome::NoConnection);
}

// Whether the peer serves TLS, whether the client is given a CA file to trust, and the expected
// outcome of connect().
struct TlsCase
{
    bool serverTls;
    bool trustTestCa;
    Outcome expected;
};

class FtpTls : public ::testing::TestWithParam<TlsCase>
{
};

// FTPS is used only with a certificate we trust, and a server without it is never used in clear.
TEST_P(FtpTls, ConnectsOnlyOverACheckedTlsLink)
{
    QTemporaryDir certs;
    const QString ca = certs.filePath(QStringLiteral("ca.pem"));
    // The peer is given the path at which the client later reads the CA certificate.
    CentralPeer peer(GetParam().serverTls ? QStringList{QStringLiteral("--tls"), ca} : QStringList{});
    ASSERT_TRUE(peer.ready());
    FtpOptions options = optionsFor(peer);
    options.tls = true;
    if (GetParam().trustTestCa)
        options.caFile = GetParam().serverTls ? ca : QStringLiteral(TIVRA_FIXTURES "/none.pem");
    FtpClient ftp(options);
    // TLS is always requested. Without the right CA the connection fails, and a server without TLS
    // gives NoConnection instead of a clear-text session.
    EXPECT_EQ(ftp.connect(), GetParam().expected) << ftp.errorText().toStdString();
    if (GetParam().expected != Outcome::Ok)
        return;
    QList<FtpEntry> entries;
    ASSERT_EQ(ftp.list(kExchange + QStringLiteral("PAUTAS"), entries, QDate::currentDate()), Outcome::Ok);
    EXPECT_TRUE(names(entries).contains(QStringLiteral("C00000002.ZIP")));
}

INSTANTIATE_TEST_SUITE_P(Certificates, FtpTls,
                         ::testing::Values(TlsCase{true, true, Outcome::Ok}, TlsCase{true, false, Outcome::NoConnection},
                                           TlsCase{false, false, Outcome::NoConnection}),
                         [](const auto &info) {
                             return tivra::test::caseName(info.index,
                                                   std::string(info.param.serverTls ? "server_tls" : "server_clear")
                                                       + (info.param.trustTestCa ? "_trusted" : "_untrusted"));
                         });

} // namespace
} // namespace tivra
