#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

// The log-in to the repeater's shell as busybox's telnetd and login hold it, decided by the shell's text
// alone: text in (with the time it came), what to type out. It owns no socket and no clock.
//
// A prompt is what the shell prints last and then waits on: "login:" or "#" ending what has come (blanks
// after it aside), never inside a line that goes on ("Welcome to site #7", "Last login: Mon ..."). Where a
// piece of the stream ends tells nothing, so a prompt is confirmed by asking again: an empty line makes
// login and the shell print their prompt once more, a banner or a message does not go on that way. Only a
// prompt line seen again after such an empty line counts. The password is refused when the shell answers
// with the line "Login incorrect" (at once, as it comes) or asks for the log-in again.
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
    // The last line of the text (after its last line end), blanks at its end taken off.
    static QByteArrayView LastLine(QByteArrayView text);

    // What the shell's line editor and login answer an empty line with: their prompt again.
    static constexpr char kAskAgain[] = "\n";

private:
    enum class Stage { User, Password, Shell };

    // The prompt at the end of the text has been printed again after an empty line was typed.
    bool Confirmed(QByteArrayView prompt) const;
    bool RefusedByLine() const;
    QByteArray Next(Stage stage, int64_t nowMs, QByteArray answer);

    QByteArray password_;
    int waitMs_;
    Stage stage_ = Stage::User;
    Outcome outcome_ = Outcome::Waiting;
    int64_t since_;
    QByteArray text_;          // what came in this stage
    qsizetype askedAt_ = -1;   // text_ when the first empty line of this stage went out
    qsizetype lastAskAt_ = -1; // text_ when the last one went out
};
