// The random edits of the member lists: zones, scan lists, roam lists and the group lists of each kind.
#include "RandomEditor.h"

namespace randomedit {

// Adds members, removes members and frees lists of six kinds through one common path. Info
// describes the table of a kind, and MembersOf returns pointers into a record of the image, so
// that the operations write through them directly. An in-use byte of 0 means that the list is in
// use. Adding to a free record sets the record up first, and a list that loses its last member is
// freed, except for a scan list, which may stay empty.
enum class ListKind { Zone, Scan, Roam, DmrGroup, PdtGroup, MptGroup };

struct ListInfo {
    const ImageArea* table;
    const char* name;
    int count;
};
// count is the highest list number the operations draw, with numbers starting at 1. The return
// behind the switch is reached only by a value outside the enum and has a null table.
ListInfo Info(ListKind kind) {
    switch (kind) {
    case ListKind::Zone:
        return {&ZONE_TABLE, "zone", 254};
    case ListKind::Scan:
        return {&SCAN_LIST_TABLE, "scan list", kScanListCount};
    case ListKind::Roam:
        return {&ROAM_LIST_TABLE, "roam list", kRoamListCount};
    case ListKind::DmrGroup:
        return {&DMR_RX_GROUP_TABLE, "DMR group list", kGroupListCount};
    case ListKind::PdtGroup:
        return {&PDT_GROUP_TABLE, "PDT group list", kGroupListCount};
    case ListKind::MptGroup:
        return {&MPT_GROUP_TABLE, "MPT group list", kGroupListCount};
    }
    return {};
}
// Any kind other than PDT and MPT ends up as DMR, zones and scan lists included, so the caller
// must have sorted those out before.
GroupListKind GroupKind(ListKind kind) {
    return kind == ListKind::PdtGroup
               ? GroupListKind::Pdt
               : (kind == ListKind::MptGroup ? GroupListKind::Mpt : GroupListKind::Dmr);
}
// The bounds match the six enumerators from 0 to 5, so a new kind needs a wider range here.
ListKind RandomListKind(Editor& e) {
    return static_cast<ListKind>(e.Pick(0, 5));
}

// The members of a list as the image holds them.
struct Members {
    uint8_t* inUse;
    uint16_t* count;
    uint16_t* values;
    int capacity; // member slots of the record
    int limit;    // members a page lets in
};
// The pointers lead into the image, so a write through them changes the record at once. PDT and
// MPT groups share one record layout and differ only in their table.
Members MembersOf(CMachineData& d, ListKind kind, int n) {
    switch (kind) {
    case ListKind::Zone: {
        ZONE_INFO& z = At<ZONE_INFO>(d, ZONE_TABLE, n);
        return {&z.inUse, &z.memberCount, z.members, ZONE_INFO::kMaxMembers, ZONE_INFO::kMaxMembers};
    }
    case ListKind::Scan: {
        SCAN_LIST_INFO& s = At<SCAN_LIST_INFO>(d, SCAN_LIST_TABLE, n);
        // Slots and limit differ here: the record has room for 128 members, which matters when
        // members are shifted, while kMaxMembers decides whether one more may be added.
        return {&s.inUse, &s.memberCount, s.members, 128, SCAN_LIST_INFO::kMaxMembers};
    }
    case ListKind::Roam: {
        ROAM_LIST_INFO& r = At<ROAM_LIST_INFO>(d, ROAM_LIST_TABLE, n);
        return {&r.inUse, &r.memberCount, r.members, ROAM_LIST_INFO::kMaxMembers,
                ROAM_LIST_INFO::kMaxMembers};
    }
    case ListKind::DmrGroup: {
        auto& g = At<DIGITAL_RX_GROUP_INFO>(d, DMR_RX_GROUP_TABLE, n);
        return {&g.inUse, &g.memberCount, g.members, 128, kDmrGroupMemberLimit};
    }
    case ListKind::PdtGroup:
    case ListKind::MptGroup: {
        auto& g = At<TRUNK_GROUP_INFO>(d, *Info(kind).table, n);
        return {&g.inUse, &g.memberCount, g.members, kTrunkGroupMemberSlots, kTrunkGroupMemberSlots};
    }
    }
    return {};
}

// What a list may take as a member.
bool Offered(Editor& e, ListKind kind, int value) {
    switch (kind) {
    case ListKind::Zone:
        // Channels, and the PDT contacts the PDT group lists take.
        if (value > static_cast<int>(ZONE_INFO::kPdtContactMember)) {
            // A zone stores a PDT contact as its number plus kPdtContactMember. Taking the offset
            // off gives the contact number, which is then tested as for a PDT group list.
            return Offered(e, ListKind::PdtGroup, value - static_cast<int>(ZONE_INFO::kPdtContactMember));
        }
        return AnyChannel(e.d, value);
    case ListKind::Scan:
        return AnyChannel(e.d, value);
    case ListKind::Roam:
        // Only digital channels with roaming switched on qualify, which is why switching roaming
        // off has to take the channel out of the roam lists.
        return DigitalChannel(e.d, value) && ChannelRecord(e.d, value)->roaming == 1;
    default:
        for (const GroupContact& c : OfferedGroupContacts(e.d, GroupKind(kind))) {
            if (c.number == value) {
                return true;
            }
        }
        return false;
    }
}

// The candidates are collected before anything is written, so a free list is not set up when there
// is no member to put in it.
QString AddMemberOp(Editor& e) {
    const ListKind kind = RandomListKind(e);
    const ListInfo info = Info(kind);
    const int n = e.Pick(1, info.count);
    Members m = MembersOf(e.d, kind, n);
    const bool created = *m.inUse != 0;
    // The stored count of a free record means nothing, so it is taken as 0. For a list in use it
    // is capped at the limit.
    const int count = created ? 0 : std::min<int>(*m.count, m.limit);
    if (count >= m.limit) {
        return {};
    }
    std::vector<int> offered;
    if (kind == ListKind::Zone || kind == ListKind::Scan || kind == ListKind::Roam) {
        // Ranges gives the numbers the field could hold at all, and Offered keeps those that name
        // something suitable in the present image.
        for (const auto& [lo, hi] :
             Ranges(kind == ListKind::Zone ? RefTarget::ZoneMember : RefTarget::Channel)) {
            for (uint32_t v = lo; v <= hi; ++v) {
                if (Offered(e, kind, static_cast<int>(v))) {
                    offered.push_back(static_cast<int>(v));
                }
            }
        }
    } else {
        for (const GroupContact& c : OfferedGroupContacts(e.d, GroupKind(kind))) {
            offered.push_back(c.number);
        }
    }
    // Drops the values that are already members, so that no number enters a list twice.
    std::erase_if(offered,
                  [&](int v) { return std::find(m.values, m.values + count, v) != m.values + count; });
    if (offered.empty()) {
        return {};
    }
    const int value = offered[static_cast<size_t>(e.Pick(0, static_cast<int>(offered.size()) - 1))];
    if (created) {
        // Filling the new record with 0xFF turns its unused member slots into 0xFFFF. After that
        // it gets its in-use byte and its own number, which sits in a different record type for
        // each kind.
        std::memset(RecordBytes(e.d, *info.table, n), 0xFF, info.table->recordSize);
        m = MembersOf(e.d, kind, n);
        *m.inUse = 0;
        if (kind == ListKind::Zone) {
            At<ZONE_INFO>(e.d, ZONE_TABLE, n).number = static_cast<uint16_t>(n);
        } else if (kind == ListKind::Scan) {
            auto& s = At<SCAN_LIST_INFO>(e.d, SCAN_LIST_TABLE, n);
            s.number = static_cast<uint16_t>(n);
            s.designatedChannel = s.priority1Channel = s.priority2Channel = 0xFFFF;
        } else if (kind == ListKind::Roam) {
            At<ROAM_LIST_INFO>(e.d, ROAM_LIST_TABLE, n).number = static_cast<uint16_t>(n);
        } else if (kind == ListKind::DmrGroup) {
            At<DIGITAL_RX_GROUP_INFO>(e.d, DMR_RX_GROUP_TABLE, n).number = static_cast<uint16_t>(n);
        } else {
            At<TRUNK_GROUP_INFO>(e.d, *info.table, n).number = static_cast<uint16_t>(n);
        }
    }
    // count is the index of the first unused slot, and the check against the limit above keeps it
    // inside the record.
    m.values[count] = static_cast<uint16_t>(value);
    *m.count = static_cast<uint16_t>(count + 1);
    return QStringLiteral("%1 %2 takes member %3").arg(info.name).arg(n).arg(value);
}

// The page's removal of a list that became free.
void ListFreed(CMachineData& d, ListKind kind, int n) {
    // Zones, scan lists and roam lists are erased first, and then the references to their number
    // are cleared. For the group kinds the whole job is handed to FreeGroupList.
    switch (kind) {
    case ListKind::Zone:
        Erase(d, ZONE_TABLE, n);
        ClearZoneReferences(d, n);
        break;
    case ListKind::Scan:
        Erase(d, SCAN_LIST_TABLE, n);
        ClearScanListReferences(d, n);
        break;
    case ListKind::Roam:
        Erase(d, ROAM_LIST_TABLE, n);
        ClearRoamListReferences(d, n);
        break;
    default:
        FreeGroupList(d, GroupKind(kind), n);
        break;
    }
}

int ListsInUse(CMachineData& d, ListKind kind) {
    int n = 0;
    for (int l = 1; l <= Info(kind).count; ++l) {
        n += *MembersOf(d, kind, l).inUse == 0 ? 1 : 0;
    }
    return n;
}

QString RemoveMemberOp(Editor& e) {
    const ListKind kind = RandomListKind(e);
    const ListInfo info = Info(kind);
    // A scan list can be in use with no members, so the in-use byte alone is not enough here.
    const int n = e.PickWhere(1, info.count, [&](int l) {
        const Members m = MembersOf(e.d, kind, l);
        return *m.inUse == 0 && *m.count > 0;
    });
    if (n == 0) {
        return {};
    }
    Members m = MembersOf(e.d, kind, n);
    const int count = std::min<int>(*m.count, m.limit);
    const bool group = kind == ListKind::DmrGroup || kind == ListKind::PdtGroup || kind == ListKind::MptGroup;
    if (group && count == 1 && ListsInUse(e.d, kind) == 1) {
        return {}; // the page keeps the only member of the only list
    }
    const int k = e.Pick(0, count - 1);
    // Read before the shift below overwrites the slot, because the zone rule and the text still
    // need the number.
    const int member = m.values[k];
    // Closes the gap over the whole capacity, not just up to the count, and the last slot then
    // becomes 0xFFFF. Members 4, 7, 9 without index 1 become 4, 9, and an unused slot moves up
    // behind them.
    std::copy(m.values + k + 1, m.values + m.capacity, m.values + k);
    m.values[m.capacity - 1] = 0xFFFF;
    *m.count = static_cast<uint16_t>(count - 1);
    if (kind == ListKind::Zone) {
        // References to the removed member are cleared while the zone record still exists, as the
        // zone itself may be freed just below.
        ClearZoneMemberReferences(e.d, n, member);
    }
    if (*m.count == 0 && kind != ListKind::Scan) {
        ListFreed(e.d, kind, n);
    }
    return QStringLiteral("%1 %2 loses member %3").arg(info.name).arg(n).arg(member);
}

QString FreeListOp(Editor& e) {
    const ListKind kind = RandomListKind(e);
    const ListInfo info = Info(kind);
    const int n = e.PickWhere(1, info.count, [&](int l) { return *MembersOf(e.d, kind, l).inUse == 0; });
    // Only group lists must keep one list in use; the last zone, scan list or roam list may go.
    const bool group = kind == ListKind::DmrGroup || kind == ListKind::PdtGroup || kind == ListKind::MptGroup;
    if (n == 0 || (group && ListsInUse(e.d, kind) == 1)) {
        return {};
    }
    ListFreed(e.d, kind, n);
    return QStringLiteral("free %1 %2").arg(info.name).arg(n);
}

} // namespace randomedit
