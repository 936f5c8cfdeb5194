#pragma once

#include <string>

// One Telnet connection served by busybox's own telnetd in inetd mode (-i), chrooted into the shell's root:
// the option negotiation, the doubling of 0xFF, the login issue it prints (-f) and the pacing of what it
// passes on are the real server's. telnetd sets the pseudo-terminal up (echo on, CR LF out, CR taken as a
// line end) and starts the login program (-l) on it. Without the cursor query, a relay between telnetd and
// the client takes ash's ESC [ 6 n out of what goes to the client, as a busybox built without the query; the
// client's bytes pass as they come. The session ends when either side closes.
struct TelnetdSession {
    std::string root;    // the chroot (ShellRoot)
    std::string busybox; // as seen inside the root
    std::string login;   // the program telnetd starts, as seen inside the root
    std::string issue;   // the file telnetd prints before it starts login, as seen inside the root
    // Whether ash's cursor query (ESC [ 6 n, sent after each prompt by its line editor) reaches the client.
    bool cursorQuery = true;

    // Serves the connected client until the end (in a process of its own: with the cursor query it becomes
    // telnetd itself and does not return).
    void Serve(int client) const;

private:
    // telnetd on the connection, chrooted; never returns.
    [[noreturn]] void StartTelnetd(int connection) const;
};
