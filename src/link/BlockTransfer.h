#pragma once

#include "common/ThreadMailbox.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <thread>

// The block loops of a codeplug read or write over the radio link, on a worker thread of their own. The
// radio is in programming mode when a loop starts; the loop moves the blocks and takes the radio out of
// programming mode (normally after the last block, with an abort after a stop). Progress, log lines and the
// outcome reach the owner's thread as queued signals; Stop may be called from any thread.
class CBlockTransfer : public QObject {
    Q_OBJECT
public:
    // The most bytes a codeplug transfer may carry.
    static constexpr int kMaxTransferSize = 15728640;
    static constexpr int kBlockSize = 1024;

    enum class Outcome {
        Done,    // every block moved and the radio left programming mode normally
        Failed,  // a block request failed; the radio was told once to leave programming mode (abort)
        BadSize, // the radio announced no usable size, sent an empty block or more than it announced
        Stopped, // the user stopped the loop (honoured within one transfer); the abort was sent
    };
    Q_ENUM(Outcome)

    // Why a request failed: the radio gave no answer, refused it (a reply other than the one expected), the
    // link failed, or the request was not sent because the radio still owes an earlier reply the link waited
    // for in vain.
    enum class Failure { None, NoAnswer, Refused, LinkError, OutOfStep };
    Q_ENUM(Failure)
    // Why the calling thread's last message send or receive failed, as a request's failure.
    static Failure LinkFailure();

    explicit CBlockTransfer(QObject* parent = nullptr);
    ~CBlockTransfer() override; // stops and joins a running worker

    // Logs every block request and reply as a line (the log edit's form) when set.
    void SetBlockLog(bool enabled) { m_bBlockLog = enabled; }

    // Start the worker; false when one runs already.
    bool StartRead();
    bool StartWrite(const QByteArray& file);
    void Stop() { m_bStop = true; }
    bool IsRunning() const { return m_thread.joinable(); }
    // Waits for the worker to end (after Finished was emitted, or from a test).
    void Join();

    // The loops themselves, run on the calling thread (the worker and the benchmark use them).
    Outcome RunRead();
    Outcome RunWrite(const QByteArray& file);

    // What a read received (valid after it finished); the number of block requests sent by the last loop.
    const QByteArray& Received() const { return m_received; }
    int Requests() const { return m_nRequests; }
    // Why the last failed request failed (valid after a Failed outcome).
    Failure LastFailure() const { return m_failure; }

signals:
    void RangeChanged(int maximum);
    void Progress(int position);
    void LogLine(const QString& line);
    void Finishing(); // the last block went out; the radio is being taken out of programming mode
    void Finished(CBlockTransfer::Outcome outcome);
    // A request went to the radio and its reply is awaited; the reply (or the failure) came.
    void RequestStarted();
    void RequestEnded();

private:
    bool Request(uint16_t command, int length, const uint8_t* body, uint16_t expected, QByteArray* reply);
    // Takes the radio out of programming mode after a failure or a stop; the failure stays the one that
    // ended the loop, whatever the abort meets.
    void SendAbort();
    // After a failed block request: the abort, then Stopped when a stop ended the request, else Failed.
    Outcome EndFailed();
    // From the worker: Finished is emitted on the transfer's own thread.
    void Finish(Outcome outcome);

    // Hands the outcome over to the transfer's thread by plain C++ synchronisation, which ThreadSanitizer
    // follows: a queued signal would copy it through Qt's event queue, which it cannot see.
    CThreadMailbox m_finished;
    std::thread m_thread;
    std::atomic<bool> m_bStop{false};
    bool m_bBlockLog = false;
    QByteArray m_received;
    int m_nRequests = 0;
    Failure m_failure = Failure::None;
};

// One line of the request log: "S:0x004C  0x400  <body hex>\r\n" (S sent, R received). The body
// length shows as two hex digits, or four when it is above 255.
QString RadioLogLine(char direction, uint16_t command, int length, const uint8_t* body);
