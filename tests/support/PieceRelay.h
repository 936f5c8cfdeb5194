#pragma once

#include <QByteArray>

#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// A network between a client and a TCP server that passes what the server sends on in small pieces, a short
// gap after each (so that each piece arrives by itself) and longer pauses right after chosen texts, or as a
// slow far link does (a rate, a latency); what the client sends goes through at once. It listens on a free
// loopback port and serves one connection after the other, each to its own connection to the server.
class PieceRelay {
public:
    PieceRelay(uint16_t serverPort, int pieceBytes = 1, int gapMs = 1);
    ~PieceRelay();
    PieceRelay(const PieceRelay&) = delete;
    PieceRelay& operator=(const PieceRelay&) = delete;

    // A pause of ms after each place where the server's text (as sent so far) ends with the text; set before
    // Start.
    void PauseAfter(const QByteArray& text, int ms) { pauses_.emplace_back(text, ms); }
    // A slow link: the server's text goes on at this many bytes a second in place of the gaps, kept however
    // late the relay runs (pieces held up go out together to catch up), so that a busy machine does not slow
    // the link further; set before Start.
    void SetRate(int bytesPerSecond) { bytesPerSecond_ = bytesPerSecond; }
    // A far link: each byte of the server's goes on no earlier than this long after it came; set before
    // Start.
    void SetLatency(int ms) { latencyMs_ = ms; }
    // Listens; false when no port could be had.
    bool Start();
    uint16_t Port() const { return port_; }
    // Everything passed on so far from the server and from the client, all connections together.
    QByteArray FromServer() const;
    QByteArray FromClient() const;

private:
    void Run();
    // Relays one accepted client until either side closes or the relay stops.
    void Relay(int client);
    int PauseAt(const QByteArray& sent) const;

    const uint16_t serverPort_;
    const int pieceBytes_;
    const int gapMs_;
    int bytesPerSecond_ = 0;
    int latencyMs_ = 0;
    std::vector<std::pair<QByteArray, int>> pauses_;
    int listener_ = -1;
    int wake_[2] = {-1, -1}; // written to stop the relay
    uint16_t port_ = 0;
    std::thread thread_;
    mutable std::mutex lock_;
    QByteArray fromServer_;
    QByteArray fromClient_;
};
