/*
 * Maintains a table of zones, each an ordered list of 16-bit members that name a channel or, above
 * an offset, a PDT contact. Loading places records by their stored number and at once drops
 * members whose channel does not exist, so the channels have to be loaded before the zones.
 * Contact members are checked in a finishing step. A zone that loses its last member in these
 * checks is freed. Saving writes the used zones as one list, with a bitmap of their numbers beside
 * it.
 */
#include "codeplug/areas/Zones.h"

#include "codeplug/CodeplugFamilies.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/AreaKit.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/PdtContacts.h"
#include "codeplug/areas/PdtRecords.h"

#include <array>
#include <cstring>
#include <functional>
#include <vector>

using namespace areakit;

namespace {

// ZONE_RECORD offsets.
constexpr int kRecName = 0x00;
constexpr int kRecNumber = 0x20;
constexpr int kRecCount = 0x22;
constexpr int kRecMembers = 0x24;

bool ChannelExists(const CMachineData& data, uint16_t number) {
    // A channel counts as present when its slot carries its own number; a slot cleared to 0xFF
    // fails that test.
    const CHANNEL_INFO* channel = ChannelRecord(data, number);
    return channel != nullptr && channel->number == number;
}

bool IsMissingPdtContact(const CMachineData& data, uint16_t member) {
    // Contacts are numbered from 1 above the offset, so offset + 1 is slot 0. A member outside the
    // contact range is reported as not missing, which leaves channel members alone.
    if (member <= ZONE_INFO::kPdtContactMember || member > ZONE_INFO::kPdtContactMember + kPdtContactCount) {
        return false;
    }
    const size_t slot = member - ZONE_INFO::kPdtContactMember - 1;
    return !data.At<PDT_CONTACT_INFO>(PDT_CONTACT_TABLE.Record(slot))->InUse(slot);
}

// Drops the members for which drops(member) holds, the later ones moving up; the count changes only when one
// was dropped. The dropped members go to dropped when it is given. True when one was.
template <class Drops>
bool DropMembers(ZONE_INFO& zone, Drops drops, std::vector<uint16_t>* dropped = nullptr) {
    int count = zone.Count();
    int position = 0;
    bool any = false;
    while (position < count) {
        const uint16_t member = zone.members[position];
        if (drops(member)) {
            // position stays put after a drop, because the next member has moved into it. Dropping
            // 7 from 3, 7, 9 leaves 3, 9 and a count of 2.
            for (int i = position; i + 1 < ZONE_INFO::kMaxMembers; ++i) {
                zone.members[i] = zone.members[i + 1];
            }
            zone.members[ZONE_INFO::kMaxMembers - 1] = 0xFFFF; // the slot left behind is empty
            --count;
            any = true;
            if (dropped != nullptr) {
                dropped->push_back(member);
            }
        } else {
            ++position;
        }
    }
    if (any) {
        zone.memberCount = static_cast<uint16_t>(count);
    }
    return any;
}

// 0xFF in the in-use byte marks the zone as free; name, number and members are wiped with it.
void FreeZone(ZONE_INFO& zone) {
    std::memset(&zone, 0xFF, sizeof(zone));
}

// Drops the members that name a missing channel (and, with pdtContacts, a missing PDT contact); frees the
// zone when none is left.
void CheckMembers(const CMachineData& data, ZONE_INFO& zone, bool pdtContacts = false) {
    DropMembers(zone, [&](uint16_t member) {
        // Values outside 1 to 1024 are not looked up as channels; without pdtContacts they are
        // kept.
        return (member >= 1 && member <= 1024 && !ChannelExists(data, member)) ||
               (pdtContacts && IsMissingPdtContact(data, member));
    });
    zone.memberCount = static_cast<uint16_t>(zone.Count());
    if (zone.memberCount == 0) {
        FreeZone(zone);
    }
}

// The PDT contacts load after the zones: their members are checked once the whole file is in.
LoadResult FinishZoneLoad(CMachineData& data, bool loaded) {
    if (loaded) {
        DropMissingZoneMembers(data);
    }
    return true;
}

} // namespace

void DropMissingZoneMembers(CMachineData& data) {
    for (int z = 1; z <= kZoneCount; ++z) {
        ZONE_INFO& zone = *ZoneRecord(data, z);
        if (zone.InUse()) {
            CheckMembers(data, zone, true);
        }
    }
}

std::vector<uint16_t> DropZoneMembers(ZONE_INFO& zone, const std::function<bool(uint16_t)>& drops) {
    std::vector<uint16_t> dropped;
    // A zone left without members is not freed here; it keeps its name and number with a member
    // count of 0. The caller gets the dropped members in list order.
    DropMembers(zone, drops, &dropped);
    return dropped;
}

QString ZONE_INFO::Name() const {
    return ListName(*this);
}

void ZONE_INFO::SetName(const QString& text) {
    SetListName(*this, text, TextFiller(ZONE_TABLE));
}

bool ZONE_INFO::AddMember(uint16_t member) {
    return AppendListMember(*this, member);
}

ZONE_INFO* ZoneRecord(CMachineData& data, int number) {
    return NumberedRecord<ZONE_INFO>(data, ZONE_TABLE, number, kZoneCount);
}

const ZONE_INFO* ZoneRecord(const CMachineData& data, int number) {
    return NumberedRecord<ZONE_INFO>(data, ZONE_TABLE, number, kZoneCount);
}

void SetZoneDefaults(CMachineData& data) {
    FillArea(data, ZONE_TABLE, 0xFF);
    ZONE_INFO& zone = *ZoneRecord(data, 1);
    zone.inUse = 0;
    zone.SetName(QStringLiteral("Zone 1"));
    zone.number = 1;
    zone.memberCount = 1;
    zone.members[0] = 1;
}

bool SaveZones(CMachineData& data, RECFILE file, int32_t parent) {
    int count = 0;
    // Counted in a pass of its own, because the list node is created with the number of its
    // children.
    for (int n = 1; n <= kZoneCount; ++n) {
        count += ZoneRecord(data, n)->InUse() ? 1 : 0;
    }
    const int32_t list = CreateChild(file, parent, 1, 0, static_cast<uint16_t>(count));
    if (list == 0) {
        return false;
    }
    std::array<uint8_t, kZoneRecordSize> record{};
    std::array<uint8_t, kZoneBitmapSize> bitmap{};
    uint16_t id = 0;
    for (int n = 1; n <= kZoneCount; ++n) {
        const ZONE_INFO& zone = *ZoneRecord(data, n);
        if (!zone.InUse()) {
            continue;
        }
        // Zone 10 sets bit 1 of byte 1: (10 - 1) / 8 is 1 and the remainder is 1.
        bitmap[(n - 1) / 8] |= static_cast<uint8_t>(1u << ((n - 1) % 8));
        // Refilled per zone so that no byte can carry over from the zone written before.
        record.fill(0xFF);
        std::memcpy(record.data() + kRecName,
                    reinterpret_cast<const uint8_t*>(&zone) + offsetof(ZONE_INFO, name), 32);
        Put16(record.data() + kRecNumber, SavedNumber<uint16_t>(static_cast<size_t>(n - 1)));
        Put16(record.data() + kRecCount, zone.memberCount);
        std::memcpy(record.data() + kRecMembers,
                    reinterpret_cast<const uint8_t*>(&zone) + offsetof(ZONE_INFO, members), 256);
        if (!WriteChild(file, list, ++id, record)) {
            return false;
        }
    }
    return WriteChild(file, parent, 2, bitmap);
}

LoadResult LoadZones(CMachineData& data, RECFILE file) {
    // Below version 165 the list is not looked up, and the table gets the single default zone.
    const int32_t list = g_nDataVersion < 165 ? 0 : FindNode(file, {11, 1});
    if (list == 0) {
        SetZoneDefaults(data);
        return true;
    }
    // A table the user emptied loads as an empty table.
    FillArea(data, ZONE_TABLE, 0xFF);
    std::array<uint8_t, kZoneRecordSize> record{};
    RecordNumbers numbers(1604_txt, kZoneCount);
    for (const int32_t child : RecTreeChildren(file, list, RECTREE_WANT_DATA, kZoneCount)) {
        if (!ReadExact(file, child, record.data(), kZoneRecordSize)) {
            return false;
        }
        const uint16_t number = Get16(record.data() + kRecNumber);
        // The number has to be accepted before the result of ZoneRecord is dereferenced.
        if (!numbers.Take(number)) {
            return numbers.Refusal();
        }
        ZONE_INFO& zone = *ZoneRecord(data, number);
        std::memset(&zone, 0xFF, sizeof(zone));
        zone.inUse = 0;
        LoadTextSlot(reinterpret_cast<uint8_t*>(&zone) + offsetof(ZONE_INFO, name), 17,
                     record.data() + kRecName, 32);
        zone.number = number;
        // A stored count above the capacity is cut down so that loops over the members stay inside
        // the array.
        zone.memberCount = std::min<uint16_t>(Get16(record.data() + kRecCount), ZONE_INFO::kMaxMembers);
        std::memcpy(reinterpret_cast<uint8_t*>(&zone) + offsetof(ZONE_INFO, members),
                    record.data() + kRecMembers, 256);
        // The PDT contacts are not loaded yet, so only channel members are tested here. A zone
        // with no member left is freed again and its slot stays empty.
        CheckMembers(data, zone);
    }
    return true;
}

VORL_CODEPLUG_FAMILY(Zones) {
    RegisterCodeplugFamily(CodeplugStep::Zones, {&SetZoneDefaults, &LoadZones, &SaveZones, &FinishZoneLoad});
}
