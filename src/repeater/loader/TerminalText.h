#pragma once

#include <QByteArray>
#include <QByteArrayView>

// What a terminal shows of the bytes a shell sends: its control sequences taken out. The shell's line editor
// asks where the cursor is (ESC [ 6 n) after its prompt, a prompt may be coloured (ESC [ ... m) or set the
// window's title (ESC ] ... BEL): none of it is text, neither for the prompts looked for nor for the log.
// The stream comes in pieces: a sequence cut between two pieces is held back until it ends.
class CTerminalText {
public:
    // The text of the next piece of the stream, its control sequences (and those it ends) taken out.
    QByteArray Take(QByteArrayView bytes);

    // A string sequence (a title) that runs on past this many bytes without its end is taken as text that
    // ends it, so that a stray ESC ] cannot swallow everything after it.
    static constexpr int kMaxStringBytes = 512;

private:
    enum class State {
        Text,
        Escape,       // after ESC
        Intermediate, // ESC, then bytes 0x20..0x2F
        Csi,          // ESC [ parameters, intermediates
        String,       // ESC ] (and ESC P, X, ^, _) up to BEL or ESC backslash
        StringEscape, // ESC inside a string
    };
    State state_ = State::Text;
    int stringBytes_ = 0;
};
