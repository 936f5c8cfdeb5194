#include "repeater/loader/TerminalText.h"

#include <cstring>

namespace {

constexpr char kEsc = '\x1b';
constexpr char kBel = '\x07';
constexpr char kCan = '\x18'; // CAN and SUB end any sequence
constexpr char kSub = '\x1a';

bool InRange(char c, int low, int high) {
    const auto u = static_cast<unsigned char>(c);
    return u >= low && u <= high;
}

} // namespace

QByteArray CTerminalText::Take(QByteArrayView bytes) {
    QByteArray text;
    text.reserve(bytes.size());
    qsizetype i = 0;
    while (i < bytes.size()) {
        if (state_ == State::Text) {
            // A run of plain text goes over whole, up to the next ESC.
            const auto* esc =
                static_cast<const char*>(std::memchr(bytes.data() + i, kEsc, size_t(bytes.size() - i)));
            const qsizetype end = esc ? esc - bytes.data() : bytes.size();
            text.append(bytes.sliced(i, end - i));
            if (!esc) {
                break;
            }
            state_ = State::Escape;
            i = end + 1;
            continue;
        }
        const char c = bytes[i++];
        if (c == kCan || c == kSub) {
            state_ = State::Text;
            continue;
        }
        switch (state_) {
        case State::Text:
            break;
        case State::Escape:
            if (c == '[') {
                state_ = State::Csi;
            } else if (c == ']' || c == 'P' || c == 'X' || c == '^' || c == '_') {
                state_ = State::String;
                stringBytes_ = 0;
            } else if (InRange(c, 0x20, 0x2F)) {
                state_ = State::Intermediate;
            } else if (c != kEsc) {   // ESC ESC: the second one starts the sequence
                state_ = State::Text; // ESC and its final byte (ESC 7, ESC =, ...)
            }
            break;
        case State::Intermediate:
            // ESC, intermediates, then the final byte, which ends it (ESC ( B).
            if (!InRange(c, 0x20, 0x2F)) {
                state_ = State::Text;
            }
            break;
        case State::Csi:
            if (InRange(c, 0x40, 0x7E)) {
                state_ = State::Text; // the final byte
            } else if (c == kEsc) {
                state_ = State::Escape;
            }
            break;
        case State::String:
            if (c == kBel) {
                state_ = State::Text;
            } else if (c == kEsc) {
                state_ = State::StringEscape;
            } else if (++stringBytes_ > kMaxStringBytes) {
                // Past its cap the string has ended: this byte and what follows are text again.
                state_ = State::Text;
                --i;
            }
            break;
        case State::StringEscape:
            // ESC backslash ends the string; ESC followed by anything else starts a sequence of its own.
            state_ = State::Escape;
            if (c == '\\') {
                state_ = State::Text;
            } else {
                --i;
            }
            break;
        }
    }
    return text;
}
