// The session with the central's server against the simulated central over loopback: greeting,
// login, framing of split and merged lines, error replies and the server's internal-error
// marker, long file replies, and the end of a session whose reply came too late.
#include "server_fixture.h"

#include "base/clock.h"
#include "base/dialogs.h"
#include "base/wait_until.h"
#include "comm/central/agenda.h"
#include "comm/central/gate.h"
#include "comm/central/invoices.h"
#include "comm/central/request_code.h"
#include "dialog_script.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <functional>

#include <gtest/gtest.h>

namespace tivra {
namespace {

using test::DialogScript;
using test::FastClock;
using test::ServerInstall;

TEST(CentralSession, LogsInWithTheStoresProofAndIsRefusedWithAWrongOne)
{
    ServerInstall server;
    ASSERT_TRUE(server.ready());
    {
        auto s = server.session(false);
        ASSERT_TRUE(s->lConectado);
        EXPECT_TRUE(s->ValidaUsuario());
        EXPECT_TRUE(s->UserOK);
        // Logged in: a command that needs the login is answered.
        EXPECT_TRUE(central::Gate(*s).run(QStringLiteral("0000000002")).ok());
        s->End();
        s->End(); // ending twice is harmless
    }
    server.setSetting(QStringLiteral("ChaveLogin"), QStringLiteral("OUTRA-CHAVE!"));
    DialogScript dialogs;
    dialogs.expect(DialogKind::Stop, QStringLiteral("ATENÇÃO: Não foi possível acessar Lojas:  000101  000102  "));
    auto s = server.session(false);
    ASSERT_TRUE(s->lConectado);
    EXPECT_FALSE(s->ValidaUsuario());
    EXPECT_FALSE(s->UserOK);
}

// A server that greets with anything but "220 " leaves the session unconnected: the connect
// keeps waiting for a greeting and gives up after its 10 seconds with the connection alert.
TEST(CentralSession, ABadGreetingFailsTheConnectAfterTenSecondsWithTheConnectionAlert)
{
    ServerInstall server({QStringLiteral("--fault"), QStringLiteral("bad-greeting")});
    ASSERT_TRUE(server.ready());
    DialogScript dialogs;
    dialogs.expect(DialogKind::Alert, QStringLiteral("Não foi possível conectar ao servidor em \"127.0.0.1\" porta ")
                                          + QString::number(server.peer.serverPort)
                                          + QStringLiteral(".\r\n\r\nA CONEXÃO FALHA QUANDO: "));
    FastClock fast(40);
    const qint64 start = clock::elapsedMs();
    auto s = server.session(false);
    EXPECT_GE(clock::elapsedMs() - start, 10000);
    EXPECT_FALSE(s->lConectado);
    EXPECT_TRUE(s->lError);
}

// Lines that arrive in pieces, and lines that arrive together with an unsolicited 040, are
// each taken whole and in order.
TEST(CentralSession, SplitAndMergedLinesAreFramedWhole)
{
    for (const char *fault : {"split-lines", "merge-lines"}) {
        SCOPED_TRACE(fault);
        ServerInstall server({QStringLiteral("--fault"), QString::fromLatin1(fault) + QStringLiteral(":042"),
                              QStringLiteral("--fault"), QString::fromLatin1(fault) + QStringLiteral(":037")});
        ASSERT_TRUE(server.ready());
        auto s = server.session();
        ASSERT_TRUE(s->UserOK);
        EXPECT_TRUE(central::Gate(*s).run(QStringLiteral("0000000002")).ok());
        EXPECT_EQ(s->msgResult, QStringLiteral("LIBERADO"));
        if (QLatin1String(fault) == QLatin1String("merge-lines")) {
            EXPECT_EQ(s->codigoLista, QStringLiteral("0000000002"));
            EXPECT_TRUE(s->DataValida.isValid());
        }
    }
}

TEST(CentralSession, ErrorRepliesAndTheInternalErrorMarkerEndTheWaitWithTheServersText)
{
    struct Case
    {
        const char *fault;
        QString shown;
        QString result;
    };
    const Case cases[] = {
        {"internal-error:051", QStringLiteral("Erro: 500 Erro interno simulado no servidor da rede"),
         QStringLiteral("500 Erro interno simulado no servidor da rede")},
        {"error-reply:051", QStringLiteral("Erro simulado ao executar o comando 051."),
         QStringLiteral("Erro simulado ao executar o comando 051.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fault);
        ServerInstall server({QStringLiteral("--fault"), QString::fromLatin1(c.fault)});
        ASSERT_TRUE(server.ready());
        auto s = server.session();
        ASSERT_TRUE(s->UserOK);
        DialogScript dialogs;
        dialogs.expect(DialogKind::Alert, c.shown);
        central::CentralCode ask(*s);
        EXPECT_EQ(ask.run(QStringLiteral("abcd000001")).kind, Outcome::Kind::InDoubt);
        EXPECT_TRUE(s->lError);
        EXPECT_EQ(s->msgResult, c.result);
        EXPECT_TRUE(ask.codigoTIV.isEmpty());
    }
}

// A reply that comes after its wait gave up never becomes the answer of a later command: the
// session is ended at the time-out, and a new one gets its own answers.
TEST(CentralSession, AReplyAfterTheTimeOutChangesNothing)
{
    ServerInstall server({QStringLiteral("--fault"), QStringLiteral("late-reply:042"), QStringLiteral("--late-seconds"),
                          QStringLiteral("1")});
    ASSERT_TRUE(server.ready());
    auto s = server.session();
    ASSERT_TRUE(s->UserOK);
    central::Gate gate(*s);
    {
        FastClock fast(40); // the 10-second wait ends after a quarter of a real second
        DialogScript dialogs;
        dialogs.expect(DialogKind::Alert, QStringLiteral("ATENÇÃO: O sistema atingiu o tempo limite de espera"));
        EXPECT_EQ(gate.run(QStringLiteral("0000000002")).kind, Outcome::Kind::InDoubt);
    }
    EXPECT_TRUE(s->lTempoExcedido);
    EXPECT_TRUE(s->lClose);
    // The session is over: nothing more is sent on it, and the late "LIBERADO" is not taken.
    central::CentralCode ask(*s);
    EXPECT_FALSE(ask.run(QStringLiteral("abcd000001")).ok());
    EXPECT_FALSE(gate.PorteiraOK);
    EXPECT_TRUE(ask.codigoTIV.isEmpty());
}

TEST(CentralSession, AReplyLongerThanTheLimitEndsTheSessionWithAMessage)
{
    ServerInstall server({QStringLiteral("--products"), QStringLiteral("20000"), QStringLiteral("--items"),
                          QStringLiteral("20000")});
    ASSERT_TRUE(server.ready());
    server.setSetting(QStringLiteral("LimiteRespostaMB"), QStringLiteral("1"));
    auto s = server.session();
    ASSERT_TRUE(s->UserOK);
    DialogScript dialogs;
    dialogs.expect(DialogKind::Alert, QStringLiteral("passou do tamanho permitido"));
    EXPECT_FALSE(central::Agenda(*s).run({QStringLiteral("000101"), QStringLiteral("000102")}).ok());
    EXPECT_TRUE(s->lClose);
    EXPECT_EQ(server.value(QStringLiteral("SELECT count(*) FROM itemlst")).toInt(), 0);
}

// Lets the events run, as a window that shows the import's progress does, until `done` holds
// (10 seconds at most): what the server sends meanwhile is read.
bool runEventsUntil(TSocketProposta &s, const std::function<bool()> &done)
{
    WaitUntil wait(10000);
    wait.wakeOn(&s, &TSocket::activity);
    return wait.run([&] {
        s.readNow();
        return done();
    }) == WaitEnd::Done;
}

// A 040 announcing another agenda that is read while the agenda's import shows its progress
// (the refresh window lets events run there) does not move the remaining items to that agenda.
TEST(CentralSession, An040ReadDuringTheAgendaImportLeavesItsItemsWhereTheyBelong)
{
    ServerInstall server({QStringLiteral("--products"), QStringLiteral("2000"), QStringLiteral("--items"),
                          QStringLiteral("2000"), QStringLiteral("--fault"),
                          QStringLiteral("announce-040-after:039"), QStringLiteral("--reply-delay"),
                          QStringLiteral("0.3")});
    ASSERT_TRUE(server.ready());
    auto s = server.session();
    ASSERT_TRUE(s->UserOK);
    bool waited = false;
    s->onProgress = [](int, int) {};
    s->onMessage = [&](const QString &text) {
        // At the first progress of the records, the events run until the 040 has been read.
        if (!waited && text.contains(QStringLiteral("importando registros")))
            waited = runEventsUntil(*s, [&] { return s->codigoLista == QLatin1String("9999999999"); });
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    ASSERT_TRUE(central::Agenda(*s).run({QStringLiteral("000101"), QStringLiteral("000102")}).ok());
    ASSERT_TRUE(waited);
    EXPECT_EQ(server.value(QStringLiteral("SELECT count(*) FROM itemlst WHERE CCDLIS = '0000000002'")).toInt(), 2000);
    EXPECT_EQ(server.value(QStringLiteral("SELECT count(*) FROM itemlst WHERE CCDLIS <> '0000000002'")).toInt(), 0);
}

// A file reply of several megabytes that keeps arriving moves the inactivity reference, shows
// its progress and is imported whole.
TEST(CentralSession, AMultiMegabyteAgendaKeepsProgressingAndImports)
{
    ServerInstall server({QStringLiteral("--products"), QStringLiteral("30000"), QStringLiteral("--items"),
                          QStringLiteral("30000"), QStringLiteral("--fault"),
                          QStringLiteral("slow-reply:039"), QStringLiteral("--slow-rate"), QStringLiteral("2000000")});
    ASSERT_TRUE(server.ready());
    auto s = server.session();
    ASSERT_TRUE(s->UserOK);
    QStringList messages;
    s->onMessage = [&](const QString &text) { messages << text; };
    {
        // The wait's clock runs 20 times as fast only while a reply's bytes are coming, so the
        // transfer takes a minute of it; the server's time to make the reply, however long a busy
        // machine makes it, passes at its real pace and never counts as a stalled transfer.
        QElapsedTimer real;
        real.start();
        qint64 lastReal = 0, clock = 0;
        services().tests.elapsedMs = [&, session = s.get()] {
            const qint64 now = real.elapsed();
            clock += (now - lastReal) * (session->nLenRecebido > 0 ? 20 : 1);
            lastReal = now;
            return clock;
        };
        s->nTimeOut = 600;
        const bool imported = central::Agenda(*s).run({QStringLiteral("000101"), QStringLiteral("000102")}).ok();
        services().tests.elapsedMs = nullptr;
        ASSERT_TRUE(imported);
    }
    EXPECT_FALSE(s->lTempoExcedido);
    // Progress was shown while the bytes kept coming, up to megabytes.
    static const QRegularExpression progress(QStringLiteral("^Operação: 039\\. Já passou .* mas continua recebendo dados \\((\\d+) bytes recebidos\\)\\. $"));
    qint64 most = 0;
    int shown = 0;
    for (const QString &m : messages)
        if (const QRegularExpressionMatch match = progress.match(m); match.hasMatch()) {
            ++shown;
            most = qMax(most, match.captured(1).toLongLong());
        }
    EXPECT_GE(shown, 2) << messages.join(u'\n').toStdString();
    EXPECT_GT(most, 1024 * 1024);
    EXPECT_EQ(server.value(QStringLiteral("SELECT count(*) FROM itemlst WHERE CCDLIS = '0000000002'")).toInt(), 30000);
    EXPECT_EQ(s->codigoLista, QStringLiteral("0000000002"));
}

// A file reply that the server's internal-error marker ends, wherever the packets cut the
// marker, stores nothing of what came before it and tells the server's text.
TEST(CentralSession, AFileReplyEndedByTheInternalErrorMarkerImportsNothingWhereverThePacketsCutIt)
{
    struct Case
    {
        QString code;
        QString table;
    };
    const Case cases[] = {{QStringLiteral("045"), QStringLiteral("NFSaida")},
                          {QStringLiteral("039"), QStringLiteral("itemlst")}};
    const int markerSize = int(qstrlen("<__ERRO_INTERNO__>"));
    ServerInstall server({}, false);
    ASSERT_TRUE(server.ready());
    for (const Case &c : cases) {
        for (int cut = 0; cut <= markerSize; ++cut) {
            SCOPED_TRACE(QString(c.code + QStringLiteral(" cut at ") + QString::number(cut)).toStdString());
            server.peer.setFaults({QStringLiteral("error-in-file@%1:%2").arg(cut).arg(c.code)});
            auto s = server.session();
            ASSERT_TRUE(s->UserOK);
            DialogScript dialogs;
            dialogs.expect(DialogKind::Alert, QStringLiteral("Erro: 500 Erro interno simulado no servidor da rede"));
            const Outcome done = c.code == QLatin1String("045")
                                     ? central::Invoices(*s).run(QStringLiteral("000101"), QString(), QDate())
                                     : central::Agenda(*s).run({QStringLiteral("000101"), QStringLiteral("000102")});
            EXPECT_FALSE(done.ok());
            EXPECT_TRUE(s->lError);
            EXPECT_EQ(s->msgResult, QStringLiteral("500 Erro interno simulado no servidor da rede"));
            EXPECT_EQ(s->receivedFile(), nullptr);
            EXPECT_EQ(server.value(QStringLiteral("SELECT count(*) FROM ") + c.table).toInt(), 0);
        }
    }
}

// An error line the server sends on its own while a received file is being imported (the
// refresh window lets events run there) stops the import with a message of its own, and
// nothing of the file is stored.
TEST(CentralSession, AnErrorLineReadDuringAnImportStopsItWithItsOwnMessage)
{
    struct Case
    {
        QString code;
        QString table;
        QString shown;
    };
    const Case cases[] = {
        {QStringLiteral("045"), QStringLiteral("NFSaida"),
         QStringLiteral("A importação das notas recebidas foi interrompida por um erro do servidor da central; nada foi "
                        "gravado.\r\nErro simulado depois da resposta ao comando 045.")},
        {QStringLiteral("039"), QStringLiteral("itemlst"),
         QStringLiteral("A importação da pauta recebida foi interrompida por um erro do servidor da central; nada foi "
                        "gravado.\r\nErro simulado depois da resposta ao comando 039.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        ServerInstall server({QStringLiteral("--fault"), QStringLiteral("error-after:") + c.code,
                              QStringLiteral("--reply-delay"), QStringLiteral("0.3")},
                             false);
        ASSERT_TRUE(server.ready());
        auto s = server.session();
        ASSERT_TRUE(s->UserOK);
        bool waited = false;
        s->onMessage = [&](const QString &text) {
            // As the import starts, the events run until the server's line has been read.
            if (!waited && text.contains(QStringLiteral("recebid")))
                waited = runEventsUntil(*s, [&] { return s->lError; });
        };
        DialogScript dialogs;
        dialogs.expect(DialogKind::Alert, c.shown);
        bool stored = true;
        if (c.code == QLatin1String("045")) {
            central::Invoices fetch(*s);
            fetch.run(QStringLiteral("000101"), QString(), QDate());
            stored = fetch.importOk;
        } else {
            stored = central::Agenda(*s).run({QStringLiteral("000101"), QStringLiteral("000102")}).ok();
        }
        ASSERT_TRUE(waited);
        EXPECT_FALSE(stored);
        EXPECT_EQ(server.value(QStringLiteral("SELECT count(*) FROM ") + c.table).toInt(), 0);
    }
}

} // namespace
} // namespace tivra
