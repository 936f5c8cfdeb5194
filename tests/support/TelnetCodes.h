#pragma once

#include <QByteArray>

#include <cstdint>
#include <initializer_list>

// Telnet's command and option codes (RFC 854, 855 and the options' own RFCs) as the tests and the simulated
// Telnet servers write them.
namespace TelnetCodes {

enum Code : uint8_t {
    Iac = 255,
    Dont = 254,
    Do = 253,
    Wont = 252,
    Will = 251,
    Sb = 250,
    Ga = 249,
    El = 248,
    Ec = 247,
    Ayt = 246,
    Ao = 245,
    Ip = 244,
    Brk = 243,
    Dm = 242,
    Nop = 241,
    Se = 240,
    Eor = 239,
    Abort = 238,
    Susp = 237,
    Eof = 236,
    Binary = 0,
    Echo = 1,
    Sga = 3,
    Status = 5,
    Ttype = 24,
    Naws = 31,
    Tspeed = 32,
    Linemode = 34,
    Xdisploc = 35,
    OldEnviron = 36,
    NewEnviron = 39,
};

// The bytes of the codes and characters given.
inline QByteArray Seq(std::initializer_list<int> codes) {
    QByteArray bytes;
    for (const int code : codes) {
        bytes += static_cast<char>(code);
    }
    return bytes;
}

// What busybox's telnetd sends first: DO ECHO, DO NAWS, WILL ECHO, WILL SGA.
inline const QByteArray kBusyboxOpening =
    Seq({Iac, Do, Echo, Iac, Do, Naws, Iac, Will, Echo, Iac, Will, Sga});
// A client's answers to it that let the server echo and suppress go-ahead and enable nothing of its own.
inline const QByteArray kBusyboxAnswers =
    Seq({Iac, Wont, Echo, Iac, Wont, Naws, Iac, Do, Echo, Iac, Do, Sga});

} // namespace TelnetCodes
