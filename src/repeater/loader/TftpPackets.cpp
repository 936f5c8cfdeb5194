/*
 * Builds and takes apart TFTP datagrams as plain byte arrays, holding no state and touching no
 * socket. The builders write the opcode and a second number through AppendWord, and the readers
 * check the length before WordAt, which checks nothing itself.
 */
#include "repeater/loader/TftpPackets.h"

namespace Tftp {

namespace {

void AppendWord(QByteArray& out, uint16_t value) {
    out.append(static_cast<char>(value >> 8));
    out.append(static_cast<char>(value & 0xFF));
}

uint16_t WordAt(const QByteArray& bytes, int index) {
    // The casts to unsigned keep a byte of 0x80 or more from being sign-extended: 0x01 0xFF gives
    // 511.
    return static_cast<uint16_t>((static_cast<uint8_t>(bytes.at(index)) << 8) |
                                 static_cast<uint8_t>(bytes.at(index + 1)));
}

} // namespace

QByteArray BuildTftpData(uint16_t block, const QByteArray& data) {
    QByteArray out;
    out.reserve(4 + data.size());
    AppendWord(out, kData);
    AppendWord(out, block);
    out.append(data);
    return out;
}

QByteArray BuildTftpAck(uint16_t block) {
    QByteArray out;
    AppendWord(out, kAck);
    AppendWord(out, block);
    return out;
}

QByteArray BuildTftpError(uint16_t code, const QByteArray& message) {
    QByteArray out;
    AppendWord(out, kError);
    AppendWord(out, code);
    out.append(message);
    // The message ends with a zero byte on the wire, which append of a QByteArray does not add.
    out.append('\0');
    return out;
}

uint16_t PacketOpcode(const QByteArray& datagram) {
    return datagram.size() < 2 ? 0 : WordAt(datagram, 0);
}

std::optional<uint16_t> PacketBlock(const QByteArray& datagram) {
    if (datagram.size() < 4) {
        return std::nullopt;
    }
    return WordAt(datagram, 2);
}

std::optional<Request> ParseTftpRequest(const QByteArray& datagram) {
    const uint16_t opcode = PacketOpcode(datagram);
    if (opcode != kRrq && opcode != kWrq) {
        return std::nullopt;
    }
    // The search starts after the opcode. In 00 01 'a' 00 'o' 00 the name ends at 3 and the mode
    // at 5; bytes after that are ignored.
    const qsizetype nameEnd = datagram.indexOf('\0', 2);
    if (nameEnd < 0) {
        return std::nullopt;
    }
    const qsizetype modeEnd = datagram.indexOf('\0', nameEnd + 1);
    if (modeEnd < 0) {
        return std::nullopt;
    }
    Request request;
    request.opcode = opcode;
    request.name = datagram.mid(2, nameEnd - 2);
    request.mode = datagram.mid(nameEnd + 1, modeEnd - nameEnd - 1);
    return request;
}

uint16_t NextTftpBlock(uint16_t block) {
    // The cast wraps the sum, which is computed as an int: 65535 + 1 becomes 0.
    return static_cast<uint16_t>(block + 1);
}

bool IsPlainTftpName(const QByteArray& name) {
    if (name.isEmpty() || name.size() > kMaxNameBytes || name.contains('/') || name.contains('\\') ||
        name.contains("..")) {
        return false;
    }
    for (char c : name) {
        if (static_cast<uint8_t>(c) < 0x20 || c == 0x7F) {
            return false;
        }
    }
    return true;
}

} // namespace Tftp
