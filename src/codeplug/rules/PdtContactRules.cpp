/*
 * Maintains the contact list and the tables that refer to it. A contact lives in a fixed slot and
 * is named elsewhere by its entry, slot + 1, while a separate order table holds the row each slot
 * is shown in; rows can therefore change without touching references. New contacts get a number
 * and name not yet in use, either singly or as a checked batch. When a contact goes away or stops
 * being a group call, its references are removed from groups, cluster list, zones and common
 * contacts, in that order, because later steps depend on which groups were emptied. Changing
 * functions report the areas they touched.
 */
#include "codeplug/rules/PdtContactRules.h"

#include "codeplug/MachineData.h"
#include "codeplug/areas/MptContacts.h"
#include "codeplug/areas/PdtRecords.h"
#include "codeplug/areas/Zones.h"
#include "codeplug/rules/ChannelRules.h"
#include "codeplug/rules/GroupListRules.h"
#include "codeplug/rules/ListRules.h"
#include "codeplug/rules/PdtMessageRules.h"
#include "codeplug/rules/RecordNames.h"
#include "common/Globals.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace tablerules {

namespace {

using Contact = PDT_CONTACT_INFO;

constexpr int kGroups = 32;
constexpr int kGroupMembers = 512;
// Marks an unused place in member lists and in the order table; it equals two bytes of memory
// erased to 0xFF.
constexpr uint16_t kNone = 0xFFFF;
// Limits for the parts of an eight-digit number: three digits of prefix, two of fleet, three of
// member. 32820900 is prefix 328, fleet 20, member 900.
constexpr int kPrefixLow = 328;
constexpr int kPrefixHigh = 806;
constexpr int kFleetLow = 20;
constexpr int kIndividualFleetHigh = 65;
constexpr int kGroupMemberLow = 900;
constexpr int kIndividualMemberLow = 200;
constexpr int kIndividualMemberHigh = 899;
constexpr int kMemberHigh = 999;
// The fields of the one-touch operations and one-key calls that name a contact and what goes with it.
constexpr size_t kShortcutContact = 0;
constexpr size_t kShortcutWords[] = {0, 2, 4};
constexpr size_t kShortcutLong = 8;
constexpr size_t kOneKeyWords[] = {0, 2, 4};

// Puts the value together from bytes, low byte first, so p needs no alignment.
uint16_t Word(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
void SetWord(uint8_t* p, unsigned v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

const Contact& ContactAt(const CMachineData& data, int slot) {
    return *data.At<Contact>(PDT_CONTACT_TABLE.Record(static_cast<size_t>(slot)));
}
Contact& ContactAt(CMachineData& data, int slot) {
    return *data.At<Contact>(PDT_CONTACT_TABLE.Record(static_cast<size_t>(slot)));
}
bool InUse(const CMachineData& data, int slot) {
    return ContactAt(data, slot).InUse(static_cast<size_t>(slot));
}
int CountInUse(const CMachineData& data) {
    int n = 0;
    for (int s = 0; s < kPdtContacts; ++s) {
        n += InUse(data, s) ? 1 : 0;
    }
    return n;
}

// The number as its grid cell shows it.
QString NumberText(const Contact& c) {
    if (c.NumberIsText()) {
        const char* t = c.dialText;
        // The length is bounded by the field, since a text that fills it need not have a
        // terminator.
        return QString::fromLatin1(t, static_cast<qsizetype>(strnlen(t, sizeof c.dialText)));
    }
    return QString::number(c.number);
}
QString NameText(const Contact& c) {
    return recordnames::SlotText(reinterpret_cast<const uint8_t*>(c.name), sizeof c.name);
}

std::set<QString> Texts(const CMachineData& data, bool names) {
    std::set<QString> texts;
    for (int s = 0; s < kPdtContacts; ++s) {
        if (InUse(data, s)) {
            texts.insert(names ? NameText(ContactAt(data, s)) : NumberText(ContactAt(data, s)));
        }
    }
    return texts;
}

// Steps from candidate until a number none of the texts holds.
uint32_t FirstFree(uint32_t candidate, const std::set<QString>& taken) {
    // The candidate itself is never returned, as the search begins with its successor. The guard
    // bounds the loop, and it allows more steps than the table can have texts.
    uint32_t next = NextPdtGroupNumber(candidate);
    for (int guard = 0; guard <= kPdtContacts + 1 && taken.count(QString::number(next)); ++guard) {
        next = NextPdtGroupNumber(next);
    }
    return next;
}

uint8_t* GroupAt(CMachineData& data, int g) {
    return data.Area(PDT_GROUP_TABLE) + static_cast<size_t>(g) * kTrunkGroupSize;
}
const uint8_t* GroupAt(const CMachineData& data, int g) {
    return data.Area(PDT_GROUP_TABLE) + static_cast<size_t>(g) * kTrunkGroupSize;
}
bool GroupInUse(const uint8_t* group) {
    // An erased group starts with 0xFF, so filling a group with 0xFF is enough to free it.
    return group[0] == 0;
}
int GroupCount(const uint8_t* group) {
    // The clamp keeps loops inside the member array even when the stored count is larger, such as
    // 0xFFFF.
    return std::min<int>(Word(group + kTrunkGroupCount), kGroupMembers);
}

void WriteNewContact(CMachineData& data, int slot, uint32_t number, const QString& name, uint8_t callType) {
    Contact& c = ContactAt(data, slot);
    // Starts from the erased state so that nothing of a former contact in this slot survives; the
    // fields that need zero are cleared one by one below.
    std::memset(&c, 0xFF, sizeof c);
    recordnames::SetSlotText(reinterpret_cast<uint8_t*>(c.name), sizeof c.name, name,
                             TextFiller(PDT_CONTACT_TABLE));
    c.number = number;
    c.callType = callType;
    c.subType = 0;
    c.entry = static_cast<uint16_t>(slot + 1);
    c.option = 0;
    std::memset(c.flags, 0, sizeof c.flags);
    std::memset(c.dialText, 0, sizeof c.dialText);
}

uint16_t* OrderAt(CMachineData& data, int slot) {
    return data.At<uint16_t>(PDT_CONTACT_ORDER.Record(static_cast<size_t>(slot)));
}

} // namespace

uint32_t NextPdtGroupNumber(uint32_t candidate) {
    int p = static_cast<int>(candidate / 100000 % 1000);
    int f = static_cast<int>(candidate / 1000 % 100);
    int m = static_cast<int>(candidate % 1000);
    // Past member 999 the number carries into the fleet, and past fleet 99 into the prefix:
    // 32820999 gives 32821900, 32899999 gives 32920900, and 80699999 wraps to 32820900.
    if (m + 1 > kMemberHigh) {
        m = kGroupMemberLow;
        if (++f > 99) {
            f = kFleetLow;
            if (++p > kPrefixHigh) {
                p = kPrefixLow;
            }
        }
    } else {
        m = m < kGroupMemberLow ? kGroupMemberLow + 1 : m + 1;
    }
    return static_cast<uint32_t>(p) * 100000 + static_cast<uint32_t>(f) * 1000 + static_cast<uint32_t>(m);
}

// Returns the 1-based row of each slot, 0 for a free one. The stored order is used only if the
// slots in use hold each of 1..count exactly once; a single bad or repeated value discards it all.
std::vector<int> PdtContactPositions(const CMachineData& data) {
    std::vector<int> positions(kPdtContacts, 0);
    const int count = CountInUse(data);
    std::vector<bool> seen(static_cast<size_t>(count) + 1, false);
    bool valid = true;
    for (int s = 0; s < kPdtContacts && valid; ++s) {
        if (!InUse(data, s)) {
            continue;
        }
        const int stored = Word(data.Area(PDT_CONTACT_ORDER) + 2 * static_cast<size_t>(s));
        // As many slots as count are checked, so distinct values within 1..count must fill every
        // row without a gap.
        valid = stored >= 1 && stored <= count && !seen[static_cast<size_t>(stored)];
        if (valid) {
            seen[static_cast<size_t>(stored)] = true;
            positions[static_cast<size_t>(s)] = stored;
        }
    }
    if (!valid) {
        // Numbers the slots in table order instead, overwriting rows already taken from the stored
        // order: slots 0, 2 and 5 in use become rows 1, 2 and 3.
        int row = 0;
        for (int s = 0; s < kPdtContacts; ++s) {
            positions[static_cast<size_t>(s)] = InUse(data, s) ? ++row : 0;
        }
    }
    return positions;
}

uint32_t NextFreePdtNumber(const CMachineData& data) {
    const std::vector<int> positions = PdtContactPositions(data);
    int lastRow = 0;
    int lastGroup = -1;
    for (int s = 0; s < kPdtContacts; ++s) {
        const int row = positions[static_cast<size_t>(s)];
        // Looks for the group call shown lowest in the list, not the one in the highest slot. Free
        // slots have row 0 and never pass the comparison.
        if (row > lastRow && ContactAt(data, s).callType == Contact::kGroup) {
            lastRow = row;
            lastGroup = s;
        }
    }
    if (lastGroup < 0) {
        return kFirstPdtGroupNumber;
    }
    // The numbers of all contacts count as taken, individual calls and text numbers included,
    // since they are compared as shown.
    return FirstFree(static_cast<uint32_t>(NumberText(ContactAt(data, lastGroup)).toLongLong()),
                     Texts(data, false));
}

// Names are compared with names only. If the seed 32820905 is already some contact's name, the
// result is the next group number that is nobody's name, for example 32820906, so name and number
// of a new contact can differ.
QString NextFreePdtName(const CMachineData& data, const QString& seed) {
    if (CountInUse(data) == 0) {
        return QString::number(kFirstPdtGroupNumber);
    }
    const std::set<QString> names = Texts(data, true);
    if (!names.count(seed)) {
        return seed;
    }
    return QString::number(FirstFree(static_cast<uint32_t>(seed.toLongLong()), names));
}

CAreaSet InitPdtContact(CMachineData& data, int slot) {
    // Number and name are picked before the record is written, so the new contact does not count
    // against itself. The order table is not written here; while the slot has no valid row there,
    // PdtContactPositions falls back to table order.
    const uint32_t number = NextFreePdtNumber(data);
    WriteNewContact(data, slot, number, NextFreePdtName(data, QString::number(number)), Contact::kGroup);
    return {PDT_CONTACT_TABLE};
}

// Returns 0 on success, otherwise the text number for the first check that fails. All checks come
// before the first write, so a refused batch leaves the data and *changed as they were.
int BatchAddPdtContacts(CMachineData& data, const QString& start, bool group, int count, CAreaSet* changed) {
    if (start.size() != 8) {
        return 6657_txt;
    }
    for (QChar c : start) {
        if (c < u'0' || c > u'9') {
            return 6660_txt;
        }
    }
    const int p = start.mid(0, 3).toInt();
    const int f = start.mid(3, 2).toInt();
    const int m = start.mid(5, 3).toInt();
    if (p < kPrefixLow || p > kPrefixHigh || f < kFleetLow) {
        return 6660_txt;
    }
    // Groups take members 900..999 in fleets 20..99; individuals take members 200..899 in fleets
    // 20..65.
    if (group ? m < kGroupMemberLow
              : (f > kIndividualFleetHigh || m < kIndividualMemberLow || m > kIndividualMemberHigh)) {
        return 6660_txt;
    }
    if (count <= 0) {
        return 6663_txt;
    }
    // A batch must stay within its fleet, with no carry as in NextPdtGroupNumber: from group
    // member 995 five contacts fit, as 995 + 5 - 1 is 999, and six are refused.
    if (m + count - 1 > (group ? kMemberHigh : kIndividualMemberHigh)) {
        return 6661_txt;
    }
    const int inUse = CountInUse(data);
    if (inUse + count > kPdtContacts) {
        return 6662_txt;
    }
    const uint8_t callType = group ? Contact::kGroup : Contact::kIndividual;
    std::vector<uint32_t> numbers;
    for (int j = 0; j < count; ++j) {
        numbers.push_back(
            (start.left(5) + QStringLiteral("%1").arg(m + j, 3, 10, QLatin1Char('0'))).toUInt());
    }
    const std::set<QString> names = Texts(data, true);
    for (uint32_t n : numbers) {
        for (int s = 0; s < kPdtContacts; ++s) {
            const Contact& c = ContactAt(data, s);
            // Only contacts of the same call type with a numeric number can clash here.
            if (InUse(data, s) && c.callType == callType && !c.NumberIsText() && c.number == n) {
                return 3604_txt;
            }
        }
    }
    for (uint32_t n : numbers) {
        // Each new contact is named after its number, so an existing contact with that text as its
        // name blocks the batch.
        if (names.count(QString::number(n))) {
            return 3609_txt;
        }
    }
    // The stored order is put right first, so that the new contacts follow the rows shown.
    const std::vector<int> positions = PdtContactPositions(data);
    for (int s = 0; s < kPdtContacts; ++s) {
        SetWord(reinterpret_cast<uint8_t*>(OrderAt(data, s)),
                positions[static_cast<size_t>(s)] ? static_cast<unsigned>(positions[static_cast<size_t>(s)])
                                                  : kNone);
    }
    // New rows continue after the existing ones: with 12 contacts in use the first new one gets
    // row 13.
    int row = inUse;
    int slot = 0;
    for (uint32_t n : numbers) {
        // Fills gaps from the lowest slot up. The capacity check above ensures that a free slot is
        // found for every number, so the search needs no bound of its own.
        while (InUse(data, slot)) {
            ++slot;
        }
        WriteNewContact(data, slot, n, QString::number(n), callType);
        SetWord(reinterpret_cast<uint8_t*>(OrderAt(data, slot)), static_cast<unsigned>(++row));
    }
    if (changed) {
        changed->Add(CAreaSet{PDT_CONTACT_TABLE, PDT_CONTACT_ORDER});
    }
    return 0;
}

// True when the contact is in at least one group and no group in use has any other member. With
// groups {5} and {5, 7} the answer for 5 is false because of 7; with {5} and {5} it is true.
// Values above kPdtContacts, such as 0xFFFF, do not count as members.
bool PdtContactEmptiesGroups(const CMachineData& data, int entry) {
    bool member = false;
    for (int g = 0; g < kGroups; ++g) {
        const uint8_t* group = GroupAt(data, g);
        if (!GroupInUse(group)) {
            continue;
        }
        for (int i = 0; i < GroupCount(group); ++i) {
            const int v = Word(group + kTrunkGroupMembers + 2 * static_cast<size_t>(i));
            if (v == entry) {
                member = true;
            } else if (v <= kPdtContacts) {
                return false; // another member keeps this group
            }
        }
    }
    return member;
}

bool OtherPdtGroupContactExists(const CMachineData& data, int entry) {
    for (int s = 0; s < kPdtContacts; ++s) {
        // Slot s is entry s + 1, so this leaves the named contact itself out of the search.
        if (s + 1 != entry && InUse(data, s) && ContactAt(data, s).callType == Contact::kGroup) {
            return true;
        }
    }
    return false;
}

namespace {

// The contact leaves every place that takes only group calls: the groups (a group left empty is erased and
// leaves the cluster list), the zones (a zone left empty is erased and unnamed) and the common contacts.
CAreaSet LeaveGroupPlaces(CMachineData& data, int entry) {
    // Collects only the areas really changed, so a contact that is named nowhere yields an empty
    // set.
    CAreaSet changed;
    // Groups: the member leaves; a group left without members is erased.
    for (int g = 0; g < kGroups; ++g) {
        uint8_t* group = GroupAt(data, g);
        if (!GroupInUse(group)) {
            continue;
        }
        uint8_t* members = group + kTrunkGroupMembers;
        int count = GroupCount(group);
        bool touched = false;
        // After a removal i stays put, because the next member has moved into its place; repeated
        // entries therefore go too. Removing 5 from {3, 5, 5, 8} leaves {3, 8} and a count of 2.
        for (int i = 0; i < count;) {
            if (Word(members + 2 * static_cast<size_t>(i)) != entry) {
                ++i;
                continue;
            }
            std::memmove(members + 2 * static_cast<size_t>(i), members + 2 * static_cast<size_t>(i + 1),
                         2 * static_cast<size_t>(kGroupMembers - i - 1));
            SetWord(members + 2 * (kGroupMembers - 1), kNone);
            --count;
            touched = true;
        }
        if (touched) {
            SetWord(group + kTrunkGroupCount, static_cast<unsigned>(count));
            // Only a group emptied just now gets here; one that was already empty is not touched
            // and stays as it is.
            if (count == 0) {
                std::memset(group, 0xFF, kTrunkGroupSize);
            }
            changed.Add(PDT_GROUP_TABLE);
        }
    }
    // Cluster list: erased groups leave it; with none left it lists the first group in use.
    uint8_t* clusterSlots = data.Area(PDT_CLUSTER_SLOT_LIST);
    const int slotCount = static_cast<int>(PDT_CLUSTER_SLOT_LIST.size);
    std::vector<uint8_t> kept;
    bool dropped = false;
    for (int i = 0; i < slotCount; ++i) {
        const int v = clusterSlots[i];
        // Has to run after the groups were erased, as it drops the list values whose group is no
        // longer in use. Values outside 1..32 name no group and are kept.
        if (v >= 1 && v <= kGroups && !GroupInUse(GroupAt(data, v - 1))) {
            dropped = true;
        } else {
            kept.push_back(clusterSlots[i]);
        }
    }
    if (dropped) {
        // The remaining values have closed up, and the tail is filled again to the full length:
        // with group 2 erased, 1, 2, 4 becomes 1, 4 and a final 0xFF.
        kept.resize(static_cast<size_t>(slotCount), 0xFF);
        const bool anyListed =
            std::any_of(kept.begin(), kept.end(), [](uint8_t v) { return v >= 1 && v <= kGroups; });
        // If no group is in use either, the list simply stays without one.
        if (!anyListed) {
            for (int g = 0; g < kGroups; ++g) {
                if (GroupInUse(GroupAt(data, g))) {
                    kept[0] = static_cast<uint8_t>(g + 1);
                    break;
                }
            }
        }
        std::memcpy(clusterSlots, kept.data(), kept.size());
        changed.Add(PDT_CLUSTER_SLOT_LIST);
    }
    // Zones: the trunking member leaves; a zone left without members is erased and unnamed everywhere.
    const uint16_t zoneMember = static_cast<uint16_t>(ZONE_INFO::kPdtContactMember + entry);
    for (int z = 0; z < kZoneCount; ++z) {
        auto* zone = data.At<ZONE_INFO>(ZONE_TABLE.Record(static_cast<size_t>(z)));
        if (!zone->InUse()) {
            continue;
        }
        int count = zone->Count();
        bool touched = false;
        for (int i = 0; i < count;) {
            if (zone->members[i] != zoneMember) {
                ++i;
                continue;
            }
            std::memmove(&zone->members[i], &zone->members[i + 1],
                         sizeof(uint16_t) * static_cast<size_t>(ZONE_INFO::kMaxMembers - i - 1));
            zone->members[ZONE_INFO::kMaxMembers - 1] = kNone;
            --count;
            touched = true;
        }
        if (!touched) {
            continue;
        }
        zone->memberCount = static_cast<uint16_t>(count);
        changed.Add(ZONE_TABLE);
        // Done for every zone that lost the member, even if others remain. Zones are numbered from
        // 1 here, hence z + 1.
        changed.Add(ClearZoneMemberReferences(data, z + 1, zoneMember));
        if (count == 0) {
            std::memset(zone, 0xFF, sizeof *zone);
            changed.Add(ClearZoneReferences(data, z + 1));
        }
    }
    // Common contacts: the references after it move up.
    const int refs = static_cast<int>(PDT_COMMON_CONTACT_TABLE.Count());
    // Walks the whole table, as it has no stored count. Each match puts 0xFFFF at the end, which
    // differs from a real entry, so the loop finishes although i does not advance on a match.
    for (int i = 0; i < refs;) {
        auto* ref = data.At<PDT_COMMON_CONTACT_INFO>(PDT_COMMON_CONTACT_TABLE.Record(static_cast<size_t>(i)));
        if (ref->contact != entry) {
            ++i;
            continue;
        }
        std::memmove(ref, ref + 1, sizeof *ref * static_cast<size_t>(refs - i - 1));
        data.At<PDT_COMMON_CONTACT_INFO>(PDT_COMMON_CONTACT_TABLE.Record(static_cast<size_t>(refs - 1)))
            ->contact = kNone;
        changed.Add(PDT_COMMON_CONTACT_TABLE);
    }
    return changed;
}

} // namespace

// Clears the references to a contact that goes away; the contact record itself is not written.
// Other contacts keep their slots, so references to them need no renumbering.
CAreaSet PurgePdtContactReferences(CMachineData& data, int entry) {
    CAreaSet changed = LeaveGroupPlaces(data, entry);
    // One-touch operations and one-key calls naming it name nothing.
    for (size_t i = 0; i < PDT_SHORTCUT_TABLE.Count(); ++i) {
        uint8_t* r = data.Data() + PDT_SHORTCUT_TABLE.Record(i);
        if (Word(r + kShortcutContact) == entry) {
            for (size_t at : kShortcutWords) {
                // Here 0 means no contact, unlike the 0xFFFF of the member lists; entries start at
                // 1, so it cannot be mistaken for one. The words that go with the contact are
                // cleared along with it.
                SetWord(r + at, 0);
            }
            std::memset(r + kShortcutLong, 0, 4);
            changed.Add(PDT_SHORTCUT_TABLE);
        }
    }
    for (size_t i = 0; i < PDT_ONE_KEY_CALL_TABLE.Count(); ++i) {
        uint8_t* r = data.Data() + PDT_ONE_KEY_CALL_TABLE.Record(i);
        if (Word(r + kShortcutContact) == entry) {
            for (size_t at : kOneKeyWords) {
                SetWord(r + at, 0);
            }
            changed.Add(PDT_ONE_KEY_CALL_TABLE);
        }
    }
    return changed;
}

// Call this after the record holds its new type, since the decision below reads it from the table.
CAreaSet PdtContactRetyped(CMachineData& data, int entry) {
    if (entry < 1 || entry > kPdtContacts) {
        return {};
    }
    CAreaSet changed;
    // A contact that still qualifies as a group member keeps its places. Otherwise it leaves them
    // as on deletion, but the one-touch operations are not cleared here.
    if (!IsGroupMemberKind(GroupListKind::Pdt, reinterpret_cast<const uint8_t*>(&ContactAt(data, entry - 1)),
                           0)) {
        changed.Add(LeaveGroupPlaces(data, entry));
    }
    // Runs in both cases, as one-key calls depend on the contact's type whether or not it may stay
    // in the groups.
    changed.Add(PdtOneKeyContactRetyped(data, entry));
    return changed;
}

} // namespace tablerules
