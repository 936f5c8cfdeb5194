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
    return true;
}

void LineReader::Append(const char* piece, int n) {
    if (n <= 0) {
        return;
    }
    lastPieceMs_ = clock_.elapsed();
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

std::optional<QByteArray> LineReader::NextLineOrValue(const HoldsValue& holdsValue, bool* ended) {
    *ended = true;
    for (;;) {
        if (auto line = TakeLine()) {
            return line;
        }
        int waitMs = budgetMs_;
        const QByteArrayView unended = QByteArrayView(pending_).sliced(head_);
        if (!unended.isEmpty() && holdsValue(unended)) {
            // The quiet time counts as far as it lies within the budget, and a thread held up meanwhile may
            // not have looked at the link: what has come by now counts first. A connection that has ended
            // ends the value too: nothing more can come.
            const qint64 now = clock_.elapsed();
            const qint64 quietEnds = lastPieceMs_ + RepeaterLines::kUnendedQuietMs;
            const bool quiet = quietEnds <= std::min<qint64>(now, budgetMs_);
            if (quiet && MoreHasCome()) {
                continue;
            }
            if (quiet || RepeaterLines::EndIsClosed(unended) || !sock_.IsOpen()) {
                QByteArray value = unended.toByteArray();
                head_ = scanned_ = pending_.size();
                *ended = false;
                return value;
            }
            waitMs = static_cast<int>(std::max<qint64>(1, quietEnds - now));
        }
        if (ReceivePiece(waitMs) < 0) {
            return std::nullopt;
        }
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
