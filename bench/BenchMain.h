#pragma once

// The benchmarks' main. A benchmark that stops with SkipWithError ("ERROR OCCURRED" in the report) leaves
// Google Benchmark 1.7's own main with exit code 0; this one ends with 1 then, and when no benchmark ran, so
// that the test command's short run of every benchmark fails when one stops measuring. The report goes to the
// console (in colour on a terminal); --benchmark_out writes a file in any format as before.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <vector>

namespace vorlbench {

class ErrorCountingReporter : public benchmark::ConsoleReporter {
public:
    using benchmark::ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run>& reports) override {
        for (const Run& run : reports) {
            m_runs += 1;
            m_errors += run.error_occurred ? 1 : 0;
        }
        benchmark::ConsoleReporter::ReportRuns(reports);
    }
    int Runs() const { return m_runs; }
    int Errors() const { return m_errors; }

private:
    int m_runs = 0;
    int m_errors = 0;
};

// Runs the benchmarks the arguments choose; 0 when every one ran without an error.
inline int RunBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    ErrorCountingReporter reporter(isatty(STDOUT_FILENO) != 0 ? benchmark::ConsoleReporter::OO_ColorTabular
                                                              : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.Runs() == 0) {
        std::fprintf(stderr, "no benchmark ran\n");
        return 1;
    }
    if (reporter.Errors() > 0) {
        std::fprintf(stderr, "%d benchmark run(s) stopped with an error\n", reporter.Errors());
        return 1;
    }
    return 0;
}

} // namespace vorlbench

#define VORL_BENCHMARK_MAIN()                                                                                \
    int main(int argc, char** argv) {                                                                        \
        return vorlbench::RunBenchmarks(argc, argv);                                                         \
    }
