/*
 * Sends a download body in chunks, then judges the radio's two status packets. Start runs this on
 * a worker thread and posts the result back; Run holds the whole sequence and also works on the
 * caller's own thread. Stop and abandon requests are atomics read before each chunk, and the
 * worker also registers the abandon flag with the link code.
 */
#include "link/DownloadJob.h"

#include "link/DownloadPackets.h"
#include "link/RadioLink.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr int kProgressIntervalMs = 20;

bool WriteChunk(RadioDevice* device, const uint8_t* data, uint32_t length) {
    return device ? RawWriteRetryOnHandle(device, data, length) : RawWriteRetry(data, length);
}

bool ReadPacket(RadioDevice* device, uint8_t* data, uint32_t length) {
    return device ? RawReadRetryOnHandle(device, data, length) : RawReadRetry(data, length);
}

} // namespace

CDownloadJob::CDownloadJob(QObject* parent) : QObject(parent) {
    qRegisterMetaType<CDownloadJob::Result>();
}

CDownloadJob::~CDownloadJob() {
    // Both flags go up before the join, because the worker uses this object until it ends.
    m_bAbandon = true;
    m_bStop = true;
    Join();
}

void CDownloadJob::Join() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

bool CDownloadJob::Start(RadioDevice* device, QByteArray body, const Options& options) {
    if (m_bRunning) {
        return false;
    }
    // A finished worker clears m_bRunning but stays joinable, and assigning over a joinable
    // std::thread would terminate the program.
    Join();
    m_bStop = false;
    m_bRunning = true;
    m_thread = std::thread([this, device, body = std::move(body), options] {
        SetLinkStopFlag(&m_bAbandon);
        const Result result = Run(device, body, options);
        SetLinkStopFlag(nullptr);
        // Cleared before the result is posted, so that a Finished handler can start the next job.
        m_bRunning = false;
        m_finished.Post([this, result] { emit Finished(result); });
    });
    return true;
}

CDownloadJob::Result CDownloadJob::Run(RadioDevice* device, const QByteArray& body, const Options& options) {
    Result result;
    if (options.prepare) {
        result.text = options.prepare();
        if (result.text != 0) {
            result.outcome = Outcome::NotStarted;
            return result;
        }
    }
    emit TextStateChanged(0);
    // Rounds down: 1300 bytes give 2 steps but three chunks (512, 512 and 276).
    const int steps = Steps(body.size());
    emit RangeChanged(steps);
    emit Progress(0);
    const auto* data = reinterpret_cast<const uint8_t*>(body.constData());
    const qsizetype length = body.size();
    int counter = 0;
    auto nextProgress = std::chrono::steady_clock::now();
    for (qsizetype offset = 0; offset < length; offset += kRawChunkSize) {
        if ((options.honoursStop && m_bStop) || m_bAbandon) {
            result.outcome = Outcome::Stopped;
            return result;
        }
        const auto chunk = static_cast<uint32_t>(std::min<qsizetype>(kRawChunkSize, length - offset));
        if (!WriteChunk(device, data + offset, chunk)) {
            result.outcome = Outcome::WriteFailed;
            return result;
        }
        // Skips the last chunk. With 1300 bytes the counter reaches 2 of 2 before the last chunk
        // and the text switches there; with 1024 it stops at 1, so that the switch is left to the
        // code after the loop. Getting here takes more than 512 bytes, so steps is at least 1 in
        // the division.
        if (offset + kRawChunkSize < length) {
            counter = std::min(counter + 1, steps);
            const bool hold = options.holdAboveRatio > 0
                                  ? static_cast<double>(counter) / steps > options.holdAboveRatio
                                  : counter == steps;
            if (hold) {
                emit TextStateChanged(1);
            } else if (std::chrono::steady_clock::now() >= nextProgress) {
                // The bar moves at most every kProgressIntervalMs: ten radios at full speed must not flood
                // the window's event queue.
                nextProgress =
                    std::chrono::steady_clock::now() + std::chrono::milliseconds(kProgressIntervalMs);
                emit Progress(counter);
            }
        }
    }
    if (!options.lateTextSwitch) {
        emit TextStateChanged(1);
    }
    std::array<uint8_t, PKT_STATUS_SIZE> packet{};
    packet.fill(0xFF);
    // From here each early return means StatusFailed; only two matching packets change it to Done.
    result.outcome = Outcome::StatusFailed;
    if (!ReadPacket(device, packet.data(), PKT_STATUS_SIZE)) {
        return result;
    }
    result.packetRead = true;
    result.code = packet[2];
    if (packet != PKT_STATUS_FIRST_OK) {
        return result;
    }
    if (options.statusPauseMs > 0) {
        LinkPause(options.statusPauseMs);
    }
    packet.fill(0xFF);
    const bool secondRead = ReadPacket(device, packet.data(), PKT_STATUS_SIZE);
    result.packetRead = secondRead;
    // The result now describes the second packet, so a failed read must not leave the first one's
    // code behind.
    result.code = secondRead ? packet[2] : 0;
    if (options.finalPauseMs > 0) {
        LinkPause(options.finalPauseMs);
    }
    emit Progress(steps);
    if (secondRead && packet == PKT_STATUS_SECOND_OK) {
        result.outcome = Outcome::Done;
    }
    return result;
}
