// The reference check of the table rules on the largest default codeplug and on the fullest one (every table
// and every list full), and the bulk edits a user waits for: pasting channel rows until the channel table is
// full, and importing the CSV file of the fullest codeplug (every table full, every channel edited) over it
// as the Import command does, in a warm process and as the first import of a fresh one. The imports report
// x_paste, their CPU time over that of the paste that fills the channel table, measured in the same run.
#include "BenchMain.h"
#include "FullestCodeplug.h"
#include "LargestCodeplug.h"
#include "PlainCopy.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/exchange/CsvExchange.h"
#include "codeplug/rules/ChannelRules.h"
#include "codeplug/rules/ReferenceCheck.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using namespace tablerules;

QString g_self; // this executable, started again for the first import of a fresh process

void Check(benchmark::State& state, const CMachineData& image) {
    const size_t found = tablerules::FindDanglingReferences(image).size();
    if (found != 0) {
        state.SkipWithError("the codeplug is not whole");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(tablerules::FindDanglingReferences(image));
    }
}

void BM_ReferenceCheckLargestDefaults(benchmark::State& state) {
    Check(state, *LargestDefaults());
}
BENCHMARK(BM_ReferenceCheckLargestDefaults)->Unit(benchmark::kMillisecond);

void BM_ReferenceCheckFullest(benchmark::State& state) {
    Check(state, *FullestCodeplug());
}
BENCHMARK(BM_ReferenceCheckFullest)->Unit(benchmark::kMillisecond);

// The analog channel rows (cycled) that, pasted as new analog channels into base, make its channel table
// hold total channels.
std::vector<int> RowsToPaste(const CMachineData& base, int64_t total) {
    g_nMaxChannelCount = tablerules::kChannelCount;
    const std::vector<int> analog = ChannelsInRowOrder(base, ChannelKind::Analog);
    const int inUse =
        ChannelCountOfKind(base, ChannelKind::Analog) + ChannelCountOfKind(base, ChannelKind::Digital);
    std::vector<int> copied;
    for (int i = 0; i + inUse < total; ++i) {
        copied.push_back(analog[static_cast<size_t>(i) % analog.size()]);
    }
    return copied;
}

// Pastes copies of the analog channel rows (cycled) as new analog channels until the channel table holds
// state.range(0) channels, as the channel grid's Paste does with the rows copied; each run starts again from
// the largest defaults.
void BM_PasteChannelRows(benchmark::State& state) {
    const auto base = LargestDefaults();
    const std::vector<int> copied = RowsToPaste(*base, state.range(0));
    CMachineData image;
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(image.Data(), base->Data(), CMachineData::Size());
        state.ResumeTiming();
        const ChannelsAdded pasted = PasteChannels(image, ChannelKind::Analog, copied);
        if (pasted.numbers.size() != copied.size()) {
            state.SkipWithError("the paste was refused");
            return;
        }
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PasteChannelRows)
    ->RangeMultiplier(2)
    ->Range(128, 1024)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

// The mean CPU time of the paste that fills the channel table of the largest defaults, over a few runs.
double FullPasteCpuNs(int runs = 5) {
    const auto base = LargestDefaults();
    const std::vector<int> copied = RowsToPaste(*base, tablerules::kChannelCount);
    CMachineData image;
    double total = 0;
    for (int i = 0; i < runs; ++i) {
        std::memcpy(image.Data(), base->Data(), CMachineData::Size());
        const double cpu = BenchClock::CpuNs();
        benchmark::DoNotOptimize(PasteChannels(image, ChannelKind::Analog, copied));
        total += BenchClock::CpuNs() - cpu;
    }
    return total / runs;
}

// The CSV file of the fullest codeplug (every channel, zone, scan list, DMR contact and group list) with
// every channel edited (its talkaround switched), written as the Export command writes it: imported over the
// fullest codeplug, every channel of the table changes.
struct FullCsvFile {
    FullCsvFile() : path(dir.filePath(QStringLiteral("fullest.csv"))) {
        const std::unique_ptr<CMachineData> edited = FullestCodeplug();
        for (int n = 1; n <= tablerules::kChannelCount; ++n) {
            ChannelRecord(*edited, n)->talkaround ^= 1;
        }
        ok = static_cast<bool>(ExportCsvFile(*edited, path));
        bytes = QFileInfo(path).size();
    }
    QTemporaryDir dir;
    QString path;
    bool ok = false;
    qint64 bytes = 0;
};

void ReportAgainstPaste(benchmark::State& state, const FullCsvFile& file, const BenchTime& total) {
    const double runs = std::max<double>(1.0, static_cast<double>(state.iterations()));
    const double paste = FullPasteCpuNs();
    state.counters["file_bytes"] = static_cast<double>(file.bytes);
    state.counters["cpu_ms"] = total.cpuNs / runs / 1e6;
    state.counters["wall_ms"] = total.wallNs / runs / 1e6;
    state.counters["paste_cpu_ms"] = paste / 1e6;
    state.counters["x_paste"] = total.cpuNs / runs / paste;
}

// The import of the full file into the fullest codeplug as the Import command runs it (ImportCsvFile: the
// file read, the checks, every section and the repair of what the rest of the image names), again and again
// in one process; each run starts from the fullest codeplug.
void BM_ImportFullCsv(benchmark::State& state) {
    const FullCsvFile file;
    const auto base = FullestCodeplug();
    CMachineData image;
    BenchTime total;
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(image.Data(), base->Data(), CMachineData::Size());
        state.ResumeTiming();
        const double wall = BenchClock::WallNs();
        const double cpu = BenchClock::CpuNs();
        if (!file.ok || !ImportCsvFile(image, file.path)) {
            state.SkipWithError("the import was refused");
            return;
        }
        total.wallNs += BenchClock::WallNs() - wall;
        total.cpuNs += BenchClock::CpuNs() - cpu;
    }
    ReportAgainstPaste(state, file, total);
}
BENCHMARK(BM_ImportFullCsv)->Unit(benchmark::kMillisecond);

// The first import of a process: this executable started again (--first-import) imports the full file into
// the fullest codeplug once and reports the time of that import alone.
void BM_ImportFullCsvFirstInFreshProcess(benchmark::State& state) {
    const FullCsvFile file;
    BenchTime total;
    for (auto _ : state) {
        double wall = 0;
        const char* failure =
            file.ok ? TimeInFreshProcess(g_self, {QStringLiteral("--first-import"), file.path}, total, wall)
                    : "the file was not written";
        if (failure != nullptr) {
            state.SkipWithError(failure);
            return;
        }
        state.SetIterationTime(wall / 1e9);
    }
    ReportAgainstPaste(state, file, total);
}
BENCHMARK(BM_ImportFullCsvFirstInFreshProcess)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

int FirstImport(const QString& path) {
    const std::unique_ptr<CMachineData> image = FullestCodeplug();
    const double wall = BenchClock::WallNs();
    const double cpu = BenchClock::CpuNs();
    const bool imported = static_cast<bool>(ImportCsvFile(*image, path));
    std::printf("%.0f %.0f\n", BenchClock::WallNs() - wall, BenchClock::CpuNs() - cpu);
    return imported ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--first-import") == 0) {
        return FirstImport(QString::fromLocal8Bit(argv[2]));
    }
    g_self = QString::fromLocal8Bit(argv[0]);
    return vorlbench::RunBenchmarks(argc, argv);
}
