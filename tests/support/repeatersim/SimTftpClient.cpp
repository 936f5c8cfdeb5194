/*
 * Reads or writes one file over TFTP, blocking the caller until the transfer ends. Get and Put
 * each build a Transfer of their own, send a request through it and then loop on Receive, keeping
 * the last packet sent in order to repeat it. The client itself is not changed by a transfer, and
 * the outcome, an ERROR packet or a time-out included, comes back in the Result.
 */
#include "SimTftpClient.h"

#include <QByteArrayList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

enum Opcode : uint16_t { kRrq = 1, kWrq = 2, kData = 3, kAck = 4, kError = 5 };
constexpr int kBlock = 512;

void Put16(QByteArray& out, uint16_t value) {
    out.append(static_cast<char>(value >> 8));
    out.append(static_cast<char>(value & 0xFF));
}

// The casts to uint8_t matter where char is signed: a byte of 0x80 or more would otherwise be
// sign-extended and spoil the high half. The caller makes sure that at + 1 is inside the packet.
uint16_t Get16(const QByteArray& in, int at) {
    return static_cast<uint16_t>((static_cast<uint8_t>(in[at]) << 8) | static_cast<uint8_t>(in[at + 1]));
}

QByteArray Request(Opcode opcode, const QByteArray& name) {
    QByteArray packet;
    Put16(packet, opcode);
    packet.append(name).append('\0').append("octet").append('\0');
    return packet;
}

// One UDP socket of the client with its peer: the server's request port first, then its transfer port.
class Transfer {
public:
    Transfer(const QString& host, uint16_t port, int wakeFd) : wakeFd_(wakeFd) {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        peer_.sin_family = AF_INET;
        peer_.sin_port = htons(port);
        ::inet_pton(AF_INET, host.toLatin1().constData(), &peer_.sin_addr);
    }
    ~Transfer() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    void Send(const QByteArray& packet) const {
        ::sendto(fd_, packet.constData(), static_cast<size_t>(packet.size()), 0,
                 reinterpret_cast<const sockaddr*>(&peer_), sizeof peer_);
    }

    // The next packet from the server (the first one fixes its transfer port); empty on time-out, and at
    // once when woken.
    QByteArray Receive(int timeoutMs) {
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        // A negative wakeFd_ is skipped by poll, so without one only the socket and the time-out
        // count. A readable wakeFd_ wins even when a packet is waiting.
        while (::poll(fds, 2, timeoutMs) > 0 && !(fds[1].revents & POLLIN)) {
            char buffer[1024];
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const ssize_t n =
                ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
            // Four bytes hold the opcode and the block number or error code, so callers may read
            // both without checking the size again.
            if (n < 4 || from.sin_addr.s_addr != peer_.sin_addr.s_addr) {
                continue;
            }
            if (!locked_) {
                peer_.sin_port = from.sin_port;
                locked_ = true;
            } else if (from.sin_port != peer_.sin_port) {
                // Another transfer ID: told so, and otherwise ignored (RFC 1350).
                QByteArray error;
                Put16(error, kError);
                Put16(error, 5);
                error.append("Unknown transfer ID").append('\0');
                ::sendto(fd_, error.constData(), static_cast<size_t>(error.size()), 0,
                         reinterpret_cast<const sockaddr*>(&from), sizeof from);
                continue;
            }
            return QByteArray(buffer, n);
        }
        return {};
    }

private:
    int fd_ = -1;
    int wakeFd_ = -1;
    sockaddr_in peer_{};
    bool locked_ = false;
};

// Fills the result only for an ERROR packet. The text runs from byte 4 to the first NUL; split
// gives the whole rest when the NUL is absent.
bool TakeError(const QByteArray& packet, SimTftpClient::Result& result) {
    if (Get16(packet, 0) != kError) {
        return false;
    }
    result.errorCode = Get16(packet, 2);
    result.errorMessage = QString::fromLatin1(packet.mid(4).split('\0').value(0));
    return true;
}

} // namespace

SimTftpClient::Result SimTftpClient::Get(const QByteArray& name) const {
    Result result;
    Transfer transfer(host_, port_, wakeFd_);
    QByteArray last = Request(kRrq, name);
    transfer.Send(last);
    uint16_t expected = 1;
    int tries = 0;
    for (;;) {
        const QByteArray packet = transfer.Receive(timeoutMs_);
        if (packet.isEmpty()) {
            // With retries_ at 3 the packet goes out four times in all, and the fourth silent wait
            // gives up. Once woken, Receive returns empty at once, so the same count runs out
            // without waiting and also ends as timedOut.
            if (++tries > retries_) {
                result.timedOut = true;
                return result;
            }
            transfer.Send(last);
            continue;
        }
        if (TakeError(packet, result)) {
            return result;
        }
        if (Get16(packet, 0) != kData) {
            continue;
        }
        const uint16_t block = Get16(packet, 2);
        if (block != expected) {
            transfer.Send(last); // a repeated block: our ACK was lost, say it again
            continue;
        }
        tries = 0;
        result.bytes.append(packet.mid(4));
        last.clear();
        Put16(last, kAck);
        Put16(last, block);
        transfer.Send(last);
        // A block shorter than 512 bytes is the last, so a file of 1024 bytes ends with an empty
        // third block. The ACK has to go out before this return.
        if (packet.size() - 4 < kBlock) {
            result.ok = true;
            return result;
        }
        // The block number wraps from 65535 to 0, so a longer file keeps matching.
        expected = static_cast<uint16_t>(expected + 1);
    }
}

SimTftpClient::Result SimTftpClient::Put(const QByteArray& name, const QByteArray& bytes) const {
    Result result;
    Transfer transfer(host_, port_, wakeFd_);
    QByteArray last = Request(kWrq, name);
    transfer.Send(last);
    uint16_t acked = 0;
    qsizetype offset = 0;
    int tries = 0;
    for (;;) {
        const QByteArray packet = transfer.Receive(timeoutMs_);
        if (packet.isEmpty()) {
            if (++tries > retries_) {
                result.timedOut = true;
                return result;
            }
            transfer.Send(last);
            continue;
        }
        if (TakeError(packet, result)) {
            return result;
        }
        // A repeated or foreign ACK is dropped without an answer; resending DATA for it would
        // double each later packet. Only a time-out resends.
        if (Get16(packet, 0) != kAck || Get16(packet, 2) != acked) {
            continue;
        }
        tries = 0;
        // ACK 0 answers the request and starts block 1. Later, last holds a DATA packet, and its
        // size less the 4 header bytes tells whether it was the final one: 1024 bytes go as 512,
        // 512 and 0.
        if (acked > 0 && last.size() - 4 < kBlock) {
            result.ok = true;
            return result;
        }
        acked = static_cast<uint16_t>(acked + 1);
        last.clear();
        Put16(last, kData);
        Put16(last, acked);
        last.append(bytes.mid(offset, kBlock));
        offset += kBlock;
        transfer.Send(last);
    }
}
