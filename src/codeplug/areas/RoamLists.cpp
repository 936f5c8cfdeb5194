/*
 * Moves the table of up to 255 roam lists between the codeplug in memory and the child records of
 * node 13. The stored record orders its fields differently from the packed struct, so both
 * directions copy field by field through the offsets below. Saving writes one child per list in
 * use; loading erases the table and fills the slots that the stored numbers name. The record has
 * no in-use byte: a child's presence stands for it.
 */
#include "codeplug/areas/RoamLists.h"

#include "codeplug/CodeplugFamilies.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/AreaKit.h"

#include <array>
#include <cstring>

using namespace areakit;

namespace {

// ROAM_LIST_RECORD offsets.
constexpr int kRecName = 0x00;
constexpr int kRecWeak = 0x20;
constexpr int kRecStrong = 0x21;
constexpr int kRecWait = 0x22;
constexpr int kRecNumber = 0x24;
constexpr int kRecCount = 0x26;
// 0x28 is 40, and 40 + 128 members of 2 bytes = 296, the whole of kRoamListRecordSize.
constexpr int kRecMembers = 0x28;

uint8_t* Bytes(ROAM_LIST_INFO& list) {
    return reinterpret_cast<uint8_t*>(&list);
}
const uint8_t* Bytes(const ROAM_LIST_INFO& list) {
    return reinterpret_cast<const uint8_t*>(&list);
}

} // namespace

QString ROAM_LIST_INFO::Name() const {
    return ListName(*this);
}

void ROAM_LIST_INFO::SetName(const QString& text) {
    SetListName(*this, text, TextFiller(ROAM_LIST_TABLE));
}

bool ROAM_LIST_INFO::AddMember(uint16_t channel) {
    return AppendListMember(*this, channel);
}

ROAM_LIST_INFO* RoamListRecord(CMachineData& data, int number) {
    return NumberedRecord<ROAM_LIST_INFO>(data, ROAM_LIST_TABLE, number, kRoamListCount);
}

const ROAM_LIST_INFO* RoamListRecord(const CMachineData& data, int number) {
    return NumberedRecord<ROAM_LIST_INFO>(data, ROAM_LIST_TABLE, number, kRoamListCount);
}

void SetRoamListDefaults(CMachineData& data) {
    // This also sets inUse to 0xFF in each slot, which marks it free.
    FillArea(data, ROAM_LIST_TABLE, 0xFF);
}

bool SaveRoamLists(CMachineData& data, RECFILE file, int32_t parent) {
    // The lists are counted first because the count is handed over when the node is created,
    // before any child exists.
    int count = 0;
    for (int n = 1; n <= kRoamListCount; ++n) {
        count += RoamListRecord(data, n)->InUse() ? 1 : 0;
    }
    const int32_t node = CreateChild(file, parent, 13, 0, static_cast<uint16_t>(count));
    if (node == 0) {
        return false;
    }
    std::array<uint8_t, kRoamListRecordSize> record{};
    uint16_t id = 0;
    for (int n = 1; n <= kRoamListCount; ++n) {
        const ROAM_LIST_INFO& list = *RoamListRecord(data, n);
        if (!list.InUse()) {
            continue;
        }
        record.fill(0xFF);
        std::memcpy(record.data() + kRecName, Bytes(list) + offsetof(ROAM_LIST_INFO, name), 32);
        record[kRecWeak] = list.weakThreshold;
        record[kRecStrong] = list.strongThreshold;
        Put16(record.data() + kRecWait, list.waitTime);
        // The number comes from the slot, not from list.number, while the child ids run without
        // gaps: with slots 2 and 5 in use, the ids are 1 and 2 and the numbers come from indexes 1
        // and 4.
        Put16(record.data() + kRecNumber, SavedNumber<uint16_t>(static_cast<size_t>(n - 1)));
        Put16(record.data() + kRecCount, list.memberCount);
        std::memcpy(record.data() + kRecMembers, Bytes(list) + offsetof(ROAM_LIST_INFO, members), 256);
        if (!WriteChild(file, node, ++id, record)) {
            return false;
        }
    }
    return true;
}

LoadResult LoadRoamLists(CMachineData& data, RECFILE file) {
    const int32_t node = g_nDataVersion < 196 ? 0 : FindNode(file, {13});
    // Erased before the node is tested, so an old data version or a missing node leaves an empty
    // table.
    FillArea(data, ROAM_LIST_TABLE, 0xFF);
    if (node == 0) {
        return true;
    }
    std::array<uint8_t, kRoamListRecordSize> record{};
    RecordNumbers numbers(5904_txt, kRoamListCount);
    for (const int32_t child : RecTreeChildren(file, node, RECTREE_WANT_DATA, kRoamListCount)) {
        if (!ReadExact(file, child, record.data(), kRoamListRecordSize)) {
            return false;
        }
        const uint16_t number = Get16(record.data() + kRecNumber);
        // Must come before the record is looked up, since RoamListRecord gives null outside 1..255
        // and its result is dereferenced unchecked.
        if (!numbers.Take(number)) {
            return numbers.Refusal();
        }
        ROAM_LIST_INFO& list = *RoamListRecord(data, number);
        std::memset(&list, 0xFF, sizeof(list));
        list.inUse = 0;
        // The record holds 16 characters in 32 bytes, the slot 17, which leaves room for the
        // terminator.
        LoadTextSlot(Bytes(list) + offsetof(ROAM_LIST_INFO, name), 17, record.data() + kRecName, 32);
        list.weakThreshold = record[kRecWeak];
        list.strongThreshold = record[kRecStrong];
        list.waitTime = Get16(record.data() + kRecWait);
        list.number = number;
        // Capped at the array size: a stored 200 becomes 128.
        list.memberCount = std::min<uint16_t>(Get16(record.data() + kRecCount), ROAM_LIST_INFO::kMaxMembers);
        std::memcpy(Bytes(list) + offsetof(ROAM_LIST_INFO, members), record.data() + kRecMembers, 256);
    }
    return true;
}

VORL_CODEPLUG_FAMILY(RoamLists) {
    RegisterCodeplugFamily(CodeplugStep::RoamLists, {&SetRoamListDefaults, &LoadRoamLists, &SaveRoamLists});
}
