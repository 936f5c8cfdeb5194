#pragma once

// DMR contacts (512, with their display order) and the receive group lists: the DMR lists under /8/5 and
// the trunking (PDT) lists under /20/5/2, which share one record type and one saver and loader.

#include "codeplug/LoadResult.h"
#include "codeplug/RecordTree.h"

#include <cstddef>
#include <cstdint>

class CMachineData;

#pragma pack(push, 1)
struct DIGITAL_CONTACT_INFO {
    uint8_t name[34];
    uint8_t pad[2];
    uint32_t callId;
    uint8_t callType; // 0..4
    uint8_t pad2;
    uint16_t number; // 1..512, 0xFFFF free
};
struct DIGITAL_RX_GROUP_INFO {
    uint8_t inUse; // 0 in use, 0xFF free
    uint8_t pad;
    uint8_t name[34];
    uint16_t members[128];
    uint16_t memberCount;
    uint16_t number;
};
struct TRUNK_GROUP_INFO {
    uint8_t inUse;
    uint8_t pad;
    uint8_t name[34];
    uint16_t members[512];
    uint16_t memberCount;
    uint16_t number;
};
#pragma pack(pop)
static_assert(sizeof(DIGITAL_CONTACT_INFO) == 44);
static_assert(sizeof(DIGITAL_RX_GROUP_INFO) == 296);
static_assert(sizeof(TRUNK_GROUP_INFO) == 1064);

inline constexpr size_t kContactRecordSize = 40;
inline constexpr size_t kDmrGroupRecordSize = 72;
inline constexpr size_t kPdtGroupRecordSize = 1064;
inline constexpr size_t kDmrGroupStoredMembers = 16;
// The most members a DMR receive group list holds: the member slots of its file record (the image has room
// for more, but only these reach the file). Everything that puts members into a DMR list (the CSV import, the
// group list page) refuses more, so that the count and the members saved stay equal.
inline constexpr int kDmrGroupMemberLimit = static_cast<int>(kDmrGroupStoredMembers);
// The member slots of a PDT or MPT group list record (the image record and the file record alike).
inline constexpr int kTrunkGroupMemberSlots = 512;

void SetDmrContactDefaults(CMachineData& data);
bool SaveDmrContacts(CMachineData& data, RECFILE file, int32_t node8);
LoadResult LoadDmrContacts(CMachineData& data, RECFILE file);

// Both group tables: the DMR lists and the PDT lists.
void SetGroupListDefaults(CMachineData& data);
// kind 1: /8/5 under the given /8; kind 2: /20/5/2 under the given /20/5.
bool SaveGroupLists(CMachineData& data, RECFILE file, int32_t parent, int kind);
LoadResult LoadGroupLists(CMachineData& data, RECFILE file, int kind);
