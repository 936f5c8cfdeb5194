#pragma once

#include "platform/SafeWrite.h"

#include <QFile>
#include <QString>

#include <cstdint>
#include <deque>

// The running bit error rate statistic of the test mode. Samples are in hundredths of a percent; one of
// 9000 or more (90.00 % and up) counts as a lost frame, the others enter a window of the latest 1000 whose
// average is shown. While counting, every sample is also appended as a line to the log file opened by Begin;
// only the window is kept in memory. A log that cannot be created or written further is closed, its failure
// told once to the caller; the statistic goes on without it.
class CBerStatistic {
public:
    static constexpr uint32_t kLostFrom = 9000;
    static constexpr size_t kWindow = 1000;

    // What a sample came to.
    struct Added {
        bool counted = false;   // false while not counting: nothing changed
        SafeWrite::Outcome log; // failed when this sample was the first the log could not take
    };

    // Starts counting: counters and window emptied, the log file "BER<local time>.txt" in folder created
    // anew. When it cannot be created the outcome tells why; the statistic goes on without it.
    SafeWrite::Outcome Begin(const QString& folder);
    // Stops counting and closes the log file.
    void End();
    // Counting off, the lost and window counters zeroed and the window emptied, as when the bit error
    // display is set up again; the total stays.
    void Reset();

    // One sample, also appended to the log.
    Added Add(uint32_t sample);

    bool Counting() const { return m_bCounting; }
    uint32_t Total() const { return m_nTotal; }
    uint32_t Lost() const { return m_nLost; }
    size_t WindowSize() const { return m_window.size(); }
    // The integer part of the window's mean; -1 while the window is empty.
    int64_t Average() const;
    // lost / total x 100 (0 without samples).
    double LostPercent() const;
    // The log being written; empty when there is none (or it was closed after a failure).
    QString LogPath() const { return m_logPath; }

    // "BER" + the local time as yyyyMMddhhmmss.
    static QString LogName();

private:
    bool m_bCounting = false;
    uint32_t m_nTotal = 0;
    uint32_t m_nLost = 0;
    uint32_t m_nAdded = 0;
    std::deque<uint32_t> m_window;
    uint64_t m_nSum = 0;
    QFile m_log; // opened on its descriptor: the path is kept beside it
    QString m_logPath;
};
