#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>

#include <optional>

class BaseSock;

// Whole lines of what the repeater (or a console behind the same socket) sends. TCP keeps no message bounds:
// a reply may come in any number of pieces, so the text is collected up to a line end ("\n", a "\r" before it
// dropped) and nothing is decided on a line that has not ended. The wait is one time budget, however many
// pieces arrive. What follows the last line end goes back to the socket when the reader ends, so the next
// read starts with it; a send throws it away with the other waiting input.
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
    // Waits within the budget for the first whole line, then takes the whole lines already received with it.
    QList<QByteArray> Lines();
    // What came after the last line end. Taken when the wait has ended, it counts only where it parses whole;
    // else it was not read.
    const QByteArray& Unfinished() const { return pending_; }
    // Whether anything at all arrived during this reader's wait.
    bool ReceivedAny() const { return receivedAny_; }

    // Far above any line of the link; an unfinished line beyond it is cut to its last bytes.
    static constexpr qsizetype kMaxLineBytes = 16 * 1024;

private:
    std::optional<QByteArray> TakeLine();
    // Receives one piece within what is left of the budget; false when nothing more can come.
    bool ReceivePiece();

    BaseSock& sock_;
    int budgetMs_;
    QElapsedTimer clock_;
    QByteArray pending_;
    bool receivedAny_ = false;
};
