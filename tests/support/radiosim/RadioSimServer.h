#pragma once

#include "radiosim/RadioSimulator.h"

#include <QString>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

// Serves a radio simulator on a local (Unix) socket in the stream format of RadioSocketDevice. Like a radio's
// SCSI generic node, which the program may hold open more than once (the link's handle and a batch download's
// own), it serves every client that connects, each on a thread of its own; the simulator takes their
// transfers one at a time. The radiosim tool and the tests run it on a thread of its own.
class RadioSimServer {
public:
    explicit RadioSimServer(RadioSimulator& simulator);
    ~RadioSimServer();
    RadioSimServer(const RadioSimServer&) = delete;
    RadioSimServer& operator=(const RadioSimServer&) = delete;

    // Creates the socket (replacing a stale socket file of that name); false with a reason when it cannot.
    bool Listen(const QString& path, QString* error = nullptr);
    // Serves clients until stop is set (looked at every 50 ms), then ends every client at once, whatever it
    // waits for (a request, the rest of one, a slow client taking an answer, the simulator's delay), and
    // waits for their threads. The destructor removes the socket file.
    void Serve(const std::atomic<bool>& stop);
    // Serve on a thread of its own; Stop ends it.
    void Start();
    void Stop();

    QString Path() const { return m_path; }

private:
    void ServeClient(int fd, const std::atomic<bool>& stop);

    RadioSimulator& m_simulator;
    std::mutex m_clientsLock;
    std::set<int> m_clientFds; // the connections being served
    int m_listenFd = -1;
    QString m_path;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
