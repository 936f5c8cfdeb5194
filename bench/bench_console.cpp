// The repeater console's terminal filter over 1 MiB of what a shell prints during a load (the files tar lists
// as it unpacks the tools archive, the coloured prompt with the line editor's cursor query after each
// command), in the 1024-byte pieces the Telnet console receives. Reports the bytes a second and x_copy: the
// CPU time over a plain copy of the same pieces into byte arrays (copy_cpu_ms), measured in the same run.
// Under callgrind (valgrind --tool=callgrind bench_console --benchmark_min_time=0.01) the instruction count
// is reproducible.
#include "BenchMain.h"
#include "PlainCopy.h"
#include "repeater/loader/TerminalText.h"

#include <QByteArray>
#include <QByteArrayView>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr qsizetype kOutputBytes = 1 << 20;
constexpr qsizetype kPieceBytes = 1024;

QByteArray ShellOutput() {
    QByteArray output;
    output.reserve(kOutputBytes + 128);
    for (int n = 0; output.size() < kOutputBytes; ++n) {
        output += "tools/lib/site/libsite_" + QByteArray::number(n) + ".so\r\n";
        if (n % 64 == 63) {
            output += "\x1b[1;32mVTR2160\x1b(B\x1b[m:/autostart# \x1b[6n";
        }
    }
    output.truncate(kOutputBytes);
    return output;
}

// Passes every piece of the output through take; the bytes it gave back.
template <class Take>
qsizetype InPieces(const QByteArray& output, Take take) {
    qsizetype given = 0;
    for (qsizetype at = 0; at < output.size(); at += kPieceBytes) {
        given += take(QByteArrayView(output).sliced(at, std::min(kPieceBytes, output.size() - at))).size();
    }
    return given;
}

// The mean CPU time of a plain copy of the pieces, over a few runs after one to warm up.
double CopyNs(const QByteArray& output, int runs = 20) {
    double total = 0;
    for (int i = 0; i <= runs; ++i) {
        const double start = BenchClock::CpuNs();
        benchmark::DoNotOptimize(InPieces(output, [](QByteArrayView piece) { return piece.toByteArray(); }));
        total += i > 0 ? BenchClock::CpuNs() - start : 0;
    }
    return total / runs;
}

void BM_TerminalText(benchmark::State& state) {
    const QByteArray output = ShellOutput();
    const double copyNs = CopyNs(output);
    double filterNs = 0;
    for (auto _ : state) {
        const double start = BenchClock::CpuNs();
        CTerminalText terminal;
        const qsizetype shown = InPieces(output, [&](QByteArrayView piece) { return terminal.Take(piece); });
        filterNs += BenchClock::CpuNs() - start;
        benchmark::DoNotOptimize(shown);
        if (shown >= output.size() || shown == 0) {
            state.SkipWithError("the filter took out nothing, or everything");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * output.size());
    state.counters["copy_cpu_ms"] = copyNs / 1e6;
    state.counters["x_copy"] = filterNs / std::max<double>(1.0, double(state.iterations())) / copyNs;
}
BENCHMARK(BM_TerminalText)->Unit(benchmark::kMillisecond);

} // namespace

VORL_BENCHMARK_MAIN()
