#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QElapsedTimer>
#include <QList>

#include <optional>

class BaseSock;

// Whole lines of what the repeater (or a console behind the same socket) sends. TCP keeps no message bounds:
// a reply may come in any number of pieces, so the text is collected up to a line end ("\n", a "\r" before it
// dropped) and nothing is decided on a line that has not ended. The wait is one time budget, however many
// pieces arrive, and what a reader keeps is bounded, however much the peer sends. What follows the last line
// taken goes back to the socket when the reader ends, so the next read starts with it; a send throws it away
// with the other waiting input.
//
// Text without a line end, taken when the wait has ended, counts only where more text could not change what
// it says (EndIsClosed): a number at its very end may go on (CLOCK14 may be the start of 1401).
class LineReader {
public:
    // The budget starts now.
    LineReader(BaseSock& sock, int budgetMs);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The next whole line, without its line end; nothing once the budget has run out, the link has gone or
    // the wait was interrupted.
    std::optional<QByteArray> NextLine();
    // Waits within the budget for the first whole line, then takes the whole lines that have come with it,
    // without waiting for more: within the budget and up to kMaxLinesBytes in all. The lines left wait for
    // the next reader.
    QList<QByteArray> Lines();
    // What came after the last line taken. Taken when the wait has ended, it counts only where it parses
    // whole and its end is closed (EndIsClosed); else it was not read.
    QByteArray Unfinished() const { return pending_.mid(head_); }

    // Whether text without a line end ends where nothing more could be added to its last value: it is not
    // empty and, blanks and a carriage return aside, its last character is no digit.
    static bool EndIsClosed(QByteArrayView text);

    // Far above any line of the link; an unfinished line of twice this is cut to its last kMaxLineBytes.
    static constexpr qsizetype kMaxLineBytes = 16 * 1024;
    // The most one call of Lines takes: far above what the repeater streams between two reads.
    static constexpr qsizetype kMaxLinesBytes = 64 * 1024;

private:
    std::optional<QByteArray> TakeLine();
    // Receives one piece, waiting at most waitMs and never beyond the budget; false once the budget has run
    // out or the link has gone, and with waitMs 0 when nothing is waiting.
    bool ReceivePiece(int waitMs);
    qint64 LeftMs() const { return budgetMs_ - clock_.elapsed(); }

    BaseSock& sock_;
    int budgetMs_;
    QElapsedTimer clock_;
    QByteArray pending_;
    qsizetype head_ = 0;    // pending_ before it has been taken
    qsizetype scanned_ = 0; // pending_ from head_ up to here holds no line end
};
