// Saving and loading the largest default codeplug: a trunking model with all six MPT systems, and the
// record-tree store on a file of that many nodes.
#include "LargestCodeplug.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/RecordTree.h"
#include "common/Globals.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_SaveLargestCodeplug(benchmark::State& state) {
    auto image = LargestDefaults();
    QTemporaryDir dir;
    const QString path = dir.filePath("largest.dat");
    for (auto _ : state) {
        if (!image->SaveToFile(path)) {
            state.SkipWithError("save failed");
            break;
        }
    }
    state.counters["file_bytes"] = static_cast<double>(QFileInfo(path).size());
    // The trunking codeplug measured: the PDT tree and one node per enabled MPT system.
    const std::unique_ptr<CRecFile> file = CRecFile::OpenExisting(path);
    int systems = 0;
    for (const char* node : {"/21", "/25", "/26", "/27", "/28", "/29"}) {
        systems += file != nullptr && RecTreeFindPath(file.get(), node) != 0 ? 1 : 0;
    }
    state.counters["mpt_system_nodes"] = systems;
    state.counters["pdt_contact_nodes"] =
        file == nullptr
            ? 0.0
            : static_cast<double>(
                  RecTreeChildren(file.get(), RecTreeFindPath(file.get(), "/20/5/1"), RECTREE_WANT_ANY, 2048)
                      .size());
}
BENCHMARK(BM_SaveLargestCodeplug)->Unit(benchmark::kMillisecond);

void BM_LoadLargestCodeplug(benchmark::State& state) {
    auto image = LargestDefaults();
    QTemporaryDir dir;
    const QString path = dir.filePath("largest.dat");
    if (!image->SaveToFile(path)) {
        state.SkipWithError("save failed");
        return;
    }
    for (auto _ : state) {
        if (!image->LoadFromFile(path)) {
            state.SkipWithError("load failed");
            break;
        }
    }
}
BENCHMARK(BM_LoadLargestCodeplug)->Unit(benchmark::kMillisecond);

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

BENCHMARK_MAIN();
