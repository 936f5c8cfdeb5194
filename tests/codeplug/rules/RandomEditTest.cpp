// Seeded random edit sequences through the table rules keep the image whole: on several models and
// signalling sets, a few thousand operations as the pages perform them (add, delete, paste, retype a contact,
// switch a record off and on, make a channel receive-only, free a list, point a field at another record, add
// and remove list members) each run the reference check afterwards. A failure prints the model, the seed and
// every operation so far; VORL_RANDOM_EDIT_SEED runs another seed.
#include "codeplug/rules/ReferenceCheck.h"

#include "codeplug/MachineData.h"
#include "codeplug/areas/AlertsKeysMenu.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/areas/DmrMessages.h"
#include "codeplug/areas/Dtmf.h"
#include "codeplug/areas/Emergency.h"
#include "codeplug/areas/FiveTone.h"
#include "codeplug/areas/FiveToneSystems.h"
#include "codeplug/areas/GeneralSettings.h"
#include "codeplug/areas/Mdc.h"
#include "codeplug/areas/MptContacts.h"
#include "codeplug/areas/MptRecords.h"
#include "codeplug/areas/PdtMessageRecords.h"
#include "codeplug/areas/PdtPanelRecords.h"
#include "codeplug/areas/PdtRecords.h"
#include "codeplug/areas/PdtSettings.h"
#include "codeplug/areas/Personalities.h"
#include "codeplug/areas/PrivacyKeys.h"
#include "codeplug/areas/RoamLists.h"
#include "codeplug/areas/ScanLists.h"
#include "codeplug/areas/TwoTone.h"
#include "codeplug/areas/Zones.h"
#include "codeplug/rules/ChannelRules.h"
#include "codeplug/rules/DmrContactRules.h"
#include "codeplug/rules/DmrMessageRules.h"
#include "codeplug/rules/DtmfRules.h"
#include "codeplug/rules/EmergencyRules.h"
#include "codeplug/rules/FiveToneRules.h"
#include "codeplug/rules/GroupListRules.h"
#include "codeplug/rules/ListRules.h"
#include "codeplug/rules/MdcRules.h"
#include "codeplug/rules/MptRules.h"
#include "codeplug/rules/PdtContactRules.h"
#include "codeplug/rules/PdtMessageRules.h"
#include "codeplug/rules/PersonalityRules.h"
#include "codeplug/rules/PrivacyKeyRules.h"
#include "codeplug/rules/TwoToneRules.h"
#include "codeplug/rules/UserAlertRules.h"
#include "support/CodeplugModelScope.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

using namespace tablerules;

namespace {

constexpr int kOperationsPerModel = 750;

// One random edit session on one image.
class Editor {
public:
    Editor(CMachineData& data, uint32_t seed) : d(data), rng(seed) {}

    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool Chance(int percent) { return Pick(1, 100) <= percent; }
    // A random value of lo..hi that keeps; 0 when none does.
    template <class Keeps>
    int PickWhere(int lo, int hi, Keeps keeps) {
        std::vector<int> found;
        for (int v = lo; v <= hi; ++v) {
            if (keeps(v)) {
                found.push_back(v);
            }
        }
        return found.empty() ? 0 : found[static_cast<size_t>(Pick(0, static_cast<int>(found.size()) - 1))];
    }
    template <class Keeps>
    int Count(int lo, int hi, Keeps keeps) {
        int n = 0;
        for (int v = lo; v <= hi; ++v) {
            n += keeps(v) ? 1 : 0;
        }
        return n;
    }
    // The image as the operation about to run finds it.
    void Refresh() { m_view = std::make_unique<ReferenceView>(d); }
    bool Exists(RefTarget target, uint32_t value) const { return TargetExists(*m_view, target, value); }

    CMachineData& d;
    std::mt19937 rng;

private:
    std::unique_ptr<ReferenceView> m_view;
};

using Operation = QString (*)(Editor&);

// ---- helpers on records
// ------------------------------------------------------------------------------------

bool AnyChannel(const CMachineData& d, int n) {
    return IsChannelOfKind(d, n, ChannelKind::Analog) || IsChannelOfKind(d, n, ChannelKind::Digital);
}
bool DigitalChannel(const CMachineData& d, int n) {
    return IsChannelOfKind(d, n, ChannelKind::Digital);
}
DIGITAL_CONTACT_INFO& DmrContact(CMachineData& d, int n) {
    return *d.At<DIGITAL_CONTACT_INFO>(DMR_CONTACT_TABLE.Record(static_cast<size_t>(n - 1)));
}
bool DmrContactInUse(CMachineData& d, int n) {
    return DmrContact(d, n).number == n;
}
template <class Record>
Record& At(CMachineData& d, const ImageArea& table, int n) {
    return *d.At<Record>(table.Record(static_cast<size_t>(n - 1)));
}
uint8_t* RecordBytes(CMachineData& d, const ImageArea& table, int n) {
    return d.Data() + table.Record(static_cast<size_t>(n - 1));
}
void Erase(CMachineData& d, const ImageArea& table, int n) {
    std::memset(RecordBytes(d, table, n), 0xFF, table.recordSize);
}
void WriteValue(uint8_t* at, int width, uint32_t value) {
    for (int i = 0; i < width; ++i) {
        at[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// The raw values a target may take, to pick from.
std::vector<std::pair<uint32_t, uint32_t>> Ranges(RefTarget t) {
    using R = RefTarget;
    switch (t) {
    case R::Channel:
        return {{1, 1024}};
    case R::ZoneMember:
        return {{1, 1024}, {0x2001, 0x2400}};
    case R::Zone:
    case R::RoamList:
        return {{1, 255}};
    case R::ScanList:
        return {{1, 256}};
    case R::DmrContact:
    case R::TwoToneContact:
    case R::DtmfCall:
    case R::MptContact:
        return {{1, 512}};
    case R::DmrGroupList:
    case R::DigitalEmergency:
    case R::AnalogEmergency:
    case R::SignallingSystem:
    case R::PdtGroup:
    case R::MptGroup:
        return {{1, 32}};
    case R::DmrKeyMessage:
        return {{1, 10}, {129, 1152}};
    case R::PrivacyKey:
    case R::FiveToneSequence:
    case R::FiveToneTelegram:
        return {{1, 128}};
    case R::Personality:
        return {{1, 64}};
    case R::UserAlert:
    case R::MdcSystem:
    case R::TwoToneSystem:
    case R::DtmfSystem:
        return {{1, 8}};
    case R::AlarmRingTone:
        return {{0, 15}};
    case R::FiveToneSystemIndex:
        return {{0, 7}};
    case R::FiveToneAutoAck:
        return {{1, 16}};
    case R::MdcKeyMessage:
        return {{1, 64}, {129, 192}};
    case R::PdtContact:
        return {{1, 1024}};
    case R::PdtStatus:
        return {{1, 95}};
    case R::PdtQuickText:
        return {{1, 10}};
    case R::MptContactIndex:
        return {{0, 511}};
    }
    return {};
}

// A value that names a record of the target that is there (or, sometimes, a none value); false when there is
// none to pick.
bool PickTarget(Editor& e, const ReferenceField& f, uint32_t companion, uint32_t& value) {
    if (f.none[0] != kNoNoneValue && e.Chance(15)) {
        value = f.none[0];
        return true;
    }
    const ReferenceView view(e.d);
    const uint32_t widest = f.at.width >= 4 ? 0xFFFFFFFF : (1u << (8 * f.at.width)) - 1;
    std::vector<uint32_t> found;
    for (const auto& [lo, hi] : Ranges(f.target)) {
        for (uint32_t v = lo; v <= std::min(hi, widest); ++v) {
            if (TargetExists(view, f.target, v) && KindFits(view, f.target, f.kind, v, companion)) {
                found.push_back(v);
            }
        }
    }
    if (found.empty()) {
        return false;
    }
    value = found[static_cast<size_t>(e.Pick(0, static_cast<int>(found.size()) - 1))];
    return true;
}

// ---- channels
// ----------------------------------------------------------------------------------------------

ChannelKind RandomKind(Editor& e) {
    return e.Chance(50) ? ChannelKind::Analog : ChannelKind::Digital;
}
const char* KindName(ChannelKind kind) {
    return kind == ChannelKind::Analog ? "analog" : "digital";
}
int RandomChannel(Editor& e, bool digitalOnly = false) {
    return e.PickWhere(1, tablerules::kChannelCount,
                       [&](int n) { return digitalOnly ? DigitalChannel(e.d, n) : AnyChannel(e.d, n); });
}

QString AddChannelsOp(Editor& e) {
    const ChannelKind kind = RandomKind(e);
    const ChannelsAdded added = AddChannels(e.d, kind, e.Pick(1, 3));
    return QStringLiteral("add %1 %2 channel(s)").arg(added.numbers.size()).arg(KindName(kind));
}

QString PasteChannelsOp(Editor& e) {
    const ChannelKind kind = RandomKind(e);
    std::vector<int> sources;
    for (int i = e.Pick(1, 3); i > 0; --i) {
        if (const int n = e.PickWhere(1, tablerules::kChannelCount,
                                      [&](int c) { return IsChannelOfKind(e.d, c, kind); })) {
            sources.push_back(n);
        }
    }
    const ChannelsAdded pasted = PasteChannels(e.d, kind, sources);
    return QStringLiteral("paste %1 %2 channel(s)").arg(pasted.numbers.size()).arg(KindName(kind));
}

QString DeleteChannelOp(Editor& e) {
    const int n = RandomChannel(e);
    DeleteChannel(e.d, n);
    return QStringLiteral("delete channel %1").arg(n);
}

QString ReceiveOnlyOp(Editor& e) {
    const int n = RandomChannel(e);
    if (n == 0) {
        return {};
    }
    CHANNEL_INFO& c = *ChannelRecord(e.d, n);
    c.rxOnly = c.rxOnly == 0 ? 1 : 0;
    if (c.rxOnly == 1 && DigitalChannel(e.d, n)) {
        RepointEmergencyOnRxOnly(e.d, n);
    }
    return QStringLiteral("channel %1 receive-only %2").arg(n).arg(c.rxOnly);
}

// A telemetry entry sends to a contact on a channel as the telemetry page offers them: a DMR contact in use,
// a digital channel that may transmit.
QString TelemetryOp(Editor& e) {
    TELEMETRY_ENTRY_INFO& entry =
        e.d.At<TELEMETRY_INFO>(TELEMETRY_SETTINGS.offset)->entries[e.Pick(0, kTelemetryEntries - 1)];
    entry.contact = static_cast<uint16_t>(
        e.Chance(20) ? 0 : e.PickWhere(1, kDmrContacts, [&](int k) { return DmrContactInUse(e.d, k); }));
    entry.channel = static_cast<uint16_t>(e.Chance(20) ? 0 : e.PickWhere(1, tablerules::kChannelCount, [&](int n) {
        return DigitalChannel(e.d, n) && ChannelRecord(e.d, n)->rxOnly == 0;
    }));
    return QStringLiteral("telemetry entry := contact %1 channel %2").arg(entry.contact).arg(entry.channel);
}

QString TransmitContactOp(Editor& e) {
    const int n = RandomChannel(e, true);
    if (n == 0) {
        return {};
    }
    CHANNEL_INFO& c = *ChannelRecord(e.d, n);
    const int contact =
        e.Chance(15) ? 0 : e.PickWhere(1, kDmrContacts, [&](int k) { return DmrContactInUse(e.d, k); });
    const int previous = c.txContact;
    if (contact == previous) {
        return {};
    }
    c.txContact = static_cast<uint16_t>(contact);
    RepointEmergencyOnContactChange(e.d, n, contact, previous);
    return QStringLiteral("channel %1 transmit contact %2 -> %3").arg(n).arg(previous).arg(contact);
}

QString RoamingOp(Editor& e) {
    const int n = RandomChannel(e, true);
    if (n == 0) {
        return {};
    }
    CHANNEL_INFO& c = *ChannelRecord(e.d, n);
    if (c.roaming == 1) {
        // Clearing roaming: the channel leaves its roam list choice and every roam list.
        c.roaming = 0;
        c.roamList = 0;
        RemoveChannelFromRoamLists(e.d, n);
        return QStringLiteral("channel %1 roaming off").arg(n);
    }
    c.roaming = 1;
    if (const int list =
            e.PickWhere(1, kRoamListCount, [&](int l) { return RoamListRecord(e.d, l)->InUse(); });
        list != 0 && e.Chance(50)) {
        c.roamList = static_cast<uint8_t>(list);
        c.scanList = 0;
    }
    return QStringLiteral("channel %1 roaming on, roam list %2").arg(n).arg(c.roamList);
}

// ---- a field pointed at another record, as a page's list stores it
// -------------------------------------------

// The fields a page stores from a list of the records they may name; member lists, keys, the channel
// settings pairs and the roam list of a channel have operations of their own.
bool PointedByAList(const ReferenceField& f) {
    return f.counted == nullptr && f.element == nullptr && f.area != &GENERAL_CHANNEL_SETTINGS &&
           f.area != &GENERAL_CURRENT_CHANNEL && f.name != "CHANNEL_INFO.roamList" &&
           f.name != "CHANNEL_INFO.txContact";
}

QString PointFieldOp(Editor& e) {
    std::vector<const ReferenceField*> fields;
    for (const ReferenceField& f : ReferenceFields()) {
        if (PointedByAList(f)) {
            fields.push_back(&f);
        }
    }
    const ReferenceField& f = *fields[static_cast<size_t>(e.Pick(0, static_cast<int>(fields.size()) - 1))];
    const ReferenceView view(e.d);
    std::vector<size_t> records;
    for (size_t r = 0; r < f.area->Count(); ++r) {
        if (f.record == nullptr || f.record(view, view.Record(*f.area, r), r)) {
            records.push_back(r);
        }
    }
    if (records.empty()) {
        return {};
    }
    const size_t r = records[static_cast<size_t>(e.Pick(0, static_cast<int>(records.size()) - 1))];
    const int k = e.Pick(0, f.elements - 1);
    uint32_t value = 0;
    if (!PickTarget(e, f, 0, value)) {
        return {};
    }
    const size_t stride = f.stride != 0 ? f.stride : static_cast<size_t>(f.at.width);
    WriteValue(e.d.Data() + f.area->Record(r) + f.at.offset + stride * static_cast<size_t>(k), f.at.width,
               value);
    return QStringLiteral("%1 record %2 %3 element %4 := %5")
        .arg(QString::fromUtf8(f.area->name.data(), static_cast<qsizetype>(f.area->name.size())))
        .arg(r + 1)
        .arg(QString::fromUtf8(f.name.data(), static_cast<qsizetype>(f.name.size())))
        .arg(k + 1)
        .arg(value);
}

QString ChannelPairOp(Editor& e) {
    const int pair = e.Pick(0, 2);
    uint8_t* zone = nullptr;
    uint16_t* channel = nullptr;
    GENERAL_CHANNEL_INFO& watch = GeneralWatchChannels(e.d);
    GENERAL_CURRENT_CHANNEL_INFO& current = GeneralPowerOnChannel(e.d);
    if (pair == 0) {
        zone = &watch.zone1;
        channel = &watch.channel1;
    } else if (pair == 1) {
        zone = &watch.zone2;
        channel = &watch.channel2;
    } else {
        zone = &current.zone;
        channel = &current.channel;
    }
    const int z = e.PickWhere(1, 254, [&](int n) { return ZoneRecord(e.d, n)->InUse(); });
    if (z == 0 || e.Chance(10)) {
        *zone = 0xFF;
        *channel = 0xFFFF;
    } else {
        const ZONE_INFO& record = *ZoneRecord(e.d, z);
        if (record.Count() == 0) {
            return {};
        }
        *zone = static_cast<uint8_t>(z);
        *channel = record.members[e.Pick(0, record.Count() - 1)];
    }
    return QStringLiteral("channel pair %1 := zone %2 channel %3").arg(pair + 1).arg(*zone).arg(*channel);
}

// ---- member lists
// ------------------------------------------------------------------------------------------

enum class ListKind { Zone, Scan, Roam, DmrGroup, PdtGroup, MptGroup };

struct ListInfo {
    const ImageArea* table;
    const char* name;
    int count;
};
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
GroupListKind GroupKind(ListKind kind) {
    return kind == ListKind::PdtGroup
               ? GroupListKind::Pdt
               : (kind == ListKind::MptGroup ? GroupListKind::Mpt : GroupListKind::Dmr);
}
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
Members MembersOf(CMachineData& d, ListKind kind, int n) {
    switch (kind) {
    case ListKind::Zone: {
        ZONE_INFO& z = At<ZONE_INFO>(d, ZONE_TABLE, n);
        return {&z.inUse, &z.memberCount, z.members, ZONE_INFO::kMaxMembers, ZONE_INFO::kMaxMembers};
    }
    case ListKind::Scan: {
        SCAN_LIST_INFO& s = At<SCAN_LIST_INFO>(d, SCAN_LIST_TABLE, n);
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
            return Offered(e, ListKind::PdtGroup, value - static_cast<int>(ZONE_INFO::kPdtContactMember));
        }
        return AnyChannel(e.d, value);
    case ListKind::Scan:
        return AnyChannel(e.d, value);
    case ListKind::Roam:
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

QString AddMemberOp(Editor& e) {
    const ListKind kind = RandomListKind(e);
    const ListInfo info = Info(kind);
    const int n = e.Pick(1, info.count);
    Members m = MembersOf(e.d, kind, n);
    const bool created = *m.inUse != 0;
    const int count = created ? 0 : std::min<int>(*m.count, m.limit);
    if (count >= m.limit) {
        return {};
    }
    std::vector<int> offered;
    if (kind == ListKind::Zone || kind == ListKind::Scan || kind == ListKind::Roam) {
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
    std::erase_if(offered,
                  [&](int v) { return std::find(m.values, m.values + count, v) != m.values + count; });
    if (offered.empty()) {
        return {};
    }
    const int value = offered[static_cast<size_t>(e.Pick(0, static_cast<int>(offered.size()) - 1))];
    if (created) {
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
    m.values[count] = static_cast<uint16_t>(value);
    *m.count = static_cast<uint16_t>(count + 1);
    return QStringLiteral("%1 %2 takes member %3").arg(info.name).arg(n).arg(value);
}

// The page's removal of a list that became free.
void ListFreed(CMachineData& d, ListKind kind, int n) {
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
    const int member = m.values[k];
    std::copy(m.values + k + 1, m.values + m.capacity, m.values + k);
    m.values[m.capacity - 1] = 0xFFFF;
    *m.count = static_cast<uint16_t>(count - 1);
    if (kind == ListKind::Zone) {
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
    const bool group = kind == ListKind::DmrGroup || kind == ListKind::PdtGroup || kind == ListKind::MptGroup;
    if (n == 0 || (group && ListsInUse(e.d, kind) == 1)) {
        return {};
    }
    ListFreed(e.d, kind, n);
    return QStringLiteral("free %1 %2").arg(info.name).arg(n);
}

// ---- DMR contacts, messages and keys
// -----------------------------------------------------------------------

QString AddDmrContactOp(Editor& e) {
    const int n = e.PickWhere(1, kDmrContacts, [&](int k) { return !DmrContactInUse(e.d, k); });
    if (n == 0) {
        return {};
    }
    DIGITAL_CONTACT_INFO& c = DmrContact(e.d, n);
    std::memset(&c, 0xFF, sizeof c);
    std::memset(c.name, 0, sizeof c.name);
    c.name[0] = 'C';
    c.callId = static_cast<uint32_t>(1000 + n);
    c.callType = static_cast<uint8_t>(e.Pick(0, 1));
    c.number = static_cast<uint16_t>(n);
    return QStringLiteral("add DMR contact %1 of type %2").arg(n).arg(c.callType);
}

QString DeleteDmrContactOp(Editor& e) {
    const int n = e.PickWhere(1, kDmrContacts, [&](int k) { return DmrContactInUse(e.d, k); });
    if (n == 0 || e.Count(1, kDmrContacts, [&](int k) { return DmrContactInUse(e.d, k); }) < 2) {
        return {};
    }
    if (DmrContact(e.d, n).callType == 1 && (!CanRemoveGroupMember(e.d, n) || IsOnlyGroupContact(e.d, n))) {
        return {};
    }
    std::memset(&DmrContact(e.d, n), 0xFF, sizeof(DIGITAL_CONTACT_INFO));
    DmrContactPurged(e.d, n, true);
    return QStringLiteral("delete DMR contact %1").arg(n);
}

QString RetypeDmrContactOp(Editor& e) {
    const int n = e.PickWhere(1, kDmrContacts, [&](int k) { return DmrContactInUse(e.d, k); });
    if (n == 0) {
        return {};
    }
    DIGITAL_CONTACT_INFO& c = DmrContact(e.d, n);
    const int oldType = c.callType;
    const int newType = e.Pick(0, 2);
    if (newType == oldType) {
        return {};
    }
    if (oldType == 1) {
        if (!CanRemoveGroupMember(e.d, n) || IsOnlyGroupContact(e.d, n)) {
            return {};
        }
        DmrContactPurged(e.d, n, false);
    }
    c.callType = static_cast<uint8_t>(newType);
    DmrContactRetyped(e.d, n, oldType);
    return QStringLiteral("DMR contact %1 type %2 -> %3").arg(n).arg(oldType).arg(newType);
}

QString StatusMessageOp(Editor& e) {
    const int n = e.Pick(1, 40); // a few positions, so that they come and go
    if (StatusMessageInUse(e.d, n)) {
        StatusMessageRemoved(e.d, n);
        return QStringLiteral("delete DMR status message %1").arg(n);
    }
    InitStatusMessage(e.d, n, QStringLiteral("Status %1").arg(n), ProposeStatusCode(e.d, -1, n));
    return QStringLiteral("add DMR status message %1").arg(n);
}

QString QuickTextOp(Editor& e) {
    const int n = e.Pick(1, kQuickTexts);
    const QString text = e.Chance(40) ? QString() : QStringLiteral("Text %1").arg(n);
    SetQuickText(e.d, n, text);
    return QStringLiteral("DMR quick text %1 := '%2'").arg(n).arg(text);
}

// A key chooses a kind and one of the records of that kind, as the key pages offer them.
QString KeyOp(Editor& e) {
    KEY_SETTINGS_INFO& keys = KeySettings(e.d);
    const bool shortCut = e.Chance(50);
    const int k = e.Pick(0, shortCut ? KEY_SETTINGS_INFO::kShortCuts - 1 : KEY_SETTINGS_INFO::kOneTouch - 1);
    uint8_t& mode = shortCut ? keys.shortCutMode[k] : keys.oneTouchMode[k];
    uint8_t& type = shortCut ? keys.shortCutType[k] : keys.oneTouchType[k];
    uint16_t& message = shortCut ? keys.shortCutMessage[k] : keys.oneTouchMessage[k];
    uint16_t& target = shortCut ? keys.shortCutTarget[k] : keys.oneTouchTarget[k];
    static constexpr RefTarget kTargets[] = {RefTarget::DmrContact, RefTarget::FiveToneTelegram,
                                             RefTarget::MdcKeyMessage, RefTarget::TwoToneContact,
                                             RefTarget::DtmfCall};
    const int kind = e.Pick(0, 5);
    mode = 0;
    type = 0xFF;
    message = 0;
    target = 0xFFFF;
    if (kind == 1) {
        // A call type the page offers, then a contact of a type it calls: the group call calls group calls,
        // the call with a message private and group calls, every other type private calls.
        const int callType = e.Pick(0, shortCut ? 7 : 3);
        const int n = e.PickWhere(1, kDmrContacts, [&](int c) {
            if (!DmrContactInUse(e.d, c)) {
                return false;
            }
            const int contactType = DmrContact(e.d, c).callType;
            return callType == 2 ? contactType == 1 : callType == 3 ? contactType <= 1 : contactType == 0;
        });
        if (n == 0) {
            return {};
        }
        mode = 1;
        type = static_cast<uint8_t>(callType);
        target = static_cast<uint16_t>(n);
        if (callType == 3) {
            ReferenceField messages{.area = &KEY_SETTINGS,
                                    .name = "",
                                    .at = {0, 2},
                                    .target = RefTarget::DmrKeyMessage,
                                    .none = {0, 0}};
            uint32_t m = 0;
            message = PickTarget(e, messages, 0, m) ? static_cast<uint16_t>(m) : 0;
        }
    } else if (kind > 1) {
        uint32_t value = 0;
        ReferenceField probe{.area = &KEY_SETTINGS, .name = "", .at = {0, 2}, .target = kTargets[kind - 1]};
        if (!PickTarget(e, probe, 0, value)) {
            return {};
        }
        mode = static_cast<uint8_t>(kind);
        target = static_cast<uint16_t>(value);
    }
    return QStringLiteral("%1 %2 := kind %3 call type %6 target %4 message %5")
        .arg(shortCut ? "one-touch operation" : "call key")
        .arg(k + 1)
        .arg(mode)
        .arg(target)
        .arg(message)
        .arg(type);
}

// ---- records switched off and on
// ---------------------------------------------------------------------------

// A table of records switched on and off by a page's enable box.
struct Switchable {
    const char* name;
    const ImageArea* table;
    int count;
    bool keepOne;                            // the page keeps the last record in use
    bool (*inUse)(CMachineData&, int);       // record n in use
    void (*switchOn)(CMachineData&, int);    // fills record n as a record in use
    CAreaSet (*removed)(CMachineData&, int); // the rule after record n went away
};

template <size_t At>
bool ByteZero(CMachineData& d, const ImageArea& table, int n) {
    return RecordBytes(d, table, n)[At] == 0;
}

template <const ImageArea& Table>
bool EmergencyInUse(CMachineData& d, int n) {
    return At<EMERGENCY_SYSTEM_INFO>(d, Table, n).inUse == 0;
}
void DigitalEmergencyOn(CMachineData& d, int n) {
    auto& s = At<EMERGENCY_SYSTEM_INFO>(d, DIGITAL_EMERGENCY_TABLE, n);
    std::memset(&s, 0xFF, sizeof s);
    const std::vector<int> channels = GroupCallChannels(d);
    s.revertChannel = static_cast<uint16_t>(channels.empty() ? 0 : channels.front());
    s.number = static_cast<uint8_t>(n);
    s.inUse = 0;
}
template <const ImageArea& Table>
void AnalogEmergencyOn(CMachineData& d, int n) {
    auto& s = At<EMERGENCY_SYSTEM_INFO>(d, Table, n);
    std::memset(&s, 0xFF, sizeof s);
    const std::vector<int> channels = AnalogRevertChannels(d);
    s.revertChannel = static_cast<uint16_t>(channels.empty() ? 0 : channels.back());
    s.emergencyTelegram = static_cast<uint8_t>(LowestFiveToneTelegram(d));
    s.number = static_cast<uint8_t>(n);
    s.inUse = 0;
}
CAreaSet DigitalEmergencyOff(CMachineData& d, int n) {
    return DigitalEmergencySwitched(d, n);
}
template <const ImageArea& Table>
CAreaSet AnalogEmergencyOff(CMachineData& d, int n) {
    return AnalogEmergencySwitched(d, Table, n);
}

bool FiveToneSystemOn(CMachineData& d, int n) {
    return FiveToneSystemInUse(d, n);
}
void SwitchFiveToneSystemOn(CMachineData& d, int n) {
    auto& s = At<FIVE_TONE_SYSTEM_INFO>(d, FIVE_TONE_SYSTEM_TABLE, n);
    std::memset(&s, 0, sizeof s);
    s.systemNumber = static_cast<uint8_t>(n);
}
void SwitchMdcSystemOn(CMachineData& d, int n) {
    auto& s = At<MDC_SYSTEM_INFO>(d, MDC_SYSTEM_TABLE, n);
    std::memset(&s, 0, sizeof s);
    s.systemNumber = static_cast<uint8_t>(n);
}
void SwitchTwoToneSystemOn(CMachineData& d, int n) {
    auto& s = At<TWO_TONE_SYSTEM_INFO>(d, TWO_TONE_SYSTEM_TABLE, n);
    SetTwoToneSystemRecordDefaults(s, n);
    s.systemNumber = static_cast<uint8_t>(n);
    s.inUse = 0;
}
void SwitchDtmfSystemOn(CMachineData& d, int n) {
    auto& s = At<DTMF_SYSTEM_INFO>(d, DTMF_SYSTEM_TABLE, n);
    std::memset(&s, 0, sizeof s);
    s.systemNumber = static_cast<uint8_t>(n);
}
void SwitchSequenceOn(CMachineData& d, int n) {
    auto& s = At<FIVE_TONE_ENCODE_SEQ_INFO>(d, FIVE_TONE_ENCODE_SEQ_TABLE, n);
    std::memset(&s, 0xFF, sizeof s);
    s.codeSequence[0] = 0;
    s.signallingType = 0;
    s.fiveToneSystem = static_cast<uint8_t>(std::max(0, LowestFiveToneSystemIndex(d)));
    s.inUse = 0;
}
void SwitchTelegramOn(CMachineData& d, int n) {
    auto& t = At<FIVE_TONE_ENCODE_TEL_INFO>(d, FIVE_TONE_ENCODE_TEL_SETTINGS, n);
    std::memset(&t, 0, sizeof t);
    t.sequence[0] = static_cast<uint8_t>(LowestFiveToneSequence(d));
    t.telephoneSystem = static_cast<uint8_t>(LowestDtmfSystem(d));
}
void SwitchAutoAckOn(CMachineData& d, int n) {
    auto& a = At<FIVE_TONE_AUTO_ACK_INFO>(d, FIVE_TONE_AUTO_ACK_TABLE, n);
    std::memset(&a, 0, sizeof a);
    a.answerTelegram = static_cast<uint8_t>(LowestFiveToneTelegram(d));
}
void SwitchPersonalityOn(CMachineData& d, int n) {
    auto& p = At<PERSONALITY_INFO>(d, PERSONALITY_TABLE, n);
    std::memset(&p, 0, sizeof p);
    const auto lowest = static_cast<uint8_t>(LowestFiveToneTelegram(d));
    p.onlineCodeTelegram = lowest;
    std::fill(std::begin(p.callTelegram), std::end(p.callTelegram), lowest);
    p.personalityNumber = static_cast<uint8_t>(n);
}
void SwitchMdcStatusOn(CMachineData& d, int n) {
    auto& s = At<MDC_STATUS_INFO>(d, MDC_STATUS_TABLE, n);
    std::memset(&s, 0, sizeof s);
    s.mdcSystem = static_cast<uint8_t>(LowestMdcSystem(d));
    s.statusNumber = static_cast<uint8_t>(n);
}
void SwitchMdcShortOn(CMachineData& d, int n) {
    auto& s = At<MDC_SHORT_MESSAGE_INFO>(d, MDC_SHORT_MESSAGE_TABLE, n);
    std::memset(&s, 0, sizeof s);
    s.mdcSystem = static_cast<uint8_t>(LowestMdcSystem(d));
    s.messageNumber = static_cast<uint8_t>(n);
}
void SwitchDtmfCallOn(CMachineData& d, int n) {
    auto& c = At<DTMF_CALL_INFO>(d, DTMF_CALL_TABLE, n);
    std::memset(&c, 0xFF, sizeof c);
    c.dtmfSystem = static_cast<uint8_t>(LowestDtmfSystem(d));
    c.transmitChannel = 0;
    c.number = static_cast<uint16_t>(n);
    c.inUse = 0;
}
void SwitchTwoToneContactOn(CMachineData& d, int n) {
    InitTwoToneContact(d, n);
}
void SwitchUserAlertOn(CMachineData& d, int n) {
    d.Area(USER_ALERT_TONE_TABLE)[n - 1] = 0;
}
void SwitchKeyOn(CMachineData& d, int n) {
    PRIVACY_KEY_INFO& k = *KeyRecord(d, n);
    std::memset(&k, 0xFF, sizeof k);
    k.keyNumber = static_cast<uint8_t>(n);
    k.lengthType = 0;
}

template <const ImageArea& Table, size_t At>
bool InUseByteZero(CMachineData& d, int n) {
    return ByteZero<At>(d, Table, n);
}
bool FiveToneSequenceOn(CMachineData& d, int n) {
    return FiveToneSequenceInUse(d, n);
}
bool FiveToneTelegramOn(CMachineData& d, int n) {
    return FiveToneTelegramInUse(d, n);
}
bool PersonalityOn(CMachineData& d, int n) {
    return PersonalityInUse(d, n);
}
bool MdcSystemOn(CMachineData& d, int n) {
    return MdcSystemInUse(d, n);
}
bool MdcStatusOn(CMachineData& d, int n) {
    return MdcStatusInUse(d, n);
}
bool MdcShortOn(CMachineData& d, int n) {
    return MdcShortMessageInUse(d, n);
}
bool TwoToneSystemOn(CMachineData& d, int n) {
    return TwoToneSystemInUse(d, n);
}
bool TwoToneContactOn(CMachineData& d, int n) {
    return TwoToneContactInUse(d, n);
}
bool DtmfSystemOn(CMachineData& d, int n) {
    return DtmfSystemInUse(d, n);
}
bool DtmfCallOn(CMachineData& d, int n) {
    return DtmfCallInUse(d, n);
}
bool UserAlertOn(CMachineData& d, int n) {
    return UserAlertInUse(d, n);
}
bool KeyOn(CMachineData& d, int n) {
    return KeyRecord(d, n)->keyNumber == n;
}
void SwitchUserAlertOff(CMachineData& d, int n) {
    d.Area(USER_ALERT_TONE_TABLE)[n - 1] = 1;
}

const Switchable kSwitchables[] = {
    {"digital emergency system", &DIGITAL_EMERGENCY_TABLE, 32, false, EmergencyInUse<DIGITAL_EMERGENCY_TABLE>,
     DigitalEmergencyOn, DigitalEmergencyOff},
    {"MDC1200 emergency system", &MDC_EMERGENCY_TABLE, 32, false, EmergencyInUse<MDC_EMERGENCY_TABLE>,
     AnalogEmergencyOn<MDC_EMERGENCY_TABLE>, AnalogEmergencyOff<MDC_EMERGENCY_TABLE>},
    {"five-tone emergency system", &FIVE_TONE_EMERGENCY_TABLE, 32, false,
     EmergencyInUse<FIVE_TONE_EMERGENCY_TABLE>, AnalogEmergencyOn<FIVE_TONE_EMERGENCY_TABLE>,
     AnalogEmergencyOff<FIVE_TONE_EMERGENCY_TABLE>},
    {"five-tone system", &FIVE_TONE_SYSTEM_TABLE, kFiveToneSystems, true, FiveToneSystemOn,
     SwitchFiveToneSystemOn, FiveToneSystemRemoved},
    {"MDC1200 system", &MDC_SYSTEM_TABLE, kMdcSystems, true, MdcSystemOn, SwitchMdcSystemOn,
     MdcSystemRemoved},
    {"two-tone system", &TWO_TONE_SYSTEM_TABLE, kTwoToneSystems, true, TwoToneSystemOn, SwitchTwoToneSystemOn,
     TwoToneSystemRemoved},
    {"DTMF system", &DTMF_SYSTEM_TABLE, kDtmfSystems, true, DtmfSystemOn, SwitchDtmfSystemOn,
     DtmfSystemRemoved},
    {"five-tone encode sequence", &FIVE_TONE_ENCODE_SEQ_TABLE, 20, true, FiveToneSequenceOn, SwitchSequenceOn,
     FiveToneSequenceRemoved},
    {"five-tone telegram", &FIVE_TONE_ENCODE_TEL_SETTINGS, 20, true, FiveToneTelegramOn, SwitchTelegramOn,
     FiveToneTelegramRemoved},
    {"five-tone auto-acknowledge", &FIVE_TONE_AUTO_ACK_TABLE, kFiveToneAutoAcks, true,
     InUseByteZero<FIVE_TONE_AUTO_ACK_TABLE, offsetof(FIVE_TONE_AUTO_ACK_INFO, inUse)>, SwitchAutoAckOn,
     FiveToneAutoAckRemoved},
    {"personality template", &PERSONALITY_TABLE, 10, true, PersonalityOn, SwitchPersonalityOn,
     PersonalityRemoved},
    {"MDC1200 status", &MDC_STATUS_TABLE, 10, false, MdcStatusOn, SwitchMdcStatusOn, MdcStatusRemoved},
    {"MDC1200 short message", &MDC_SHORT_MESSAGE_TABLE, 10, false, MdcShortOn, SwitchMdcShortOn,
     MdcShortMessageRemoved},
    {"DTMF call", &DTMF_CALL_TABLE, 20, true, DtmfCallOn, SwitchDtmfCallOn, DtmfCallRemoved},
    {"two-tone contact", &TWO_TONE_CONTACT_TABLE, 20, false, TwoToneContactOn, SwitchTwoToneContactOn,
     TwoToneContactRemoved},
    {"user-defined alert", &USER_ALERT_TONE_TABLE, kUserAlerts, false, UserAlertOn, SwitchUserAlertOn,
     UserAlertRemoved},
    {"privacy key", &PRIVACY_KEY_RECORDS, 20, true, KeyOn, SwitchKeyOn, PrivacyKeyRemoved},
};

QString SwitchOp(Editor& e) {
    const Switchable& s =
        kSwitchables[static_cast<size_t>(e.Pick(0, static_cast<int>(std::size(kSwitchables)) - 1))];
    const int n = e.Pick(1, s.count);
    if (!s.inUse(e.d, n)) {
        s.switchOn(e.d, n);
        return QStringLiteral("switch %1 %2 on").arg(s.name).arg(n);
    }
    if (s.keepOne &&
        e.Count(1, static_cast<int>(s.table->Count()), [&](int k) { return s.inUse(e.d, k); }) < 2) {
        return {};
    }
    if (s.table == &USER_ALERT_TONE_TABLE) {
        SwitchUserAlertOff(e.d, n);
    } else {
        Erase(e.d, *s.table, n);
    }
    s.removed(e.d, n);
    return QStringLiteral("switch %1 %2 off").arg(s.name).arg(n);
}

// ---- PDT
// ---------------------------------------------------------------------------------------------------

bool PdtInUse(CMachineData& d, int entry) {
    return PdtContactCallClass(d, entry) != PdtCallClass::None;
}

QString AddPdtContactOp(Editor& e) {
    const int entry = e.PickWhere(1, 60, [&](int k) { return !PdtInUse(e.d, k); });
    if (entry == 0) {
        return {};
    }
    InitPdtContact(e.d, entry - 1);
    if (e.Chance(30)) {
        At<PDT_CONTACT_INFO>(e.d, PDT_CONTACT_TABLE, entry).callType = PDT_CONTACT_INFO::kIndividual;
    }
    return QStringLiteral("add PDT contact %1").arg(entry);
}

// The contact page's call-type list, a typed number of the other range or the sub-type list: refused as the
// page refuses when the contact would empty the groups or is the last group call.
QString RetypePdtContactOp(Editor& e) {
    const int entry = e.PickWhere(1, 1024, [&](int k) { return PdtInUse(e.d, k); });
    if (entry == 0) {
        return {};
    }
    auto& c = At<PDT_CONTACT_INFO>(e.d, PDT_CONTACT_TABLE, entry);
    const bool group = e.Chance(50);
    const uint8_t subType = group ? static_cast<uint8_t>(e.Pick(0, 2)) : 0;
    const bool listedBefore = c.callType == PDT_CONTACT_INFO::kGroup && c.subType != 2;
    const bool listedAfter = group && subType != 2;
    if (listedBefore && !listedAfter && PdtContactEmptiesGroups(e.d, entry)) {
        return {};
    }
    if (c.callType == PDT_CONTACT_INFO::kGroup && !group && !OtherPdtGroupContactExists(e.d, entry)) {
        return {};
    }
    c.callType = group ? PDT_CONTACT_INFO::kGroup : PDT_CONTACT_INFO::kIndividual;
    c.subType = subType;
    PdtContactRetyped(e.d, entry);
    return QStringLiteral("PDT contact %1 := call type %2 sub-type %3")
        .arg(entry)
        .arg(c.callType)
        .arg(subType);
}

QString DeletePdtContactOp(Editor& e) {
    const int entry = e.PickWhere(1, 1024, [&](int k) { return PdtInUse(e.d, k); });
    if (entry == 0 || e.Count(1, 1024, [&](int k) { return PdtInUse(e.d, k); }) < 2) {
        return {};
    }
    if (At<PDT_CONTACT_INFO>(e.d, PDT_CONTACT_TABLE, entry).callType == PDT_CONTACT_INFO::kGroup &&
        (PdtContactEmptiesGroups(e.d, entry) || !OtherPdtGroupContactExists(e.d, entry))) {
        return {};
    }
    Erase(e.d, PDT_CONTACT_TABLE, entry);
    PurgePdtContactReferences(e.d, entry);
    return QStringLiteral("delete PDT contact %1").arg(entry);
}

QString PdtStatusOp(Editor& e) {
    const int slot = e.Pick(1, 12);
    if (!PdtStatusInUse(e.d, slot)) {
        SetPdtStatusMessage(e.d, slot, QStringLiteral("Status %1").arg(slot),
                            SmallestFreePdtStatusCode(e.d, slot));
        return QStringLiteral("add PDT status message %1").arg(slot);
    }
    if (e.Count(1, kPdtStatusMessages, [&](int s) { return PdtStatusInUse(e.d, s); }) < 2) {
        return {};
    }
    PdtStatusMessageRemoved(e.d, slot);
    return QStringLiteral("delete PDT status message %1").arg(slot);
}

QString PdtQuickTextOp(Editor& e) {
    const int n = e.Pick(1, kPdtQuickTexts);
    const QString text = e.Chance(40) ? QString() : QStringLiteral("Quick %1").arg(n);
    SetPdtQuickText(e.d, IsPdtQuickTextExLayout(), n, text);
    return QStringLiteral("PDT quick text %1 := '%2'").arg(n).arg(text);
}

QString PdtOneKeyOp(Editor& e) {
    const int call = e.Pick(1, kPdtOneKeyCalls);
    switch (e.Pick(0, 2)) {
    case 0: {
        const int contact = e.Chance(15) ? 0 : e.PickWhere(1, 1024, [&](int k) { return PdtInUse(e.d, k); });
        SetPdtOneKeyContact(e.d, call, contact);
        return QStringLiteral("one-key call %1 contact %2").arg(call).arg(contact);
    }
    case 1: {
        const int action = e.Pick(0, 4);
        SetPdtOneKeyAction(e.d, call, action);
        return QStringLiteral("one-key call %1 action %2").arg(call).arg(action);
    }
    default: {
        const auto& k = At<PDT_ONE_KEY_CALL_INFO>(e.d, PDT_ONE_KEY_CALL_TABLE, call);
        int message = 0;
        if (k.action == PDT_ONE_KEY_CALL_INFO::kQuickText) {
            message =
                e.PickWhere(1, kPdtQuickTexts, [&](int q) { return e.Exists(RefTarget::PdtQuickText, q); });
        } else if (k.action == PDT_ONE_KEY_CALL_INFO::kStatus) {
            message = e.PickWhere(1, kPdtStatusMessages, [&](int s) { return PdtStatusInUse(e.d, s); });
        }
        SetPdtOneKeyMessage(e.d, call, message);
        return QStringLiteral("one-key call %1 message %2").arg(call).arg(message);
    }
    }
}

QString PdtShortCutActionOp(Editor& e) {
    const int n = e.Pick(1, static_cast<int>(PDT_SHORTCUT_TABLE.Count()));
    auto& s = At<PDT_SHORTCUT_INFO>(e.d, PDT_SHORTCUT_TABLE, n);
    s.action = static_cast<uint16_t>(e.Pick(0, 4));
    s.message = 0;
    return QStringLiteral("one-touch operation %1 action %2").arg(n).arg(s.action);
}

// ---- MPT
// ---------------------------------------------------------------------------------------------------

QString AddMptContactOp(Editor& e) {
    const int count = MptContactCount(e.d);
    if (count >= 40) {
        return {};
    }
    auto& c = *e.d.At<MPT_CONTACT_INFO>(MPT_CONTACT_TABLE.Record(static_cast<size_t>(count)));
    std::memset(&c, 0, sizeof c);
    c.name[0] = 'M';
    c.callType = static_cast<uint8_t>(e.Pick(0, 2));
    return QStringLiteral("add MPT contact %1 of type %2").arg(count + 1).arg(c.callType);
}

QString DeleteMptContactOp(Editor& e) {
    const int n = e.Pick(2, std::max(2, MptContactCount(e.d)));
    MptContactDeleted(e.d, n);
    return QStringLiteral("delete MPT contact %1").arg(n);
}

// A new call type, or a group call's group attribute, as the contact page stores them.
QString RetypeMptContactOp(Editor& e) {
    const int count = MptContactCount(e.d);
    if (count < 2) {
        return {};
    }
    const int n = e.Pick(2, count);
    auto& c = *e.d.At<MPT_CONTACT_INFO>(MPT_CONTACT_TABLE.Record(static_cast<size_t>(n - 1)));
    c.callType = static_cast<uint8_t>(e.Pick(0, 2));
    const uint8_t attribute = c.callType == 0 ? static_cast<uint8_t>(e.Pick(0, 2)) : 0xFF;
    if (e.d.Area(MPT_PERSONAL_SETTINGS)[kMptDialRuleByte] == kMptDialRule1343) {
        c.address.r1343.attribute = attribute;
    } else {
        c.address.cps.attribute = attribute;
    }
    MptContactRetyped(e.d, n);
    return QStringLiteral("MPT contact %1 := type %2 attribute %3").arg(n).arg(c.callType).arg(attribute);
}

QString MptSystemOp(Editor& e) {
    const int system = e.Pick(0, kMptSystems - 1);
    SetMptSystemEnabled(e.d, system, true);
    SelectMptSystem(e.d, system);
    return QStringLiteral("select MPT system %1").arg(system + 1);
}

// ---- the operations and the sessions
// -----------------------------------------------------------------------

struct WeightedOperation {
    Operation run;
    int weight;
    bool trunking; // only on trunking models
};

const WeightedOperation kOperations[] = {
    {AddChannelsOp, 6, false},     {PasteChannelsOp, 3, false},    {DeleteChannelOp, 6, false},
    {ReceiveOnlyOp, 3, false},     {TransmitContactOp, 3, false},  {TelemetryOp, 2, false},
    {RoamingOp, 3, false},         {PointFieldOp, 14, false},      {ChannelPairOp, 2, false},
    {AddMemberOp, 8, false},       {RemoveMemberOp, 4, false},     {FreeListOp, 2, false},
    {AddDmrContactOp, 3, false},   {DeleteDmrContactOp, 3, false}, {RetypeDmrContactOp, 3, false},
    {StatusMessageOp, 2, false},   {QuickTextOp, 2, false},        {KeyOp, 4, false},
    {SwitchOp, 10, false},         {AddPdtContactOp, 3, true},     {DeletePdtContactOp, 3, true},
    {RetypePdtContactOp, 3, true}, {PdtStatusOp, 2, true},         {PdtQuickTextOp, 2, true},
    {PdtOneKeyOp, 3, true},        {PdtShortCutActionOp, 1, true}, {AddMptContactOp, 2, true},
    {DeleteMptContactOp, 2, true}, {RetypeMptContactOp, 2, true},  {MptSystemOp, 1, true},
};

struct Session {
    const char* model;
    uint8_t subType;
};
constexpr Session kSessions[] = {
    {"XR410", 4},   // MDC1200, two-tone and DTMF set
    {"XR620", 2},   // five-tone set
    {"NB305D", 20}, // trunking: PDT and MPT
    {"XM560", 19},  // trunking mobile, MDC1200 set
};

uint32_t SeedFor(size_t session) {
    const QByteArray env = qgetenv("VORL_RANDOM_EDIT_SEED");
    const uint32_t base = env.isEmpty() ? 46u : env.toUInt();
    return base * 7919u + static_cast<uint32_t>(session);
}

} // namespace

TEST(RandomEditTest, RandomEditSequencesThroughTheRulesKeepTheImageWhole) {
    TempProgramFolder folder;
    CodeplugModelScope scope{"XR410", 4, 4};
    for (size_t s = 0; s < std::size(kSessions); ++s) {
        const Session& session = kSessions[s];
        const uint32_t seed = SeedFor(s);
        CodeplugModelScope::Set(session.model, session.subType, session.subType & 0x0F);
        auto image = std::make_unique<CMachineData>();
        image->SetDefaults();
        const bool trunking = session.subType >= 16;
        std::vector<const WeightedOperation*> bag;
        for (const WeightedOperation& op : kOperations) {
            for (int w = 0; w < op.weight && (trunking || !op.trunking); ++w) {
                bag.push_back(&op);
            }
        }
        Editor editor(*image, seed);
        QStringList done;
        for (int i = 0; i < kOperationsPerModel; ++i) {
            const WeightedOperation& op =
                *bag[static_cast<size_t>(editor.Pick(0, static_cast<int>(bag.size()) - 1))];
            editor.Refresh();
            const QString what = op.run(editor);
            done << QStringLiteral("%1: %2").arg(i + 1).arg(what.isEmpty() ? QStringLiteral("(nothing)")
                                                                           : what);
            const QStringList dangling = DescribeDanglingReferences(*image);
            if (!dangling.isEmpty()) {
                ADD_FAILURE() << session.model << " sub-type " << int(session.subType) << ", seed " << seed
                              << " (VORL_RANDOM_EDIT_SEED " << qgetenv("VORL_RANDOM_EDIT_SEED").toStdString()
                              << "), after operation " << i + 1 << ":\n"
                              << dangling.join(u'\n').toStdString() << "\noperations:\n"
                              << done.join(u'\n').toStdString();
                break;
            }
        }
    }
}
