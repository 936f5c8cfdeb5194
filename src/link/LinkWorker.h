#pragma once

#include "common/ThreadMailbox.h"
#include "link/RadioLink.h"

#include <QByteArray>
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// One thread that carries a dialog's exchanges with the radio, one after another in the order they were
// posted, on the radio disk handle. The caller's thread never waits for the radio: each exchange's outcome
// comes back to the owner's thread through a mailbox of the owner's thread.
// Stop (and the destructor) ends the exchange under way (within one transfer), drops those still waiting and
// their outcomes, and joins; nothing posted after it is sent.
// An exchange that got no reply, or a reply with another code, drops the exchanges queued behind it: they
// were posted for a radio that did as it was asked. Their outcomes come back as dropped (nothing sent), after
// the failed one's, and the link gets back in step with the radio before the next request goes out. A request
// that takes the radio out of a mode (LeavesMode) is never dropped that way: it goes out once the radio is
// back in step or the wait for what it owes is spent.
class CLinkWorker {
public:
    // One request and what came back.
    struct Exchange {
        uint16_t command = 0;
        QByteArray request;
        bool dropped = false; // not sent: an exchange before it went wrong, and it was dropped
        bool heldBack =
            false;         // not sent: the link held it back (LastSendHeldBack), nothing reached the radio
        bool sent = false; // every frame of the request went out
        bool received = false; // a whole reply message came back
        uint16_t replyCode = 0;
        QByteArray reply; // the reply body (empty when none)
        // Why the send or receive failed (LastRadioLinkFailure on the worker's thread); None when both went
        // through.
        RadioLinkFailure failure = RadioLinkFailure::None;
    };
    using Done = std::function<void(const Exchange&)>;

    explicit CLinkWorker(QObject* owner);
    ~CLinkWorker();
    CLinkWorker(const CLinkWorker&) = delete;
    CLinkWorker& operator=(const CLinkWorker&) = delete;

    // Queues the exchange; done runs on the owner's thread once it is over.
    void Post(uint16_t command, const QByteArray& request, Done done);
    // Exchanges posted whose outcome has not reached the owner yet (owner's thread only).
    int Outstanding() const { return m_state->outstanding; }
    // Owner's thread, after a reply that answered its request with something other than what was asked (an
    // echo that is not the value sent): drops the exchanges still queued, as a failed exchange does, and gets
    // the link back in step before the next request.
    void Resync();
    // Nothing of the exchange can have reached the radio: dropped, or held back by the link.
    static bool NothingSent(const Exchange& x) { return x.dropped || x.heldBack; }
    // Owner's thread: after it returns the worker no longer touches the radio.
    void Stop();

private:
    // Shared with the outcomes on their way to the owner, which may arrive after Stop.
    struct State {
        bool alive = true;
        int outstanding = 0;
    };
    struct Job {
        uint16_t command = 0;
        QByteArray request;
        Done done;
        bool resync = false; // no exchange: the link is marked out of step with the radio
    };
    void Run();
    void RunExchange(const Job& job);
    // Worker's thread or owner's: takes the queued exchanges out and reports them dropped, all but those that
    // leave a mode.
    void DropQueued();
    std::deque<Job> TakeDroppable();
    void ReportDropped(const std::deque<Job>& dropped);
    void Report(const Exchange& x, const Done& done);

    CThreadMailbox m_mailbox; // outcomes to the owner's thread
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_bQuit = false;
    std::atomic<bool> m_bStop{false};
    std::shared_ptr<State> m_state = std::make_shared<State>();
    std::thread m_thread;
};
