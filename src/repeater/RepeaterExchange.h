#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

class BaseSock;

// The transfer of the repeater's whole configuration over the link: the configuration text with its length
// and XOR check, read in pieces up to the end line, and written in pieces of 1024 bytes followed by the SNMP
// access lines and the programming time. It runs on a worker thread with the link to itself.
namespace RepeaterExchange {

inline constexpr char kReadRequest[] = "CFG_CHCU_TO_OAM_BG";
inline constexpr char kReadEnd[] = "CFG_CHCU_TO_OAM_END";
inline constexpr char kWriteHeader[] = "CFG_OAM_TO_CHCU_BG";
inline constexpr char kWriteEnd[] = "CFG_OAM_TO_CHCU_END";
inline constexpr char kWriteResult[] = "ERR_CHCU_TO_OAM";
inline constexpr int kPieceBytes = 1024;
// Far above the text of a configuration with 16 channels; a larger announced length is refused.
inline constexpr int kMaxConfigurationBytes = 1024 * 1024;
// The whole read ends within this time, however the repeater paces its bytes.
inline constexpr int kReadDeadlineMs = 30000;

enum class ReadError {
    None,
    BadLength, // shown with code 1: a length of 0 or less, or a text whose size differs from it
    BadCheck,  // shown with code 3: the XOR of the text differs from the announced one
    Failed,    // a link error, a time-out, a header without data start, more data than announced
    NoAnswer,  // the wait for a piece ran out, the link still up, before the header began
    Stopped,   // stopped after the request: the socket was closed, so that the repeater stops sending
    Deadline,  // the configuration was not complete when the read's time ran out
};

struct ReadResult {
    ReadError error = ReadError::None;
    QString text; // the configuration text (without the byte-order mark)
    int pieces = 0;
    qint64 announced = -1; // the length the header announced, -1 before a header came
    bool Empty() const { return announced == 0; }
    bool Ok() const { return error == ReadError::None; }
    // 1 or 3 for the coded errors, else 0.
    int Code() const;
};

// Called after each piece once the header has come: the bytes of the text received so far (at most the
// announced length), the announced length and the text received so far.
using ReadProgress = std::function<void(qint64 received, qint64 announced, const QString& textSoFar)>;

// Sends the read request and receives the configuration text, each piece within pieceTimeoutMs and the whole
// text within deadlineMs.
ReadResult ReadConfiguration(BaseSock& sock, int pieceTimeoutMs, const ReadProgress& progress = {},
                             const std::atomic<bool>* stop = nullptr, int deadlineMs = kReadDeadlineMs);

// The bytes of a configuration text as they go to the repeater: UTF-16LE with the byte-order mark.
QByteArray ConfigurationBytes(const QString& textWithoutMark);
uint8_t Xor(const QByteArray& bytes);
// Pieces of kPieceBytes, the last one the rest.
int PieceCount(qsizetype length);

// Whether the community can stand in the agent's "com2sec" lines: 1 to 127 printable ASCII characters without
// white space or quotes, so that it can neither end a line nor start another word of the agent's syntax.
bool IsValidCommunity(const QString& community);
// "com2sec" lines of the SNMP agent for the community and the manager address.
QByteArray AccessBlock(const QByteArray& community, uint32_t managerAddress);
QByteArray SnmpLine(const QByteArray& accessBlock, const QByteArray& snmpTemplate);
QByteArray ProgrammingTimeLine(const QDateTime& localTime);

enum class WriteError {
    None,
    SendFailed,   // a piece could not be sent
    NoReply,      // no write result within 5 s
    NotConfirmed, // a reply that does not carry the write result
    Refused,      // the repeater answered with a code other than 0
    Stopped,      // stopped after the header: the socket was closed, so that the repeater leaves the write
};

struct WriteResult {
    WriteError error = WriteError::None;
    int code = 0; // the repeater's result code
    bool Ok() const { return error == WriteError::None; }
};

struct WriteInput {
    QByteArray bytes;     // ConfigurationBytes of the text
    QByteArray community; // snmp_community in 8-bit text
    uint32_t managerAddress = 0;
    QByteArray snmpTemplate; // the agent template installed with the program
    QDateTime localTime;     // the programming time
    int resultWaitMs = 5000; // how long the repeater has to confirm the write
};

// Called before each piece with its index and the number of pieces.
using WriteProgress = std::function<void(int piece, int pieces)>;

WriteResult WriteConfiguration(BaseSock& sock, const WriteInput& input, const WriteProgress& progress = {},
                               const std::atomic<bool>* stop = nullptr);

// The configuration sent by a write and checked by a simulated repeater: the header line parsed.
bool ParseWriteHeader(const QByteArray& line, uint32_t* length, uint32_t* check);

} // namespace RepeaterExchange
