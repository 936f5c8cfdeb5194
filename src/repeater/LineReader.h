#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QElapsedTimer>
#include <QList>

#include <functional>
#include <optional>

class BaseSock;

// Whole lines of what the repeater (or a console behind the same socket) sends. TCP keeps no message bounds:
// a reply may come in any number of pieces, so the text is collected up to a line end ("\n", a "\r" before it
// dropped) and nothing is decided on a line that has not ended. The wait is one time budget, however many
// pieces arrive, and what a reader keeps is bounded, however much the peer sends. What follows the last line
// taken goes back to the socket when the reader ends, so the next read starts with it; a send throws it away
// with the other waiting input.
//
// A value the peer sends without a line end is decided by the text alone, never by a pause: it counts once
// what follows it closes it (RepeaterLines::EndIsClosed), once the peer has closed the connection, or once
// the budget has run out with nothing more come (NextLineOrValue). A pause within the budget changes nothing.
class LineReader {
public:
    // The budget starts now.
    LineReader(BaseSock& sock, int budgetMs);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // What the text after the last line holds of the value a caller waits for (its parse finds it there).
    enum class Holds {
        Nothing, // not the value (yet)
        Value,   // the value, whose last number may still go on where the text ends
        Whole,   // the value, which nothing more can change (a verdict whose first digit says it all)
    };
    using HoldsValue = std::function<Holds(QByteArrayView unended)>;

    // The next whole line, without its line end; nothing once the budget has run out, the link has gone or
    // the wait was interrupted.
    std::optional<QByteArray> NextLine();
    // The next whole line (ended true), or the text after the last line once it holds its value whole
    // (ended false): holdsValue finds the value Whole, or finds a Value and something that is no digit
    // follows it, the peer has closed the connection or the budget has run out with nothing more come. A
    // value taken is gone from the reader. A peer that goes on sending once the budget has run out (more
    // than kMaxLateBytes) gives nothing: its value did not end within the wait.
    std::optional<QByteArray> NextLineOrValue(const HoldsValue& holdsValue, bool* ended);
    // Waits within the budget for the first whole line (or, with holdsValue, a value whole without its line
    // end, as NextLineOrValue takes it), then takes the whole lines that have come with it, without waiting
    // for more: within the budget and up to kMaxLinesBytes in all. The lines left wait for the next reader.
    QList<QByteArray> Lines(const HoldsValue& holdsValue = {});
    // What came after the last line taken, not read.
    QByteArray Unfinished() const { return pending_.mid(head_); }

    // Far above any line of the link; an unfinished line of twice this is cut to its last kMaxLineBytes.
    static constexpr qsizetype kMaxLineBytes = 16 * 1024;
    // The most one call of Lines takes: far above what the repeater streams between two reads.
    static constexpr qsizetype kMaxLinesBytes = 64 * 1024;
    // The most read after the budget has run out, of what had come meanwhile.
    static constexpr qsizetype kMaxLateBytes = kMaxLineBytes;

private:
    std::optional<QByteArray> TakeLine();
    QByteArray TakeUnended();
    // Receives one piece, waiting at most waitMs and never beyond the budget: the bytes received, 0 when
    // nothing came within the wait, -1 once the budget has run out, the link has gone or the wait was
    // interrupted.
    int ReceivePiece(int waitMs);
    // Takes what is already waiting, without a wait and whatever the budget; true when something came.
    bool MoreHasCome();
    void Append(const char* piece, int n);
    qint64 LeftMs() const { return budgetMs_ - clock_.elapsed(); }

    BaseSock& sock_;
    int budgetMs_;
    QElapsedTimer clock_;
    QByteArray pending_;
    qsizetype head_ = 0;      // pending_ before it has been taken
    qsizetype scanned_ = 0;   // pending_ from head_ up to here holds no line end
    qsizetype lateBytes_ = 0; // read after the budget had run out
};
