#include "link/BlockTransfer.h"

#include "link/RadioLink.h"

#include <algorithm>

namespace {

uint32_t Le32(const QByteArray& bytes, int offset) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData()) + offset;
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The announced total sits at bytes 24 to 27 of the first block.
constexpr int kTotalOffset = 24;

} // namespace

QString RadioLogLine(char direction, uint16_t command, int length, const uint8_t* body) {
    QString line = QString::asprintf("%c:0x%04X  ", direction, command);
    line += direction == 'R' && length > 255 ? QString::asprintf("0x%04X  ", length)
                                             : QString::asprintf("0x%02X  ", length);
    if (body && length > 0) {
        line +=
            QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(body), length).toHex().toUpper());
    }
    line += QStringLiteral("\r\n");
    return line;
}

CBlockTransfer::CBlockTransfer(QObject* parent) : QObject(parent) {
    qRegisterMetaType<CBlockTransfer::Outcome>();
}

CBlockTransfer::~CBlockTransfer() {
    m_bStop = true;
    Join();
}

void CBlockTransfer::Finish(Outcome outcome) {
    m_finished.Post([this, outcome] { emit Finished(outcome); });
}

void CBlockTransfer::Join() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

bool CBlockTransfer::StartRead() {
    if (IsRunning()) {
        return false;
    }
    m_bStop = false;
    m_thread = std::thread([this] { Finish(RunRead()); });
    return true;
}

bool CBlockTransfer::StartWrite(const QByteArray& file) {
    if (IsRunning()) {
        return false;
    }
    m_bStop = false;
    m_thread = std::thread([this, file] { Finish(RunWrite(file)); });
    return true;
}

CBlockTransfer::Failure CBlockTransfer::LinkFailure() {
    switch (LastRadioLinkFailure()) {
    case RadioLinkFailure::NoAnswer:
        return Failure::NoAnswer;
    case RadioLinkFailure::OutOfStep:
        return Failure::OutOfStep;
    case RadioLinkFailure::None:
    case RadioLinkFailure::LinkError:
        break;
    }
    return Failure::LinkError;
}

bool CBlockTransfer::Request(uint16_t command, int length, const uint8_t* body, uint16_t expected,
                             QByteArray* reply) {
    ++m_nRequests;
    if (m_bBlockLog) {
        emit LogLine(RadioLogLine('S', command, length, body));
    }
    const auto linkFailure = [this] {
        m_failure = LinkFailure();
        emit RequestEnded();
        return false;
    };
    emit RequestStarted();
    if (SendRadioMessage(command, length, body) != 0) {
        return linkFailure();
    }
    uint16_t code = 0;
    uint16_t size = 0;
    const uint8_t* data = nullptr;
    if (ReceiveRadioMessage(&code, &size, &data) != 0) {
        return linkFailure();
    }
    emit RequestEnded();
    if (m_bBlockLog && size > 0) {
        emit LogLine(RadioLogLine('R', code, size, data));
    }
    if (reply) {
        *reply = QByteArray(reinterpret_cast<const char*>(data), size);
    }
    if (code != expected) {
        m_failure = Failure::Refused;
        return false;
    }
    return true;
}

void CBlockTransfer::SendAbort() {
    // Sent once whatever the stop flag says, and its result does not matter: the loop ends either way.
    const LinkStopScope unstoppable(nullptr);
    const Failure failure = m_failure;
    const uint8_t abort = 1;
    Request(CMD_EXIT_PROGRAM, 1, &abort, RadioReplyCode(CMD_EXIT_PROGRAM), nullptr);
    m_failure = failure;
}

CBlockTransfer::Outcome CBlockTransfer::EndFailed() {
    // The radio may still be in programming mode: it is told once to leave it. A radio that is gone does not
    // answer, and that costs no more than the failed transfer itself.
    SendAbort();
    return m_bStop ? Outcome::Stopped : Outcome::Failed;
}

CBlockTransfer::Outcome CBlockTransfer::RunRead() {
    const LinkStopScope stopScope(&m_bStop); // the link's retries honour the loop's stop
    m_received.clear();
    m_nRequests = 0;
    m_failure = Failure::None;
    emit Progress(0);
    int64_t total = -1;
    QByteArray block;
    while (total < 0 || m_received.size() != total) {
        if (m_bStop) {
            SendAbort();
            return Outcome::Stopped;
        }
        if (!Request(CMD_READ_BLOCK, 0, nullptr, RadioReplyCode(CMD_READ_BLOCK), &block)) {
            return EndFailed();
        }
        if (total < 0) {
            // The first block announces the size of the whole codeplug; nothing beyond it is taken.
            if (block.size() < kTotalOffset + 4) {
                SendAbort();
                return Outcome::BadSize;
            }
            total = Le32(block, kTotalOffset);
            if (total < block.size() || total > kMaxTransferSize) {
                SendAbort();
                return Outcome::BadSize;
            }
            m_received.reserve(static_cast<int>(total));
            emit RangeChanged(static_cast<int>(total));
        }
        if (block.isEmpty() || m_received.size() + block.size() > total) {
            // A radio that sends nothing, or more than it announced, cannot move the read forward.
            SendAbort();
            return Outcome::BadSize;
        }
        m_received.append(block);
        emit Progress(static_cast<int>(m_received.size()));
    }
    const uint8_t normal = 0;
    emit Finishing();
    // Every block is in: a late stop no longer cuts the normal end short.
    const LinkStopScope finishing(nullptr);
    return Request(CMD_EXIT_PROGRAM, 1, &normal, RadioReplyCode(CMD_EXIT_PROGRAM), nullptr) ? Outcome::Done
                                                                                            : Outcome::Failed;
}

CBlockTransfer::Outcome CBlockTransfer::RunWrite(const QByteArray& file) {
    const LinkStopScope stopScope(&m_bStop); // the link's retries honour the loop's stop
    m_nRequests = 0;
    m_failure = Failure::None;
    const int size = static_cast<int>(file.size());
    emit RangeChanged(size / kBlockSize);
    emit Progress(0);
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.constData());
    int offset = 0;
    int blocks = 0;
    while (offset < size) {
        if (m_bStop) {
            SendAbort();
            return Outcome::Stopped;
        }
        const int length = std::min(kBlockSize, size - offset);
        if (!Request(CMD_WRITE_BLOCK, length, bytes + offset, RadioReplyCode(CMD_WRITE_BLOCK), nullptr)) {
            return EndFailed();
        }
        offset += kBlockSize;
        if (offset < size) {
            emit Progress(++blocks);
        }
    }
    emit Finishing();
    // Every block is in: a late stop no longer cuts the normal end short.
    const LinkStopScope finishing(nullptr);
    const uint8_t normal = 0;
    const bool ended = Request(CMD_EXIT_PROGRAM, 1, &normal, RadioReplyCode(CMD_EXIT_PROGRAM), nullptr);
    emit Progress(size / kBlockSize);
    return ended ? Outcome::Done : Outcome::Failed;
}
