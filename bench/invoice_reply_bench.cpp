// The central server's invoice reply (045) at volume: 100,000 records (20,000 invoices of four
// items each) streamed from a loopback socket into the invoice tables by the program's session,
// beside a raw sqlite3_prepare_v2/bind/step loop inserting the very rows the import left into
// the same schema in one transaction: goal 2x. Each round runs the reply and then its raw loop;
// the verdict is the median of the rounds' ratios (the best time of each side is printed too).
// Run: build/bench/invoice_reply_bench. TIVRA_BENCH_INVOICES changes the 20,000.
#include "bench_support.h"
#include "comm/central/invoices.h"
#include "comm/socket_proposta.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <thread>

using namespace tivra;

namespace {

int invoices()
{
    const int n = qEnvironmentVariableIntValue("TIVRA_BENCH_INVOICES");
    return n > 0 ? n : 20000;
}

// The reply's content line: an invoice record and its four items, fields by NUL, records by RS.
const QByteArray &replyContent()
{
    static const QByteArray content = [] {
        QByteArray out;
        const char nul = '\0', rs = '\x06';
        for (int i = 0; i < invoices(); ++i) {
            if (i)
                out += rs;
            const QByteArray code = QByteArray::number(100000 + i);
            QList<QByteArray> f = {"1", code, "000101", "10/03/2026", "5102", "NF " + code, "10/03/2026", "1000.00",
                                   "180.00", "0.00", "0.00", "1000.00", "15.50", "0.00", "0.00", "12.30", "5.00",
                                   "1022.80", "11/03/2026", "153.2500", "", QByteArray(44, '3')};
            out += f.join(nul);
            for (int item = 1; item <= 4; ++item) {
                const QByteArray seq = QByteArray::number(item).rightJustified(3, '0');
                QList<QByteArray> g = {"2", code, seq, QByteArray::number(i % 5000 + 1).rightJustified(7, '0'), "001",
                                       "12.0000", "20.5000", "1.2000", "18.000", "0.000", "00", "0.00", "0.0000", "5102"};
                out += rs + g.join(nul);
            }
        }
        return out;
    }();
    return content;
}

// A loopback server that greets, reads one command and answers with the invoice file reply.
class ReplyServer
{
public:
    ReplyServer()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(listener_, 1);
        socklen_t len = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr *>(&a), &len);
        port = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~ReplyServer()
    {
        thread_.join();
        ::close(listener_);
    }
    quint16 port = 0;

private:
    static void writeAll(int fd, const QByteArray &bytes)
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (n <= 0)
                return;
            done += n;
        }
    }
    void serve()
    {
        const int fd = ::accept(listener_, nullptr, nullptr);
        writeAll(fd, "220 bench\r\n");
        char c;
        while (::read(fd, &c, 1) == 1 && c != '\n') {
        }
        writeAll(fd, "045\r\n" + replyContent() + "\r\n");
        while (::read(fd, &c, 1) == 1) {
        }
        ::close(fd);
    }
    int listener_ = -1;
    std::thread thread_;
};

using bench::best;
using bench::keep;

QString baseDatabase()
{
    return bench::cachedDatabase(QStringLiteral("invoice-reply-base"),
                                 QStringLiteral("INSERT INTO lojas (CODIGO, FANTASIA) VALUES ('000101', 'LOJA 1')"));
}

// From the command sent to the last row written: the socket, the temporary file and the import.
double receive(const QString &target, benchmark::State &state)
{
    bench::copyDatabase(baseDatabase(), target);
    db::Connection c;
    c.open(target);
    ReplyServer server;
    TSocketProposta s;
    s.connection = &c;
    s.lConectando = true;
    s.Connect(QStringLiteral("127.0.0.1"), server.port);
    s.Espera(s.lConectado, 10);
    QElapsedTimer t;
    t.start();
    central::Invoices fetch(s);
    if (!fetch.run(QStringLiteral("000101"), QString(), QDate()).ok() || !fetch.importOk)
        state.SkipWithError("the reply was not imported");
    const double ms = t.nsecsElapsed() / 1e6;
    s.End();
    return ms;
}

// Each round receives the reply and right after it runs the raw loop on the rows it left, so both
// meet the machine in the same state; the verdict is the median of the rounds' ratios.
void InvoiceReply(benchmark::State &state)
{
    replyContent();
    const QString imported = bench::dataFile(QStringLiteral("invoice-reply-run.db"));
    std::vector<bench::RawTable> rows;
    for (auto _ : state) {
        const double ms = receive(imported, state);
        const double raw =
            bench::rawRound(imported, baseDatabase(), {QStringLiteral("nfsaida"), QStringLiteral("itemnfs")}, rows);
        state.SetIterationTime(ms / 1000);
        keep("reply", ms);
        keep("raw", raw);
        bench::rounds()["reply/raw"].push_back(ms / raw);
    }
    state.counters["records"] = invoices() * 5;
    state.counters["bytes"] = double(replyContent().size());
    state.counters["rows"] = double(bench::rowCount(rows));
}

} // namespace

BENCHMARK(InvoiceReply)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n");
    if (best.count("reply") && best.count("raw"))
        bench::printRatio(qPrintable(QStringLiteral("invoice reply, %1 records from the socket, best").arg(invoices() * 5)),
                          best["reply"], "raw bind/step loop", best["raw"], 2.0);
    bench::printRounds(qPrintable(QStringLiteral("invoice reply, %1 records beside the raw loop").arg(invoices() * 5)),
                       "reply/raw", 2.0);
    benchmark::Shutdown();
    return 0;
}
