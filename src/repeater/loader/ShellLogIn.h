#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>
#include <cstdint>

// The log-in to the repeater's shell as busybox's telnetd, login and ash hold it, decided by what login and
// the shell answered to what was typed: text in (control sequences already taken out, see CTerminalText, with
// the time it came), what to type out. It owns no socket and no clock.
//
// Neither where a piece of the stream ends nor what a line says tells where login stands: a site's banner or
// motd may hold "login:", "Password:", "# ", "root" or "Login incorrect", and behind a slow link login may
// already be reading what is typed while its banner is still on its way. What tells is what login does: it
// throws away what was typed before each of its prompts, then waits, silent, for a line; the terminal echoes
// what is typed where its output stands, so the echo of a line login read stands right behind its prompt.
// - Before anything is typed, the name is typed at the first "login:" or shell prompt ("# ", "$ ") that ends
//   what came: login reads nothing but a name then, so the name is right whenever login reads it.
// - Once a line was typed, login may be reading it: nothing but the password is typed until login has shown
//   where it stands. A "login:" printed since the last line was typed and followed by a moment of quiet
//   (kQuietMs in which nothing came and nothing was typed) is login asking for the name: had it read a name,
//   its echo and "Password:" would have followed. The name is typed again there, kMaxNames times in all. A
//   shell prompt in that place is a shell reading commands (one that asks for no log-in, or root without a
//   password, whose login asks none): the command only a shell answers (kProof) is typed.
// - "Password:" ending what came right after the name's echo, which stands right behind login's "login: "
//   (or right before it: typed between login's flush and its prompt), is login asking for the password of the
//   name it read: the password, and nothing else, is typed, once, when nothing more came for
//   kPasswordPauseMs (login prints its prompt before it turns the terminal's echo off).
// - After the password, kProof is typed once at a shell prompt or "login:" ending what came (the motd's "Last
//   login:", login asking again). Its answer on a line of its own, then the shell's prompt, is the log-in:
//   "#" logs in, "$" is a shell that does not run as root.
// - Login's refusal is its line "Login incorrect" after the password followed by login asking again (its
//   "login:", then quiet) or by the end of the session; a motd that quotes the line, then the shell, is a
//   log-in. A login that takes kProof for a user name (asks "Password:" right after its echo) asked again.
// Every wait runs from the last text that came or the last line typed: a peer still writing is not silent.
// The log-in ends when the prompt awaited does not come within the wait, or after kOverallMs in all.
// Nothing is ever typed but the name, the password and kProof.
class CShellLogIn {
public:
    enum class Outcome {
        Waiting,
        LoggedIn,
        Refused,      // login answered "Login incorrect" and asked again, or ended the session
        AskedAgain,   // login asked for the log-in again after the password, without a word of refusal
        NoPrompt,     // the prompt awaited (Awaited()) did not come, and nothing came for the prompt wait
        StillSending, // the log-in had not ended after its overall bound, the peer still sending
        NotRoot,      // the shell answered, but its prompt is not root's ("$ ")
    };

    // The log-in starts at nowMs; each prompt is awaited for promptWaitMs after the last text, the whole
    // log-in for at most overallMs.
    CShellLogIn(QByteArray password, int promptWaitMs, int64_t nowMs, int overallMs = kOverallMs);

    // What the shell sent at nowMs. The answer to type (empty: nothing); *secret is set when it holds the
    // password, which no log may show.
    QByteArray Receive(QByteArrayView text, int64_t nowMs, bool* secret = nullptr);
    // Nothing more came until nowMs: what to type now that a moment of quiet or a pause is over, or how the
    // log-in ends now that a wait is over.
    QByteArray Tick(int64_t nowMs, bool* secret = nullptr);
    // The connection ended.
    void Closed();

    Outcome Result() const { return outcome_; }
    // When Tick has something to decide, nothing more coming.
    int64_t Due() const;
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
    // How often the name is typed in all.
    static constexpr int kMaxNames = 3;
    // The quiet after a prompt that shows that nothing is on its way behind it: longer than a link's round
    // trip and its hiccups.
    static constexpr int kQuietMs = 2000;
    // Nothing more after "Password:" for this long before the password goes out.
    static constexpr int kPasswordPauseMs = 200;
    // The log-in ends after this long in all, however the peer keeps sending.
    static constexpr int kOverallMs = 120000;

private:
    // What a moment of quiet after what came now would tell: login asks for the name, a shell reads commands,
    // login refused the password (its refusal line, then its "login:").
    enum class Quiet { Nothing, Name, Proof, Refusal };

    QByteArray TypeName(int64_t nowMs);
    QByteArray TypePassword(int64_t nowMs, bool* secret);
    QByteArray TypeProof(int64_t nowMs);
    QByteArray AfterPassword(int64_t nowMs);
    Quiet QuietTells() const;
    // Login asks "Password:" now for the line typed at `from` (its echo right before the prompt, as above).
    bool PasswordAskedFor(QByteArrayView line, qsizetype from) const;
    // The text ends with a prompt ("login:", or a shell's) printed after `from`.
    bool LoginPromptSince(qsizetype from) const;
    bool ShellPromptSince(qsizetype from) const;
    // The name's echo stands right behind a "login: " since it was typed: login read it.
    bool LoginReadName() const;
    // Where the line "Login incorrect" after the password ends; -1: none.
    qsizetype RefusalEnd() const;
    int64_t QuietSince() const { return std::max(lastTextAt_, lastTypedAt_); }

    QByteArray password_;
    int waitMs_;
    int64_t endsAt_; // the overall bound
    Outcome outcome_ = Outcome::Waiting;
    QByteArray text_;           // what came since the connection
    qsizetype typedAt_ = -1;    // where the last line before the password was typed (the name or kProof)
    bool proofTyped_ = false;   // that line was kProof
    qsizetype nameAt_ = -1;     // where the name was typed last
    qsizetype passwordAt_ = -1; // where the password was typed
    qsizetype proofAt_ = -1;    // where the command was typed
    qsizetype answerEnd_ = -1;  // where the line of the command's answer ended
    int names_ = 0;             // names typed
    int64_t lastTextAt_;        // when text came last
    int64_t lastTypedAt_;       // when a line was typed last (the start, before any)
    int64_t passwordDue_ = -1;  // when the password goes out, login asking for it; -1: not asked
};
