#pragma once

#include <QByteArray>
#include <QByteArrayView>

// What a terminal shows of the bytes a shell sends: its control sequences (ECMA-48) taken out. The shell's
// line editor asks where the cursor is (ESC [ 6 n) after its prompt, a prompt may be coloured (ESC [ ... m,
// and ESC ( B, which `tput sgr0` writes) or set the window's title (ESC ] ... BEL): none of it is text,
// neither for the prompts looked for nor for the log. The sequences: CSI (ESC [, parameters and
// intermediates, a final byte), the strings (ESC ] OSC, ESC P DCS, ESC X SOS, ESC ^ PM, ESC _ APC) ended by
// BEL or ESC backslash, and ESC with intermediates (0x20..0x2F) and a final byte; a sequence ends at its
// final byte, nothing after it is taken. CAN and SUB end any sequence. The stream comes in pieces: a sequence
// cut between two pieces is held back until it ends; plain text goes over a run at a time.
class CTerminalText {
public:
    // The text of the next piece of the stream, its control sequences (and those it ends) taken out.
    QByteArray Take(QByteArrayView bytes);

    // A string sequence (a title) ends after this many bytes without its end: what follows is text again, so
    // that a stray ESC ] cannot swallow everything after it.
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
