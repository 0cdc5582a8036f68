// An e-mailed package whose every header carries a 64 KB extra field of empty sub-records,
// 13 MB in all, opened as the program opens a package named on its command line: unpacked into
// a fresh folder, then its entries listed. Goal: under a second. The package's reader walks each
// extra field a sub-record at a time, several times an entry; through stdio every one of those
// steps was a seek and a read of the disk (some 16 s for this package).
// Run: build/bench/mailed_package_bench. The package is made under the temporary folder.
#include "platform/unzip_file.h"
#include "zip_builder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tivra;

namespace {

constexpr int kEntries = 104;

double loadAverage()
{
    double load = 0;
    if (std::FILE *f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1)
            load = 0;
        std::fclose(f);
    }
    return load;
}

const QString &package()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString out = QDir(folder.path()).filePath(QStringLiteral("pacote.SXM"));
        QList<test::ForgedEntry> entries;
        entries.append({"L00000002.LST", QByteArray(20000, '1'), {}, {}});
        entries.append({"C00000002.LST", QByteArray(20000, '2'), {}, {}});
        for (int i = 2; i < kEntries; ++i)
            entries.append({QByteArrayLiteral("LEIAME") + QByteArray::number(i) + ".TXT", QByteArray(4000, 'x'), {}, {}});
        if (!test::buildForgedZip(out, entries, test::emptySubRecords(65532)))
            std::fprintf(stderr, "could not write %s\n", qPrintable(out));
        return out;
    }();
    return path;
}

std::vector<double> times;

void OpenPaddedPackage(benchmark::State &state)
{
    const QString path = package();
    for (auto _ : state) {
        QTemporaryDir target;
        QElapsedTimer t;
        t.start();
        TEUnZipFile unzip;
        unzip.cFileName = path;
        unzip.cDirectory = target.path();
        unzip.lIncludePath = false;
        const bool ran = unzip.Run();
        const int listed = int(unzip.FilesInfo().size());
        const double ms = t.nsecsElapsed() / 1e6;
        if (!ran || listed != kEntries)
            state.SkipWithError("the package did not open whole");
        state.SetIterationTime(ms / 1000);
        times.push_back(ms);
    }
    state.counters["MB"] = double(QFileInfo(path).size()) / (1 << 20);
}

} // namespace

BENCHMARK(OpenPaddedPackage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (!times.empty()) {
        std::sort(times.begin(), times.end());
        const double median = times[times.size() / 2];
        std::printf("\n%.1f MB package of %d entries with 64 KB extra fields, opened: median %.1f ms, best %.1f ms "
                    "(goal 1000 ms)%s  load %.1f\n",
                    double(QFileInfo(package()).size()) / (1 << 20), kEntries, median, times.front(),
                    median <= 1000 ? "" : "  OVER", loadAverage());
    }
    benchmark::Shutdown();
    return 0;
}
