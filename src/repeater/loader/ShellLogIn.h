#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

// The log-in to the repeater's shell as busybox's telnetd, login and ash hold it, decided by the shell's
// answers to what was typed: text in (control sequences already taken out, see CTerminalText, with the time
// it came), what to type out. It owns no socket and no clock.
//
// Where a piece of the stream ends tells nothing: a site's banner or motd may end a piece on "login:",
// "Password:" or "# ", and behind a slow link login may already be reading what is typed there. What does
// tell is the terminal's echo: it shows what was typed where the terminal's output stood when it came, so
// an echo that stands right behind a prompt on its line was typed while that prompt was the last thing
// printed, and an echo inside a banner still being written was typed before login asked (login throws away
// what was typed before each of its prompts).
// - "login:" or a shell prompt ("# ", "$ ") ending what has come: the user name is typed. Only the name is
//   ever typed before login has asked for the password, which is right for login whenever it reads it.
// - "login:" ending what has come after the name's echo: login threw the name away (it was typed into the
//   banner); the name is typed again. A login that keeps asking right after the echo gets it kMaxNames
//   times in all.
//   A "login:" after the name with no echo of it that tells (none came, or only one that a banner line
//   ending "as root" could be: a banner larger than the terminal stopped right after a blank for room) may
//   be login asking while the echo is still on its way behind the prompt: the name is typed again only when
//   nothing more came for a whole wait, never at once (typed at once, it would reach a login that asks for
//   the password).
// - "Password:" ending what has come right after the name's echo, which stands right behind login's
//   "login: " prompt (or right before it: typed between login's flush and its prompt): login read the name
//   and asks; the password, and nothing else, is typed, once. A banner's "Password:" line is none of this.
// - After the password: at a shell prompt or "login:" (the motd's "Last login:", or login asking again) one
//   harmless command is typed whose answer only a shell computes and its echo does not hold (kProof). Its
//   answer on a line of its own, then the shell's prompt, is the log-in: a "#" prompt logs in, a "$" prompt
//   is a shell that does not run as root. A login that takes the command for a user name (asks "Password:"
//   right after its echo, as above) asked for the log-in again.
// - A line that is "Login incorrect" and nothing else, after the password, is the refusal, told as it
//   comes.
// - A shell that asks for no log-in runs the name as a command: the name's echo right behind its prompt,
//   then its prompt again, is answered with the command as after the password.
// No empty line is ever typed: nothing typed counts as a failed log-in but a refused password.
class CShellLogIn {
public:
    enum class Outcome {
        Waiting,
        LoggedIn,
        Refused,    // the shell answered "Login incorrect"
        AskedAgain, // the shell asked for the log-in again after the password
        NoPrompt,   // the prompt awaited (Awaited()) did not come within the wait
        NotRoot,    // the shell answered, but its prompt is not root's ("$ ")
    };

    // The log-in starts at nowMs; each prompt is awaited for promptWaitMs.
    CShellLogIn(QByteArray password, int promptWaitMs, int64_t nowMs);

    // What the shell sent at nowMs. The answer to type (empty: nothing); *secret is set when it holds the
    // password, which no log may show.
    QByteArray Receive(QByteArrayView text, int64_t nowMs, bool* secret = nullptr);
    // Nothing more came until nowMs: the log-in ends as NoPrompt once the wait for its prompt is over, unless
    // login asked for the name after it was typed (then the name, to type, is the answer).
    QByteArray Tick(int64_t nowMs);

    Outcome Result() const { return outcome_; }
    // When the wait for the prompt awaited ends.
    int64_t Deadline() const;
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
    // How often the name is typed in all where login asks for it again right after its echo.
    static constexpr int kMaxNames = 3;

private:
    QByteArray TypeName(int64_t nowMs);
    QByteArray TypePassword(int64_t nowMs, bool* secret);
    QByteArray TypeProof(int64_t nowMs);
    // What the log-in types before the password.
    QByteArray BeforePassword(int64_t nowMs, bool* secret);
    // What it types, or how it ends, after the password.
    QByteArray AfterPassword(int64_t nowMs);
    // Login asks "Password:" now for the line typed at `from` (its echo right before the prompt, as above).
    bool PasswordAskedFor(QByteArrayView line, qsizetype from) const;
    // "login:" ends what has come, printed after the last line was typed.
    bool LoginAskedSinceTyped() const;
    // A shell prompt that ends what has come, after the shell ran the name typed right behind its prompt.
    bool ShellRanName() const;

    QByteArray password_;
    int waitMs_;
    Outcome outcome_ = Outcome::Waiting;
    int64_t since_;
    QByteArray text_;           // what came since the connection
    qsizetype typedAt_ = -1;    // where the last line before the password was typed (the name or kProof)
    bool proofTyped_ = false;   // that line was kProof (typed at a shell that asks for no log-in)
    qsizetype nameAt_ = -1;     // where the name was typed last
    qsizetype passwordAt_ = -1; // where the password was typed
    qsizetype proofAt_ = -1;    // where the command was typed
    qsizetype answerEnd_ = -1;  // where the line of the command's answer ended
    int64_t lastTextAt_ = 0;    // when text came last
    bool nameUnanswered_ =
        false;           // login asks for the name after it was typed, and the name was not typed again
    int namesAgain_ = 0; // names typed where login asked again right after the echo
};
