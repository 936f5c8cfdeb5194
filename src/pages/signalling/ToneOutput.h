#pragma once

#include "pages/signalling/StopFlag.h"

#include <QString>

// Where an alert tone sounds: the PC's sound output in the program, a recording in the tests. An output is
// made and used on the player's thread only.
class IToneOutput {
public:
    virtual ~IToneOutput() = default;
    // Sounds frequencyHz for durationMs, returning early once a stop is requested.
    virtual void Tone(int frequencyHz, int durationMs, const CStopFlag& stop) = 0;
    // A silence of durationMs, ended early by a stop request.
    virtual void Pause(int durationMs, const CStopFlag& stop) {
        stop.WaitFor(std::chrono::milliseconds(durationMs));
    }
    // The play ends (not stopped): whatever the output still holds is sounded out.
    virtual void Finish(const CStopFlag& /*stop*/) {}
    // Why the output could not sound, empty while it can.
    virtual QString Error() const { return {}; }
};
