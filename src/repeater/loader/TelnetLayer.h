#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <cstdint>

// The Telnet protocol (RFC 854, 855) between the console and the repeater's Telnet server: the server's
// commands taken out of what it sends and answered, the data sent with its 0xFF bytes doubled. It owns no
// socket.
//
// What the server sends is data with commands in it, cut by the network anywhere: a command cut between two
// pieces is held until it ends. IAC IAC is one 0xFF data byte; IAC WILL, WONT, DO and DONT carry an option;
// IAC SB ... IAC SE is a subnegotiation (taken out whole, an IAC IAC inside it included; an IAC followed by
// anything but SE or IAC ends it and is a command of its own); every other IAC x is a two-byte command (NOP,
// GA, AYT, DM, ...). A CR NUL is a CR alone. None of it reaches the text.
//
// The options are answered as RFC 1143 has it, for a client that asks for nothing itself: the server may echo
// and suppress go-ahead (WILL ECHO, WILL SGA are answered DO), any other option it offers is refused (DONT),
// and the console enables none of its own (every DO is answered WONT). A request for the state an option
// already has is not answered, so no two sides answer each other for ever. Echo is wanted: a server told
// DONT ECHO stops echoing, and the log-in reads what was typed from the echo. A server that waits for its
// answers before it starts login (terminal type, speed, environment) gets them at once.
class CTelnetLayer {
public:
    // The data of the next piece of what the server sent, its commands taken out; the answers to send
    // are appended to *answer.
    QByteArray Receive(QByteArrayView bytes, QByteArray* answer);
    // Data as it goes to the server: each 0xFF doubled.
    static QByteArray Escape(QByteArrayView data);
    // Whether the server does the option, as agreed.
    bool ServerDoes(uint8_t option) const { return server_[option]; }

    static constexpr uint8_t kIac = 255;
    static constexpr uint8_t kDont = 254;
    static constexpr uint8_t kDo = 253;
    static constexpr uint8_t kWont = 252;
    static constexpr uint8_t kWill = 251;
    static constexpr uint8_t kSb = 250;
    static constexpr uint8_t kSe = 240;
    static constexpr uint8_t kEcho = 1;
    static constexpr uint8_t kSuppressGoAhead = 3;

private:
    enum class State {
        Data,
        Command,        // after IAC
        Option,         // after IAC and WILL, WONT, DO or DONT
        Subnegotiation, // after IAC SB, up to IAC SE
        SubnegotiationIac,
    };
    // A command that carries an option: its answer, if any, appended.
    void Negotiate(uint8_t verb, uint8_t option, QByteArray* answer);

    State state_ = State::Data;
    uint8_t verb_ = 0;
    bool afterCr_ = false;           // the last data byte was a CR (a NUL after it is no text)
    std::array<bool, 256> server_{}; // the options the server does
};
