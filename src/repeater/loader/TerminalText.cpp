#include "repeater/loader/TerminalText.h"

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
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (state_ != State::Text && (c == kCan || c == kSub)) {
            state_ = State::Text;
            continue;
        }
        switch (state_) {
        case State::Text:
            if (c == kEsc) {
                state_ = State::Escape;
            } else {
                text += c;
            }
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
                state_ = State::Text;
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
