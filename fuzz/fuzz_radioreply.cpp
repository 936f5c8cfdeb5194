// The radio reply receiver over arbitrary transfers: the input is cut into reads, the first byte of each
// piece saying how many of the next bytes that read returns (0 means a full 512-byte frame).
#include "link/RadioMessage.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

static volatile uint8_t g_sink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t at = 0;
    const LinkFrameReader reader = [&](uint8_t* frame) -> int {
        if (at >= size) {
            return -1;
        }
        size_t want = data[at++];
        want = want == 0 ? kLinkFrameSize : want;
        const size_t n = std::min(want, size - at);
        if (n == 0) {
            return -1;
        }
        std::memcpy(frame, data + at, n);
        at += n;
        return static_cast<int>(n);
    };
    // Exact-size heap buffers, so that a write or read past either shows under the address sanitizer.
    std::vector<uint8_t> frame(kLinkFrameSize);
    std::vector<uint8_t> message(kRadioMessageBufferSize);
    uint16_t command = 0;
    uint16_t length = 0;
    const uint8_t* body = nullptr;
    while (at < size) {
        if (AssembleRadioMessage(reader, frame.data(), message.data(), &command, &length, &body) == 0 &&
            body) {
            uint8_t x = 0;
            for (int i = 0; i < length; ++i) {
                x ^= body[i]; // every byte of the body is readable
            }
            g_sink = x;
        }
    }
    return 0;
}
