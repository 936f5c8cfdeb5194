/*
 * Fills, saves and loads three lists of each MPT system: contacts, group lists and status
 * messages. Defaults are built in one working copy per list, while savers and loaders work on the
 * per-system stores, and a loader that needs defaults builds them in the working copy and copies
 * that into the store. Savers skip a system whose entry in m_hSystemNode is 0, so those nodes must
 * exist before a save. Contacts are placed on load by their order in the file, groups by their
 * stored number and status messages by their stored position.
 */
#include "codeplug/areas/MptContacts.h"

#include "codeplug/CodeplugFamilies.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/areas/MptSystems.h"
#include "codeplug/areas/TrunkRecords.h"
#include "common/Base.h"
#include "common/Globals.h"

#include <algorithm>

using namespace areakit;
using namespace trunk;

namespace {

constexpr size_t kMptContactCount = 512;
constexpr size_t kMptGroupCount = 32;
// 70 bytes of text, then the number at byte 70 and the position at byte 71.
constexpr size_t kStoredStatusSize = 72;
// A stored group starts with 32 name bytes and 1024 member bytes, which puts the count at 32 +
// 1024 = 1056 and the number right after it. The remaining bytes up to the record size of 1064 are
// saved as 0xFF.
constexpr size_t kStoredGroupCount = 1056;
constexpr size_t kStoredGroupNumber = 1058;
constexpr uint16_t kFreeGroupNumber = 0xFFFF;

// A free group as the saver writes it, numbered 0xFFFF, has no name and no members. A group numbered 0xFFFF
// that has a name or members is no free group: its number is refused like any other outside the list.
bool IsFreeGroup(const uint8_t* stored) {
    // Both 0x0000 and 0xFFFF count as "no name" and "no members", so a record of nothing but 0xFF
    // and one with zeroed fields are equally free.
    const uint16_t firstUnit = Get16(stored);
    const uint16_t members = Get16(stored + kStoredGroupCount);
    return (firstUnit == 0x0000 || firstUnit == 0xFFFF) && (members == 0 || members == 0xFFFF);
}

// The system index is zero-based, and the pointer leads straight into the machine data, so writes
// through it change the image.
uint8_t* Store(CMachineData& data, const ImageArea& store, int system) {
    return data.Data() + store.Record(static_cast<size_t>(system));
}

// The number of bytes comes from the working area, so a store record must be at least that large.
void WorkingToStore(CMachineData& data, const ImageArea& working, const ImageArea& store, int system) {
    std::memcpy(Store(data, store, system), data.Area(working), working.size);
}

// Call types below 100 are used. The 0xFF a cleared table is filled with is 255, so a cleared
// record is free without further marking.
bool IsUsedContact(const uint8_t* record) {
    return record[kMptContactCallType] < 100;
}

// A slot is used when its position byte is 1 to 32; both 0 and the fill value 0xFF make it free.
bool IsUsedStatusSlot(const uint8_t* block, size_t slot) {
    const uint8_t position = block[kMptStatusPositions + slot];
    return position >= 1 && position <= kMptStatusSlots;
}

// Contact 1 of a fresh list: "Group Call 1", call type 0, the rest of the record 0xFF.
uint8_t* FreshContactList(CMachineData& data) {
    // The fill gives the contacts after the first the call type 0xFF, which IsUsedContact takes as
    // free.
    data.FillArea(MPT_CONTACT_TABLE, 0xFF);
    uint8_t* p = data.Area(MPT_CONTACT_TABLE);
    SetName(p, 16, QStringLiteral("Group Call 1"), TextFiller(MPT_CONTACT_TABLE));
    p[kMptContactCallType] = 0;
    return p;
}

// The address layout of the CPS rules: prefix, fleet number, call option, ident.
void PutCpsAddress(uint8_t* p, uint16_t prefix, uint8_t fleet, uint16_t ident) {
    Put16(p + 36, prefix);
    p[38] = fleet;
    p[39] = 0;
    Put16(p + 40, ident);
}

} // namespace

QByteArray MptContactDialledNumber(const uint8_t* record) {
    const char* text = reinterpret_cast<const char*>(record + kMptContactAddress);
    qsizetype n = 0;
    // The length is tested before the byte is read, so with no 0 byte in the field the loop ends
    // at 32 and the byte after the field is not touched.
    while (n < static_cast<qsizetype>(kMptDialledNumberField) && text[n] != 0) {
        ++n;
    }
    // This constructor copies the bytes, so the result stays valid when the record changes later.
    return QByteArray(text, n);
}

// ---- Contacts ----

void SetMptContactDefaults(CMachineData& data) {
    PutCpsAddress(FreshContactList(data), 200, 20, 900);
}

// Works on the working copy only and reads the rule from the working personal settings, so these
// must hold the wanted values before the call.
void ResetMptContacts(CMachineData& data) {
    uint8_t* p = FreshContactList(data);
    const uint8_t* personal = data.Area(MPT_PERSONAL_SETTINGS);
    // Here the value after the prefix takes two bytes, not one, so the call option moves from +39
    // to +40 and the ident from +40 to +42. The value 2001 is also the block start of row 1 in the
    // default MPT1343 dial table, and 900 or 90 the first number of its rows 11 to 21.
    if (personal[5] == 1) { // "1343": prefix, fleet-and-number value, call option, ident
        Put16(p + 36, 200);
        Put16(p + 38, 2001);
        p[40] = 0;
        Put16(p + 42, personal[4] == 1 ? 900 : 90);
    } else {
        PutCpsAddress(p, 200, 20, 900);
    }
}

// Saving also changes the image: used contacts are renumbered in the store itself before they are
// written.
bool SaveMptContacts(CMachineData& data, RECFILE file, int32_t) {
    for (int i = 0; i < kMptSystemCount; ++i) {
        const int32_t systemNode = data.m_hSystemNode[static_cast<size_t>(i)];
        if (systemNode == 0) {
            continue;
        }
        uint8_t* store = Store(data, MPT_SYSTEM_CONTACT_STORE, i);
        for (size_t k = 0; k < kMptContactCount; ++k) {
            uint8_t* record = store + k * kMptContactSize;
            if (IsUsedContact(record)) {
                // The number follows the position, so the contact at index 4 gets 5 whatever it
                // held before; free records keep their bytes.
                Put16(record + kMptContactNumber, static_cast<uint16_t>(k + 1));
            }
        }
        const int32_t list = RecTreeCreateNode(file, systemNode, kRecTreeKindChild, 3, 0, kMptContactCount);
        if (list == 0) {
            return false;
        }
        // Free records are written as well. The loader places records by order, so leaving one out
        // would move each later contact up by one place.
        for (size_t k = 0; k < kMptContactCount; ++k) {
            if (!WriteChild(file, list, static_cast<uint16_t>(k + 1),
                            {store + k * kMptContactSize, kMptContactSize})) {
                return false;
            }
        }
        // One flag per contact, used or free, goes to node 20 beside the list. LoadMptContacts
        // does not read it and judges a record by its call type instead.
        const auto bits =
            Bitmap(kMptContactCount, [&](size_t k) { return IsUsedContact(store + k * kMptContactSize); });
        if (!WriteChild(file, systemNode, 20, bits)) {
            return false;
        }
    }
    return true;
}

LoadResult LoadMptContacts(CMachineData& data, RECFILE file) {
    for (int i = 0; i < kMptSystemCount; ++i) {
        uint8_t* store = Store(data, MPT_SYSTEM_CONTACT_STORE, i);
        const int32_t list = RecTreeFindPath(file, MptSystemPath(i, 3).c_str());
        const auto children = list == 0 ? std::vector<int32_t>{}
                                        : RecTreeChildren(file, list, RECTREE_WANT_DATA, kMptContactCount);
        bool ok = !children.empty();
        // The records are collected in a separate table first, so the store is replaced only after
        // each of them was read at full length.
        if (ok) {
            // Records are placed by their order in the file; records the file does not carry are free.
            std::vector<uint8_t> table(MPT_CONTACT_TABLE.size, 0xFF);
            for (size_t k = 0; k < children.size() && ok; ++k) {
                ok = RecTreeReadData(file, children[k], table.data() + k * kMptContactSize,
                                     kMptContactSize) == static_cast<int32_t>(kMptContactSize);
            }
            if (ok) {
                std::memcpy(store, table.data(), table.size());
            }
        }
        // A missing or empty list, or a single record of another length, gives this system the
        // default list. This also overwrites the working contact table, so the working copy has to
        // be filled again after a load if it should show a stored system.
        if (!ok) {
            SetMptContactDefaults(data);
            WorkingToStore(data, MPT_CONTACT_TABLE, MPT_SYSTEM_CONTACT_STORE, i);
        }
    }
    return true;
}

// ---- Groups ----

void SetMptGroupDefaults(CMachineData& data) {
    data.FillArea(MPT_GROUP_TABLE, 0xFF);
    uint8_t* p = data.Area(MPT_GROUP_TABLE);
    // Byte 0 equal to 0 marks the group as used, which is what SaveMptGroups tests; the other
    // groups keep 0xFF there and are free.
    p[0] = 0;
    SetName(p + kTrunkGroupName, 17, QStringLiteral("List 1"), TextFiller(MPT_GROUP_TABLE));
    // The single member is entry 1, and the count and the group's own number are 1 as well.
    Put16(p + kTrunkGroupMembers, 1);
    Put16(p + kTrunkGroupCount, 1);
    Put16(p + kTrunkGroupNumber, 1);
}

bool SaveMptGroups(CMachineData& data, RECFILE file, int32_t) {
    for (int i = 0; i < kMptSystemCount; ++i) {
        const int32_t systemNode = data.m_hSystemNode[static_cast<size_t>(i)];
        if (systemNode == 0) {
            continue;
        }
        const int32_t list = RecTreeCreateNode(file, systemNode, kRecTreeKindChild, 17, 0, kMptGroupCount);
        if (list == 0) {
            return false;
        }
        const uint8_t* store = Store(data, MPT_SYSTEM_GROUP_STORE, i);
        for (size_t k = 0; k < kMptGroupCount; ++k) {
            const uint8_t* group = store + k * kTrunkGroupSize;
            std::vector<uint8_t> record(kTrunkGroupSize, 0xFF);
            // A free group stays a record of 0xFF bytes. On load its number reads as 0xFFFF and
            // its first name unit and count as 0xFFFF too, which IsFreeGroup accepts.
            if (group[0] == 0) {
                // The name field in memory runs from +2 to +0x24, which is 34 bytes, but the
                // record holds 32 of them. The members follow as 1024 bytes, two for each of the
                // 512 slots.
                std::memcpy(record.data(), group + kTrunkGroupName, 32);
                std::memcpy(record.data() + 32, group + kTrunkGroupMembers, 1024);
                // The count is capped at the member slots, so a stored 600 is written as 512.
                Put16(record.data() + kStoredGroupCount,
                      std::min<uint16_t>(Get16(group + kTrunkGroupCount), kTrunkGroupMemberSlots));
                // The loader puts the group back where its number names: its position.
                Put16(record.data() + kStoredGroupNumber, SavedNumber<uint16_t>(k));
            }
            if (!WriteChild(file, list, static_cast<uint16_t>(k + 1), record)) {
                return false;
            }
        }
    }
    return true;
}

// A refused group number ends the whole load, so the caller must check the result. The systems
// before it are then loaded, its own store holds the groups placed so far, and later systems are
// not reached.
LoadResult LoadMptGroups(CMachineData& data, RECFILE file) {
    for (int i = 0; i < kMptSystemCount; ++i) {
        uint8_t* store = Store(data, MPT_SYSTEM_GROUP_STORE, i);
        const int32_t list = RecTreeFindPath(file, MptSystemPath(i, 17).c_str());
        const auto children = list == 0 ? std::vector<int32_t>{}
                                        : RecTreeChildren(file, list, RECTREE_WANT_DATA, kMptGroupCount);
        bool useDefaults = children.empty();
        if (!useDefaults) {
            // The fill marks the 32 groups free, so places the file does not name stay free.
            std::memset(store, 0xFF, MPT_GROUP_TABLE.size);
            int taken = 0;
            std::vector<uint8_t> record(kTrunkGroupSize);
            // The numbers are tracked per system, so the same group number may occur in two
            // systems.
            RecordNumbers numbers(98901_txt, i + 1, kMptGroupCount);
            for (const int32_t child : children) {
                if (RecTreeReadData(file, child, record.data(), kTrunkGroupSize) !=
                    static_cast<int32_t>(kTrunkGroupSize)) {
                    // One record of the wrong length discards the groups already placed: with
                    // taken back at 0 the defaults overwrite the store.
                    taken = 0;
                    break;
                }
                const uint16_t number = Get16(record.data() + kStoredGroupNumber);
                if (number == kFreeGroupNumber && IsFreeGroup(record.data())) {
                    continue;
                }
                if (!numbers.Take(number)) {
                    return numbers.Refusal(); // a group outside the list, or two groups in one place
                }
                // Numbers start at 1, so group 5 goes to index 4, at byte 4 * 1064 = 4256 of the
                // store. Take must come first, as a number of 0 or above 32 would lead outside the
                // list.
                uint8_t* group = store + (number - 1u) * kTrunkGroupSize;
                group[0] = 0;
                LoadName(group + kTrunkGroupName, 17, record.data(), 32);
                std::memcpy(group + kTrunkGroupMembers, record.data() + 32, 1024);
                // A count above the record's 512 member slots counts only the members it carries.
                Put16(group + kTrunkGroupCount,
                      std::min<uint16_t>(Get16(record.data() + kStoredGroupCount), kTrunkGroupMemberSlots));
                Put16(group + kTrunkGroupNumber, number);
                ++taken;
            }
            // A list that holds nothing but free groups also ends with taken at 0, so it loads as
            // the default "List 1" and not as an empty list.
            useDefaults = taken == 0;
        }
        if (useDefaults) {
            SetMptGroupDefaults(data);
            WorkingToStore(data, MPT_GROUP_TABLE, MPT_SYSTEM_GROUP_STORE, i);
        }
    }
    return true;
}

// ---- Status messages ----

void SetMptStatusMessageDefaults(CMachineData& data) {
    uint8_t* p = data.Area(MPT_STATUS_MESSAGE_TABLE);
    // The text filler covers the 32 * 72 = 2304 text bytes. The 64 bytes of numbers and positions
    // after them get 0xFF, which makes each slot free until its position is set.
    std::memset(p, TextFiller(MPT_STATUS_MESSAGE_TABLE), kMptStatusNumbers);
    std::memset(p + kMptStatusNumbers, 0xFF, 2 * kMptStatusSlots);
    SetName(p, 36, CBase::GetLangText(3908_txt), TextFiller(MPT_STATUS_MESSAGE_TABLE));
    // Number 0 and position 1 make slot 0 the one used message, and the row order below lists it
    // as its first row.
    p[kMptStatusNumbers] = 0;
    p[kMptStatusPositions] = 1;
    data.FillArea(MPT_STATUS_ROW_ORDER, 0xFF);
    Put16(data.Area(MPT_STATUS_ROW_ORDER), 1);
}

bool SaveMptStatusMessages(CMachineData& data, RECFILE file, int32_t) {
    for (int i = 0; i < kMptSystemCount; ++i) {
        const int32_t systemNode = data.m_hSystemNode[static_cast<size_t>(i)];
        if (systemNode == 0) {
            continue;
        }
        const uint8_t* block = Store(data, MPT_SYSTEM_STATUS_STORE, i);
        uint16_t used = 0;
        // The used slots are counted beforehand because the list node is created with its number
        // of children.
        for (size_t s = 0; s < kMptStatusSlots; ++s) {
            used = static_cast<uint16_t>(used + (IsUsedStatusSlot(block, s) ? 1 : 0));
        }
        const int32_t list = RecTreeCreateNode(file, systemNode, kRecTreeKindChild, 6, 0, used);
        if (list == 0) {
            return false;
        }
        // Ids run on without gaps while slots may have them: with slots 0 and 4 used, the records
        // get ids 1 and 2, and the position byte alone tells where each belongs.
        uint16_t id = 0;
        for (size_t s = 0; s < kMptStatusSlots; ++s) {
            if (!IsUsedStatusSlot(block, s)) {
                continue;
            }
            uint8_t record[kStoredStatusSize];
            std::memset(record, 0xFF, sizeof record);
            // The last two of the 72 text bytes are not stored; the loader sets them to 0.
            std::memcpy(record, block + s * kMptStatusTextSize, 70);
            record[70] = block[kMptStatusNumbers + s];
            record[71] = block[kMptStatusPositions + s];
            if (!WriteChild(file, list, ++id, record)) {
                return false;
            }
        }
    }
    // The flags follow in a pass of their own, so node 7 of the first system is created after node
    // 6 of the last. They are indexed by slot, not by record id.
    for (int i = 0; i < kMptSystemCount; ++i) {
        const int32_t systemNode = data.m_hSystemNode[static_cast<size_t>(i)];
        if (systemNode == 0) {
            continue;
        }
        const uint8_t* block = Store(data, MPT_SYSTEM_STATUS_STORE, i);
        const auto bits = Bitmap(kMptStatusSlots, [&](size_t s) { return IsUsedStatusSlot(block, s); });
        if (!WriteChild(file, systemNode, 7, bits)) {
            return false;
        }
    }
    return true;
}

LoadResult LoadMptStatusMessages(CMachineData& data, RECFILE file) {
    for (int i = 0; i < kMptSystemCount; ++i) {
        uint8_t* block = Store(data, MPT_SYSTEM_STATUS_STORE, i);
        const int32_t list = RecTreeFindPath(file, MptSystemPath(i, 6).c_str());
        const auto children = list == 0 ? std::vector<int32_t>{}
                                        : RecTreeChildren(file, list, RECTREE_WANT_DATA, kMptStatusSlots);
        bool ok = !children.empty();
        if (ok) {
            // Slots without a record keep the position 0xFF and so stay free.
            std::memset(block, 0xFF, MPT_STATUS_MESSAGE_TABLE.size);
            for (const int32_t child : children) {
                uint8_t record[kStoredStatusSize];
                const bool full = RecTreeReadData(file, child, record, sizeof record) ==
                                  static_cast<int32_t>(sizeof record);
                const uint8_t position = record[71];
                if (!full || position < 1 || position > kMptStatusSlots) {
                    // A short record or a position outside 1 to 32 rejects the whole block, and
                    // the defaults replace what was already placed.
                    ok = false;
                    break;
                }
                // The stored 70 bytes of the text field come back as they were saved; a text of 35 characters
                // gets its terminator in the last unit of the field.
                const size_t slot = position - 1u;
                uint8_t* text = block + slot * kMptStatusTextSize;
                std::memcpy(text, record, 70);
                Put16(text + 70, 0);
                // Number and text go to the slot named by the position, so position 5 fills slot
                // 4. If two records name the same position, the later one stays.
                block[kMptStatusNumbers + slot] = record[70];
                block[kMptStatusPositions + slot] = position;
            }
        }
        if (!ok) {
            SetMptStatusMessageDefaults(data);
            WorkingToStore(data, MPT_STATUS_MESSAGE_TABLE, MPT_SYSTEM_STATUS_STORE, i);
        }
    }
    return true;
}

// Each entry gives the defaults, load and save function in this order. ResetMptContacts is not
// part of it and has to be called directly.
VORL_CODEPLUG_FAMILY(MptContacts) {
    RegisterCodeplugFamily(CodeplugStep::MptContacts,
                           {&SetMptContactDefaults, &LoadMptContacts, &SaveMptContacts});
    RegisterCodeplugFamily(CodeplugStep::MptGroups, {&SetMptGroupDefaults, &LoadMptGroups, &SaveMptGroups});
    RegisterCodeplugFamily(CodeplugStep::MptStatusMessages,
                           {&SetMptStatusMessageDefaults, &LoadMptStatusMessages, &SaveMptStatusMessages});
}
