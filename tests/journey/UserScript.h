#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

#include <functional>
#include <vector>

// What a user does with the program, as a table of steps run from the event loop. Each step waits, at most
// its time, until what the user waits for is there (a window, a text, a finished transfer), then acts.
// An act that opens a modal window returns only when that window has closed: the next steps run meanwhile
// inside the window's own event loop, as the user's next clicks do; an act that only lets the event loop run
// between its own clicks holds the next steps back. The script stands in for the window manager the offscreen
// platform lacks: before each act the window on top (the modal one, else the main window) is the active one,
// as a window manager makes it when the window above it closes. A step that waits in vain fails the test, and
// so does a message box the prompts' script did not expect, at once and naming its text; every window still
// open is then closed, so that the test ends.
class UserScript {
public:
    UserScript() = default;
    UserScript(const UserScript&) = delete;
    UserScript& operator=(const UserScript&) = delete;

    using Condition = std::function<bool()>;
    using Action = std::function<void()>;
    static constexpr int kStepTimeoutMs = 30000;

    // Waits until the condition holds, then acts. timeoutMs bounds the wait and an act that runs the event
    // loop without a window of its own: a step with more work than one user action gives a bound that
    // follows that work.
    UserScript& Then(const QString& what, Condition until, Action act, int timeoutMs = kStepTimeoutMs);
    // Acts at once (after the previous step's act has returned or opened a window).
    UserScript& Then(const QString& what, Action act);
    // Waits until the condition holds.
    UserScript& WaitFor(const QString& what, Condition until, int timeoutMs = kStepTimeoutMs);

    // Runs the steps added so far (and those the acts add); true when every step ran.
    bool Run();
    // The step that timed out, empty when none did.
    QString Failure() const { return m_failure; }

private:
    struct Step {
        QString what;
        Condition until;
        Action act;
        int timeoutMs;
    };
    void Poll();
    void PollLater(int ms);
    // True while an act runs without having opened a window of its own on top: also when it closed the window
    // it acted in and has not yet returned (a poll then comes from the act's own event handling, and the next
    // step must not run inside it, above a dialog whose exec has not returned).
    bool ActBusy() const;
    void CloseWindowsLeftOpen();
    // True (and the failure noted) when a message the prompts' script did not expect has come.
    bool UnscriptedMessage();
    static void ActivateWindowOnTop();
    static QList<QPointer<QWidget>> OpenModalWindows();

    QObject m_context; // the polls end with the script
    std::vector<Step> m_steps;
    // The modal windows open when each running act began (the innermost last).
    std::vector<QList<QPointer<QWidget>>> m_actsOpenOver;
    std::vector<int> m_actBounds; // the bound of each running act
    size_t m_next = 0;
    qsizetype m_unscriptedSeen = 0;
    qint64 m_stepStarted = 0;
    bool m_running = false;
    bool m_aborting = false;
    bool m_done = false;
    QString m_failure;
};
