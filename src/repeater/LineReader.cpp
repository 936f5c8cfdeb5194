#include "repeater/LineReader.h"

#include "repeater/BaseSock.h"

namespace {
constexpr int kPieceBytes = 1024;
} // namespace

LineReader::LineReader(BaseSock& sock, int budgetMs) : sock_(sock), budgetMs_(budgetMs) {
    clock_.start();
}

LineReader::~LineReader() {
    sock_.PutBack(pending_);
}

std::optional<QByteArray> LineReader::TakeLine() {
    const qsizetype end = pending_.indexOf('\n');
    if (end < 0) {
        return std::nullopt;
    }
    QByteArray line = pending_.left(end);
    pending_.remove(0, end + 1);
    if (line.endsWith('\r')) {
        line.chop(1);
    }
    return line;
}

bool LineReader::ReceivePiece() {
    const qint64 left = budgetMs_ - clock_.elapsed();
    if (left <= 0 || !sock_.IsOpen()) {
        return false;
    }
    char piece[kPieceBytes];
    const int n = sock_.Receive(piece, kPieceBytes, static_cast<int>(left));
    if (n < 0) {
        return false; // a link error, or the wait was interrupted
    }
    if (n > 0) {
        receivedAny_ = true;
        pending_.append(piece, n);
        if (pending_.size() > kMaxLineBytes && !pending_.contains('\n')) {
            pending_ = pending_.right(kMaxLineBytes);
        }
    }
    return true;
}

std::optional<QByteArray> LineReader::NextLine() {
    for (;;) {
        if (auto line = TakeLine()) {
            return line;
        }
        if (!ReceivePiece()) {
            return std::nullopt;
        }
    }
}

QList<QByteArray> LineReader::Lines() {
    QList<QByteArray> lines;
    if (auto first = NextLine()) {
        lines.append(*first);
    } else {
        return lines;
    }
    for (;;) {
        if (auto line = TakeLine()) {
            lines.append(*line);
            continue;
        }
        // Only what is already there: no wait once a line has come.
        char piece[kPieceBytes];
        const int n = sock_.IsOpen() ? sock_.Receive(piece, kPieceBytes, 0) : 0;
        if (n <= 0) {
            return lines;
        }
        pending_.append(piece, n);
    }
}
