#pragma once

#include "repeater/RepeaterExchange.h"

#include <QObject>

#include <atomic>
#include <thread>

class RepeaterLink;

// One transfer of the repeater's configuration (a read or a write) on a worker thread, with the link to
// itself for the whole transfer; the dialog stays responsive and Stop ends it at the next piece.
class CRepeaterConfigRun : public QObject {
    Q_OBJECT
public:
    explicit CRepeaterConfigRun(RepeaterLink* link, QObject* parent = nullptr);
    ~CRepeaterConfigRun() override;

    void StartRead(int pieceTimeoutMs, int deadlineMs = RepeaterExchange::kReadDeadlineMs);
    void StartWrite(const RepeaterExchange::WriteInput& input);
    void Stop() { m_stop = true; }
    bool IsRunning() const { return m_running; }
    // Runs the event loop until the transfer has ended.
    void Wait();

    // The outcome once Finished was sent; linkDown when the link was not there to take.
    const RepeaterExchange::ReadResult& ReadOutcome() const { return m_read; }
    const RepeaterExchange::WriteResult& WriteOutcome() const { return m_write; }
    bool LinkWasDown() const { return m_linkDown; }

signals:
    void Progress(int value, int maximum);
    void TextSoFar(const QString& text);
    void Finished();

private:
    void Start(std::function<void(class BaseSock&)> work);

    RepeaterLink* m_pLink;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};
    RepeaterExchange::ReadResult m_read;
    RepeaterExchange::WriteResult m_write;
    bool m_linkDown = false;
};
