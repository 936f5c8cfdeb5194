// Reading and writing the largest codeplug through the radio simulator with no transfer latency: the
// block loops and the link framing alone. Reports the time and the number of transfers of each run.
#include "LargestCodeplug.h"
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

#include <memory>

namespace {

void NoSleep(int) {}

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

// A simulator attached as the radio disk, in programming mode for a read (0) or a write (2).
struct AttachedRadio {
    explicit AttachedRadio(uint8_t mode, const QByteArray& codeplug) : opener(sim) {
        SetLinkSleepFunction(&NoSleep);
        sim.SetStoredCodeplug(codeplug);
        OpenRadioDisk(QStringLiteral("/dev/sg-bench"));
        SendRadioMessage(CMD_ENTER_PROGRAM, 1, &mode);
        uint16_t code = 0;
        uint16_t length = 0;
        const uint8_t* body = nullptr;
        ReceiveRadioMessage(&code, &length, &body);
        sim.ClearTranscript();
    }
    ~AttachedRadio() {
        CloseRadioDisk();
        SetLinkSleepFunction(nullptr);
    }
    RadioSimulator sim;
    ScopedRadioSimulatorOpener opener;
};

void BM_ReadLargestCodeplug(benchmark::State& state) {
    const QByteArray codeplug = LargestCodeplug();
    int transfers = 0;
    int requests = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto radio = std::make_unique<AttachedRadio>(0, codeplug);
        state.ResumeTiming();
        CBlockTransfer transfer;
        if (transfer.RunRead() != CBlockTransfer::Outcome::Done || transfer.Received() != codeplug) {
            state.SkipWithError("read failed");
            break;
        }
        transfers = radio->sim.TransferCount();
        requests = transfer.Requests();
        state.PauseTiming();
        radio.reset();
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(codeplug.size());
    state.counters["transfers"] = transfers;
    state.counters["requests"] = requests;
}
BENCHMARK(BM_ReadLargestCodeplug)->Unit(benchmark::kMillisecond);

void BM_WriteLargestCodeplug(benchmark::State& state) {
    const QByteArray codeplug = LargestCodeplug();
    int transfers = 0;
    int requests = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto radio = std::make_unique<AttachedRadio>(2, QByteArray());
        state.ResumeTiming();
        CBlockTransfer transfer;
        if (transfer.RunWrite(codeplug) != CBlockTransfer::Outcome::Done ||
            radio->sim.StoredCodeplug() != codeplug) {
            state.SkipWithError("write failed");
            break;
        }
        transfers = radio->sim.TransferCount();
        requests = transfer.Requests();
        state.PauseTiming();
        radio.reset();
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(codeplug.size());
    state.counters["transfers"] = transfers;
    state.counters["requests"] = requests;
}
BENCHMARK(BM_WriteLargestCodeplug)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
