#pragma once

#include "codeplug/AreaMap.h"
#include "codeplug/LoadResult.h"
#include "codeplug/RecordArea.h"
#include "codeplug/RecordTree.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string_view>

class CMachineData;

// The channel table: 1024 channel records, the kind of each channel number and the stored form under /12.
// Channel n (1..1024) is record n - 1; a free record is all 0xFF (its number reads 0xFFFF).

#pragma pack(push, 1)
// One channel as the image holds it. Fields marked A belong to analog channels, D to digital ones.
struct CHANNEL_INFO {
    uint16_t name[17];                // A D  UTF-16, at most 16 characters, terminated
    uint8_t mode;                     // A D  0 digital, 1 analog
    uint8_t power;                    // A D
    uint8_t spacing;                  // A D  0 12.5 kHz, 1 20 kHz, 2 25 kHz
    uint8_t txAdmit;                  // A D
    uint8_t rxOnly;                   // A D
    uint8_t reserved27;               //      not written
    double rxFrequency;               // A D  MHz
    double txFrequency;               // A D  MHz
    uint8_t tot;                      // A D  units of 5 s, 0 infinite
    uint8_t totPreAlert;              // A D
    uint8_t totRekey;                 // A D
    uint8_t totReset;                 // A D
    uint16_t txContact;               // D    DMR contact 1..512, 0 none
    uint16_t rxGroupList;             // D    receive group list 1..32, 0 none
    uint8_t colourCode;               // D
    uint8_t privateCallConfirm;       // D
    uint8_t repeaterSlot;             // D
    uint8_t vcTxSlot;                 // D
    uint8_t virtualCluster;           // D
    uint8_t rxSignalSystem;           // A
    uint8_t txSignalSystem;           // A
    uint8_t emergencySystem;          // A D  1..32, 0 none
    uint8_t emergencyAlarmIndication; // A D
    uint8_t emergencyAlarmAck;        // A D
    uint8_t emergencyCallIndication;  // A D
    uint8_t vox;                      // A D
    uint8_t scanList;                 // A D  scan list number, 0 none
    uint8_t autoScan;                 // A D
    uint8_t talkaround;               // A D
    uint8_t talkaroundLock;           // A D
    uint8_t loneWorker;               // A D
    uint8_t whisper;                  // A D
    uint8_t beatShift;                // A D
    uint8_t encryption;               // D
    uint8_t encryptionType;           // D
    uint8_t privacyKey;               // D    key position 1..128
    uint8_t emphasis;                 // A
    uint8_t compander;                // A
    uint8_t scrambler;                // A
    uint8_t tailPhase;                // A
    uint8_t tailElimination;          // A
    uint8_t autoResetType;            // A
    uint8_t personality;              // A    1..64, 0 none
    char rxTone[6];                   // A    tone text, terminated; empty = none
    char txTone[6];                   // A
    uint8_t rxSquelchMode;            // A
    uint8_t monitorSquelchMode;       // A
    uint8_t switchSquelchMode;        // A
    uint8_t forcedMonitorMode;        // A
    uint8_t reserved6D;               //      not written
    uint16_t gpsReplyChannel;         // A D
    uint8_t allowInterrupt;           // D
    uint8_t txInterruptible;          // D
    uint8_t incomingTxPermit;         // D    0..2
    uint8_t reserved73;               //      not written
    uint16_t number;                  // A D  1..1024 for a channel in use
    uint16_t gridRow;                 // A D  row in its page's list, per kind from 1
    uint8_t siteSearchTimer;          // D
    uint8_t roaming;                  // D
    uint8_t activeSiteSearch;         // D
    uint8_t roamList;                 // D    1..32, 0 none
    uint8_t tdmaDirect;               // D
    uint8_t timingPriority;           // D    0..3
    uint8_t reserved7E[2];            //      not written

    bool InUse() const { return number >= 1 && number <= 1024; }
    bool IsAnalog() const { return mode != 0; }
    QString Name() const;
    void SetName(const QString& text);
};
#pragma pack(pop)

static_assert(sizeof(CHANNEL_INFO) == kChannelInfoSize);
VORL_RECORD_AREA(CHANNEL_INFO, CHANNEL_TABLE);
static_assert(offsetof(CHANNEL_INFO, mode) == 0x22);
static_assert(offsetof(CHANNEL_INFO, rxFrequency) == 0x28);
static_assert(offsetof(CHANNEL_INFO, txContact) == 0x3C);
static_assert(offsetof(CHANNEL_INFO, emergencySystem) == 0x47);
static_assert(offsetof(CHANNEL_INFO, vox) == 0x4B);
static_assert(offsetof(CHANNEL_INFO, privacyKey) == 0x55);
static_assert(offsetof(CHANNEL_INFO, rxTone) == 0x5D);
static_assert(offsetof(CHANNEL_INFO, gpsReplyChannel) == 0x6E);
static_assert(offsetof(CHANNEL_INFO, number) == 0x74);
static_assert(offsetof(CHANNEL_INFO, roamList) == 0x7B);

inline constexpr int kChannelRecordSize = 72; // CHANNEL_RECORD, the stored channel
inline constexpr int kChannelBitmapSize = 128;

// Channel n (1..1024) of the table; null for a number outside the table.
CHANNEL_INFO* ChannelRecord(CMachineData& data, int number);
const CHANNEL_INFO* ChannelRecord(const CMachineData& data, int number);
// The kind of channel number n in CHANNEL_MODE_TABLE: 0 none, 1 analog, 2 digital (0 outside 1..1024).
uint8_t ChannelMode(const CMachineData& data, int number);
void SetChannelMode(CMachineData& data, int number, uint8_t mode);

// The text of a channel's tone field: its characters up to the first NUL or 0xFF byte. An empty text is no
// tone, so a field erased or imported as 0xFF bytes is none wherever the tone is shown, checked or stored.
std::string_view ChannelToneText(const char (&tone)[6]);

// Packs an image channel into a 72-byte CHANNEL_RECORD (filled with 0xFF first); the tone texts become tone
// codes and the frequencies Hz.
void PackChannelRecord(const CHANNEL_INFO& channel, uint8_t* record);
// Unpacks the name, mode, common part, kind part, frequencies, tones, GPS reply channel and number of a
// CHANNEL_RECORD into an image record (which the caller has erased). The grid row is left to the caller. No
// reference checks.
void UnpackChannelRecord(const uint8_t* record, CHANNEL_INFO& channel);

// The fields a new channel and a default test channel share: power, TX admit and timers, contacts and slots,
// signalling and emergency systems, scanning, privacy, audio, personality, squelch modes and roaming. Mode,
// spacing, talkaround, tail elimination, tones, VOX, interrupts, grid row, name and number are the caller's.
void SetChannelBaseFields(CHANNEL_INFO& c);

// Records 1 and 2 of a new codeplug: a digital and an analog channel at the lower band edge.
void SetChannelDefaults(CMachineData& data);
// The whole table of a new codeplug: the table erased, the default channels and their kinds.
void SetChannelTableDefaults(CMachineData& data);
// /12/1 with one child per channel in use; false when a node cannot be created or written in full.
bool SaveChannels(CMachineData& data, RECFILE file, int32_t parent);
// /12/2, the bitmap of the channel numbers in use.
bool SaveChannelBitmap(CMachineData& data, RECFILE file, int32_t parent);
// Reads /12/1 into the table and the kind table. A missing node gives the default table
// (SetChannelTableDefaults); a node without records gives an empty table; a short record or a number
// outside 1..1024 fails.
LoadResult LoadChannels(CMachineData& data, RECFILE file);
