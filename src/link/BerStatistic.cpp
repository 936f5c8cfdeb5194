#include "link/BerStatistic.h"

#include <QDateTime>
#include <QDir>

QString CBerStatistic::LogName() {
    return QStringLiteral("BER") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
}

void CBerStatistic::Begin(const QString& folder) {
    m_log.close();
    m_bCounting = true;
    m_nTotal = 0;
    m_nLost = 0;
    m_nAdded = 0;
    m_window.clear();
    m_nSum = 0;
    m_log.setFileName(QDir(folder).filePath(LogName() + QStringLiteral(".txt")));
    if (!m_log.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_log.setFileName(QString());
    }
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

bool CBerStatistic::Add(uint32_t sample) {
    if (!m_bCounting) {
        return false;
    }
    ++m_nTotal;
    if (sample >= kLostFrom) {
        ++m_nLost;
    } else {
        m_window.push_back(sample);
        m_nSum += sample;
        if (++m_nAdded > kWindow) {
            m_nSum -= m_window.front();
            m_window.pop_front();
        }
    }
    if (m_log.isOpen()) {
        m_log.write(QString::asprintf("%.2f\r\n", sample / 100.0).toLatin1());
        m_log.flush();
    }
    return true;
}

int64_t CBerStatistic::Average() const {
    return m_window.empty() ? -1 : static_cast<int64_t>(m_nSum / m_window.size());
}

double CBerStatistic::LostPercent() const {
    return m_nTotal == 0 ? 0.0 : static_cast<double>(m_nLost) / m_nTotal * 100.0;
}
