#pragma once

#include "platform/RadioDevice.h"

#include <atomic>

// The radio device served by the radiosim development tool on a local (Unix) socket.
//
// Each transfer is one request and one answer on the stream:
//   request: 1 byte 'W' (write) or 'R' (read), the 12-byte command block, the length as u32 little-endian,
//            then, for a write, that many data bytes;
//   answer:  the result as i32 little-endian (0 / byte count, -1, -2), then, for a read with a positive
//            result, that many data bytes.
// Every wait is bounded; a broken or silent connection gives -1 from then on.
namespace RadioSocketProtocol {

inline constexpr uint8_t kOpWrite = 'W';
inline constexpr uint8_t kOpRead = 'R';
inline constexpr uint32_t kMaxTransfer = 1u << 20;
inline constexpr int kHeaderSize = 1 + 12 + 4;

// Sends or receives exactly length bytes, waiting at most timeoutMs for each piece; false on error, end of
// stream or time-out. stop, when given, is looked at between waits of at most 50 ms.
bool SendAll(int fd, const void* data, size_t length, int timeoutMs);
bool ReceiveAll(int fd, void* data, size_t length, int timeoutMs, const std::atomic<bool>* stop = nullptr);

} // namespace RadioSocketProtocol

class RadioSocketDevice : public RadioDevice {
public:
    // Takes ownership of a connected socket.
    explicit RadioSocketDevice(int fd, int timeoutMs = kDefaultTimeoutMs);
    ~RadioSocketDevice() override;
    RadioSocketDevice(const RadioSocketDevice&) = delete;
    RadioSocketDevice& operator=(const RadioSocketDevice&) = delete;

    static constexpr int kDefaultTimeoutMs = 10000;

    // Connects to the socket at path; null when nobody listens there.
    static std::unique_ptr<RadioSocketDevice> Connect(const QString& path, int timeoutMs = kDefaultTimeoutMs);

    int Write(const ScsiCdb& cdb, const uint8_t* data, uint32_t length) override;
    int Read(const ScsiCdb& cdb, uint8_t* data, uint32_t length) override;

private:
    bool SendRequest(uint8_t op, const ScsiCdb& cdb, uint32_t length, const uint8_t* data);
    bool ReceiveResult(int* result);
    void Drop();

    int m_fd;
    int m_timeoutMs;
};
