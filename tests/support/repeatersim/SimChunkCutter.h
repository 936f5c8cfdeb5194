#pragma once

#include <QByteArray>

#include <optional>
#include <random>

// How the network between the repeater and the program cuts what the repeater sends: TCP keeps no message
// bounds, so every chunk may arrive in 1 to maxPieces pieces with a pause of 0 to maxPauseMs before each
// further piece. The cuts are random from the seed (the same seed cuts the same way); no seed: chunks go as
// they are.
struct SimChunkCuts {
    std::optional<unsigned> seed;
    int maxPauseMs = 300;
    int maxPieces = 3;
};

// Sends the simulated repeater's chunks through such a network.
class SimChunkCutter {
public:
    SimChunkCutter() = default;
    // A cutter for one connection: the connection number varies the cuts of each connection of a seed. Once
    // wakeFd (when given) is readable, the simulator is stopping: sends and pauses end at once.
    SimChunkCutter(const SimChunkCuts& cuts, int connection, int wakeFd = -1);

    // Sends all the bytes; false when the connection has gone or the simulator is stopping (also while the
    // program takes nothing).
    bool Send(int fd, const QByteArray& bytes);

private:
    bool SendAll(int fd, const char* bytes, qsizetype size) const;

    std::optional<std::mt19937> random_;
    int maxPauseMs_ = 0;
    int maxPieces_ = 3;
    int wakeFd_ = -1;
};
