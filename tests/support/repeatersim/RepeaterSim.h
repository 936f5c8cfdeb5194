#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>

#include "SimChunkCutter.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

// What the simulated repeater does.
class RepeaterSimBench;

struct RepeaterSimScript {
    QByteArray greeting;          // sent at once after accepting; empty for none ("Server busy" refuses)
    bool answerHeartbeats = true; // "TEST_CHCU_TO_OAM:HEARTBEAT;\r\n" back for every heartbeat
    bool silent = false;          // answers nothing at all: no line, read request or write
    // Serves one connection at a time, as a repeater with a single client does: a connection made while one
    // is served (a late reply it still owes included) gets "Server busy" and is closed. Off: it waits.
    bool oneConnection = false;
    int closeAfterLines = -1;    // closes the connection after this many received lines (-1 never)
    int replyDelayMs = 0;        // waits this long before answering a query (its streams go on meanwhile)
    bool trickleReplies = false; // sends a query's reply one byte every trickleMs
    QMap<QByteArray, QByteArray> replies; // query name -> reply text after "TEST_CHCU_TO_OAM:" + name
    // Requests answered late: the request as its line names it without prefix and end ("CHECK3" for a
    // command, "CLOCK" for a query; CFG_CHCU_TO_OAM_BG for the configuration read, CFG_OAM_TO_CHCU_END for
    // the write's result) and how many ms the repeater takes before answering it, taking no other line
    // meanwhile, as a repeater busy with it does.
    QMap<QByteArray, int> lateReplies;
    // A pause inside the reply to a request (named as above): its first byte bytes go, then the repeater
    // waits ms before the rest, as a network may hold a reply back at any byte. Every asking of the request.
    struct PauseAt {
        int byte = 0;
        int ms = 0;
    };
    QMap<QByteArray, PauseAt> pauses;
    // Requests (named as above) whose first asking is answered only when it is asked again on the same
    // connection, just before the answer to that one: a reply later than the next request of its name,
    // however long that request waited. A connection that ends first never gets it.
    QSet<QByteArray> repliesHeldUntilAskedAgain;

    // The configuration the repeater keeps (UTF-16LE with its byte-order mark), served on a read request.
    QByteArray configuration;
    // Trickle: the header, then the text one byte every trickleMs, so that no single wait runs out.
    enum class ReadFault { None, WrongCheck, ShortText, SilenceAfterHeader, OnePiece, Trickle };
    ReadFault readFault = ReadFault::None;
    int trickleMs = 100;
    // When set, sent verbatim as the answer to a read request, one piece after the other.
    QList<QByteArray> readReplyPieces;
    // The answer to a write end line: "ERR_CHCU_TO_OAM" + code and CR LF (nothing after the code with
    // bareWriteResult), or writeReply when set (its lines 50 ms apart), or nothing. The codes are those of
    // the writes in turn, the last one for every write after.
    QList<int> writeResultCodes{0};
    bool bareWriteResult = false;
    QByteArray writeReply;
    bool answerWrites = true;
    // Every chunk sent (greeting, replies, streams, the configuration) cut on its way to the program.
    SimChunkCuts cuts;
};

// What the simulated repeater received by a write.
struct RepeaterSimWrite {
    QByteArray header;         // the header line without its line end
    QByteArray configuration;  // the bytes between header and end line
    bool checkMatched = false; // length and XOR of the header match the bytes
    QByteArray snmp;           // the SNMP access block and template
    QByteArray programTime;    // the programming-time line without its line end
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
    // Connections refused as busy while another was served (oneConnection).
    int Refused() const { return refused_; }
    QList<RepeaterSimWrite> Writes() const;
    // The configuration as the last successful write left it (or as the script gave it).
    QByteArray Configuration() const;

    // The test and alignment side (queries, commands, the BER and squelch streams); none by default.
    void SetBench(std::shared_ptr<RepeaterSimBench> bench);

    // Closes the current connection (the repeater going away); back once the program's side has taken the
    // end of the connection (its system acknowledged it), so that what the program sends next meets a
    // connection that is closed.
    void DropConnection();

    // The default replies: INFO with seven comma-ended fields.
    static Script DefaultScript();

private:
    void Serve();
    void Handle(int client);
    void Answer(int client, const QByteArray& line);
    // Waits ms, or less when the simulator is being stopped; refuses the connections made meanwhile
    // (oneConnection).
    void Pause(int ms) const;
    // Refuses the connections waiting to be accepted, as busy.
    void RefuseWaiting() const;
    void ServeRead(int client, const Script& script);
    // The header of the answer to a read request and the text after it, as the script's faults make them.
    void ReadParts(const Script& script, QByteArray* header, QByteArray* text) const;
    // The whole answer to a read request in one piece.
    QByteArray ReadAnswer(const Script& script) const;
    // Sends the reply to a request, or holds it back (repliesHeldUntilAskedAgain); a reply held back for the
    // request goes first. trickleMs: one byte every trickleMs.
    void Deliver(int client, const QByteArray& request, const QByteArray& reply, const Script& script,
                 int trickleMs = 0);
    // Sends what the repeater sends of its reply to a request, from byte at of the reply on, with the
    // script's pause inside it (pauses).
    void SendReply(int client, const QByteArray& request, const QByteArray& bytes, const Script& script,
                   qsizetype at = 0);
    // Whether the reply to this asking of the request is held back (the first asking of a held request).
    bool HoldsBack(const QByteArray& request, const Script& script);
    // Takes what it can from pending; false when more bytes are needed.
    bool TakeExchange(int client, QByteArray& pending, const Script& script);

    mutable std::mutex lock_;
    Script script_;
    QList<QByteArray> lines_;
    QList<RepeaterSimWrite> writes_;
    QByteArray configuration_;
    enum class Mode { Lines, WriteData, Snmp } mode_ = Mode::Lines;
    RepeaterSimWrite current_;
    qsizetype expected_ = 0;
    int listenFd_ = -1;
    int wakeFd_ = -1;
    std::atomic<int> clientFd_{-1};
    std::mutex dropLock_; // the connection stays open while DropConnection waits on it
    uint16_t port_ = 0;
    std::atomic<int> connections_{0};
    mutable std::atomic<int> refused_{0};
    std::atomic<bool> refusing_{false}; // a connection is served and others are refused
    std::atomic<bool> stopping_{false};
    std::shared_ptr<RepeaterSimBench> bench_;
    SimChunkCutter cutter_;             // of the connection served
    QMap<QByteArray, QByteArray> held_; // replies held back on the connection served
    QSet<QByteArray> heldOnce_;         // requests whose first asking was held back
    std::thread thread_;
};
