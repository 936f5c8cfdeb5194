#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

// The log-in to the repeater's shell as busybox's telnetd, login and ash hold it, decided by the shell's
// answers to what was typed: text in (control sequences already taken out, see CTerminalText, with the time
// it came), what to type out. It owns no socket and no clock.
//
// Where a piece of the stream ends tells nothing: a site's banner or motd may end a piece on "login:" or
// "# ", and behind a slow link login may already be reading what is typed there. So before the password
// only the user name is ever typed, which is right for login whenever it reads it; login throws away what
// was typed before it asks (and a terminal echoes it all the same).
// - "login:" or a shell prompt ending what has come: the user name is typed. Login's prompt right after the
//   name's echo (a line of its own) means login threw the name away: it is typed again, a bounded number of
//   times.
// - "Password:" ending what has come after the name: the password, and nothing else, is typed.
// - A shell prompt after the password (or after the name came back at a shell that asks for no log-in), or
//   "login:" after the password (the motd's "Last login:", or login asking again): one harmless command is
//   typed whose answer only a shell computes and its echo does not hold (kProof). Its answer, a line of its
//   own after it was typed, is the log-in; a banner or a motd cannot give it. A login that takes the
//   command for a user name asks for a password: the log-in was asked again.
// - A "Login incorrect" line after the password is the refusal, told as it comes.
// No empty line is ever typed: nothing typed counts as a failed log-in but a refused password.
class CShellLogIn {
public:
    enum class Outcome {
        Waiting,
        LoggedIn,
        Refused,    // the shell answered "Login incorrect"
        AskedAgain, // the shell asked for the log-in again after the password
        NoPrompt,   // the prompt awaited (Awaited()) did not come within the wait
    };

    // The log-in starts at nowMs; each prompt is awaited for promptWaitMs.
    CShellLogIn(QByteArray password, int promptWaitMs, int64_t nowMs);

    // What the shell sent at nowMs. The answer to type (empty: nothing); *secret is set when it holds the
    // password, which no log may show.
    QByteArray Receive(QByteArrayView text, int64_t nowMs, bool* secret = nullptr);
    // Nothing more came until nowMs: the log-in ends as NoPrompt once the wait for its prompt is over.
    void Tick(int64_t nowMs);

    Outcome Result() const { return outcome_; }
    // When the wait for the prompt awaited ends.
    int64_t Deadline() const { return since_ + waitMs_; }
    // The prompt awaited now, as messages name it ("login:", "Password", "#").
    QByteArrayView Awaited() const;

    // Whether the text ends with the prompt, blanks after it aside.
    static bool EndsWithPrompt(QByteArrayView text, QByteArrayView prompt);
    // Whether the text ends with a shell prompt that ends in this text ("#", "autostart#") and the blank the
    // shell prints after it: a line that merely holds it ("can't create '/autostart#x'", cut after its
    // "#") is none.
    static bool EndsWithShellPrompt(QByteArrayView text, QByteArrayView prompt);

    static constexpr char kUser[] = "root";
    // The command that shows a shell reads what is typed, and the line only its answer holds.
    static constexpr char kProof[] = "echo $((31337*3))";
    static constexpr char kProofAnswer[] = "94011";
    // How often the user name may be typed in one log-in.
    static constexpr int kMaxNames = 3;

private:
    enum class Typed { Nothing, Name, Password, Proof };

    QByteArray Type(Typed what, int64_t nowMs, bool* secret);
    // The name typed at `from` came back as its echo, a line of its own, right before the last line
    // (empty lines aside): login asked again after it.
    bool NameEchoedBeforePrompt() const;
    // The name came back as its echo at a shell's prompt ("/ # root"), and a prompt line came after it.
    bool NameEchoedAtShell() const;
    bool AnsweredByShell() const;
    bool RefusedByLine() const;

    QByteArray password_;
    int waitMs_;
    Outcome outcome_ = Outcome::Waiting;
    int64_t since_;
    QByteArray text_;             // what came since the connection
    Typed last_ = Typed::Nothing; // what was typed last
    qsizetype nameAt_ = -1;       // where the name was typed last
    qsizetype passwordAt_ = -1;   // where the password was typed last
    qsizetype proofAt_ = -1;      // where the command was typed since the name or the password
    int names_ = 0;
};
