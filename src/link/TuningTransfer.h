#pragma once

#include "common/Globals.h"
#include "link/TuningTable.h"

#include <QByteArray>

// The tuning table's exchange with the radio on the open radio disk: programming mode entered with the
// tuning mode byte, the 730-byte table read or written in one message, programming mode left with 0 after a
// transfer that went through and 1 after one that failed. Blocks the calling thread; run it on a worker.
namespace TuningTransfer {

inline constexpr uint8_t kReadMode = 4;
inline constexpr uint8_t kWriteMode = 5;
inline constexpr int kFailedText = 427_txt;
// The exchange did not go out: the radio still owes the reply to an earlier request, which the link waited
// for in vain.
inline constexpr int kOutOfStepText = 99060_txt;
// A write refused because the radio's band is not the table's: nothing was written.
inline constexpr int kOtherBandText = 81250_txt;
// A stop asked for (the link's stop flag of the calling thread, SetLinkStopFlag) before the table went
// across: the radio was told to leave and nothing was written, or nothing read.
inline constexpr int kStoppedWriteText = 97501_txt;
inline constexpr int kStoppedReadText = 97502_txt;

// What the radio told about itself on entry.
struct Entry {
    QByteArray identity; // the identity record (from reply byte 3)
    int lowMhz = 0;      // band edges, MHz
    int highMhz = 0;
    int points = 0; // frequency points of the band, 1..80
};

// The band a table was made for: its frequency-point count and, when known, its edges in MHz (0 when only the
// count is known, as for a table from a data file). A data file that holds test frequencies tells its band
// by them: they lie in the band of the radio that made it.
struct Band {
    int lowMhz = 0;
    int highMhz = 0;
    int points = 0;
    bool byTestFrequencies = false; // the table's test frequencies must lie in the radio's band
};

// Enters programming mode. Once the request has gone out, every failed entry tells the radio to leave once
// (with 1) and returns false: no reply in time or a stop ending the wait (the radio took the request), a
// reply with another code, and a reply that is short, announces an identity below 151 bytes or gives a band
// without 1..80 frequency points. So does a request whose frame the link could not deliver (the radio may
// have taken it all the same); one that did not go out sends nothing more. failedText, when given,
// gets the language text of a failure (kFailedText, or kOutOfStepText when the radio still owed an earlier
// reply).
bool Enter(uint8_t mode, Entry& entry, int* failedText = nullptr);
// Leaves programming mode; the reply is not examined. A stop asked for does not cut its retries short.
void Leave(uint8_t failed);

// Reads the table: 0 when its value bytes are in table, else the language text of the failure (table
// unchanged). A stop asked for once the read request has gone leaves the read to end as it does.
int Read(CTuningTable& table, Entry& entry);
// Writes the table (its header rebuilt): 0, or the language text of the failure. A radio whose band has
// another point count than band, or other edges when band knows them, or (band.byTestFrequencies) whose
// band does not hold every test frequency of the table, gets nothing: it is told to leave (with 1) and
// kOtherBandText is returned, so that no point of the radio is overwritten with values of another band or
// with the filler of points the table does not have. A stop asked for once the table has gone leaves the
// write to end as it does: the radio may have taken it.
int Write(const CTuningTable& table, const Band& band, Entry& entry);

} // namespace TuningTransfer
