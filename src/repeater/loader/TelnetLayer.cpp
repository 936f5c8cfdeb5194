/*
 * Strips the server's Telnet commands out of a received stream and gathers the replies to them,
 * and doubles 0xFF bytes in outgoing data. Receive runs a state machine one byte at a time and
 * hands each option command to Negotiate, which appends its reply to the caller's buffer. The
 * state, the pending verb and the agreed options live between calls, so one object must see one
 * connection's bytes in order.
 */
#include "repeater/loader/TelnetLayer.h"

namespace {

void Append(QByteArray* answer, uint8_t verb, uint8_t option) {
    const char command[] = {static_cast<char>(CTelnetLayer::kIac), static_cast<char>(verb),
                            static_cast<char>(option)};
    // The length is explicit because option 0 is a valid byte that would end a C string early.
    answer->append(command, sizeof command);
}

// The options the console lets the server do.
bool Wanted(uint8_t option) {
    return option == CTelnetLayer::kEcho || option == CTelnetLayer::kSuppressGoAhead;
}

} // namespace

QByteArray CTelnetLayer::Escape(QByteArrayView data) {
    QByteArray out;
    out.reserve(data.size() + 4);
    for (const char c : data) {
        out += c;
        if (static_cast<uint8_t>(c) == kIac) {
            out += c;
        }
    }
    return out;
}

void CTelnetLayer::Negotiate(uint8_t verb, uint8_t option, QByteArray* answer) {
    switch (verb) {
    case kWill:
        // Only a change is answered. The first WILL ECHO gets DO, a second one gets nothing; a
        // refused option stays false, so each new offer of it gets DONT again.
        if (!server_[option]) {
            server_[option] = Wanted(option);
            Append(answer, server_[option] ? kDo : kDont, option);
        }
        break;
    case kWont:
        if (server_[option]) {
            server_[option] = false;
            Append(answer, kDont, option);
        }
        break;
    case kDo:
        Append(answer, kWont, option); // the console does no option of its own
        break;
    default:
        break; // DONT: the console does none already
    }
}

QByteArray CTelnetLayer::Receive(QByteArrayView bytes, QByteArray* answer) {
    QByteArray text;
    text.reserve(bytes.size());
    qsizetype i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<uint8_t>(bytes[i++]);
        switch (state_) {
        case State::Data:
            if (c == kIac) {
                state_ = State::Command;
            } else if (c != '\0' || !afterCr_) {
                text += static_cast<char>(c);
            }
            // A CR at the end of one piece is remembered, so a NUL that opens the next piece is
            // still dropped.
            afterCr_ = c == '\r';
            break;
        case State::Command:
            if (c == kIac) {
                text += static_cast<char>(c);
                state_ = State::Data;
            } else if (c >= kWill && c <= kDont) {
                verb_ = c;
                state_ = State::Option;
            } else if (c == kSb) {
                state_ = State::Subnegotiation;
            } else {
                state_ = State::Data; // a command of its own: NOP, GA, AYT, DM, ...
            }
            break;
        case State::Option:
            Negotiate(verb_, c, answer);
            state_ = State::Data;
            break;
        case State::Subnegotiation:
            if (c == kIac) {
                state_ = State::SubnegotiationIac;
            }
            break;
        case State::SubnegotiationIac:
            if (c == kSe) {
                state_ = State::Data;
            } else if (c == kIac) {
                state_ = State::Subnegotiation; // a 0xFF of the subnegotiation's own
            } else {
                // The subnegotiation ended without its SE: the IAC starts the next command.
                state_ = State::Command;
                // The byte is read again as a command: after IAC SB 24, IAC WILL 1 is still
                // negotiated.
                --i;
            }
            break;
        }
    }
    return text;
}
