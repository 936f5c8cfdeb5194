#pragma once

#include "common/ThreadMailbox.h"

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
class CLinkWorker {
public:
    // One request and what came back.
    struct Exchange {
        uint16_t command = 0;
        QByteArray request;
        bool sent = false;     // every frame of the request went out
        bool received = false; // a whole reply message came back
        uint16_t replyCode = 0;
        QByteArray reply; // the reply body (empty when none)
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
    // Owner's thread: after it returns the worker no longer touches the radio.
    void Stop();

private:
    // Shared with the outcomes on their way to the owner, which may arrive after Stop.
    struct State {
        bool alive = true;
        int outstanding = 0;
    };
    void Run();

    CThreadMailbox m_mailbox; // outcomes to the owner's thread
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_bQuit = false;
    std::atomic<bool> m_bStop{false};
    std::shared_ptr<State> m_state = std::make_shared<State>();
    std::thread m_thread;
};
