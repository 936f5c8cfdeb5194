#pragma once

#include "common/ThreadMailbox.h"

#include <QByteArray>
#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

class RadioDevice;

// Sends the body of a download on a worker thread once the radio has accepted the load command: raw
// transfers of at most 512 bytes, then the radio's two status packets. Progress and the outcome reach the
// owner's thread as queued signals; the worker never touches a widget. Stop may be called from any thread
// and is looked at before every chunk (unless the job ignores it); the destructor stops and joins.
class CDownloadJob : public QObject {
    Q_OBJECT
public:
    struct Options {
        int statusPauseMs = 500; // between the two status packets
        int finalPauseMs = 100;  // after the second status packet
        bool honoursStop = true; // the character-string download runs to its end
        bool lateTextSwitch =
            false; // firmware: the text switches only when the chunk counter reaches the steps
        // Above 0: the text switches (and the bar stops) once the chunk counter passes this share of the
        // steps, instead of when it reaches them.
        double holdAboveRatio = 0;
        // Run on the worker before the body (the load command and its checks); a non-zero language text
        // ends the job as NotStarted with that text.
        std::function<int()> prepare;
    };

    enum class Outcome {
        Done,         // both status packets said success
        WriteFailed,  // a raw write of the body failed; no status was read
        StatusFailed, // a status packet could not be read or was not the success packet
        Stopped,      // stopped before a chunk; no status was read
        NotStarted,   // the preparation refused; nothing of the body was sent
    };
    Q_ENUM(Outcome)

    struct Result {
        Outcome outcome = Outcome::Done;
        bool packetRead = false; // the last status packet looked at was read in full
        uint8_t code = 0;        // its byte 2
        int text = 0;            // NotStarted: the language text of the refusal
    };

    explicit CDownloadJob(QObject* parent = nullptr);
    ~CDownloadJob() override;

    // Starts the worker on the device (null: the radio disk handle); false when one runs already.
    bool Start(RadioDevice* device, QByteArray body, const Options& options);
    void Stop() { m_bStop = true; }
    bool IsRunning() const { return m_bRunning; }
    // Waits for the worker to end.
    void Join();

    // The loop itself, on the calling thread.
    Result Run(RadioDevice* device, const QByteArray& body, const Options& options);

    static int Steps(qsizetype bodyLength) { return static_cast<int>(bodyLength / 512); }

signals:
    void RangeChanged(int maximum);
    void Progress(int position);
    void TextStateChanged(int state); // 0 while data goes out, 1 once all data has been sent
    void Finished(CDownloadJob::Result result);

private:
    // Hands the result over to the job's thread by plain C++ synchronisation, which ThreadSanitizer follows:
    // a queued signal would copy it through Qt's event queue, which it cannot see.
    CThreadMailbox m_finished;
    std::thread m_thread;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bAbandon{false}; // the owner goes: ends even a job that ignores Stop
    std::atomic<bool> m_bRunning{false};
};

Q_DECLARE_METATYPE(CDownloadJob::Result)
