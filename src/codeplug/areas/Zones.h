#pragma once

#include "codeplug/LoadResult.h"
#include "codeplug/RecordTree.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class CMachineData;

// The zone table: 255 zones of up to 128 members each, stored under /11.

#pragma pack(push, 1)
struct ZONE_INFO {
    static constexpr int kMaxMembers = 128;
    static constexpr uint16_t kPdtContactMember = 0x2000; // a member naming PDT contact n is 0x2000 + n

    uint8_t inUse;         // 0 = the zone exists, 0xFF = free
    uint8_t reserved1;     // not used
    uint16_t name[17];     // UTF-16, at most 16 characters, terminated
    uint16_t number;       // 1..255
    uint16_t memberCount;  // valid entries at the start of members
    uint16_t members[128]; // channel numbers 1..1024, trunking entries passed through; 0xFFFF empty

    bool InUse() const { return inUse == 0; }
    QString Name() const;
    void SetName(const QString& text);
    // The member count, never above the capacity.
    int Count() const { return memberCount > kMaxMembers ? kMaxMembers : memberCount; }
    // Appends a member; false when the zone is full.
    bool AddMember(uint16_t member);
};
#pragma pack(pop)

static_assert(sizeof(ZONE_INFO) == 296);
static_assert(offsetof(ZONE_INFO, number) == 0x24);
static_assert(offsetof(ZONE_INFO, members) == 0x28);

inline constexpr int kZoneCount = 255;
inline constexpr int kZoneRecordSize = 292; // ZONE_RECORD
inline constexpr int kZoneBitmapSize = 32;

// Zone n (1..255); null outside.
ZONE_INFO* ZoneRecord(CMachineData& data, int number);
const ZONE_INFO* ZoneRecord(const CMachineData& data, int number);

// The table erased and zone 1 holding channel 1.
void SetZoneDefaults(CMachineData& data);
// /11/1 with one child per zone in use and the bitmap /11/2.
bool SaveZones(CMachineData& data, RECFILE file, int32_t parent);
// Reads /11/1 (data version 165 and later; older files and a missing node give the defaults, a node without
// zones an empty table). Members naming a channel that does not exist are dropped, and a zone left without
// members is freed; once the whole file is loaded, so are members naming a PDT contact the file lacks. A
// short record or a number outside 1..255 fails.
LoadResult LoadZones(CMachineData& data, RECFILE file);
// Drops from every zone in use the members that name a channel or a PDT contact (0x2000 + n) that is not
// there; a zone left without members is freed. A file load ends with it.
void DropMissingZoneMembers(CMachineData& data);
// Drops from the zone the counted members for which drops(member) holds, the later ones moving up and each
// vacated slot left empty; a zone without such members keeps every byte. The dropped members, in order; the
// caller frees a zone left without members.
std::vector<uint16_t> DropZoneMembers(ZONE_INFO& zone, const std::function<bool(uint16_t)>& drops);
