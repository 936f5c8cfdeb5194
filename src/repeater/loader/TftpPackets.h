#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

// TFTP packets (RFC 1350): opcodes, the packets the server builds and the requests it parses. Every number on
// the wire is 16-bit big-endian.
namespace Tftp {

enum Opcode : uint16_t { kRrq = 1, kWrq = 2, kData = 3, kAck = 4, kError = 5 };
enum ErrorCode : uint16_t {
    kNotDefined = 0,
    kFileNotFound = 1,
    kAccessViolation = 2,
    kDiskFull = 3,
    kIllegalOperation = 4,
    kUnknownTransferId = 5,
    kFileExists = 6,
};

inline constexpr int kBlockSize = 512;
// Longest request name taken (the name of an image file, never a path).
inline constexpr int kMaxNameBytes = 127;

// A read or write request, parsed within the datagram: the name and the mode must each end with a zero byte
// inside it.
struct Request {
    uint16_t opcode = 0;
    QByteArray name;
    QByteArray mode;
};

QByteArray BuildTftpData(uint16_t block, const QByteArray& data);
QByteArray BuildTftpAck(uint16_t block);
QByteArray BuildTftpError(uint16_t code, const QByteArray& message);

// The opcode of a datagram, 0 when it is shorter than two bytes.
uint16_t PacketOpcode(const QByteArray& datagram);
// The block number of a DATA or ACK packet; nothing when the datagram is too short.
std::optional<uint16_t> PacketBlock(const QByteArray& datagram);
std::optional<Request> ParseTftpRequest(const QByteArray& datagram);

// The block number after block: 65535 is followed by 0, as every common client and boot loader counts on.
uint16_t NextTftpBlock(uint16_t block);

// A request name the server may compare with its image: 1..127 bytes, no folder ("/" or "\"), no "..", no
// control characters.
bool IsPlainTftpName(const QByteArray& name);

} // namespace Tftp
