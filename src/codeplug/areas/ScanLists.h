#pragma once

#include "codeplug/LoadResult.h"
#include "codeplug/RecordTree.h"

#include <QString>

#include <cstddef>
#include <cstdint>

class CMachineData;

// The scan lists: 256 lists of channels the radio scans, stored under /10.

#pragma pack(push, 1)
struct SCAN_LIST_INFO {
    // The image holds 128 member slots, the stored record only 127 members: a list never holds more.
    static constexpr int kMaxMembers = 127;

    uint16_t name[17];     // UTF-16, at most 16 characters, terminated
    uint8_t priority1Mode; // 0, 1 or 2 (a channel of the list, given in priority1Channel)
    uint8_t priority2Mode;
    uint8_t qtScanType;         // QT/DQT scan type, index of the page's list
    uint8_t signallingScanMode; // index of the page's list
    uint8_t replyChannelMode;   // 1 = reply on the designated channel
    uint8_t reserved27;
    uint16_t designatedChannel; // channel number, 0xFFFF unless the reply channel mode is 1
    uint16_t priority1Channel;  // channel number, 0xFFFF none
    uint16_t priority2Channel;
    uint8_t rescanTime;  // priority re-scan time, units of 0.25 s
    uint8_t detectTime;  // signalling detection time, units of 25 ms
    uint8_t dwellTime;   // units of 0.5 s
    uint8_t votingDelay; // the page's value divided by 25
    uint8_t channelIndication;
    uint8_t talkback;
    uint8_t autoRescanAfterReset;
    uint8_t autoRescan;
    uint8_t scanAfterHangup;
    uint8_t nuisanceDelete;
    uint8_t nuisanceReset;
    uint8_t indicatorLight;
    uint8_t voting;
    uint8_t earlySquelch; // early squelch opening allowed
    uint8_t reserved3C[4];
    uint16_t number; // 1..256
    uint16_t memberCount;
    uint16_t members[128]; // channel numbers in scan order; 0xFFFF after the last
    uint8_t inUse;         // 0 = the list exists, 0xFF = free
    uint8_t reserved145;

    bool InUse() const { return inUse == 0; }
    QString Name() const;
    void SetName(const QString& text);
    // The member count, never above the capacity.
    int Count() const { return memberCount > kMaxMembers ? kMaxMembers : memberCount; }
    // Appends a member; false when the list already holds 127.
    bool AddMember(uint16_t channel);
};
#pragma pack(pop)

static_assert(sizeof(SCAN_LIST_INFO) == 326);
static_assert(offsetof(SCAN_LIST_INFO, designatedChannel) == 0x28);
static_assert(offsetof(SCAN_LIST_INFO, number) == 0x40);
static_assert(offsetof(SCAN_LIST_INFO, members) == 0x44);
static_assert(offsetof(SCAN_LIST_INFO, inUse) == 0x144);

inline constexpr int kScanListCount = 256;
inline constexpr int kScanListRecordSize = 314; // SCAN_LIST_RECORD

// Scan list n (1..256); null outside.
SCAN_LIST_INFO* ScanListRecord(CMachineData& data, int number);
const SCAN_LIST_INFO* ScanListRecord(const CMachineData& data, int number);

// The table erased and list 1 without members.
void SetScanListDefaults(CMachineData& data);
// /10 under the root with one child per list in use.
bool SaveScanLists(CMachineData& data, RECFILE file, int32_t parent);
// Reads /10: a missing node gives the defaults, a node without lists an empty table; a short record or a
// number outside 1..256 fails.
LoadResult LoadScanLists(CMachineData& data, RECFILE file);
