// The reference check of the table rules on the largest default codeplug and on the fullest one (every table
// and every list full), and the bulk edits a user waits for: pasting channel rows.
#include "BenchMain.h"
#include "FullestCodeplug.h"
#include "LargestCodeplug.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/rules/ChannelRules.h"
#include "codeplug/rules/ReferenceCheck.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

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

// Pastes copies of the analog channel rows (cycled) as new analog channels until the channel table holds
// state.range(0) channels, as the channel grid's Paste does with the rows copied; each run starts again from
// the largest defaults.
void BM_PasteChannelRows(benchmark::State& state) {
    using namespace tablerules;
    const auto base = LargestDefaults();
    g_nMaxChannelCount = tablerules::kChannelCount;
    const std::vector<int> analog = ChannelsInRowOrder(*base, ChannelKind::Analog);
    const int inUse =
        ChannelCountOfKind(*base, ChannelKind::Analog) + ChannelCountOfKind(*base, ChannelKind::Digital);
    std::vector<int> copied;
    for (int i = 0; i + inUse < state.range(0); ++i) {
        copied.push_back(analog[static_cast<size_t>(i) % analog.size()]);
    }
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

} // namespace

VORL_BENCHMARK_MAIN()
