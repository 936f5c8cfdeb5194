/*
 * Each byte drives a small state machine that outlives the call, so a command cut between two Feed
 * calls resumes where it stopped. Data bytes go to the caller, option commands to options_, and
 * subnegotiations are dropped.
 */
#include "SimTelnetInput.h"

#include "TelnetCodes.h"

QByteArray SimTelnetInput::Feed(QByteArrayView bytes) {
    QByteArray data;
    for (const char byte : bytes) {
        const auto c = static_cast<uint8_t>(byte);
        switch (state_) {
        case State::Data:
            if (c == TelnetCodes::Iac) {
                state_ = State::Command;
            } else {
                data += byte;
            }
            break;
        case State::Command:
            if (c == TelnetCodes::Iac) {
                data += byte;
                // The range test works because WILL, WONT, DO and DONT are the consecutive codes
                // 251 to 254.
                state_ = State::Data;
            } else if (c >= TelnetCodes::Will && c <= TelnetCodes::Dont) {
                verb_ = c;
                state_ = State::Option;
            } else {
                state_ = c == TelnetCodes::Sb ? State::Sub : State::Data;
            }
            break;
        case State::Option:
            options_ += static_cast<char>(TelnetCodes::Iac);
            options_ += static_cast<char>(verb_);
            options_ += byte;
            state_ = State::Data;
            break;
        case State::Sub:
            state_ = c == TelnetCodes::Iac ? State::SubIac : State::Sub;
            break;
        case State::SubIac:
            // Only IAC SE ends a subnegotiation; IAC with another byte, a doubled IAC included,
            // stays inside it.
            state_ = c == TelnetCodes::Se ? State::Data : State::Sub;
            break;
        }
    }
    return data;
}

bool SimTelnetInput::Sent(uint8_t verb, uint8_t option) const {
    for (qsizetype at = 0; at + 2 < options_.size(); at += 3) {
        if (static_cast<uint8_t>(options_[at + 1]) == verb &&
            static_cast<uint8_t>(options_[at + 2]) == option) {
            return true;
        }
    }
    return false;
}
