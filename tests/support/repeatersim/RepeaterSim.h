#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

// What the simulated repeater does.
struct RepeaterSimScript {
    QByteArray greeting;          // sent at once after accepting; empty for none ("Server busy" refuses)
    bool answerHeartbeats = true; // "TEST_CHCU_TO_OAM:HEARTBEAT;\r\n" back for every heartbeat
    bool silent = false;          // answers nothing at all
    int closeAfterLines = -1;     // closes the connection after this many received lines (-1 never)
    int replyDelayMs = 0;         // waits this long before answering a query
    QMap<QByteArray, QByteArray> replies; // query name -> reply text after "TEST_CHCU_TO_OAM:" + name
};

// The repeater's side of the TCP line protocol on 127.0.0.1, for tests and the repeatersim tool: the greeting
// it sends on every new connection, heartbeat replies, the replies to queries, and scripted faults (silence,
// closing after a number of lines, slow replies). It serves one connection at a time.
class RepeaterSim {
public:
    using Script = RepeaterSimScript;

    // Listens on 127.0.0.1 with a free port (port 0) or the given one.
    explicit RepeaterSim(Script script = {}, uint16_t port = 0);
    ~RepeaterSim();
    RepeaterSim(const RepeaterSim&) = delete;
    RepeaterSim& operator=(const RepeaterSim&) = delete;

    bool Listening() const { return listenFd_ >= 0; }
    uint16_t Port() const { return port_; }
    void SetScript(const Script& script);

    // Every line received, in order, without its line end; and how many connections were accepted.
    QList<QByteArray> Lines() const;
    int Heartbeats() const;
    int Connections() const { return connections_; }
    // Closes the current connection (the repeater going away).
    void DropConnection();

    // The default replies: INFO with seven comma-ended fields.
    static Script DefaultScript();

private:
    void Serve();
    void Handle(int client);
    void Answer(int client, const QByteArray& line);

    mutable std::mutex lock_;
    Script script_;
    QList<QByteArray> lines_;
    int listenFd_ = -1;
    int wakeFd_ = -1;
    std::atomic<int> clientFd_{-1};
    uint16_t port_ = 0;
    std::atomic<int> connections_{0};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};
