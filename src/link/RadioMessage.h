#pragma once

#include <cstdint>
#include <functional>

// The two formats of the radio link.
//
// RadioMessage (body of n bytes, n + 8 bytes in all):
//   0x13, command (u16 big-endian), n (u16 big-endian), the body,
//   the check (0, then the XOR of the command, length and body bytes), 0x31.
//
// LinkFrame (512 bytes, one transfer): 0x5B, 0x10, the number of frames of the message still to follow,
//   0x30, six zero bytes, the frame check (0, then the XOR of all 512 bytes taken while the check is 0),
//   then the next 500 bytes of the message, zero after its end.

inline constexpr int kLinkFrameSize = 512;
inline constexpr int kLinkFrameHeaderSize = 12;
inline constexpr int kLinkFramePayload = 500;
inline constexpr int kRadioMessageOverhead = 8;
inline constexpr uint8_t kRadioMessageStart = 0x13;
inline constexpr uint8_t kRadioMessageEnd = 0x31;

// The message buffer holds the message being sent and the message last received.
inline constexpr int kRadioMessageBufferSize = 2100;
// The most frames a received message may span: their payloads must fit the message buffer.
inline constexpr int kMaxReceivedFrames = kRadioMessageBufferSize / kLinkFramePayload;
// The longest body a message can carry out of the message buffer.
inline constexpr int kMaxRadioMessageBody = kRadioMessageBufferSize - kRadioMessageOverhead;

// XOR of length bytes (0 to 255); -1 when data is null or length is not positive.
int XorChecksum(const uint8_t* data, int length);

// Frames a message with a body of bodyLength bytes needs: ceil((n + 8) / 500).
int RadioMessageFrameCount(int bodyLength);

// Writes the message into out (bodyLength + 8 bytes) and returns its size. body may be null only when
// bodyLength is 0.
int BuildRadioMessage(uint16_t command, const uint8_t* body, uint16_t bodyLength, uint8_t* out);

// Writes frame frameIndex (of frameCount) of the message into frame (512 bytes).
void BuildLinkFrame(const uint8_t* message, int messageLength, int frameIndex, int frameCount,
                    uint8_t* frame);

// Whether a frame (512 bytes) begins a message: it checks and its payload starts with the message's first
// byte. Its command is then FrameMessageCode.
bool BeginsRadioMessage(const uint8_t* frame);
uint16_t FrameMessageCode(const uint8_t* frame);

// Reads one frame into the 512-byte buffer it is given (cleared beforehand) and returns the number of bytes
// read (512 for a frame; anything else is refused), or -1 when no frame could be read.
using LinkFrameReader = std::function<int(uint8_t* frame)>;

// Receives one message frame by frame into messageBuffer (kRadioMessageBufferSize bytes), with frameBuffer
// (512 bytes) as the place each frame is read to. Result 0 with the command, the body length and the body
// (pointing into messageBuffer, null for an empty body); -1 when a read fails, a frame or the message does
// not check, a countdown is wrong, or its length runs beyond the frames received (a reply refused at a later
// frame has its remaining frames read and dropped, up to the first read that brings none, so that they do not
// stand in the way of the next exchange); kOversizedMessage when the
// message announces more frames than the buffer holds: the frames it announced have then been read and
// dropped (up to the first read that brought none of them), so that the next exchange starts clean.
inline constexpr int kOversizedMessage = -3;
int AssembleRadioMessage(const LinkFrameReader& readFrame, uint8_t* frameBuffer, uint8_t* messageBuffer,
                         uint16_t* command, uint16_t* length, const uint8_t** body);
