/*
 * Runs a list of steps, each a condition and an act, from a timer inside the event loop. Run
 * starts the loop; Poll takes at most one step per call and queues the next poll before the act
 * runs. Poll is thus entered again inside a modal window's own loop, and later steps work in that
 * window while the earlier act has not yet returned. A wait in vain, an unexpected message or a
 * window left open at the end sets m_aborting, after which polls only close windows until Run can
 * end.
 */
#include "UserScript.h"

#include "support/widgets/ScriptedPrompts.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QEventLoop>
#include <QMainWindow>
#include <QTimer>
#include <QWidget>

#include <cstdio>

#include <gtest/gtest.h>

namespace {

constexpr int kPollMs = 5;

qint64 Now() {
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

UserScript& UserScript::Then(const QString& what, Condition until, Action act, int timeoutMs) {
    m_steps.push_back({what, std::move(until), std::move(act), timeoutMs});
    return *this;
}

UserScript& UserScript::Then(const QString& what, Action act) {
    return Then(
        what, [] { return true; }, std::move(act));
}

UserScript& UserScript::WaitFor(const QString& what, Condition until, int timeoutMs) {
    return Then(
        what, std::move(until), [] {}, timeoutMs);
}

bool UserScript::Run() {
    QEventLoop loop;
    m_running = true;
    m_done = false;
    m_unscriptedSeen = ScriptedPrompts::Current() ? ScriptedPrompts::Current()->Unscripted().size() : 0;
    m_stepStarted = Now();
    PollLater(0);
    // Quits once the last step has run and every window it opened has closed again.
    QTimer done;
    QObject::connect(&done, &QTimer::timeout, &loop, [this, &loop] {
        if (m_done) {
            loop.quit();
        }
    });
    done.start(kPollMs);
    loop.exec();
    // A poll still queued when the loop has ended finds this false and does nothing.
    m_running = false;
    return m_failure.isEmpty();
}

void UserScript::Poll() {
    if (!m_running) {
        return;
    }
    if (m_aborting) {
        CloseWindowsLeftOpen();
        return;
    }
    if (UnscriptedMessage()) {
        m_aborting = true;
        PollLater(kPollMs);
        return;
    }
    if (ActBusy()) {
        // An act that runs an event loop of its own without a window to work in must still end in time: the
        // bound its step gives, which follows the work the act does.
        if (Now() - m_stepStarted > m_actBounds.back() && m_failure.isEmpty()) {
            // m_next was raised before the act began, so it is already the act's one-based number.
            // Polling goes on without an abort, and the test for an empty m_failure keeps this to
            // one report.
            m_failure = QStringLiteral("the act of step %1 did not return").arg(m_next);
            ADD_FAILURE() << m_failure.toStdString();
        }
        PollLater(kPollMs);
        return;
    }
    if (m_next >= m_steps.size()) {
        if (QWidget* open = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                              : QApplication::activePopupWidget()) {
            m_failure = QStringLiteral("the script ended with window %1 (%2) open")
                            .arg(open->objectName(), QString::fromLatin1(open->metaObject()->className()));
            ADD_FAILURE() << m_failure.toStdString();
            m_aborting = true;
            PollLater(kPollMs);
            return;
        }
        // No act is under way here: with one on the stack and no modal window open, ActBusy would
        // have returned true above.
        m_done = true;
        return;
    }
    Step& step = m_steps[m_next];
    // The condition is tested before the time, so one that holds late still passes. The time runs
    // from the start of the previous act: with a time-out of 1000 ms and an act that took 300, 700
    // remain.
    if (!step.until()) {
        if (Now() - m_stepStarted > step.timeoutMs) {
            m_failure = QStringLiteral("step %1 (%2) waited in vain").arg(m_next + 1).arg(step.what);
            ADD_FAILURE() << m_failure.toStdString();
            m_aborting = true;
        }
        PollLater(kPollMs);
        return;
    }
    if (qEnvironmentVariableIsSet("VORL_JOURNEY_TIMES")) {
        // Where a journey spends its time: how long each step waited before it could act.
        fprintf(stderr, "journey step %zu waited %lld ms: %s\n", m_next + 1, Now() - m_stepStarted,
                qPrintable(step.what));
    }
    // The next poll is on its way before the act runs: an act that opens a modal window returns late.
    const Action act = step.act;
    // Raised before the act, otherwise a poll in the act's own event loop would run the same step
    // again.
    ++m_next;
    m_stepStarted = Now();
    PollLater(kPollMs);
    ActivateWindowOnTop();
    m_actsOpenOver.push_back(OpenModalWindows());
    m_actBounds.push_back(step.timeoutMs);
    act();
    m_actBounds.pop_back();
    m_actsOpenOver.pop_back();
}

bool UserScript::UnscriptedMessage() {
    const ScriptedPrompts* prompts = ScriptedPrompts::Current();
    if (!prompts || prompts->Unscripted().size() <= m_unscriptedSeen) {
        return false;
    }
    // The message came while the last step that acted (or the first step, still waiting) was under way.
    const size_t step = m_next > 0 ? m_next - 1 : 0;
    // Of several new messages only the first is reported: with 2 seen and 4 recorded, entry 2 is
    // quoted and the count moves to 4.
    m_failure = QStringLiteral("step %1 (%2) was met by a message the script did not expect: \"%3\"")
                    .arg(step + 1)
                    .arg(step < m_steps.size() ? m_steps[step].what : QString())
                    .arg(prompts->Unscripted().at(m_unscriptedSeen));
    ADD_FAILURE() << m_failure.toStdString();
    m_unscriptedSeen = prompts->Unscripted().size();
    return true;
}

void UserScript::ActivateWindowOnTop() {
    if (QApplication::activeWindow() || QApplication::activePopupWidget()) {
        return;
    }
    // An open modal window takes precedence over the main windows.
    QWidget* top = QApplication::activeModalWidget();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!top && window->isVisible() && qobject_cast<QMainWindow*>(window)) {
            top = window;
        }
    }
    if (top) {
        QApplication::setActiveWindow(top);
    }
}

// An act that opened window A does not count as busy while A is on top, since A is not in its
// list, and the next step may run in A. With no modal window, or one from before the act, the
// script waits for the act to return.
bool UserScript::ActBusy() const {
    if (m_actsOpenOver.empty()) {
        return false;
    }
    QWidget* top = QApplication::activeModalWidget();
    return !top || m_actsOpenOver.back().contains(top);
}

// A QPointer turns null when its window is deleted, so a new window at the same address is not
// mistaken for an old one.
QList<QPointer<QWidget>> UserScript::OpenModalWindows() {
    QList<QPointer<QWidget>> open;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->isModal()) {
            open << window;
        }
    }
    return open;
}

// Closes one window per call, pop-ups first. The 50 ms before the next call give the closed
// window's loop time to return, and m_done is set only when none is left.
void UserScript::CloseWindowsLeftOpen() {
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
    } else if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else {
            modal->close();
        }
    } else {
        m_done = true;
    }
    PollLater(kPollMs * 10);
}

// With m_context as the receiver, destroying it drops a call still queued.
void UserScript::PollLater(int ms) {
    QTimer::singleShot(ms, &m_context, [this] { Poll(); });
}
