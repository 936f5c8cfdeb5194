/*
 * Edits the MPT trunking data and carries each change through to whatever depends on it. Deleting,
 * retyping or rebuilding contacts first rewrites the group members, which can free a group, then
 * repairs the slot list that names groups, and also corrects the standby group. A change of dial
 * rule or variant goes through the same contact rebuild where it applies. Selecting a system swaps
 * the working blocks, so code that runs afterwards sees the new system's data. Contact numbers are
 * 1-based, while the standby index and table records are 0-based.
 */
#include "codeplug/rules/MptRules.h"
#include "codeplug/rules/GroupListRules.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/areas/MptContacts.h"
#include "codeplug/areas/MptDialSchemes.h"
#include "codeplug/areas/MptRecords.h"
#include "codeplug/areas/MptSystems.h"
#include "common/TextSlot.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tablerules {

namespace {

// Filling a group record with this also makes its inUse nonzero, which is how a free group is
// recognised; 0 means in use.
constexpr uint8_t kFree = 0xFF;
constexpr int kSchemeRecords = 200;

MPT_MULTI_SYSTEM_INFO& Systems(CMachineData& data) {
    return *data.At<MPT_MULTI_SYSTEM_INFO>(MPT_MULTI_SYSTEM_SETTINGS.offset);
}
const MPT_MULTI_SYSTEM_INFO& Systems(const CMachineData& data) {
    return *data.At<MPT_MULTI_SYSTEM_INFO>(MPT_MULTI_SYSTEM_SETTINGS.offset);
}
const MPT_CONTACT_INFO* MptContactRecord(const CMachineData& data, int index) {
    return data.At<MPT_CONTACT_INFO>(MPT_CONTACT_TABLE.Record(static_cast<size_t>(index)));
}
TRUNK_GROUP_INFO* Group(CMachineData& data, int index) {
    return data.At<TRUNK_GROUP_INFO>(MPT_GROUP_TABLE.Record(static_cast<size_t>(index)));
}
MPT_HUNT_INFO& Hunt(CMachineData& data) {
    return *data.At<MPT_HUNT_INFO>(MPT_HUNT_SETTINGS.offset);
}
MPT_PERSONAL_INFO& Personal(CMachineData& data) {
    return *data.At<MPT_PERSONAL_INFO>(MPT_PERSONAL_SETTINGS.offset);
}

void SetAlias(MPT_MULTI_SYSTEM_INFO& systems, int system, const QString& text) {
    SetMptText(systems.alias[system], sizeof systems.alias[system], text,
               TextFiller(MPT_MULTI_SYSTEM_SETTINGS));
}

// Rewrites the members of every group in use through map (old contact number -> new number, 0 drops the
// member); a group left without members is freed. True when a group changed.
template <class Map>
bool RemapGroupMembers(CMachineData& data, Map map) {
    bool changed = false;
    for (int g = 0; g < kMptGroups; ++g) {
        TRUNK_GROUP_INFO* group = Group(data, g);
        if (group->inUse != 0) {
            continue;
        }
        // The stored count may exceed the slots, so it is limited before members is indexed.
        const int count = std::min<int>(group->memberCount, kTrunkGroupMemberSlots);
        std::array<uint16_t, kTrunkGroupMemberSlots> kept{};
        int n = 0;
        for (int m = 0; m < count; ++m) {
            // With contact 7 deleted, members 4, 7, 9 map to 4, 0, 8: the list becomes 4, 8, the
            // third slot 0xFFFF and the count 2.
            const int mapped = map(static_cast<int>(group->members[m]));
            if (mapped > 0) {
                kept[static_cast<size_t>(n++)] = static_cast<uint16_t>(mapped);
            }
        }
        // Compares with the stored count, not the limited one, so a group whose count was too
        // large is rewritten even if its members stay. A group that already had no members
        // compares equal and is left alone.
        bool same = n == group->memberCount;
        for (int m = 0; same && m < n; ++m) {
            same = kept[static_cast<size_t>(m)] == group->members[m];
        }
        if (same) {
            continue;
        }
        changed = true;
        if (n == 0) {
            std::memset(group, kFree, sizeof *group);
            continue;
        }
        // Goes over all the slots so that no old member remains behind the new count.
        for (int m = 0; m < kTrunkGroupMemberSlots; ++m) {
            group->members[m] = m < n ? kept[static_cast<size_t>(m)] : 0xFFFF;
        }
        group->memberCount = static_cast<uint16_t>(n);
    }
    return changed;
}

// Slots naming a free group leave the slot list, the later ones moving up; when no slot names a group any
// more, slot 0 takes the first group in use. True when the list changed.
bool RepairSlots(CMachineData& data) {
    uint8_t* list = data.Area(MPT_CLUSTER_SLOT_LIST);
    const size_t count = MPT_CLUSTER_SLOT_LIST.size;
    std::vector<uint8_t> kept;
    bool anyGroup = false;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t v = list[i];
        const bool names = v >= 1 && v <= kMptGroups;
        // Only a value that names a free group is dropped. Other values, such as the filler, keep
        // their place in the order: with group 3 free, a list starting 3, 0xFF, 5 then starts
        // 0xFF, 5.
        if (names && Group(data, v - 1)->inUse != 0) {
            continue;
        }
        anyGroup = anyGroup || names;
        kept.push_back(v);
    }
    // Entries were only dropped, so this can only pad the end and never cuts the list.
    kept.resize(count, kFree);
    // When no group is in use either, the list stays without one.
    if (!anyGroup) {
        for (int g = 0; g < kMptGroups; ++g) {
            if (Group(data, g)->inUse == 0) {
                kept[0] = static_cast<uint8_t>(g + 1);
                break;
            }
        }
    }
    if (std::memcmp(kept.data(), list, count) == 0) {
        return false;
    }
    std::memcpy(list, kept.data(), count);
    return true;
}

// Gives a 0-based record index, the same scale as standbyGroup, and -1 when the table has no group
// call.
int FirstGroupCall(const CMachineData& data) {
    const int count = MptContactCount(data);
    for (int i = 0; i < count; ++i) {
        if (MptContactRecord(data, i)->callType == kMptGroupCall) {
            return i;
        }
    }
    return -1;
}

} // namespace

void SetMptText(uint8_t* slot, size_t bytes, const QString& text, uint8_t filler) {
    // The slot size is given in bytes and halved into a character count, so a 20-byte slot holds
    // 10 characters.
    WriteTextSlot(slot, bytes / 2, text, bytes / 2, filler);
}

// ---- Systems ----

std::vector<int> EnabledMptSystems(const CMachineData& data) {
    std::vector<int> systems;
    for (int i = 0; i < kMptSystems; ++i) {
        if (Systems(data).enabled[i] != 0) {
            systems.push_back(i);
        }
    }
    return systems;
}

int SelectedMptSystem(const CMachineData& data) {
    return Systems(data).selected;
}

CAreaSet SelectMptSystem(CMachineData& data, int system) {
    if (system < 0 || system >= kMptSystems) {
        return {};
    }
    CAreaSet changed;
    // The stored selection and the system currently loaded are separate states. The selection can
    // already be right while another system is loaded, so each is checked on its own.
    if (Systems(data).selected != system) {
        Systems(data).selected = static_cast<uint8_t>(system);
        changed.Add(MPT_MULTI_SYSTEM_SETTINGS);
    }
    if (system == g_nMptCurrentSystem) {
        return changed;
    }
    SwitchMptSystem(data, system);
    // Has to follow the switch, so that the variant is read from the personal settings as they
    // stand for the new system.
    g_nMptDialVariant = Personal(data).variant;
    // The switch involves both sides of each pair, the working block and its store, so both are
    // reported.
    for (const MptBlockPair& pair : kMptSystemBlocks) {
        changed.Add(pair.working);
        changed.Add(pair.store);
    }
    return changed;
}

CAreaSet SetMptSystemEnabled(CMachineData& data, int system, bool enabled, bool* refused) {
    if (refused != nullptr) {
        *refused = false;
    }
    if (system < 0 || system >= kMptSystems) {
        return {};
    }
    MPT_MULTI_SYSTEM_INFO& systems = Systems(data);
    CAreaSet changed{MPT_MULTI_SYSTEM_SETTINGS};
    if (enabled) {
        systems.enabled[system] = 1;
        // The index is 0-based and the name 1-based: system 0 becomes "NetWork 1". Enabling a
        // system that is already enabled also resets its alias to this.
        SetAlias(systems, system, QStringLiteral("NetWork %1").arg(system + 1));
        return changed;
    }
    // One system must stay enabled, so the search for another one comes before anything is
    // written, and a refusal leaves the data untouched.
    int other = -1;
    for (int i = 0; i < kMptSystems && other < 0; ++i) {
        if (i != system && systems.enabled[i] != 0) {
            other = i;
        }
    }
    if (other < 0) {
        if (refused != nullptr) {
            *refused = true;
        }
        return {};
    }
    systems.enabled[system] = 0;
    SetAlias(systems, system, QString());
    // The lowest other enabled system is selected whichever was selected before: with 0, 2 and 3
    // enabled, disabling 2 selects 0.
    changed.Add(SelectMptSystem(data, other));
    return changed;
}

// ---- Contacts ----

int MptContactCount(const CMachineData& data) {
    // The contacts are taken to fill the table from the start without gaps; the first free record
    // ends the count, and anything behind it is not seen. Deletion closes its gap to keep this
    // true.
    int n = 0;
    while (n < kMptContacts && MptContactRecord(data, n)->callType != kMptFreeCallType) {
        ++n;
    }
    return n;
}

CAreaSet MptContactDeleted(CMachineData& data, int n) {
    const int count = MptContactCount(data);
    // Contact 1 cannot be deleted, so the table never becomes empty this way.
    if (n < 2 || n > count) {
        return {};
    }
    uint8_t* table = data.Area(MPT_CONTACT_TABLE);
    const size_t size = MPT_CONTACT_TABLE.recordSize;
    // Record index n is the contact after number n, so deleting contact 3 moves the records from
    // index 3 on down to index 2. The last record is then a duplicate and is freed.
    std::memmove(table + (n - 1) * size, table + n * size, (kMptContacts - n) * size);
    std::memset(table + (kMptContacts - 1) * size, kFree, size);
    CAreaSet changed{MPT_CONTACT_TABLE};

    MPT_HUNT_INFO& hunt = Hunt(data);
    // Brought to the 1-based scale of n for the comparisons below; with contact 5 deleted, standby
    // contact 7 becomes 6.
    const int standby = hunt.standbyGroup + 1;
    int newStandby = standby;
    if (standby == n) {
        // Searches the table after the move, so the index found is already the new one and needs
        // no shift. With no group call left, the index stays.
        const int first = FirstGroupCall(data);
        newStandby = first >= 0 ? first + 1 : standby;
    } else if (standby > n && standby <= kMptContacts) {
        newStandby = standby - 1;
    }
    if (newStandby != standby) {
        hunt.standbyGroup = static_cast<uint16_t>(newStandby - 1);
        changed.Add(MPT_HUNT_SETTINGS);
    }
    // Runs before RepairSlots, because a group freed here must also leave the slot list.
    const bool groups = RemapGroupMembers(data, [n](int member) {
        if (member == n) {
            return 0;
        }
        return member > n && member <= kMptContacts ? member - 1 : member;
    });
    if (groups) {
        changed.Add(MPT_GROUP_TABLE);
    }
    if (RepairSlots(data)) {
        changed.Add(MPT_CLUSTER_SLOT_LIST);
    }
    return changed;
}

CAreaSet MptContactRetyped(CMachineData& data, int n) {
    if (n < 1 || n > MptContactCount(data)) {
        return {};
    }
    CAreaSet changed;
    // Whether the contact may be a group member depends on its record and on the dial rule. If it
    // may, the groups stay untouched.
    const bool member = IsGroupMemberKind(
        GroupListKind::Mpt, data.Area(MPT_CONTACT_TABLE) + MPT_CONTACT_TABLE.recordSize * (n - 1),
        data.Area(MPT_PERSONAL_SETTINGS)[kMptDialRuleByte]);
    // The record stays where it is, so the other members keep their numbers and only n is dropped.
    if (!member && RemapGroupMembers(data, [n](int m) { return m == n ? 0 : m; })) {
        changed.Add(MPT_GROUP_TABLE);
        if (RepairSlots(data)) {
            changed.Add(MPT_CLUSTER_SLOT_LIST);
        }
    }
    MPT_HUNT_INFO& hunt = Hunt(data);
    // Needed only when the retyped contact was itself the standby group; without another group
    // call the setting is kept.
    if (MptContactRecord(data, n - 1)->callType != kMptGroupCall && hunt.standbyGroup + 1 == n) {
        const int first = FirstGroupCall(data);
        if (first >= 0) {
            hunt.standbyGroup = static_cast<uint16_t>(first);
            changed.Add(MPT_HUNT_SETTINGS);
        }
    }
    return changed;
}

CAreaSet MptContactsRebuilt(CMachineData& data) {
    ResetMptContacts(data);
    CAreaSet changed{MPT_CONTACT_TABLE};
    // Counted after the reset: members that the new table no longer reaches are dropped, and the
    // others keep their number even though the contact behind it may differ.
    const int count = MptContactCount(data);
    if (RemapGroupMembers(data,
                          [count](int member) { return member >= 1 && member <= count ? member : 0; })) {
        changed.Add(MPT_GROUP_TABLE);
    }
    if (RepairSlots(data)) {
        changed.Add(MPT_CLUSTER_SLOT_LIST);
    }
    if (Hunt(data).standbyGroup != 0) {
        Hunt(data).standbyGroup = 0;
        changed.Add(MPT_HUNT_SETTINGS);
    }
    return changed;
}

std::vector<int> MptStandbyChoices(const CMachineData& data) {
    // The values are record indices and can be compared with standbyGroup directly.
    std::vector<int> choices;
    const int count = MptContactCount(data);
    for (int i = 0; i < count; ++i) {
        if (MptContactRecord(data, i)->callType == kMptGroupCall) {
            choices.push_back(i);
        }
    }
    return choices;
}

// ---- Dial rule and numbering variant ----

CAreaSet MptDialRuleChanged(CMachineData& data, int rule) {
    MPT_PERSONAL_INFO& personal = Personal(data);
    // Setting the rule already in force returns here, which matters because going on would reset
    // the contacts.
    if (rule < 0 || rule > 2 || personal.dialRule == rule) {
        return {};
    }
    personal.dialRule = static_cast<uint8_t>(rule);
    CAreaSet changed{MPT_PERSONAL_SETTINGS};
    changed.Add(MptContactsRebuilt(data));
    if (rule != kMptDialRule1343) {
        SetMptCpsSchemeDefaults(data, static_cast<uint8_t>(rule));
        changed.Add(MPT_CPS_DIAL_SCHEME_TABLE);
    }
    return changed;
}

CAreaSet MptVariantChanged(CMachineData& data, int variant) {
    MPT_PERSONAL_INFO& personal = Personal(data);
    if (variant < 0 || variant > 1 || personal.variant == variant) {
        return {};
    }
    personal.variant = static_cast<uint8_t>(variant);
    CAreaSet changed{MPT_PERSONAL_SETTINGS};
    // The contacts are rebuilt only under the 1343 rule, while the MPT1343 schemes below are reset
    // under every rule.
    if (personal.dialRule == kMptDialRule1343) {
        changed.Add(MptContactsRebuilt(data));
    }
    g_nMptDialVariant = personal.variant;
    SetMpt1343SchemeDefaults(data);
    changed.Add(MPT1343_DIAL_SCHEME_TABLE);
    return changed;
}

NumberRange MptContactNumberRange(int rule, int variant, int callType) {
    if (rule == kMptDialRule1343) {
        // Variant 0 has two-digit numbers and variant 1 three-digit ones. Call type 0 takes the
        // top of the range, type 2 the part below it, and other types span both. The other rules
        // ignore the variant.
        const bool two = variant == 0;
        if (callType == 0) {
            return two ? NumberRange{90, 98} : NumberRange{900, 998};
        }
        if (callType == 2) {
            return two ? NumberRange{20, 89} : NumberRange{200, 899};
        }
        return two ? NumberRange{20, 98} : NumberRange{200, 998};
    }
    if (callType == 0) {
        return {900, 999};
    }
    if (callType == 2) {
        return {200, 899};
    }
    return {200, 999};
}

bool IsValidMptAlarmAddress(const QString& text, int rule) {
    // Digits are checked first so that the conversions below cannot meet a sign or blank. Empty
    // text passes this loop but matches none of the lengths.
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    const auto part = [&](int from, int n) { return text.mid(from, n).toInt(); };
    const auto in = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
    const int length = static_cast<int>(text.size());
    // The length picks the layout. Seven digits are accepted under each rule: 2008175 splits into
    // 200 and 8175.
    if (length == 7) {
        return in(part(0, 3), 200, 327) && in(part(3, 4), 8170, 8179);
    }
    if (rule == kMptDialRule1343) {
        // Prefix, fleet and number: 200200120 splits into 200, 2001 and 20. The ten-digit form has
        // a three-digit number instead.
        if (length == 9) {
            return in(part(0, 3), 200, 327) && in(part(3, 4), 2001, 6050) && in(part(7, 2), 20, 98);
        }
        if (length == 10) {
            return in(part(0, 3), 200, 327) && in(part(3, 4), 2001, 6050) && in(part(7, 3), 200, 998);
        }
        return false;
    }
    if (length == 8) {
        return in(part(0, 3), 200, 327) && in(part(3, 2), 20, 79) && in(part(5, 3), 200, 999);
    }
    return false;
}

// ---- MPT1343 dial schemes ----

SchemeCellRange Mpt1343SchemeRange(const std::vector<SchemeRow>& rows, int r, bool sizeColumn, int variant) {
    if (r < 0 || r >= static_cast<int>(rows.size())) {
        // Low above high is an empty range, so CheckMpt1343Scheme rejects every value and does not
        // go on to index rows.
        return {1, 0, false};
    }
    const SchemeRow& row = rows[static_cast<size_t>(r)];
    // The first and the last row take any value of the column; a row between them lies between its
    // neighbours.
    const bool edge = r == 0 || r == static_cast<int>(rows.size()) - 1;
    if (!sizeColumn) {
        if (edge) {
            return {2001, 6050, false};
        }
        const SchemeRow& next = rows[static_cast<size_t>(r + 1)];
        const SchemeRow& prev = rows[static_cast<size_t>(r - 1)];
        // A row covers one fleet for every two units of size. If the previous row starts at 2001
        // with size 20 and the next at 2031, this row may start at 2011 to 2030.
        return {std::max(2001, prev.firstFleet + prev.size / 2), std::min(6050, next.firstFleet - 1), false};
    }
    // For rows that are not groups, 70 and 700 match the count of numbers in 20..89 and 200..899.
    const int sizeLimit = row.group ? (variant == 0 ? 10 : 100) : (variant == 0 ? 70 : 700);
    if (edge) {
        return {0, sizeLimit, true};
    }
    // A row at 2011 followed by one at 2031 has 20 fleets to itself, hence a size of at most 40.
    // Sizes must be even because a fleet takes two.
    return {0, std::min(sizeLimit, 2 * (rows[static_cast<size_t>(r + 1)].firstFleet - row.firstFleet)), true};
}

bool CheckMpt1343Scheme(const std::vector<SchemeRow>& rows, int r, bool sizeColumn, int v, int variant,
                        int* newSize) {
    const SchemeCellRange range = Mpt1343SchemeRange(rows, r, sizeColumn, variant);
    if (v < range.low || v > range.high || (range.even && v % 2 != 0)) {
        return false;
    }
    const SchemeRow& row = rows[static_cast<size_t>(r)];
    if (newSize != nullptr) {
        *newSize = row.size;
        // A first fleet moved up cuts the row's size to what is left before the next row.
        const bool edge = r == 0 || r == static_cast<int>(rows.size()) - 1;
        if (!sizeColumn && !edge) {
            // With the next row at 2031, moving a row of size 40 from 2011 to 2021 leaves 10
            // fleets and cuts the size to 20. The range check keeps v below the next row, so room
            // is at least 2.
            const int room = 2 * (rows[static_cast<size_t>(r + 1)].firstFleet - v);
            if (row.size > room) {
                *newSize = room;
            }
        }
    }
    return true;
}

CAreaSet StoreMpt1343Schemes(CMachineData& data, const std::vector<SchemeRow>& rows, int variant) {
    // Clears the old rows first, so a shorter list leaves none behind; rows beyond kSchemeRecords
    // are not stored.
    data.FillArea(MPT1343_DIAL_SCHEME_TABLE, kFree);
    const size_t n = std::min<size_t>(rows.size(), kSchemeRecords);
    for (size_t k = 0; k < n; ++k) {
        auto* record = data.At<MPT1343_DIAL_SCHEME_INFO>(MPT1343_DIAL_SCHEME_TABLE.Record(k));
        // A number from 1 to kSchemeRecords is what marks the record as used when Mpt1343Schemes
        // reads it back.
        record->number = static_cast<uint16_t>(k + 1);
        record->firstFleet = static_cast<uint16_t>(rows[k].firstFleet);
        record->size = static_cast<uint16_t>(rows[k].size);
        record->type = rows[k].group ? 1 : 0;
        // Derived from the row type and variant, not kept in SchemeRow, so a change of variant
        // needs the rows stored again.
        record->firstNumber =
            static_cast<uint16_t>(rows[k].group ? (variant == 0 ? 90 : 900) : (variant == 0 ? 20 : 200));
    }
    return {MPT1343_DIAL_SCHEME_TABLE};
}

std::vector<SchemeRow> Mpt1343Schemes(const CMachineData& data) {
    std::vector<SchemeRow> rows;
    for (int k = 0; k < kSchemeRecords; ++k) {
        const auto* record =
            data.At<MPT1343_DIAL_SCHEME_INFO>(MPT1343_DIAL_SCHEME_TABLE.Record(static_cast<size_t>(k)));
        // Cleared records hold 0xFFFF here and are skipped; the rows come back in table order.
        if (record->number >= 1 && record->number <= kSchemeRecords) {
            rows.push_back({record->firstFleet, record->size, record->type != 0});
        }
    }
    return rows;
}

bool OwnFleetBeginsABlock(const CMachineData& data, const std::vector<SchemeRow>& rows) {
    const auto& personal = *data.At<MPT_PERSONAL_INFO>(MPT_PERSONAL_SETTINGS.offset);
    if (personal.dialRule != kMptDialRule1343) {
        return true;
    }
    // The fleet is the fourth to seventh digit of the identity: 200200120 gives 2001. Group rows
    // do not count as a match.
    const int fleet = QString::number(personal.identity1343).mid(3, 4).toInt();
    return std::any_of(rows.begin(), rows.end(),
                       [fleet](const SchemeRow& row) { return !row.group && row.firstFleet == fleet; });
}

// ---- Status messages ----

int NextFreeMptStatusNumber(const CMachineData& data, int aboveNumber, int self) {
    const auto* table = data.At<MPT_STATUS_TABLE_INFO>(MPT_STATUS_MESSAGE_TABLE.offset);
    std::array<bool, 32> used{};
    for (int i = 0; i < 32; ++i) {
        // The entry being edited is left out so that its own code counts as free. An entry counts
        // only if its number is 1..32, and the code check keeps the index inside used.
        if (i != self && table->number[i] >= 1 && table->number[i] <= 32 && table->code[i] < 32) {
            used[table->code[i]] = true;
        }
    }
    // Prefers the code right after aboveNumber: 4 gives 5 if that is free. Otherwise, and for a
    // negative value or 31, the search starts again at 0.
    if (aboveNumber >= 0 && aboveNumber < 31 && !used[static_cast<size_t>(aboveNumber + 1)]) {
        return aboveNumber + 1;
    }
    for (int v = 0; v < 32; ++v) {
        if (!used[static_cast<size_t>(v)]) {
            return v;
        }
    }
    // Needs all 32 codes taken, which cannot happen when self is a valid entry, since the other 31
    // leave one free.
    return -1;
}

} // namespace tablerules
