#include "SimTelnetInput.h"

QByteArray SimTelnetInput::Feed(QByteArrayView bytes) {
    QByteArray data;
    for (const char byte : bytes) {
        const auto c = static_cast<uint8_t>(byte);
        switch (state_) {
        case State::Data:
            if (c == kIac) {
                state_ = State::Command;
            } else {
                data += byte;
            }
            break;
        case State::Command:
            if (c == kIac) {
                data += byte;
                state_ = State::Data;
            } else if (c >= kWill && c <= kDont) {
                verb_ = c;
                state_ = State::Option;
            } else {
                state_ = c == kSb ? State::Sub : State::Data;
            }
            break;
        case State::Option:
            options_ += static_cast<char>(kIac);
            options_ += static_cast<char>(verb_);
            options_ += byte;
            state_ = State::Data;
            break;
        case State::Sub:
            state_ = c == kIac ? State::SubIac : State::Sub;
            break;
        case State::SubIac:
            state_ = c == kSe ? State::Data : State::Sub;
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
