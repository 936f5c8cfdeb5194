// The bodies a radio answers with, over arbitrary bytes: the enter reply (status byte and identity record),
// and the block replies of a codeplug read with the total its first block announces. The input is cut into
// reply bodies, each a u16 little-endian length and that many bytes (cut short at the input's end); the first
// body answers the enter request, the others the block requests in turn.
#include "codeplug/ModelChecks.h"
#include "codeplug/CodeplugGlobals.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "link/BlockTransfer.h"
#include "link/RadioLink.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <span>
#include <vector>

namespace {

// A radio that answers every request with the next body of the input, under the request's reply code.
class ScriptedRadio : public RadioDevice {
public:
    ScriptedRadio(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    int Write(const ScsiCdb&, const uint8_t* frame, uint32_t length) override {
        if (length != kLinkFrameSize || frame[kLinkFrameHeaderSize] != kRadioMessageStart) {
            return 0;
        }
        const auto command = static_cast<uint16_t>(frame[13] << 8 | frame[14]);
        if (frame[2] != 0) {
            return 0; // not the request's last frame yet
        }
        Answer(RadioReplyCode(command), NextBody());
        return 0;
    }
    int Read(const ScsiCdb&, uint8_t* frame, uint32_t length) override {
        if (m_frames.empty() || length < kLinkFrameSize) {
            return -1; // nothing more to say: the link fails at once instead of retrying
        }
        std::memcpy(frame, m_frames.front().data(), kLinkFrameSize);
        m_frames.pop_front();
        return kLinkFrameSize;
    }

    std::vector<uint8_t> NextBody() {
        if (m_at + 2 > m_size) {
            return {};
        }
        size_t n = m_data[m_at] | static_cast<size_t>(m_data[m_at + 1]) << 8;
        m_at += 2;
        n = std::min({n, m_size - m_at, static_cast<size_t>(kMaxRadioMessageBody)});
        std::vector<uint8_t> body(m_data + m_at, m_data + m_at + n);
        m_at += n;
        return body;
    }

private:
    void Answer(uint16_t code, const std::vector<uint8_t>& body) {
        std::vector<uint8_t> message(body.size() + kRadioMessageOverhead);
        const int length =
            BuildRadioMessage(code, body.data(), static_cast<uint16_t>(body.size()), message.data());
        const int count = RadioMessageFrameCount(static_cast<int>(body.size()));
        m_frames.clear();
        for (int k = 0; k < count; ++k) {
            std::array<uint8_t, kLinkFrameSize> frame{};
            BuildLinkFrame(message.data(), length, k, count, frame.data());
            m_frames.push_back(frame);
        }
    }

    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
    std::deque<std::array<uint8_t, kLinkFrameSize>> m_frames;
};

void NoPause(int) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool init = [] {
        g_strAppDir = QStringLiteral("/nonexistent-vorl-fuzz");
        SetLinkSleepFunction(&NoPause);
        return true;
    }();
    (void)init;
    auto radio = std::make_unique<ScriptedRadio>(data, size);
    g_hUsbDisk = std::move(radio);

    // The enter reply: its status byte and the identity record from byte 3.
    const uint8_t mode = 0;
    uint16_t code = 0;
    uint16_t length = 0;
    const uint8_t* body = nullptr;
    if (SendRadioMessage(CMD_ENTER_PROGRAM, 1, &mode) == 0 &&
        ReceiveRadioMessage(&code, &length, &body) == 0 && body != nullptr) {
        const std::vector<uint8_t> reply(body, body + length);
        const uint8_t status = reply[0];
        (void)status;
        if (reply.size() > 3) {
            const std::span<const uint8_t> identity(reply.data() + 3, reply.size() - 3);
            const CodeplugModelGlobals globals = CodeplugModelGlobals::Capture();
            QString model;
            uint8_t hardware = 0;
            int band = -1;
            uint8_t byte162 = 0;
            CModelChecks::ParseRadioIdentity(model, hardware, band, byte162, identity);
            std::array<uint8_t, 16> flags{};
            CModelChecks::UnpackIdentityOptions(identity, flags);
            CModelChecks::IsEarlySeriesRadio(identity);
            std::vector<uint8_t> file(512, 0);
            CModelChecks::CopyIdentityToImage(identity, file);
            globals.Restore();
        }
    }

    // A codeplug read: the first block announces the total, the read takes no more than that.
    CBlockTransfer transfer;
    const CBlockTransfer::Outcome outcome = transfer.RunRead();
    if (outcome == CBlockTransfer::Outcome::Done &&
        transfer.Received().size() > CBlockTransfer::kMaxTransferSize) {
        std::abort();
    }
    CloseRadioDisk();
    return 0;
}
