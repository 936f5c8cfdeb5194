/*
 * Runs radio exchanges one at a time on a worker thread, in the order they were posted. Post
 * queues a request with its callback, Run takes it out and RunExchange sends it and waits for the
 * reply; the outcome then goes through the mailbox to the callback. An exchange without the
 * expected reply clears the queue behind it, except for resync jobs and requests that leave a
 * mode. m_lock guards the queue, and m_state tells callbacks still under way whether the worker
 * was stopped.
 */
#include "link/LinkWorker.h"

#include "link/RadioLink.h"

CLinkWorker::CLinkWorker(QObject* owner) {
    if (owner) {
        // Done before the thread starts, so that no outcome is posted while the mailbox changes
        // threads.
        m_mailbox.moveToThread(owner->thread());
    }
    m_thread = std::thread([this] { Run(); });
}

CLinkWorker::~CLinkWorker() {
    Stop();
}

void CLinkWorker::Stop() {
    {
        std::lock_guard lock(m_lock);
        // Set under the lock, so that the worker cannot miss it between testing its condition and
        // going to sleep. Jobs cleared here get no callback.
        m_bQuit = true;
        m_jobs.clear();
    }
    m_bStop = true;
    m_wake.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
    // Outcomes already posted but not yet delivered see this and return without calling done.
    m_state->alive = false;
    m_state->outstanding = 0;
}

void CLinkWorker::Run() {
    SetLinkStopFlag(&m_bStop);
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_lock);
            m_wake.wait(lock, [this] { return m_bQuit || !m_jobs.empty(); });
            if (m_bQuit) {
                break;
            }
            // Moved out under the lock but run after its release, so that Post need not wait for a
            // whole exchange.
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        if (job.resync) {
            MarkRadioLinkOutOfStep(g_hUsbDisk.get());
            continue;
        }
        RunExchange(job);
    }
    SetLinkStopFlag(nullptr);
}

void CLinkWorker::RunExchange(const Job& job) {
    Exchange x;
    x.command = job.command;
    x.request = job.request;
    const auto* body = reinterpret_cast<const uint8_t*>(job.request.constData());
    const int length = static_cast<int>(job.request.size());
    x.sent = SendRadioMessage(job.command, length, body) == 0;
    x.heldBack = !x.sent && LastSendHeldBack();
    if (x.sent) {
        uint16_t code = 0;
        uint16_t length = 0;
        const uint8_t* data = nullptr;
        x.received = ReceiveRadioMessage(&code, &length, &data) == 0;
        if (x.received) {
            x.replyCode = code;
            x.reply = data ? QByteArray(reinterpret_cast<const char*>(data), length) : QByteArray();
        }
    }
    if (!x.sent || !x.received) {
        x.failure = LastRadioLinkFailure();
    }
    // The exchanges queued behind one that got no answer (or another request's) are not sent: the link is
    // out of step, and what they were posted for may no longer hold.
    // They are taken out before the outcome goes to the owner: whatever the owner posts once it has the
    // outcome goes out.
    const bool answered = x.sent && x.received && x.replyCode == RadioReplyCode(x.command);
    std::deque<Job> dropped;
    if (!answered) {
        dropped = TakeDroppable();
    }
    Report(x, job.done);
    // Follows the report of the failed exchange, so the owner hears of the cause first.
    ReportDropped(dropped);
}

void CLinkWorker::Report(const Exchange& x, const Done& done) {
    m_mailbox.Post([state = m_state, x, done] {
        if (!state->alive) {
            return; // stopped meanwhile
        }
        // Counted down before the callback, which therefore sees the number without its own
        // exchange.
        --state->outstanding;
        done(x);
    });
}

void CLinkWorker::DropQueued() {
    ReportDropped(TakeDroppable());
}

std::deque<CLinkWorker::Job> CLinkWorker::TakeDroppable() {
    const auto drops = [](const Job& job) {
        return !job.resync && !LeavesMode(job.command, static_cast<int>(job.request.size()),
                                          reinterpret_cast<const uint8_t*>(job.request.constData()));
    };
    std::deque<Job> dropped;
    std::deque<Job> kept;
    std::lock_guard lock(m_lock);
    for (Job& job : m_jobs) {
        (drops(job) ? dropped : kept).push_back(std::move(job));
    }
    // Kept jobs hold their order: from read, leave, read only the leave remains queued.
    m_jobs.swap(kept);
    return dropped;
}

void CLinkWorker::ReportDropped(const std::deque<Job>& dropped) {
    for (const Job& job : dropped) {
        Exchange x;
        x.command = job.command;
        x.request = job.request;
        x.dropped = true;
        Report(x, job.done);
    }
}

void CLinkWorker::Resync() {
    if (m_bQuit) {
        return;
    }
    DropQueued();
    {
        std::lock_guard lock(m_lock);
        Job job;
        job.resync = true;
        // Goes ahead of the kept jobs, but an exchange already running ends first. It has no
        // callback and is not counted as outstanding.
        m_jobs.push_front(std::move(job));
    }
    m_wake.notify_one();
}

void CLinkWorker::Post(uint16_t command, const QByteArray& request, Done done) {
    if (m_bQuit) {
        return;
    }
    ++m_state->outstanding;
    {
        std::lock_guard lock(m_lock);
        m_jobs.push_back(Job{command, request, std::move(done), false});
    }
    m_wake.notify_one();
}
