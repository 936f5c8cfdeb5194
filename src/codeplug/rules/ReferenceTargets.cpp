#include "codeplug/rules/ReferenceTargets.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/areas/Emergency.h"
#include "codeplug/areas/FiveTone.h"
#include "codeplug/areas/MptContacts.h"
#include "codeplug/areas/PdtContacts.h"
#include "codeplug/areas/PdtSettings.h"
#include "codeplug/areas/PrivacyKeys.h"
#include "codeplug/areas/RoamLists.h"
#include "codeplug/areas/ScanLists.h"
#include "codeplug/areas/Zones.h"
#include "codeplug/rules/ChannelRules.h"
#include "codeplug/rules/DmrContactRules.h"
#include "codeplug/rules/DmrMessageRules.h"
#include "codeplug/rules/DtmfRules.h"
#include "codeplug/rules/EmergencyRules.h"
#include "codeplug/rules/FiveToneRules.h"
#include "codeplug/rules/GroupListRules.h"
#include "codeplug/rules/MdcRules.h"
#include "codeplug/rules/PdtMessageRules.h"
#include "codeplug/rules/PersonalityRules.h"
#include "codeplug/rules/PrivacyKeyRules.h"
#include "codeplug/rules/TwoToneRules.h"
#include "codeplug/rules/UserAlertRules.h"

#include <array>

namespace tablerules {

namespace {

constexpr uint8_t kFree = 0xFF;
constexpr uint8_t kDmrGroupCall = 1;
constexpr uint32_t kNoZone = 0xFF;
constexpr int kBuiltInRingTones = 8;
constexpr int kSignallingFamilySize = 8;

bool In(uint32_t value, uint32_t low, uint32_t high) {
    return value >= low && value <= high;
}
int Int(uint32_t value) {
    return static_cast<int>(value);
}

bool IsChannel(const ReferenceView& v, uint32_t n) {
    return v.ChannelKindOf(n) != 0;
}
bool IsAnalogChannel(const ReferenceView& v, uint32_t n) {
    return v.ChannelKindOf(n) == static_cast<uint8_t>(ChannelKind::Analog);
}
bool IsRoamChannel(const ReferenceView& v, uint32_t n) {
    return v.ChannelKindOf(n) == static_cast<uint8_t>(ChannelKind::Digital) &&
           ChannelRecord(v.Data(), Int(n))->roaming == 1;
}
bool IsRevertChannel(const ReferenceView& v, uint32_t n) {
    return In(n, 1, kChannelCount) && IsGroupCallChannel(v.Data(), Int(n));
}
bool IsZone(const ReferenceView& v, uint32_t n) {
    return In(n, 1, kZoneCount) && ZoneRecord(v.Data(), Int(n))->InUse();
}
bool IsPdtContact(const ReferenceView& v, uint32_t n) {
    return In(n, 1, kPdtContactCount) && PdtContactCallClass(v.Data(), Int(n)) != PdtCallClass::None;
}
bool IsZoneMember(const ReferenceView& v, uint32_t n) {
    constexpr uint32_t kPdtContact = ZONE_INFO::kPdtContactMember;
    return IsChannel(v, n) || (n > kPdtContact && IsPdtContact(v, n - kPdtContact));
}
// A member of the zone the pair names; without a zone, a channel in use.
bool IsZoneChannel(const ReferenceView& v, uint32_t n, uint32_t zone) {
    if (zone == kNoZone) {
        return IsChannel(v, n);
    }
    if (!IsZone(v, zone) || !IsZoneMember(v, n)) {
        return false;
    }
    const ZONE_INFO& z = *ZoneRecord(v.Data(), Int(zone));
    for (int k = 0; k < z.Count(); ++k) {
        if (z.members[k] == n) {
            return true;
        }
    }
    return false;
}
bool IsScanList(const ReferenceView& v, uint32_t n) {
    return In(n, 1, kScanListCount) && ScanListRecord(v.Data(), Int(n))->InUse();
}
bool IsRoamList(const ReferenceView& v, uint32_t n) {
    return In(n, 1, kRoamListCount) && RoamListRecord(v.Data(), Int(n))->InUse();
}
const DIGITAL_CONTACT_INFO* DmrContactRecord(const ReferenceView& v, uint32_t n) {
    return In(n, 1, kDmrContacts)
               ? reinterpret_cast<const DIGITAL_CONTACT_INFO*>(v.Record(DMR_CONTACT_TABLE, n - 1))
               : nullptr;
}
bool IsDmrContact(const ReferenceView& v, uint32_t n) {
    const DIGITAL_CONTACT_INFO* c = DmrContactRecord(v, n);
    return c != nullptr && c->number == n;
}
bool IsDmrGroupContact(const ReferenceView& v, uint32_t n) {
    return IsDmrContact(v, n) && DmrContactRecord(v, n)->callType == kDmrGroupCall;
}
bool IsDmrGroupList(const ReferenceView& v, uint32_t n) {
    return GroupListInUse(v.Data(), GroupListKind::Dmr, Int(n));
}
bool IsDmrKeyMessage(const ReferenceView& v, uint32_t n) {
    if (In(n, 1, kQuickTexts)) {
        return !QuickText(v.Data(), Int(n)).isEmpty();
    }
    return n > static_cast<uint32_t>(kStatusMessageWordBase) &&
           StatusMessageInUse(v.Data(), Int(n) - kStatusMessageWordBase);
}
bool IsPrivacyKey(const ReferenceView& v, uint32_t n) {
    return In(n, 1, kPrivacyKeys) && KeyRecord(v.Data(), Int(n))->keyNumber == n;
}
bool IsEmergencySystem(const ReferenceView& v, const ImageArea& table, uint32_t n) {
    return In(n, 1, kEmergencySystems) &&
           reinterpret_cast<const EMERGENCY_SYSTEM_INFO*>(v.Record(table, n - 1))->inUse == 0;
}
bool IsDigitalEmergency(const ReferenceView& v, uint32_t n) {
    return IsEmergencySystem(v, DIGITAL_EMERGENCY_TABLE, n);
}
// Analog channels name the emergency systems of their signalling set: five-tone or MDC1200.
bool IsAnalogEmergency(const ReferenceView& v, uint32_t n) {
    return IsEmergencySystem(v, g_nSubTypeLow == 2 ? FIVE_TONE_EMERGENCY_TABLE : MDC_EMERGENCY_TABLE, n);
}
bool IsPersonality(const ReferenceView& v, uint32_t n) {
    return PersonalityInUse(v.Data(), Int(n));
}
// Codes 1..8 five-tone systems, 9..16 MDC1200, 17..24 two-tone, 25..32 DTMF.
bool IsSignallingSystem(const ReferenceView& v, uint32_t code) {
    if (!In(code, 1, 4 * kSignallingFamilySize)) {
        return false;
    }
    const int family = (Int(code) - 1) / kSignallingFamilySize;
    const int system = (Int(code) - 1) % kSignallingFamilySize + 1;
    switch (family) {
    case 0:
        return FiveToneSystemInUse(v.Data(), system);
    case 1:
        return MdcSystemInUse(v.Data(), system);
    case 2:
        return TwoToneSystemInUse(v.Data(), system);
    default:
        return DtmfSystemInUse(v.Data(), system);
    }
}
bool IsUserAlert(const ReferenceView& v, uint32_t n) {
    return UserAlertInUse(v.Data(), Int(n));
}
bool IsAlarmRingTone(const ReferenceView& v, uint32_t n) {
    return n < kBuiltInRingTones || IsUserAlert(v, n - (kBuiltInRingTones - 1));
}
bool IsFiveToneSystemIndex(const ReferenceView& v, uint32_t index) {
    return FiveToneSystemInUse(v.Data(), Int(index) + 1);
}
bool IsFiveToneSequence(const ReferenceView& v, uint32_t n) {
    return FiveToneSequenceInUse(v.Data(), Int(n));
}
bool IsFiveToneTelegram(const ReferenceView& v, uint32_t n) {
    return FiveToneTelegramInUse(v.Data(), Int(n));
}
bool IsFiveToneAutoAck(const ReferenceView& v, uint32_t n) {
    return In(n, 1, kFiveToneAutoAcks) &&
           reinterpret_cast<const FIVE_TONE_AUTO_ACK_INFO*>(v.Record(FIVE_TONE_AUTO_ACK_TABLE, n - 1))
                   ->inUse == 0;
}
bool IsMdcSystem(const ReferenceView& v, uint32_t n) {
    return MdcSystemInUse(v.Data(), Int(n));
}
// Status n, or 128 + n short message n.
bool IsMdcKeyMessage(const ReferenceView& v, uint32_t n) {
    return n > static_cast<uint32_t>(kMdcShortMessageKeyBase)
               ? MdcShortMessageInUse(v.Data(), Int(n) - kMdcShortMessageKeyBase)
               : MdcStatusInUse(v.Data(), Int(n));
}
bool IsTwoToneSystem(const ReferenceView& v, uint32_t n) {
    return TwoToneSystemInUse(v.Data(), Int(n));
}
bool IsTwoToneContact(const ReferenceView& v, uint32_t n) {
    return TwoToneContactInUse(v.Data(), Int(n));
}
bool IsDtmfSystem(const ReferenceView& v, uint32_t n) {
    return DtmfSystemInUse(v.Data(), Int(n));
}
bool IsDtmfCall(const ReferenceView& v, uint32_t n) {
    return DtmfCallInUse(v.Data(), Int(n));
}
bool IsPdtGroup(const ReferenceView& v, uint32_t n) {
    return GroupListInUse(v.Data(), GroupListKind::Pdt, Int(n));
}
bool IsPdtStatus(const ReferenceView& v, uint32_t n) {
    return PdtStatusInUse(v.Data(), Int(n));
}
bool IsPdtQuickText(const ReferenceView& v, uint32_t n) {
    return !PdtQuickText(v.Data(), IsPdtQuickTextExLayout(), Int(n)).isEmpty();
}
bool IsMptContact(const ReferenceView& v, uint32_t n) {
    return In(n, 1, static_cast<uint32_t>(v.MptContactCount()));
}
bool IsMptContactIndex(const ReferenceView& v, uint32_t index) {
    return index < static_cast<uint32_t>(v.MptContactCount());
}
bool IsMptGroup(const ReferenceView& v, uint32_t n) {
    return In(n, 1, kGroupListCount) && v.Record(MPT_GROUP_TABLE, n - 1)[0] == 0;
}

struct TargetKind {
    RefTarget target;
    std::string_view name;
    bool (*exists)(const ReferenceView&, uint32_t value, uint32_t companion);
};

template <bool (*Exists)(const ReferenceView&, uint32_t)>
bool Plain(const ReferenceView& v, uint32_t value, uint32_t) {
    return Exists(v, value);
}

// One line per target, in the order of RefTarget.
constexpr TargetKind kTargets[] = {
    {RefTarget::Channel, "channel", Plain<IsChannel>},
    {RefTarget::AnalogChannel, "analog channel", Plain<IsAnalogChannel>},
    {RefTarget::RoamChannel, "roaming digital channel", Plain<IsRoamChannel>},
    {RefTarget::RevertChannel, "group-call channel that may transmit", Plain<IsRevertChannel>},
    {RefTarget::ZoneChannel, "member of the paired zone", IsZoneChannel},
    {RefTarget::ZoneMember, "channel or PDT contact", Plain<IsZoneMember>},
    {RefTarget::Zone, "zone", Plain<IsZone>},
    {RefTarget::ScanList, "scan list", Plain<IsScanList>},
    {RefTarget::RoamList, "roam list", Plain<IsRoamList>},
    {RefTarget::DmrContact, "DMR contact", Plain<IsDmrContact>},
    {RefTarget::DmrGroupContact, "DMR group-call contact", Plain<IsDmrGroupContact>},
    {RefTarget::DmrGroupList, "DMR receive group list", Plain<IsDmrGroupList>},
    {RefTarget::DmrKeyMessage, "quick text or DMR status message", Plain<IsDmrKeyMessage>},
    {RefTarget::PrivacyKey, "privacy key", Plain<IsPrivacyKey>},
    {RefTarget::DigitalEmergency, "digital emergency system", Plain<IsDigitalEmergency>},
    {RefTarget::AnalogEmergency, "five-tone or MDC1200 emergency system", Plain<IsAnalogEmergency>},
    {RefTarget::Personality, "personality template", Plain<IsPersonality>},
    {RefTarget::SignallingSystem, "signalling system", Plain<IsSignallingSystem>},
    {RefTarget::UserAlert, "user-defined alert", Plain<IsUserAlert>},
    {RefTarget::AlarmRingTone, "ring tone", Plain<IsAlarmRingTone>},
    {RefTarget::FiveToneSystemIndex, "five-tone system (by index)", Plain<IsFiveToneSystemIndex>},
    {RefTarget::FiveToneSequence, "five-tone encode sequence", Plain<IsFiveToneSequence>},
    {RefTarget::FiveToneTelegram, "five-tone telegram", Plain<IsFiveToneTelegram>},
    {RefTarget::FiveToneAutoAck, "five-tone auto-acknowledge entry", Plain<IsFiveToneAutoAck>},
    {RefTarget::MdcSystem, "MDC1200 system", Plain<IsMdcSystem>},
    {RefTarget::MdcKeyMessage, "MDC1200 status or short message", Plain<IsMdcKeyMessage>},
    {RefTarget::TwoToneSystem, "two-tone system", Plain<IsTwoToneSystem>},
    {RefTarget::TwoToneContact, "two-tone contact", Plain<IsTwoToneContact>},
    {RefTarget::DtmfSystem, "DTMF system", Plain<IsDtmfSystem>},
    {RefTarget::DtmfCall, "DTMF call", Plain<IsDtmfCall>},
    {RefTarget::PdtContact, "PDT contact", Plain<IsPdtContact>},
    {RefTarget::PdtGroup, "PDT group list", Plain<IsPdtGroup>},
    {RefTarget::PdtStatus, "PDT status message", Plain<IsPdtStatus>},
    {RefTarget::PdtQuickText, "PDT quick text", Plain<IsPdtQuickText>},
    {RefTarget::MptContact, "MPT contact", Plain<IsMptContact>},
    {RefTarget::MptContactIndex, "MPT contact (by index)", Plain<IsMptContactIndex>},
    {RefTarget::MptGroup, "MPT group list", Plain<IsMptGroup>},
};

constexpr bool TargetsInOrder() {
    for (size_t i = 0; i < std::size(kTargets); ++i) {
        if (static_cast<size_t>(kTargets[i].target) != i) {
            return false;
        }
    }
    return true;
}
static_assert(TargetsInOrder(), "kTargets follows the order of RefTarget");
static_assert(std::size(kTargets) == static_cast<size_t>(RefTarget::MptGroup) + 1);

int CountMptContacts(const ReferenceView& v) {
    int n = 0;
    while (n < static_cast<int>(MPT_CONTACT_TABLE.Count()) &&
           v.Record(MPT_CONTACT_TABLE, static_cast<size_t>(n))[kMptContactCallType] != kFree) {
        ++n;
    }
    return n;
}

} // namespace

ReferenceView::ReferenceView(const CMachineData& data, int mptSystem)
    : m_data(data),
      m_mptSystem(mptSystem >= 0 && mptSystem < static_cast<int>(areamap::kMptSystemCount) ? mptSystem : -1),
      m_mptContacts(0), m_channelKinds(static_cast<size_t>(kChannelCount) + 1, 0) {
    m_mptContacts = CountMptContacts(*this);
    // The channels are not part of the MPT stores: a view of a system's stores reads none.
    for (int n = 1; n <= kChannelCount && m_mptSystem < 0; ++n) {
        for (const ChannelKind kind : {ChannelKind::Analog, ChannelKind::Digital}) {
            if (IsChannelOfKind(data, n, kind)) {
                m_channelKinds[static_cast<size_t>(n)] = static_cast<uint8_t>(kind);
            }
        }
    }
}

const uint8_t* ReferenceView::Area(const ImageArea& area) const {
    if (m_mptSystem >= 0) {
        for (const MptBlockPair& pair : kMptSystemBlocks) {
            if (area.offset >= pair.working.offset && area.offset < pair.working.End()) {
                return m_data.Data() + pair.store.Record(static_cast<size_t>(m_mptSystem)) +
                       (area.offset - pair.working.offset);
            }
        }
    }
    return m_data.Data() + area.offset;
}

std::string_view TargetName(RefTarget target) {
    return kTargets[static_cast<size_t>(target)].name;
}

bool TargetExists(const ReferenceView& view, RefTarget target, uint32_t value, uint32_t companion) {
    return kTargets[static_cast<size_t>(target)].exists(view, value, companion);
}

} // namespace tablerules
