#include "link/LinkWorker.h"

#include "link/RadioLink.h"

CLinkWorker::CLinkWorker(QObject* owner) {
    if (owner) {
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
        m_bQuit = true;
        m_jobs.clear();
    }
    m_bStop = true;
    m_wake.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
    m_state->alive = false;
    m_state->outstanding = 0;
}

void CLinkWorker::Run() {
    SetLinkStopFlag(&m_bStop);
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_lock);
            m_wake.wait(lock, [this] { return m_bQuit || !m_jobs.empty(); });
            if (m_bQuit) {
                break;
            }
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
    }
    SetLinkStopFlag(nullptr);
}

void CLinkWorker::Post(uint16_t command, const QByteArray& request, Done done) {
    if (m_bQuit) {
        return;
    }
    ++m_state->outstanding;
    auto job = [this, state = m_state, command, request, done = std::move(done)] {
        Exchange x;
        x.command = command;
        x.request = request;
        x.sent = SendRadioMessage(command, static_cast<int>(request.size()),
                                  reinterpret_cast<const uint8_t*>(request.constData())) == 0;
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
        m_mailbox.Post([state, x, done] {
            if (!state->alive) {
                return; // stopped meanwhile
            }
            --state->outstanding;
            done(x);
        });
    };
    {
        std::lock_guard lock(m_lock);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}
