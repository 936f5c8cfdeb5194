#pragma once

#include "platform/RadioDisks.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Watches for radios once a second on a thread of its own. A tick scans the disks; when the set of radios
// differs from the last tick it updates the shared radio-disk list under g_csDeviceList and calls the
// change function on the watch thread (the main frame queues it to its own thread; no widget is touched
// here). The radiosim socket named by RADIO_SIM_SOCKET counts as a radio after the disks.
class CUsbWatch {
public:
    using ChangeFunction = std::function<void()>;

    CUsbWatch(DiskScanRoots roots, ChangeFunction changed, int periodMs = 1000);
    ~CUsbWatch(); // stops the thread and waits for it
    CUsbWatch(const CUsbWatch&) = delete;
    CUsbWatch& operator=(const CUsbWatch&) = delete;

    // Starts the thread; its first tick comes one period later.
    void Start();
    void Stop();

    // One tick on the caller's thread: true when the radios changed (the list was updated and the change
    // function called).
    bool Tick();

    // The records of the last scan that changed the list.
    std::vector<UsbDiskRecord> Records() const;

private:
    void Run();

    const DiskScanRoots m_roots;
    const ChangeFunction m_changed;
    const int m_periodMs;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_scanned = false; // the first tick always updates the list
    QStringList m_lastPaths;
    std::vector<UsbDiskRecord> m_records;
    std::thread m_thread;
};
