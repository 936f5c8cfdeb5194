#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

// What a Telnet server makes of the bytes its client sends (RFC 854, 855): the commands taken out, whatever
// pieces the network cuts them into (IAC IAC is one 0xFF; WILL, WONT, DO and DONT carry an option; SB ... SE
// a subnegotiation; any other IAC x is a command of two bytes), as a telnetd passes what is typed on to its
// terminal. The option commands are kept as they came.
class SimTelnetInput {
public:
    // The data of the next piece, its commands taken out.
    QByteArray Feed(QByteArrayView bytes);
    // The option commands received so far (IAC, verb, option each), in order.
    QByteArray Options() const { return options_; }
    // Whether the client sent this option command.
    bool Sent(uint8_t verb, uint8_t option) const;

private:
    enum class State { Data, Command, Option, Sub, SubIac };
    State state_ = State::Data;
    uint8_t verb_ = 0;
    QByteArray options_;
};
