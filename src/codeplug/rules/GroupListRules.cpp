/*
 * Decides which contacts may join a DMR, PDT or MPT group list and unlinks a list that goes away.
 * The kind selects the list table, the contact table and the byte layout, and most of the other
 * functions build on those choices. DMR lists are referenced from channel records, whereas PDT and
 * MPT lists are referenced from a packed array of cluster slots. Freeing a list erases its record
 * first and then repairs the references, because the repair looks for a list still in use.
 */
#include "codeplug/rules/GroupListRules.h"

#include "codeplug/MachineData.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/areas/MptContacts.h"
#include "codeplug/areas/PdtContacts.h"
#include "codeplug/areas/PdtRecords.h"
#include "codeplug/rules/DmrContactRules.h"
#include "codeplug/rules/MptRules.h"
#include "codeplug/rules/RecordNames.h"

#include <cstring>

namespace tablerules {

namespace {

constexpr uint8_t kPdtExcludedOption = 2;
constexpr uint8_t kMptFreeType = 100;    // this call type and above: a free record
constexpr size_t kContactNameBytes = 34; // DMR and PDT: 16 characters and the terminator
constexpr size_t kMptContactNameBytes = 32;
constexpr size_t kMptDialRule = kMptDialRuleByte;
constexpr size_t kMptCpsGroupAttribute = 0x27;
constexpr size_t kMpt1343GroupAttribute = 0x28;
constexpr uint8_t kNoSlot = 0xFF;

// Works in bytes because the three contact layouts differ. The number is not checked, so n must
// already lie within the kind's range.
const uint8_t* ContactRecord(const CMachineData& data, GroupListKind kind, int n) {
    const ImageArea& table = GroupContactTable(kind);
    return data.Area(table) + table.recordSize * static_cast<size_t>(n - 1);
}

// Any kind but PDT gets the MPT slots, so DMR must be handled before this is called.
const ImageArea& ClusterSlots(GroupListKind kind) {
    return kind == GroupListKind::Pdt ? PDT_CLUSTER_SLOT_LIST : MPT_CLUSTER_SLOT_LIST;
}

bool Offered(const CMachineData& data, GroupListKind kind, int n) {
    // Existence is tested first because IsGroupMemberKind checks neither range nor use. The dial
    // rule is passed for every kind, but only the MPT case reads it.
    return GroupContactExists(data, kind, n) &&
           IsGroupMemberKind(kind, ContactRecord(data, kind, n),
                             data.Area(MPT_PERSONAL_SETTINGS)[kMptDialRule]);
}

// Removes every slot holding list: the later slots move one place up and the vacated last slot is freed.
bool RemoveClusterSlots(uint8_t* cluster, int list) {
    bool changed = false;
    for (int s = 0; s < kClusterSlots;) {
        // The index advances only past slots that stay, since after a removal the next entry sits
        // in the same slot. Removing list 7 from 4, 7, 7, 9 followed by free slots gives 4, 9 and
        // two more free slots. The loop ends because the 0xFF filled in at the end never equals a
        // list number of 1..32.
        if (cluster[s] != list) {
            ++s;
            continue;
        }
        std::memmove(cluster + s, cluster + s + 1, static_cast<size_t>(kClusterSlots - s - 1));
        cluster[kClusterSlots - 1] = kNoSlot;
        changed = true;
    }
    return changed;
}

} // namespace

bool IsGroupMemberKind(GroupListKind kind, const uint8_t* contact, uint8_t mptDialRule) {
    switch (kind) {
    case GroupListKind::Dmr:
        return reinterpret_cast<const DIGITAL_CONTACT_INFO*>(contact)->callType == kDmrGroupCall;
    case GroupListKind::Pdt:
        return contact[kPdtContactCallType] == PDT_CONTACT_INFO::kGroup &&
               contact[kPdtContactOption] != kPdtExcludedOption;
    case GroupListKind::Mpt:
        if (contact[kMptContactCallType] != kMptGroupCall) {
            return false;
        }
        // The dial rule decides which byte holds the group attribute: rules 0 and 2 read offset
        // 0x27, rule 1 reads 0x28. Under any other rule no MPT contact qualifies.
        switch (mptDialRule) {
        case 0:
        case 2:
            return contact[kMptCpsGroupAttribute] < 2;
        case 1:
            return contact[kMpt1343GroupAttribute] < 2;
        default:
            return false;
        }
    }
    return false;
}

const ImageArea& GroupListTable(GroupListKind kind) {
    switch (kind) {
    case GroupListKind::Pdt:
        return PDT_GROUP_TABLE;
    case GroupListKind::Mpt:
        return MPT_GROUP_TABLE;
    case GroupListKind::Dmr:
        break;
    }
    return DMR_RX_GROUP_TABLE;
}

const ImageArea& GroupContactTable(GroupListKind kind) {
    switch (kind) {
    case GroupListKind::Pdt:
        return PDT_CONTACT_TABLE;
    case GroupListKind::Mpt:
        return MPT_CONTACT_TABLE;
    case GroupListKind::Dmr:
        break;
    }
    return DMR_CONTACT_TABLE;
}

int GroupMemberSlots(GroupListKind kind) {
    // The DMR figure follows the member array of the record type, so it is the stored capacity.
    // GroupMemberSlotsRead gives the smaller number that counts.
    return kind == GroupListKind::Dmr ? static_cast<int>(std::size(DIGITAL_RX_GROUP_INFO{}.members))
                                      : kTrunkGroupMemberSlots;
}

int GroupMemberSlotsRead(GroupListKind kind) {
    return kind == GroupListKind::Dmr ? kDmrGroupMemberLimit : kTrunkGroupMemberSlots;
}

int GroupContactCount(GroupListKind kind) {
    // DMR shares the MPT count here, and only PDT has its own.
    return kind == GroupListKind::Pdt ? static_cast<int>(kPdtContactCount) : kMptContacts;
}

int GroupMemberLimit(GroupListKind kind, const QString& model) {
    // The model name must match exactly, including case; any other text gets the full trunk limit.
    if (kind == GroupListKind::Dmr || model == QLatin1String("XR620")) {
        return kDmrGroupMemberLimit;
    }
    return kTrunkGroupMemberSlots;
}

bool GroupContactExists(const CMachineData& data, GroupListKind kind, int n) {
    // This guards the pointer arithmetic in ContactRecord, which would otherwise reach outside the
    // table.
    if (n < 1 || n > GroupContactCount(kind)) {
        return false;
    }
    const uint8_t* r = ContactRecord(data, kind, n);
    switch (kind) {
    case GroupListKind::Dmr:
        return reinterpret_cast<const DIGITAL_CONTACT_INFO*>(r)->number == n;
    case GroupListKind::Pdt:
        // The entry number is stored low byte first: 0x2C, 0x01 is 300, which marks only record
        // 300 as existing.
        return (r[kPdtContactEntry] | (r[kPdtContactEntry + 1] << 8)) == n;
    case GroupListKind::Mpt:
        // An MPT record is not checked against a number of its own, so its call type alone tells a
        // contact from a free record.
        return r[kMptContactCallType] < kMptFreeType;
    }
    return false;
}

QString GroupContactName(const CMachineData& data, GroupListKind kind, int n) {
    if (!GroupContactExists(data, kind, n)) {
        return {};
    }
    // The width passed is the size of the name field in bytes, which is shorter in MPT records.
    return recordnames::SlotText(ContactRecord(data, kind, n),
                                 kind == GroupListKind::Mpt ? kMptContactNameBytes : kContactNameBytes);
}

std::vector<GroupContact> OfferedGroupContacts(const CMachineData& data, GroupListKind kind) {
    std::vector<GroupContact> offered;
    for (int n = 1; n <= GroupContactCount(kind); ++n) {
        if (Offered(data, kind, n)) {
            offered.push_back({n, GroupContactName(data, kind, n)});
        }
    }
    return offered;
}

bool GroupListInUse(const CMachineData& data, GroupListKind kind, int list) {
    if (list < 1 || list > kGroupListCount) {
        return false;
    }
    const ImageArea& table = GroupListTable(kind);
    // The first byte of a list record is its use mark, 0 while in use. An erased record reads 0xFF
    // and so counts as free.
    return data.Data()[table.Record(static_cast<size_t>(list - 1))] == 0;
}

CAreaSet ClearGroupListReferences(CMachineData& data, GroupListKind kind, int list) {
    CAreaSet changed;
    if (list < 1 || list > kGroupListCount) {
        return changed;
    }
    if (kind == GroupListKind::Dmr) {
        for (int n = 1; n <= 1024; ++n) {
            CHANNEL_INFO* c = ChannelRecord(data, n);
            // ChannelRecord may return null, so that is tested before the record is read. Channels
            // not in use keep their old list number.
            if (c != nullptr && c->InUse() && c->rxGroupList == list) {
                c->rxGroupList = 0;
                changed.Add(CHANNEL_TABLE);
            }
        }
        return changed;
    }
    const ImageArea& area = ClusterSlots(kind);
    uint8_t* cluster = data.Area(area);
    if (RemoveClusterSlots(cluster, list)) {
        changed.Add(area);
    }
    for (int s = 0; s < kClusterSlots; ++s) {
        // A slot value up to 32 counts as a list and ends the work; 0xFF does not. The check runs
        // even if nothing was removed, so a slot list that was already empty is given a list too.
        if (cluster[s] <= kGroupListCount) {
            return changed;
        }
    }
    // A slot list without any list gets the first list in use.
    for (int l = 1; l <= kGroupListCount; ++l) {
        // The removed list must be free by now, or it could be chosen again and put straight back
        // into slot 0.
        if (GroupListInUse(data, kind, l)) {
            cluster[0] = static_cast<uint8_t>(l);
            changed.Add(area);
            break;
        }
    }
    return changed;
}

CAreaSet FreeGroupList(CMachineData& data, GroupListKind kind, int list) {
    if (list < 1 || list > kGroupListCount) {
        return {};
    }
    const ImageArea& table = GroupListTable(kind);
    // Filling the record with 0xFF also sets its use mark to free, so the call below cannot pick
    // this list as the replacement.
    std::memset(data.Data() + table.Record(static_cast<size_t>(list - 1)), 0xFF, table.recordSize);
    CAreaSet changed{table};
    changed.Add(ClearGroupListReferences(data, kind, list));
    return changed;
}

} // namespace tablerules
