#include "repeater/LineReader.h"

#include "repeater/BaseSock.h"
#include "repeater/RepeaterLines.h"

#include <algorithm>

namespace {
constexpr int kPieceBytes = 1024;
} // namespace

LineReader::LineReader(BaseSock& sock, int budgetMs) : sock_(sock), budgetMs_(budgetMs) {
    clock_.start();
}

LineReader::~LineReader() {
    sock_.PutBack(Unfinished());
}

// Each byte is looked at once: the search goes on where the last one ended, and a line taken only moves the
// start of what is left.
std::optional<QByteArray> LineReader::TakeLine() {
    const qsizetype end = pending_.indexOf('\n', scanned_);
    if (end < 0) {
        scanned_ = pending_.size();
        return std::nullopt;
    }
    QByteArray line = pending_.mid(head_, end - head_);
    head_ = scanned_ = end + 1;
    if (line.endsWith('\r')) {
        line.chop(1);
    }
    return line;
}

int LineReader::ReceivePiece(int waitMs) {
    const qint64 left = LeftMs();
    if (left <= 0 || !sock_.IsOpen()) {
        return -1;
    }
    char piece[kPieceBytes];
    const int n = sock_.Receive(piece, kPieceBytes, static_cast<int>(std::min<qint64>(waitMs, left)));
    if (n < 0) {
        return -1; // a link error, or the wait was interrupted
    }
    Append(piece, n);
    return n;
}

bool LineReader::MoreHasCome() {
    char piece[kPieceBytes];
    const int n = sock_.Receive(piece, kPieceBytes, 0);
    if (n <= 0) {
        return false;
    }
    Append(piece, n);
    lateBytes_ += n;
    return true;
}

void LineReader::Append(const char* piece, int n) {
    if (n <= 0) {
        return;
    }
    // What was taken goes; what is left is at most one line's worth.
    pending_.remove(0, head_);
    scanned_ -= head_;
    head_ = 0;
    pending_.append(piece, n);
    // Only an unfinished line is kept, so it is cut only once it is twice its bound: each byte is moved at
    // most twice.
    if (pending_.size() > 2 * kMaxLineBytes && pending_.indexOf('\n', scanned_) < 0) {
        pending_ = pending_.right(kMaxLineBytes);
        scanned_ = 0;
    }
}

std::optional<QByteArray> LineReader::NextLine() {
    for (;;) {
        if (auto line = TakeLine()) {
            return line;
        }
        if (ReceivePiece(budgetMs_) < 0) {
            return std::nullopt;
        }
    }
}

QByteArray LineReader::TakeUnended() {
    QByteArray value = pending_.mid(head_);
    head_ = scanned_ = pending_.size();
    return value;
}

std::optional<QByteArray> LineReader::NextLineOrValue(const HoldsValue& holdsValue, bool* ended) {
    *ended = true;
    for (;;) {
        if (auto line = TakeLine()) {
            return line;
        }
        const QByteArrayView unended = QByteArrayView(pending_).sliced(head_);
        const Holds holds = unended.isEmpty() ? Holds::Nothing : holdsValue(unended);
        if (holds == Holds::Whole || (holds == Holds::Value && RepeaterLines::EndIsClosed(unended))) {
            *ended = false;
            return TakeUnended();
        }
        // A value whose last number may go on is waited on for as long as the budget lasts, whatever pauses
        // fall between its bytes: a repeater that sends it bare is read late, never cut.
        if (ReceivePiece(budgetMs_) >= 0) {
            continue;
        }
        if (holds != Holds::Value) {
            return std::nullopt;
        }
        if (sock_.IsOpen()) {
            if (LeftMs() > 0) {
                return std::nullopt; // the wait was interrupted
            }
            // The budget has run out; a thread held up meanwhile may not have looked at the link: what has
            // come by now counts first. A peer that keeps sending holds no reader past its budget: more than
            // kMaxLateBytes after it means the value did not end within the wait, and none is taken.
            if (MoreHasCome()) {
                if (lateBytes_ > kMaxLateBytes) {
                    return std::nullopt;
                }
                continue;
            }
        }
        // Nothing more can come: the peer has closed the connection, or the budget has run out.
        *ended = false;
        return TakeUnended();
    }
}

QList<QByteArray> LineReader::Lines(const HoldsValue& holdsValue) {
    QList<QByteArray> lines;
    qsizetype taken = 0;
    bool ended = true;
    std::optional<QByteArray> line = holdsValue ? NextLineOrValue(holdsValue, &ended) : NextLine();
    while (line) {
        taken += line->size() + 1;
        lines.append(*std::move(line));
        if (taken >= kMaxLinesBytes || !ended) {
            break; // a value without its line end is the last of what has come
        }
        // No wait once a line has come: only what is already there, within the budget.
        line = TakeLine();
        while (!line && ReceivePiece(0) > 0) {
            line = TakeLine();
        }
    }
    return lines;
}
