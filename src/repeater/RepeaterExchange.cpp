#include "repeater/RepeaterExchange.h"

#include "platform/CodePage.h"
#include "repeater/BaseSock.h"
#include "repeater/LineReader.h"

#include <QElapsedTimer>
#include <QThread>

#include <limits>

namespace RepeaterExchange {

namespace {

constexpr int kHeaderWaitMs = 100;
constexpr int kPieceReplyWaitMs = 200;
constexpr int kBeforeEndMs = 200;
constexpr int kBeforeTimeMs = 300;
constexpr int kReplyBytes = 256;
// Noise before the header is kept only as far as a header could have begun in it.
constexpr qsizetype kMaxHeaderLine = 64;

bool Stopped(const std::atomic<bool>* stop) {
    return stop && stop->load();
}

// A transfer stopped once the repeater is in it would go on at the repeater's end: a read's configuration
// keeps coming, a write's announced bytes are awaited and taken from whatever comes next. Either way the next
// request would queue behind the rest. Closing the connection ends the transfer there (the link makes a new
// connection).
void EndStoppedTransfer(BaseSock& sock) {
    sock.Close();
}

void Pause(int ms, const std::atomic<bool>* stop) {
    for (int waited = 0; waited < ms && !Stopped(stop); waited += 10) {
        QThread::msleep(static_cast<unsigned long>(std::min(10, ms - waited)));
    }
}

// "CFG_CHCU_TO_OAM_BG,<length>,<xor>\r\n" at the start of line; the data start after it, -1 while the line is
// not complete, -2 when it is no header.
qsizetype ParseReadHeader(const QByteArray& bytes, qsizetype at, qint64* length, uint32_t* check) {
    const qsizetype lineEnd = bytes.indexOf("\r\n", at);
    if (lineEnd < 0) {
        return bytes.size() - at > kMaxHeaderLine ? -2 : -1;
    }
    const QList<QByteArray> fields = bytes.mid(at, lineEnd - at).split(',');
    if (fields.size() < 3) {
        return -2;
    }
    bool lengthOk = false;
    bool checkOk = false;
    *length = fields[1].trimmed().toLongLong(&lengthOk, 16);
    *check = fields[2].trimmed().toUInt(&checkOk, 16);
    if (!lengthOk || !checkOk) {
        return -2;
    }
    return lineEnd + 2;
}

// The code of a write result: "ERR_CHCU_TO_OAM" directly followed by decimal digits, every one of them up to
// what is no digit or the end of the text. A number beyond any the repeater's code can be is no code.
std::optional<int> WriteResultCode(QByteArrayView line) {
    const qsizetype at = line.indexOf(kWriteResult);
    if (at < 0) {
        return std::nullopt;
    }
    const qsizetype first = at + static_cast<qsizetype>(sizeof kWriteResult) - 1;
    qint64 code = 0;
    qsizetype digit = first;
    for (; digit < line.size() && std::isdigit(static_cast<unsigned char>(line[digit])); ++digit) {
        code = code * 10 + (line[digit] - '0');
        if (code > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
    }
    if (digit == first) {
        return std::nullopt;
    }
    return static_cast<int>(code);
}

// What text without its line end holds of a write result: its code may go on while its last digit ends the
// text, except after a first digit 0, which is the whole verdict (a decimal code has no leading zero).
LineReader::Holds HoldsWriteResult(QByteArrayView text) {
    const qsizetype at = text.indexOf(kWriteResult);
    if (!WriteResultCode(text)) {
        return LineReader::Holds::Nothing;
    }
    return text[at + static_cast<qsizetype>(sizeof kWriteResult) - 1] == '0' ? LineReader::Holds::Whole
                                                                             : LineReader::Holds::Value;
}

QString Decode(const QByteArray& data) {
    if (data.startsWith("\xFF\xFE")) {
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(data.constData() + 2),
                                  (data.size() - 2) / 2);
    }
    return CodePage::ToUnicode(data, CodePage::DefaultAnsi());
}

} // namespace

int ReadResult::Code() const {
    switch (error) {
    case ReadError::BadLength:
        return 1;
    case ReadError::BadCheck:
        return 3;
    default:
        return 0;
    }
}

uint8_t Xor(const QByteArray& bytes) {
    uint8_t value = 0;
    for (char c : bytes) {
        value ^= static_cast<uint8_t>(c);
    }
    return value;
}

int PieceCount(qsizetype length) {
    return static_cast<int>((length + kPieceBytes - 1) / kPieceBytes);
}

QByteArray ConfigurationBytes(const QString& textWithoutMark) {
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(textWithoutMark.utf16()), textWithoutMark.size() * 2);
    return bytes;
}

namespace {

// The answer to a read request, piece by piece; ended tells that its end line has come.
ReadResult ReceiveConfiguration(BaseSock& sock, int pieceTimeoutMs, const ReadProgress& progress,
                                const std::atomic<bool>* stop, int deadlineMs, bool* ended) {
    QElapsedTimer clock;
    clock.start();
    ReadResult result;
    result.error = ReadError::Failed;
    const QByteArray header(kReadRequest);
    const QByteArray end(kReadEnd);
    QByteArray pending; // bytes before the data start
    QByteArray data;    // bytes of the text (and perhaps the end line)
    bool inData = false;
    qint64 length = 0;
    uint32_t check = 0;
    qsizetype searchedTo = 0; // the end line is not in data before this
    while (true) {
        if (Stopped(stop)) {
            EndStoppedTransfer(sock);
            result.error = ReadError::Stopped;
            return result;
        }
        const qint64 left = deadlineMs - clock.elapsed();
        if (left <= 0) {
            result.error = ReadError::Deadline;
            return result;
        }
        char piece[kPieceBytes];
        const int n =
            sock.Receive(piece, kPieceBytes, static_cast<int>(std::min<qint64>(pieceTimeoutMs, left)));
        if (n <= 0) {
            if (n == 0 && clock.elapsed() >= deadlineMs && pieceTimeoutMs > left) {
                result.error = ReadError::Deadline;
            } else if (n == 0 && sock.IsConnected() && !inData && pending.indexOf(header) < 0) {
                result.error = ReadError::NoAnswer;
            }
            return result; // link error, closed or time-out
        }
        ++result.pieces;
        if (!inData) {
            pending.append(piece, n);
            const qsizetype at = pending.indexOf(header);
            if (at < 0) {
                pending = pending.right(header.size() - 1);
                continue;
            }
            const qsizetype dataStart = ParseReadHeader(pending, at, &length, &check);
            if (dataStart == -1) {
                continue;
            }
            if (dataStart == -2) {
                return result;
            }
            result.announced = length;
            if (length <= 0) {
                result.error = ReadError::BadLength;
                return result;
            }
            if (length < 2 || length > kMaxConfigurationBytes) {
                return result;
            }
            inData = true;
            data = pending.mid(dataStart);
            pending.clear();
        } else {
            data.append(piece, n);
        }
        const qsizetype endAt = data.indexOf(end, std::max<qsizetype>(0, searchedTo - end.size() + 1));
        if (endAt >= 0) {
            *ended = true;
            data.truncate(endAt);
            if (data.size() != length) {
                result.error = ReadError::BadLength;
                return result;
            }
            if (data.startsWith("\xFF\xFE") && Xor(data) != static_cast<uint8_t>(check)) {
                result.error = ReadError::BadCheck;
                return result;
            }
            result.text = Decode(data);
            result.error = ReadError::None;
            if (progress) {
                progress(length, length, result.text);
            }
            return result;
        }
        searchedTo = data.size();
        if (data.size() > length + end.size()) {
            return result; // more than announced and no end line
        }
        if (progress) {
            progress(std::min<qint64>(data.size(), length), length, Decode(data.left(length)));
        }
    }
}

} // namespace

ReadResult ReadConfiguration(BaseSock& sock, int pieceTimeoutMs, const ReadProgress& progress,
                             const std::atomic<bool>* stop, int deadlineMs) {
    ReadResult result;
    result.error = ReadError::Failed;
    if (sock.Send(QByteArray(kReadRequest)) <= 0) {
        return result;
    }
    // The header that answers this request names no request: an answer that has not come whole (up to its
    // end line) within the wait may still come, and nothing would tell it from the answer of the next read.
    // Such a connection is left out of step, so that the next exchange starts on a new one.
    bool ended = false;
    result = ReceiveConfiguration(sock, pieceTimeoutMs, progress, stop, deadlineMs, &ended);
    if (!ended) {
        sock.SetOutOfStep(pieceTimeoutMs);
    }
    return result;
}

bool IsValidCommunity(const QString& community) {
    constexpr qsizetype kMaxCommunity = 127;
    if (community.isEmpty() || community.size() > kMaxCommunity) {
        return false;
    }
    for (QChar c : community) {
        const char16_t u = c.unicode();
        if (u <= 0x20 || u >= 0x7F || u == u'"' || u == u'\'' || u == u'`') {
            return false;
        }
    }
    return true;
}

QByteArray AccessBlock(const QByteArray& community, uint32_t managerAddress) {
    return "com2sec local     localhost       " + community + "\r\ncom2sec mynetwork " +
           QByteArray::number(managerAddress >> 24) + '.' +
           QByteArray::number((managerAddress >> 16) & 0xFF) + '.' +
           QByteArray::number((managerAddress >> 8) & 0xFF) + '.' +
           QByteArray::number(managerAddress & 0xFF) + "   " + community + "\r\n";
}

QByteArray SnmpLine(const QByteArray& accessBlock, const QByteArray& snmpTemplate) {
    const QByteArray body = accessBlock + snmpTemplate;
    return QByteArray("SNMP_OAM_TO_CHCU:") + QByteArray::number(body.size(), 16).rightJustified(4, '0') +
           "\r\n" + body;
}

QByteArray ProgrammingTimeLine(const QDateTime& localTime) {
    const QDate d = localTime.date();
    const QTime t = localTime.time();
    return QString::asprintf("OAM_TO_CHCU_PROGRAM_TIME:%04d %02d %02d %02d %02d %02d\r\n", d.year(),
                             d.month(), d.day(), t.hour(), t.minute(), t.second())
        .toLatin1();
}

bool ParseWriteHeader(const QByteArray& line, uint32_t* length, uint32_t* check) {
    const QList<QByteArray> fields = line.trimmed().split(',');
    if (fields.size() != 3 || fields[0] != kWriteHeader) {
        return false;
    }
    bool a = false;
    bool b = false;
    *length = fields[1].toUInt(&a, 16);
    *check = fields[2].toUInt(&b, 16);
    return a && b;
}

WriteResult WriteConfiguration(BaseSock& sock, const WriteInput& input, const WriteProgress& progress,
                               const std::atomic<bool>* stop) {
    WriteResult result;
    const QByteArray& bytes = input.bytes;
    const int pieces = PieceCount(bytes.size());
    const QByteArray headerLine =
        QString::asprintf("%s,%08x,%04x\r\n", kWriteHeader, static_cast<unsigned>(bytes.size()),
                          static_cast<unsigned>(Xor(bytes)))
            .toLatin1();
    if (sock.Send(headerLine) <= 0) {
        result.error = WriteError::SendFailed;
        return result;
    }
    Pause(kHeaderWaitMs, stop);
    for (int i = 0; i < pieces; ++i) {
        if (Stopped(stop)) {
            EndStoppedTransfer(sock);
            result.error = WriteError::Stopped;
            return result;
        }
        if (progress) {
            progress(i, pieces);
        }
        if (sock.Send(bytes.mid(static_cast<qsizetype>(i) * kPieceBytes, kPieceBytes)) <= 0) {
            result.error = WriteError::SendFailed;
            return result;
        }
        char reply[kReplyBytes];
        sock.Receive(reply, kReplyBytes, kPieceReplyWaitMs);
    }
    Pause(kBeforeEndMs, stop);
    if (progress) {
        progress(pieces, pieces);
    }
    if (sock.Send(QByteArray(kWriteEnd)) <= 0) {
        result.error = WriteError::SendFailed;
        return result;
    }
    // The result is a line holding the mark and its code, however it is cut on its way, after any lines
    // before it; the repeater may also send it without a line end. A bare 0 is confirmed at once; another
    // code is read to its end: what is no digit after it, the repeater closing the connection or the end of
    // the wait (LineReader::NextLineOrValue), so that a pause between its digits never shortens it.
    //
    // ERR_CHCU_TO_OAM<code> names no write: a result that has not come within the wait may still come, and
    // nothing would tell it from the result of the next write. Such a connection is left out of step, so that
    // the next exchange starts on a new one.
    std::optional<int> code;
    bool answered = false;
    {
        LineReader reader(sock, input.resultWaitMs);
        bool ended = true;
        while (const std::optional<QByteArray> text = reader.NextLineOrValue(HoldsWriteResult, &ended)) {
            answered = true;
            code = WriteResultCode(*text);
            if (code) {
                break;
            }
        }
        answered = answered || !reader.Unfinished().isEmpty();
    }
    if (!code) {
        result.error = answered ? WriteError::NotConfirmed : WriteError::NoReply;
        sock.SetOutOfStep(input.resultWaitMs);
        return result;
    }
    result.code = *code;
    if (result.code != 0) {
        result.error = WriteError::Refused;
        return result;
    }
    if (sock.Send(SnmpLine(AccessBlock(input.community, input.managerAddress), input.snmpTemplate)) <= 0) {
        result.error = WriteError::SendFailed;
        return result;
    }
    Pause(kBeforeTimeMs, stop);
    if (sock.Send(ProgrammingTimeLine(input.localTime)) <= 0) {
        result.error = WriteError::SendFailed;
    }
    return result;
}

} // namespace RepeaterExchange
