// The reference check of the table rules on the largest default codeplug and on the fullest one (every table
// and every list full).
#include "FullestCodeplug.h"
#include "LargestCodeplug.h"
#include "codeplug/rules/ReferenceCheck.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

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

} // namespace

BENCHMARK_MAIN();
