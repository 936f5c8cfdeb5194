#pragma once

#include "codeplug/LoadResult.h"
#include "codeplug/RecordTree.h"

#include <QString>

#include <cstddef>
#include <cstdint>

class CMachineData;

// The roam lists: 255 lists of digital channels to roam among, stored under /13.

#pragma pack(push, 1)
struct ROAM_LIST_INFO {
    static constexpr int kMaxMembers = 128;

    uint8_t inUse;           // 0 = the list exists, 0xFF = free
    uint8_t weakThreshold;   // dBm + 120
    uint8_t strongThreshold; // dBm + 80
    uint8_t reserved3;
    uint16_t waitTime; // channel wait time
    uint16_t name[17]; // UTF-16, at most 16 characters, terminated
    uint16_t number;   // 1..255
    uint16_t memberCount;
    uint16_t members[128]; // channel numbers; 0xFFFF after the last

    bool InUse() const { return inUse == 0; }
    QString Name() const;
    void SetName(const QString& text);
    int Count() const { return memberCount > kMaxMembers ? kMaxMembers : memberCount; }
    bool AddMember(uint16_t channel);
};
#pragma pack(pop)

static_assert(sizeof(ROAM_LIST_INFO) == 300);
static_assert(offsetof(ROAM_LIST_INFO, waitTime) == 0x04);
static_assert(offsetof(ROAM_LIST_INFO, name) == 0x06);
static_assert(offsetof(ROAM_LIST_INFO, number) == 0x28);
static_assert(offsetof(ROAM_LIST_INFO, members) == 0x2C);

inline constexpr int kRoamListCount = 255;
inline constexpr int kRoamListRecordSize = 296; // ROAM_LIST_RECORD

// Roam list n (1..255); null outside.
ROAM_LIST_INFO* RoamListRecord(CMachineData& data, int number);
const ROAM_LIST_INFO* RoamListRecord(const CMachineData& data, int number);

// A new codeplug has no roam lists.
void SetRoamListDefaults(CMachineData& data);
bool SaveRoamLists(CMachineData& data, RECFILE file, int32_t parent);
// Reads /13 (data version 196 and later; older files and a missing node give the empty table); a short record
// or a number outside 1..255 fails.
LoadResult LoadRoamLists(CMachineData& data, RECFILE file);
