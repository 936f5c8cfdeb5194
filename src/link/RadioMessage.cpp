#include "link/RadioMessage.h"

#include <QtGlobal>

#include <algorithm>
#include <cstring>

int XorChecksum(const uint8_t* data, int length) {
    if (data == nullptr || length <= 0) {
        return -1;
    }
    uint8_t x = 0;
    for (int i = 0; i < length; ++i) {
        x ^= data[i];
    }
    return x;
}

int RadioMessageFrameCount(int bodyLength) {
    return (bodyLength + kRadioMessageOverhead + kLinkFramePayload - 1) / kLinkFramePayload;
}

bool BeginsRadioMessage(const uint8_t* frame) {
    return XorChecksum(frame, kLinkFrameSize) == 0 && frame[kLinkFrameHeaderSize] == kRadioMessageStart;
}

uint16_t FrameMessageCode(const uint8_t* frame) {
    return static_cast<uint16_t>(frame[kLinkFrameHeaderSize + 1] << 8 | frame[kLinkFrameHeaderSize + 2]);
}

int BuildRadioMessage(uint16_t command, const uint8_t* body, uint16_t bodyLength, uint8_t* out) {
    const int n = bodyLength;
    std::memset(out, 0, static_cast<size_t>(n) + kRadioMessageOverhead);
    out[0] = kRadioMessageStart;
    out[1] = static_cast<uint8_t>(command >> 8);
    out[2] = static_cast<uint8_t>(command);
    out[3] = static_cast<uint8_t>(bodyLength >> 8);
    out[4] = static_cast<uint8_t>(bodyLength);
    if (n > 0) {
        std::memcpy(out + 5, body, static_cast<size_t>(n));
    }
    out[5 + n] = 0;
    out[6 + n] = static_cast<uint8_t>(XorChecksum(out + 1, 4 + n));
    out[7 + n] = kRadioMessageEnd;
    return n + kRadioMessageOverhead;
}

void BuildLinkFrame(const uint8_t* message, int messageLength, int frameIndex, int frameCount,
                    uint8_t* frame) {
    std::memset(frame, 0, kLinkFrameSize);
    frame[0] = 0x5B;
    frame[1] = 0x10;
    frame[2] = static_cast<uint8_t>(frameCount - 1 - frameIndex);
    frame[3] = 0x30;
    const int offset = frameIndex * kLinkFramePayload;
    const int part = std::clamp(messageLength - offset, 0, kLinkFramePayload);
    if (part > 0) {
        std::memcpy(frame + kLinkFrameHeaderSize, message + offset, static_cast<size_t>(part));
    }
    const int check = XorChecksum(frame, kLinkFrameSize);
    frame[10] = 0;
    frame[11] = static_cast<uint8_t>(check);
}

namespace {

// Reads one frame and checks that all its bytes XOR to zero. A short read is no frame: bytes it missed cannot
// be told from zeros.
bool ReadCheckedFrame(const LinkFrameReader& readFrame, uint8_t* frame) {
    std::memset(frame, 0, kLinkFrameSize);
    if (readFrame(frame) != kLinkFrameSize) {
        return false;
    }
    return XorChecksum(frame, kLinkFrameSize) == 0;
}

// Reads and drops the frames a refused message still announces (countdowns after, down to 0), so that they
// do not stand in the way of the next exchange. Ends at the first read that brings no frame of it.
void DropAnnouncedFrames(const LinkFrameReader& readFrame, uint8_t* frame, int after) {
    for (int countdown = after - 1; countdown >= 0; --countdown) {
        if (!ReadCheckedFrame(readFrame, frame) || frame[2] != countdown) {
            return;
        }
    }
}

// Reads and drops up to left frames of a reply refused part-way, whatever they hold, up to the first read
// that brings no frame. The count is the one the reply's first frame announced: a later frame refused for
// its countdown cannot be trusted for how many follow it.
void DropRemainingFrames(const LinkFrameReader& readFrame, uint8_t* frame, int left) {
    for (int k = 0; k < left; ++k) {
        if (readFrame(frame) != kLinkFrameSize) {
            return;
        }
    }
}

} // namespace

int AssembleRadioMessage(const LinkFrameReader& readFrame, uint8_t* frameBuffer, uint8_t* messageBuffer,
                         uint16_t* command, uint16_t* length, const uint8_t** body) {
    if (!ReadCheckedFrame(readFrame, frameBuffer)) {
        return -1;
    }
    if (frameBuffer[kLinkFrameHeaderSize] != kRadioMessageStart) {
        return -1;
    }
    const int count = frameBuffer[2] + 1;
    if (count > 3) {
        qDebug("radio link: package is much! (a reply of %d frames)", count); // the program's log, not stdout
    }
    // A reply announcing more frames than the message buffer holds is refused before anything is copied; its
    // further frames are read and dropped.
    if (count > kMaxReceivedFrames) {
        DropAnnouncedFrames(readFrame, frameBuffer, frameBuffer[2]);
        return kOversizedMessage;
    }
    std::memcpy(messageBuffer, frameBuffer + kLinkFrameHeaderSize, kLinkFramePayload);
    for (int k = 1; k < count; ++k) {
        std::memset(frameBuffer, 0, kLinkFrameSize);
        if (readFrame(frameBuffer) != kLinkFrameSize) {
            return -1; // nothing came, so nothing of the reply is known to be left
        }
        const int left = count - 1 - k;
        const bool checks = XorChecksum(frameBuffer, kLinkFrameSize) == 0;
        if (!checks || frameBuffer[2] != left) {
            // The radio may still hold the rest of the reply: read it away, or the next exchange would get
            // it for its own reply and every exchange after it would be one reply behind.
            DropRemainingFrames(readFrame, frameBuffer, left);
            return -1;
        }
        std::memcpy(messageBuffer + k * kLinkFramePayload, frameBuffer + kLinkFrameHeaderSize,
                    kLinkFramePayload);
    }
    const uint16_t cmd = static_cast<uint16_t>(messageBuffer[1] << 8 | messageBuffer[2]);
    const uint16_t n = static_cast<uint16_t>(messageBuffer[3] << 8 | messageBuffer[4]);
    *command = cmd;
    *length = n;
    // The length field must not run beyond the payload received (check bytes included).
    if (n + kRadioMessageOverhead - 1 > count * kLinkFramePayload) {
        return -1;
    }
    if (XorChecksum(messageBuffer + 1, 6 + n) != 0) {
        return -1;
    }
    *body = n == 0 ? nullptr : messageBuffer + 5;
    return 0;
}
