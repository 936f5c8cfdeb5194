#pragma once

// The codeplug with the most references: the largest default codeplug with every channel, zone, list and
// contact table full and every list full of members, each naming records that are there.
#include "LargestCodeplug.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/areas/MptRecords.h"
#include "codeplug/areas/PdtRecords.h"
#include "codeplug/areas/RoamLists.h"
#include "codeplug/areas/ScanLists.h"
#include "codeplug/areas/Zones.h"
#include "codeplug/rules/ChannelRules.h"
#include "codeplug/rules/GroupListRules.h"

#include <cstring>

// A zone, scan list or roam list in use, full of the members member(k) gives.
template <class List, class Member>
void FillList(List& list, int number, Member member) {
    std::memset(&list, 0xFF, sizeof list);
    list.inUse = 0;
    list.number = static_cast<uint16_t>(number);
    list.memberCount = 0;
    for (int k = 0; k < List::kMaxMembers; ++k) {
        list.AddMember(member(k));
    }
}

inline std::unique_ptr<CMachineData> FullestCodeplug() {
    using namespace tablerules;
    auto image = LargestDefaults();
    CMachineData& d = *image;
    g_nMaxChannelCount = 1024;
    AddChannels(d, ChannelKind::Analog, 511);
    AddChannels(d, ChannelKind::Digital, 511);
    std::vector<uint16_t> analog;
    std::vector<uint16_t> digital;
    for (int n = 1; n <= 1024; ++n) {
        CHANNEL_INFO& c = *ChannelRecord(d, n);
        c.scanList = static_cast<uint8_t>(n % 255 + 1);
        if (IsChannelOfKind(d, n, ChannelKind::Digital)) {
            c.roaming = 1;
            c.txContact = static_cast<uint16_t>(n % 512 + 1);
            c.rxGroupList = static_cast<uint16_t>(n % 32 + 1);
            digital.push_back(static_cast<uint16_t>(n));
        } else {
            analog.push_back(static_cast<uint16_t>(n));
        }
    }
    // Each channel replies to GPS on the next channel of its own kind.
    for (const std::vector<uint16_t>* kind : {&analog, &digital}) {
        for (size_t k = 0; k < kind->size(); ++k) {
            ChannelRecord(d, (*kind)[k])->gpsReplyChannel = (*kind)[(k + 1) % kind->size()];
        }
    }
    for (int z = 1; z <= kZoneCount; ++z) {
        FillList(*ZoneRecord(d, z), z, [z](int k) { return static_cast<uint16_t>((z + k) % 1024 + 1); });
    }
    for (int s = 1; s <= kScanListCount; ++s) {
        SCAN_LIST_INFO& list = *ScanListRecord(d, s);
        FillList(list, s, [s](int k) { return static_cast<uint16_t>((s + k) % 1024 + 1); });
        list.priority1Channel = list.members[0];
        list.priority2Channel = list.members[1];
        list.designatedChannel = list.members[2];
    }
    for (int r = 1; r <= kRoamListCount; ++r) {
        FillList(*RoamListRecord(d, r), r,
                 [&](int k) { return digital[static_cast<size_t>(r + k) % digital.size()]; });
    }
    for (int n = 1; n <= 512; ++n) {
        auto& c = *d.At<DIGITAL_CONTACT_INFO>(DMR_CONTACT_TABLE.Record(static_cast<size_t>(n - 1)));
        std::memset(&c, 0, sizeof c);
        c.callId = static_cast<uint32_t>(n);
        c.callType = 1;
        c.number = static_cast<uint16_t>(n);
    }
    // The group lists of the three kinds, each numbered by its place as the group list page numbers it and
    // full of the kind's contacts: the DMR lists take 16, the PDT and MPT lists 512 members.
    for (int n = 0; n < 1024; ++n) {
        auto& c = *d.At<PDT_CONTACT_INFO>(PDT_CONTACT_TABLE.Record(static_cast<size_t>(n)));
        std::memset(&c, 0, sizeof c);
        c.number = 80020900u + static_cast<uint32_t>(n);
        c.callType = PDT_CONTACT_INFO::kGroup;
        c.entry = static_cast<uint16_t>(n + 1);
    }
    for (int n = 0; n < 512; ++n) {
        auto& c = *d.At<MPT_CONTACT_INFO>(MPT_CONTACT_TABLE.Record(static_cast<size_t>(n)));
        std::memset(&c, 0, sizeof c);
        c.callType = 0;
    }
    for (const GroupListKind kind : {GroupListKind::Dmr, GroupListKind::Pdt, GroupListKind::Mpt}) {
        const ImageArea& table = GroupListTable(kind);
        const int members = kind == GroupListKind::Dmr ? kDmrGroupMemberLimit : kTrunkGroupMemberSlots;
        for (int g = 0; g < kGroupListCount; ++g) {
            uint8_t* record = d.Data() + table.Record(static_cast<size_t>(g));
            std::memset(record, 0xFF, table.recordSize);
            record[0] = 0;
            auto* words = reinterpret_cast<uint16_t*>(record + offsetof(TRUNK_GROUP_INFO, members));
            for (int k = 0; k < members; ++k) {
                words[k] = static_cast<uint16_t>((g + k) % (kind == GroupListKind::Pdt ? 1024 : 512) + 1);
            }
            const bool dmr = kind == GroupListKind::Dmr;
            const size_t countAt =
                dmr ? offsetof(DIGITAL_RX_GROUP_INFO, memberCount) : offsetof(TRUNK_GROUP_INFO, memberCount);
            const size_t numberAt =
                dmr ? offsetof(DIGITAL_RX_GROUP_INFO, number) : offsetof(TRUNK_GROUP_INFO, number);
            const auto count = static_cast<uint16_t>(members);
            const auto number = static_cast<uint16_t>(g + 1);
            std::memcpy(record + countAt, &count, sizeof count);
            std::memcpy(record + numberAt, &number, sizeof number);
        }
    }
    for (int s = 0; s < 32; ++s) {
        d.Area(PDT_CLUSTER_SLOT_LIST)[s] = static_cast<uint8_t>(s + 1);
        d.Area(MPT_CLUSTER_SLOT_LIST)[s] = static_cast<uint8_t>(s + 1);
    }
    // Every MPT system holds what the working areas hold.
    for (int system = 0; system < 6; ++system) {
        d.CopyMptSystem(system, false);
    }
    return image;
}
