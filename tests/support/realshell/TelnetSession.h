#pragma once

#include <string>

// One Telnet connection served as busybox's telnetd serves it: a pseudo-terminal set as telnetd sets it
// (echo on, CR LF out, CR taken as a line end), the login issue printed, then busybox's own login on it,
// chrooted into the shell's root. telnetd's opening options go out first (DO ECHO, DO NAWS, WILL ECHO,
// WILL SGA); no terminal type is negotiated, so TERM stays unset. What the client sends has its Telnet
// commands taken out and its CR LF and CR NUL made CR; what the terminal prints goes out with IAC doubled.
// The session ends when either side closes.
struct TelnetSession {
    std::string root;    // the chroot (ShellRoot)
    std::string ptmx;    // the root's own pseudo-terminal multiplexer
    std::string busybox; // as seen inside the root
    // Whether ash's cursor query (ESC [ 6 n, sent after each prompt by its line editor) reaches the client;
    // without it the session is that of a busybox built without the query.
    bool cursorQuery = true;
    // How long after the issue login starts (a slow board); login throws away what was typed before it asks.
    int loginAfterMs = 0;
    // The issue written a line at a time, this long (ms) after the line before, as a serial console bridged
    // to Telnet passes it on; -1: at once.
    int issueLineMs = -1;

    // Serves the connected client until the end; returns when the session is over.
    void Serve(int client) const;

private:
    // In the forked child: the terminal made the controlling one, login started; never returns.
    [[noreturn]] void StartLogin(const std::string& slave) const;
};
