// Saving and loading codeplugs: the XR410 defaults (small) and the largest default codeplug (a trunking model
// with all six MPT systems), to and from a file, in memory only, the first load of a fresh process, and the
// record-tree store on a file of that many nodes. Every benchmark of a file reports x_copy, its CPU time over
// that of a plain copy of the same file measured in the same run (x_copy_wall the same for wall time).
#include "BenchMain.h"
#include "LargestCodeplug.h"
#include "PlainCopy.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/RecordTree.h"
#include "common/Globals.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

QString g_self; // this executable, started again for the first load of a fresh process

enum Codeplug { kXr410 = 0, kLargest = 1 };

std::unique_ptr<CMachineData> Defaults(int64_t which) {
    return which == kLargest ? LargestDefaults() : Xr410Defaults();
}

const char* Label(int64_t which) {
    return which == kLargest ? "largest (NB305D, six MPT systems)" : "XR410";
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The codeplug's image saved to a file of a temporary folder, and the time of a plain copy of that file.
struct SavedCodeplug {
    explicit SavedCodeplug(int64_t which) : image(Defaults(which)), path(dir.filePath("codeplug.dat")) {
        ok = static_cast<bool>(image->SaveToFile(path));
        bytes = FileBytes(path);
        copy = PlainCopyTime(bytes);
    }
    std::unique_ptr<CMachineData> image;
    QTemporaryDir dir;
    QString path;
    bool ok = false;
    QByteArray bytes;
    BenchTime copy;
};

void ReportAgainstCopy(benchmark::State& state, const SavedCodeplug& saved, const BenchTime& total) {
    const double runs = std::max<double>(1.0, static_cast<double>(state.iterations()));
    state.SetLabel(Label(state.range(0)));
    state.counters["file_bytes"] = static_cast<double>(saved.bytes.size());
    state.counters["copy_cpu_ms"] = saved.copy.cpuNs / 1e6;
    state.counters["cpu_ms"] = total.cpuNs / runs / 1e6;
    state.counters["x_copy"] = total.cpuNs / runs / saved.copy.cpuNs;
    state.counters["x_copy_wall"] = total.wallNs / runs / saved.copy.wallNs;
}

// Times the body of every iteration and reports the mean over the plain copy.
template <class Body>
void MeasureAgainstCopy(benchmark::State& state, const SavedCodeplug& saved, Body body) {
    if (!saved.ok) {
        state.SkipWithError("save failed");
        return;
    }
    BenchTime total;
    for (auto _ : state) {
        const double wall = BenchClock::WallNs();
        const double cpu = BenchClock::CpuNs();
        if (!body()) {
            state.SkipWithError("failed");
            break;
        }
        total.wallNs += BenchClock::WallNs() - wall;
        total.cpuNs += BenchClock::CpuNs() - cpu;
    }
    ReportAgainstCopy(state, saved, total);
}

void BM_SaveToFile(benchmark::State& state) {
    const SavedCodeplug saved(state.range(0));
    const QString target = saved.dir.filePath("saved.dat");
    MeasureAgainstCopy(state, saved, [&] { return saved.image->SaveToFile(target); });
    if (state.range(0) == kLargest) {
        // The trunking codeplug measured: the PDT tree and one node per enabled MPT system.
        const std::unique_ptr<CRecFile> file = CRecFile::OpenExisting(target);
        int systems = 0;
        for (const char* node : {"/21", "/25", "/26", "/27", "/28", "/29"}) {
            systems += file != nullptr && RecTreeFindPath(file.get(), node) != 0 ? 1 : 0;
        }
        state.counters["mpt_system_nodes"] = systems;
        state.counters["pdt_contact_nodes"] =
            file == nullptr
                ? 0.0
                : static_cast<double>(RecTreeChildren(file.get(), RecTreeFindPath(file.get(), "/20/5/1"),
                                                      RECTREE_WANT_ANY, 2048)
                                          .size());
    }
}
BENCHMARK(BM_SaveToFile)->Arg(kXr410)->Arg(kLargest)->Unit(benchmark::kMillisecond);

// The record-tree file built in memory, as a write to the radio uses it: no disk.
void BM_SaveInMemory(benchmark::State& state) {
    const SavedCodeplug saved(state.range(0));
    MeasureAgainstCopy(state, saved, [&] {
        CRecFile file;
        const bool ok = saved.image->SaveToRecordFile(file);
        benchmark::DoNotOptimize(file.Bytes().data());
        return ok && file.Size() == saved.bytes.size();
    });
}
BENCHMARK(BM_SaveInMemory)->Arg(kXr410)->Arg(kLargest)->Unit(benchmark::kMillisecond);

void BM_LoadFromFile(benchmark::State& state) {
    const SavedCodeplug saved(state.range(0));
    MeasureAgainstCopy(state, saved, [&] { return saved.image->LoadFromFile(saved.path); });
}
BENCHMARK(BM_LoadFromFile)->Arg(kXr410)->Arg(kLargest)->Unit(benchmark::kMillisecond);

// What opening a file and saving it again costs.
void BM_LoadAndSave(benchmark::State& state) {
    const SavedCodeplug saved(state.range(0));
    const QString target = saved.dir.filePath("saved.dat");
    MeasureAgainstCopy(state, saved, [&] {
        return saved.image->LoadFromFile(saved.path) && saved.image->SaveToFile(target);
    });
}
BENCHMARK(BM_LoadAndSave)->Arg(kXr410)->Arg(kLargest)->Unit(benchmark::kMillisecond);

// The first load of a process: this executable started again (--first-load) loads the file into a new image
// once and reports the time of that load alone.
void BM_FirstLoadFreshProcess(benchmark::State& state) {
    const SavedCodeplug saved(state.range(0));
    BenchTime total;
    for (auto _ : state) {
        double wall = 0;
        const char* failure = TimeInFreshProcess(
            g_self, {QStringLiteral("--first-load"), QString::number(state.range(0)), saved.path}, total,
            wall);
        if (failure != nullptr) {
            state.SkipWithError(failure);
            break;
        }
        state.SetIterationTime(wall / 1e9);
    }
    ReportAgainstCopy(state, saved, total);
}
BENCHMARK(BM_FirstLoadFreshProcess)
    ->Arg(kXr410)
    ->Arg(kLargest)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

int FirstLoad(int64_t which, const QString& path) {
    // The model globals of the codeplug, as the program has them when it loads a file of its model.
    const std::unique_ptr<CMachineData> defaults = Defaults(which);
    const auto image = std::make_unique<CMachineData>();
    const double wall = BenchClock::WallNs();
    const double cpu = BenchClock::CpuNs();
    const bool ok = static_cast<bool>(image->LoadFromFile(path));
    std::printf("%.0f %.0f\n", BenchClock::WallNs() - wall, BenchClock::CpuNs() - cpu);
    return ok ? 0 : 1;
}

// The store alone: a parent with 6 x 512 children of 68 bytes (the MPT contact nodes of six systems), each
// appended, written, then found again by path and walked.
void BM_StoreAppendWriteAndWalk(benchmark::State& state) {
    const int children = static_cast<int>(state.range(0));
    std::vector<uint8_t> record(68, 0xA5);
    for (auto _ : state) {
        CRecFile file;
        const int32_t root = RecTreeCreateNode(&file, 0, kRecTreeKindChild, 0, 4, 35);
        const int32_t parent = RecTreeCreateNode(&file, root, kRecTreeKindChild, 3, 0, 512);
        for (int i = 1; i <= children; ++i) {
            const int32_t node =
                RecTreeCreateNode(&file, parent, kRecTreeKindChild, static_cast<uint16_t>(i), 68, 0);
            RecTreeWriteData(&file, node, record.data(), 68);
        }
        int found = 0;
        for (int32_t n = RecTreeFirstChild(&file, RecTreeFindPath(&file, "/3"), RECTREE_WANT_DATA); n != 0;
             n = RecTreeNextSibling(&file, n, RECTREE_WANT_DATA)) {
            ++found;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_StoreAppendWriteAndWalk)->Arg(3072)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--first-load") == 0) {
        return FirstLoad(QByteArray(argv[2]).toLongLong(), QString::fromLocal8Bit(argv[3]));
    }
    g_self = QString::fromLocal8Bit(argv[0]);
    return vorlbench::RunBenchmarks(argc, argv);
}
