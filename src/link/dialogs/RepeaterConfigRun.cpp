/*
 * Runs one repeater exchange at a time on a worker thread and gives its outcome back through
 * members and signals. StartRead and StartWrite clear their result and wrap the exchange in a
 * callable, which Start runs on the thread under the link's Exclusive. The results are plain
 * members the worker writes, so they are for reading once Finished has arrived or Wait has
 * returned.
 */
#include "link/dialogs/RepeaterConfigRun.h"

#include "repeater/BaseSock.h"
#include "repeater/RepeaterLink.h"

#include <QEventLoop>

CRepeaterConfigRun::CRepeaterConfigRun(RepeaterLink* link, QObject* parent)
    : QObject(parent), m_pLink(link) {}

CRepeaterConfigRun::~CRepeaterConfigRun() {
    m_stop = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void CRepeaterConfigRun::Start(std::function<void(BaseSock&)> work) {
    // A thread that has ended still counts as joinable, and assigning over a joinable std::thread
    // terminates the program.
    if (m_thread.joinable()) {
        m_thread.join();
    }
    m_stop = false;
    m_running = true;
    m_linkDown = false;
    m_thread = std::thread([this, work = std::move(work)] {
        m_linkDown = !m_pLink || !m_pLink->Exclusive(work);
        m_running = false;
        emit Finished(); // queued to the receivers, which live on the dialog's thread
    });
}

void CRepeaterConfigRun::StartRead(int pieceTimeoutMs, int deadlineMs) {
    m_read = {};
    Start([this, pieceTimeoutMs, deadlineMs](BaseSock& sock) {
        m_read = RepeaterExchange::ReadConfiguration(
            sock, pieceTimeoutMs,
            [this](qint64 received, qint64 announced, const QString& text) {
                // The bar counts the bytes of the text (the announced length is at most a megabyte).
                emit Progress(static_cast<int>(received), static_cast<int>(announced));
                emit TextSoFar(text);
            },
            &m_stop, deadlineMs);
    });
}

void CRepeaterConfigRun::StartWrite(const RepeaterExchange::WriteInput& input) {
    m_write = {};
    Start([this, input](BaseSock& sock) {
        m_write = RepeaterExchange::WriteConfiguration(
            sock, input, [this](int piece, int pieces) { emit Progress(piece, pieces); }, &m_stop);
    });
}

void CRepeaterConfigRun::Wait() {
    if (!m_running && !m_thread.joinable()) {
        return;
    }
    QEventLoop loop;
    // Connected before the flag is tested: the worker clears m_running before it emits, so a flag
    // still set means the quit is yet to come.
    connect(this, &CRepeaterConfigRun::Finished, &loop, &QEventLoop::quit);
    if (m_running) {
        loop.exec();
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
}
