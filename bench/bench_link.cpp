// Reading and writing the largest codeplug through the radio simulator with no transfer latency: the block
// loops and the link framing alone. Reports the transfers of each run, the CPU time of the program's own side
// apart from the simulator's, and the ratio of the time to a plain copy of the same file in the same run.
#include "LargestCodeplug.h"
#include "PlainCopy.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "common/Globals.h"
#include "link/BlockTransfer.h"
#include "link/RadioLink.h"
#include "radiosim/RadioSimulator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

namespace {

void NoSleep(int) {}

double ThreadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// The largest default codeplug (NB305D, trunking sub-type, MDC set, six MPT systems) as a radio holds it.
QByteArray LargestCodeplug() {
    auto image = LargestDefaults();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("largest.dat"));
    if (!image->SaveToFile(path)) {
        return {};
    }
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QByteArray bytes = file.readAll();
    const auto size = static_cast<uint32_t>(bytes.size());
    for (int i = 0; i < 4; ++i) {
        bytes[24 + i] = static_cast<char>(size >> (8 * i) & 0xFF);
    }
    return bytes;
}

// The simulator as the radio device, adding up the CPU time spent inside it (it runs on the caller's thread).
class TimedSimulatorDevice : public RadioDevice {
public:
    TimedSimulatorDevice(RadioSimulator& sim, double& cpuNs) : m_sim(sim), m_cpuNs(cpuNs) {}
    int Write(const ScsiCdb& cdb, const uint8_t* data, uint32_t length) override {
        const double start = ThreadCpuNs();
        const int result = m_sim.Write(cdb, data, length);
        m_cpuNs += ThreadCpuNs() - start;
        return result;
    }
    int Read(const ScsiCdb& cdb, uint8_t* data, uint32_t length) override {
        const double start = ThreadCpuNs();
        const int result = m_sim.Read(cdb, data, length);
        m_cpuNs += ThreadCpuNs() - start;
        return result;
    }

private:
    RadioSimulator& m_sim;
    double& m_cpuNs;
};

// A simulator without its transcript attached as the radio disk, in programming mode for a read (0) or a
// write (2), its transfer count starting from 0.
struct AttachedRadio {
    explicit AttachedRadio(uint8_t mode, const QByteArray& codeplug) {
        SetLinkSleepFunction(&NoSleep);
        SetRadioDeviceOpener(
            [this](const QString&) { return std::make_unique<TimedSimulatorDevice>(sim, simCpuNs); });
        sim.KeepTranscript(false);
        sim.SetStoredCodeplug(codeplug);
        OpenRadioDisk(QStringLiteral("/dev/sg-bench"));
        SendRadioMessage(CMD_ENTER_PROGRAM, 1, &mode);
        uint16_t code = 0;
        uint16_t length = 0;
        const uint8_t* body = nullptr;
        ReceiveRadioMessage(&code, &length, &body);
        sim.ClearTranscript();
        simCpuNs = 0;
    }
    ~AttachedRadio() {
        CloseRadioDisk();
        SetRadioDeviceOpener({});
        SetLinkSleepFunction(nullptr);
    }
    RadioSimulator sim;
    double simCpuNs = 0;
};

// Runs one transfer per iteration; the counters: transfers, requests, CPU milliseconds per run of the
// program's side and of the simulator's, and the ratio of the time (CPU, and wall) to a plain copy of the
// file.
template <class Run>
void MeasureTransfer(benchmark::State& state, uint8_t mode, const QByteArray& stored,
                     const QByteArray& codeplug, Run run) {
    const BenchTime copy = PlainCopyTime(codeplug);
    int transfers = 0;
    int requests = 0;
    double programCpuNs = 0;
    double simCpuNs = 0;
    BenchTime total;
    for (auto _ : state) {
        state.PauseTiming();
        auto radio = std::make_unique<AttachedRadio>(mode, stored);
        state.ResumeTiming();
        const double wallStart = BenchClock::WallNs();
        const double cpuStart = ThreadCpuNs();
        CBlockTransfer transfer;
        if (!run(transfer, radio->sim)) {
            state.SkipWithError("transfer failed");
            break;
        }
        const double cpu = ThreadCpuNs() - cpuStart;
        total.wallNs += BenchClock::WallNs() - wallStart;
        total.cpuNs += cpu;
        programCpuNs += cpu - radio->simCpuNs;
        simCpuNs += radio->simCpuNs;
        transfers = radio->sim.TransferCount();
        requests = transfer.Requests();
        state.PauseTiming();
        radio.reset();
        state.ResumeTiming();
    }
    const double runs = std::max<double>(1.0, static_cast<double>(state.iterations()));
    state.counters["bytes"] = static_cast<double>(codeplug.size());
    state.counters["transfers"] = transfers;
    state.counters["requests"] = requests;
    state.counters["program_cpu_ms"] = programCpuNs / runs / 1e6;
    state.counters["sim_cpu_ms"] = simCpuNs / runs / 1e6;
    state.counters["copy_cpu_ms"] = copy.cpuNs / 1e6;
    state.counters["x_copy"] = total.cpuNs / runs / copy.cpuNs;
    state.counters["x_copy_wall"] = total.wallNs / runs / copy.wallNs;
}

void BM_ReadLargestCodeplug(benchmark::State& state) {
    const QByteArray codeplug = LargestCodeplug();
    MeasureTransfer(state, 0, codeplug, codeplug, [&](CBlockTransfer& transfer, RadioSimulator&) {
        return transfer.RunRead() == CBlockTransfer::Outcome::Done && transfer.Received() == codeplug;
    });
}
BENCHMARK(BM_ReadLargestCodeplug)->Unit(benchmark::kMillisecond);

void BM_WriteLargestCodeplug(benchmark::State& state) {
    const QByteArray codeplug = LargestCodeplug();
    MeasureTransfer(state, 2, QByteArray(), codeplug, [&](CBlockTransfer& transfer, RadioSimulator& sim) {
        return transfer.RunWrite(codeplug) == CBlockTransfer::Outcome::Done &&
               sim.StoredCodeplug() == codeplug;
    });
}
BENCHMARK(BM_WriteLargestCodeplug)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
