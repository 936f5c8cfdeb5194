/*
 * Polls for radios on a thread of its own and publishes a new list only when the paths, in their
 * order, differ from those last published. Run sleeps on the condition variable and calls Tick
 * between sleeps. m_lock guards the stop flag and the last result, g_csDeviceList the shared
 * globals, and the two are not held together.
 */
#include "platform/UsbWatch.h"

#include "platform/RadioDevice.h"

#include <QMutexLocker>

#include <chrono>

CUsbWatch::CUsbWatch(DiskScanRoots roots, ChangeFunction changed, int periodMs)
    : m_roots(std::move(roots)), m_changed(std::move(changed)), m_periodMs(periodMs) {}

CUsbWatch::~CUsbWatch() {
    Stop();
}

void CUsbWatch::Start() {
    if (m_thread.joinable()) {
        return;
    }
    {
        std::lock_guard lock(m_lock);
        m_stop = false;
    }
    m_thread = std::thread([this] { Run(); });
}

void CUsbWatch::Stop() {
    {
        // Set under the lock, so that Run cannot find the flag unset, miss the notification and
        // sleep out a whole period.
        std::lock_guard lock(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void CUsbWatch::Run() {
    std::unique_lock lock(m_lock);
    while (!m_stop) {
        if (m_wake.wait_for(lock, std::chrono::milliseconds(m_periodMs), [this] { return m_stop; })) {
            break;
        }
        // Tick takes m_lock itself, and the mutex is not recursive.
        lock.unlock();
        Tick();
        lock.lock();
    }
}

bool CUsbWatch::Tick() {
    std::vector<UsbDiskRecord> records = ScanUsbDisks(m_roots);
    QStringList paths;
    for (const UsbDiskRecord& record : records) {
        paths << record.node;
    }
    const QString simulator = RadioSimSocketFromEnvironment();
    if (!simulator.isEmpty()) {
        paths << simulator;
    }
    {
        std::lock_guard lock(m_lock);
        // Without m_scanned, a first scan that finds nothing would equal the empty m_lastPaths and
        // go unpublished.
        if (m_scanned && paths == m_lastPaths) {
            return false;
        }
        m_scanned = true;
        m_lastPaths = paths;
        m_records = std::move(records);
    }
    {
        QMutexLocker lock(&g_csDeviceList);
        g_nUsbDiskCount = static_cast<uint8_t>(paths.size());
        g_bUsbDeviceFound = paths.isEmpty() ? 0 : 1;
        g_strUsbDiskPath = paths.isEmpty() ? QString() : paths.front();
        g_UsbDiskPaths = paths;
    }
    // No lock is held here, so the change function may call Records(). It must not call Stop(),
    // which on the watch thread would join itself.
    if (m_changed) {
        m_changed();
    }
    return true;
}

std::vector<UsbDiskRecord> CUsbWatch::Records() const {
    std::lock_guard lock(m_lock);
    return m_records;
}
