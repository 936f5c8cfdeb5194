/*
 * Counts samples between Begin and End, keeping a running sum beside the window so that Average
 * needs no pass over it. Add updates the figures first and writes the log line afterwards, so a
 * log failure never costs a sample.
 */
#include "link/BerStatistic.h"

#include <QDateTime>
#include <QDir>

#include <cerrno>

QString CBerStatistic::LogName() {
    return QStringLiteral("BER") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
}

SafeWrite::Outcome CBerStatistic::Begin(const QString& folder) {
    m_log.close();
    m_bCounting = true;
    m_nTotal = 0;
    m_nLost = 0;
    m_nAdded = 0;
    m_window.clear();
    m_nSum = 0;
    // Unbuffered: each line reaches the disk as it is written, so the log ends where the disk refused it.
    const QString path = QDir(folder).filePath(LogName() + QStringLiteral(".txt"));
    // The path is set again only once the log has started, so a failed start leaves it empty while
    // counting is already on.
    m_logPath.clear();
    if (SafeWrite::Outcome started = SafeWrite::StartLog(m_log, path); !started) {
        return started;
    }
    m_logPath = path;
    return {};
}

void CBerStatistic::End() {
    m_bCounting = false;
    m_log.close();
}

void CBerStatistic::Reset() {
    End();
    m_nLost = 0;
    m_nAdded = 0;
    m_window.clear();
    m_nSum = 0;
}

CBerStatistic::Added CBerStatistic::Add(uint32_t sample) {
    Added added;
    if (!m_bCounting) {
        return added;
    }
    added.counted = true;
    ++m_nTotal;
    if (sample >= kLostFrom) {
        ++m_nLost;
    } else {
        m_window.push_back(sample);
        m_nSum += sample;
        // m_nAdded does not fall when a sample leaves, so from the 1001st on each new sample
        // pushes out the oldest.
        if (++m_nAdded > kWindow) {
            m_nSum -= m_window.front();
            m_window.pop_front();
        }
    }
    if (m_log.isOpen()) {
        // Lost samples are logged too; 1234 becomes "12.34".
        const QByteArray line = QString::asprintf("%.2f\r\n", sample / 100.0).toLatin1();
        const qint64 whole = m_log.size();
        errno = 0;
        if (m_log.write(line) != line.size()) {
            added.log = SafeWrite::Refused(m_logPath, errno);
            m_log.resize(whole); // no part of a line: the log ends with the last sample it took whole
            m_log.close();
            m_logPath.clear();
        }
    }
    return added;
}

int64_t CBerStatistic::Average() const {
    // Integer division drops the fraction: samples 10 and 11 average 10.
    return m_window.empty() ? -1 : static_cast<int64_t>(m_nSum / m_window.size());
}

double CBerStatistic::LostPercent() const {
    return m_nTotal == 0 ? 0.0 : static_cast<double>(m_nLost) / m_nTotal * 100.0;
}
