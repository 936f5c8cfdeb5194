// Reading and writing the largest codeplug through the radio simulator with no transfer latency: the block
// loops and the link framing alone. Reports the transfers of each run, the CPU time of the program's own side
// apart from the simulator's, and the ratio of the time to a plain copy of the same file in the same run.
#include "BenchMain.h"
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

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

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

// One call the program made to the radio device: its command, the bytes written or the length read.
struct DeviceCall {
    ScsiCdb cdb;
    bool write = false;
    QByteArray data;
    uint32_t length = 0;
};

// The simulator as the radio device. It runs on the caller's thread, so the time of a transfer is the
// program's and the simulator's together; when asked, the device notes every call so that the simulator's
// share can be timed apart by replaying them (ReplayCpuNs). No clock is read per call: reading one costs more
// than many of the calls it would time.
class SimulatorDevice : public RadioDevice {
public:
    // calls: where the calls are noted while it points to a list (it may be set after the device is made).
    SimulatorDevice(RadioSimulator& sim, std::vector<DeviceCall>* const& calls)
        : m_sim(sim), m_calls(calls) {}
    int Write(const ScsiCdb& cdb, const uint8_t* data, uint32_t length) override {
        if (m_calls) {
            m_calls->push_back(
                {cdb, true, QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length)),
                 length});
        }
        return m_sim.Write(cdb, data, length);
    }
    int Read(const ScsiCdb& cdb, uint8_t* data, uint32_t length) override {
        if (m_calls) {
            m_calls->push_back({cdb, false, {}, length});
        }
        return m_sim.Read(cdb, data, length);
    }

private:
    RadioSimulator& m_sim;
    std::vector<DeviceCall>* const& m_calls;
};

// A simulator without its transcript attached as the radio disk, in programming mode for a read (0) or a
// write (2), its transfer count starting from 0.
struct AttachedRadio {
    AttachedRadio(uint8_t mode, const QByteArray& codeplug, std::vector<DeviceCall>* calls = nullptr) {
        SetLinkSleepFunction(&NoSleep);
        SetRadioDeviceOpener(
            [this](const QString&) { return std::make_unique<SimulatorDevice>(sim, recorded); });
        sim.KeepTranscript(false);
        sim.SetStoredCodeplug(codeplug);
        OpenRadioDisk(QStringLiteral("/dev/sg-bench"));
        SendRadioMessage(CMD_ENTER_PROGRAM, 1, &mode);
        uint16_t code = 0;
        uint16_t length = 0;
        const uint8_t* body = nullptr;
        ReceiveRadioMessage(&code, &length, &body);
        sim.ClearTranscript();
        recorded = calls; // from here on: the transfer's own calls
    }
    ~AttachedRadio() {
        CloseRadioDisk();
        SetRadioDeviceOpener({});
        SetLinkSleepFunction(nullptr);
    }
    RadioSimulator sim;
    std::vector<DeviceCall>* recorded = nullptr;
};

// The thread CPU time the simulator alone takes to answer the calls of one transfer: the calls are replayed
// straight into a simulator in the same state as the one the transfer met, timed as a whole.
double ReplayCpuNs(uint8_t mode, const QByteArray& stored, const std::vector<DeviceCall>& calls) {
    AttachedRadio radio(mode, stored);
    QByteArray reply;
    const double start = ThreadCpuNs();
    for (const DeviceCall& call : calls) {
        if (call.write) {
            radio.sim.Write(call.cdb, reinterpret_cast<const uint8_t*>(call.data.constData()), call.length);
        } else {
            reply.resize(static_cast<qsizetype>(call.length));
            radio.sim.Read(call.cdb, reinterpret_cast<uint8_t*>(reply.data()), call.length);
        }
    }
    return ThreadCpuNs() - start;
}

// Runs one transfer per iteration, timed as a whole; the counters: transfers, requests, CPU milliseconds per
// run of the program's side and of the simulator's (timed apart by replaying the calls of one transfer), and
// the ratio of the time (CPU, and wall) to a plain copy of the file.
template <class Run>
void MeasureTransfer(benchmark::State& state, uint8_t mode, const QByteArray& stored,
                     const QByteArray& codeplug, Run run) {
    const BenchTime copy = PlainCopyTime(codeplug);
    int transfers = 0;
    int requests = 0;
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
        total.cpuNs += ThreadCpuNs() - cpuStart;
        total.wallNs += BenchClock::WallNs() - wallStart;
        transfers = radio->sim.TransferCount();
        requests = transfer.Requests();
        state.PauseTiming();
        radio.reset();
        state.ResumeTiming();
    }
    const double runs = std::max<double>(1.0, static_cast<double>(state.iterations()));
    // The simulator's share: the calls of one more transfer, noted outside the timed runs, replayed a few
    // times.
    std::vector<DeviceCall> calls;
    {
        AttachedRadio radio(mode, stored, &calls);
        CBlockTransfer transfer;
        run(transfer, radio.sim);
    }
    constexpr int kReplays = 5;
    double simCpuNs = 0;
    for (int i = 0; i < kReplays; ++i) {
        simCpuNs += ReplayCpuNs(mode, stored, calls);
    }
    simCpuNs /= kReplays;
    state.counters["bytes"] = static_cast<double>(codeplug.size());
    state.counters["transfers"] = transfers;
    state.counters["requests"] = requests;
    state.counters["program_cpu_ms"] = std::max(0.0, total.cpuNs / runs - simCpuNs) / 1e6;
    state.counters["sim_cpu_ms"] = simCpuNs / 1e6;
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

VORL_BENCHMARK_MAIN()
