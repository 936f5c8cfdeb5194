/*
 * Decides whether a number stored in a reference field names a record that is present, and whether
 * that record is of the kind the field may name. TargetExists picks a row of kTargets by the
 * target's value and calls its predicate; KindFits then switches on the kind. The existence
 * question comes first, because several kind helpers turn the value into a record address without
 * a range check. Both read through a ReferenceView, which settles the channel kinds and the MPT
 * contact count once, at construction, and can put one MPT system's stores in place of the working
 * areas.
 */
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
#include "codeplug/rules/KeyEntryRules.h"
#include "codeplug/rules/MdcRules.h"
#include "codeplug/rules/MptRules.h"
#include "codeplug/rules/PdtMessageRules.h"
#include "codeplug/rules/PersonalityRules.h"
#include "codeplug/rules/PrivacyKeyRules.h"
#include "codeplug/rules/TwoToneRules.h"
#include "codeplug/rules/UserAlertRules.h"

#include <algorithm>
#include <array>

namespace tablerules {

namespace {

// Both ends are inclusive. It stands in front of && in the predicates, so that 0 is turned away
// before n - 1 could wrap round to 4294967295 and be used as a record index.
bool In(uint32_t value, uint32_t low, uint32_t high) {
    return value >= low && value <= high;
}
// The record rules take int numbers. A four-byte value of 0x80000000 or more becomes negative
// here, and a rule that asks for at least 1, such as TwoToneSystemInUse, then rejects it.
int Int(uint32_t value) {
    return static_cast<int>(value);
}

// ChannelKindOf gives 0 for numbers outside the channel table, so no range check is needed. A view
// of one MPT system's stores reads no channels, and there every number fails.
bool IsChannel(const ReferenceView& v, uint32_t n) {
    return v.ChannelKindOf(n) != 0;
}
bool IsZone(const ReferenceView& v, uint32_t n) {
    return In(n, 1, kZoneCount) && ZoneRecord(v.Data(), Int(n))->InUse();
}
// A PDT contact has no flag tested here: its record is in use when a call class can be derived
// from it.
bool IsPdtContact(const ReferenceView& v, uint32_t n) {
    return In(n, 1, kPdtContactCount) && PdtContactCallClass(v.Data(), Int(n)) != PdtCallClass::None;
}
bool IsZoneMember(const ReferenceView& v, uint32_t n) {
    constexpr uint32_t kPdtContact = ZONE_INFO::kPdtContactMember;
    // Channels and contacts share one number space. 0x2003 is PDT contact 3, while 0x2000 itself
    // names no contact, because the comparison is strict and contact numbers start at 1.
    return IsChannel(v, n) || (n > kPdtContact && IsPdtContact(v, n - kPdtContact));
}
bool IsScanList(const ReferenceView& v, uint32_t n) {
    return In(n, 1, kScanListCount) && ScanListRecord(v.Data(), Int(n))->InUse();
}
bool IsRoamList(const ReferenceView& v, uint32_t n) {
    return In(n, 1, kRoamListCount) && RoamListRecord(v.Data(), Int(n))->InUse();
}
// Contact n lies in record n - 1. The result is null outside 1..kDmrContacts, so a caller either
// tests it or has made sure of the range.
const DIGITAL_CONTACT_INFO* DmrContactRecord(const ReferenceView& v, uint32_t n) {
    return In(n, 1, kDmrContacts)
               ? reinterpret_cast<const DIGITAL_CONTACT_INFO*>(v.Record(DMR_CONTACT_TABLE, n - 1))
               : nullptr;
}
bool IsDmrContact(const ReferenceView& v, uint32_t n) {
    const DIGITAL_CONTACT_INFO* c = DmrContactRecord(v, n);
    // A record in use carries its own number: the fifth record counts only when it holds 5, and
    // with any other value contact 5 is absent.
    return c != nullptr && c->number == n;
}
bool IsDmrGroupList(const ReferenceView& v, uint32_t n) {
    return GroupListInUse(v.Data(), GroupListKind::Dmr, Int(n));
}
bool IsDmrKeyMessage(const ReferenceView& v, uint32_t n) {
    // The two ranges do not touch: 1..10 are quick texts and 129 is status message 1, so 11..128
    // fail both tests.
    if (In(n, 1, kQuickTexts)) {
        return !QuickText(v.Data(), Int(n)).isEmpty();
    }
    return n > static_cast<uint32_t>(kStatusMessageWordBase) &&
           StatusMessageInUse(v.Data(), Int(n) - kStatusMessageWordBase);
}
bool IsPrivacyKey(const ReferenceView& v, uint32_t n) {
    return In(n, 1, kPrivacyKeys) && KeyRecord(v.Data(), Int(n))->keyNumber == n;
}
// The digital, five-tone and MDC1200 emergency tables are read with the same record layout, so one
// test serves them with the table passed in. The flag is inverted: inUse holds 0 for a system in
// use.
bool IsEmergencySystem(const ReferenceView& v, const ImageArea& table, uint32_t n) {
    return In(n, 1, kEmergencySystems) &&
           reinterpret_cast<const EMERGENCY_SYSTEM_INFO*>(v.Record(table, n - 1))->inUse == 0;
}
bool IsDigitalEmergency(const ReferenceView& v, uint32_t n) {
    return IsEmergencySystem(v, DIGITAL_EMERGENCY_TABLE, n);
}
// Analog channels name the emergency systems of their signalling set: five-tone or MDC1200.
bool IsAnalogEmergency(const ReferenceView& v, uint32_t n) {
    // The set comes from a global and not from the image, so the same value can be present under
    // one setting and absent under another. Any value other than 2 selects the MDC1200 table.
    return IsEmergencySystem(v, g_nSubTypeLow == 2 ? FIVE_TONE_EMERGENCY_TABLE : MDC_EMERGENCY_TABLE, n);
}
bool IsPersonality(const ReferenceView& v, uint32_t n) {
    return PersonalityInUse(v.Data(), Int(n));
}
// Codes 1..8 five-tone systems, 9..16 MDC1200, 17..24 two-tone, 25..32 DTMF.
bool IsSignallingSystem(const ReferenceView& v, uint32_t code) {
    if (!In(code, 1, kDtmfSignallingCodes + kSignallingFamilySystems)) {
        return false;
    }
    // Codes start at 1, so 1 is taken off before dividing; otherwise code 8 would fall into the
    // second family. Code 18 gives 17 / 8 = 2 and 17 % 8 + 1 = 2, which is two-tone system 2.
    const int family = (Int(code) - 1) / kSignallingFamilySystems;
    const int system = (Int(code) - 1) % kSignallingFamilySystems + 1;
    switch (family) {
    case 0:
        return FiveToneSystemInUse(v.Data(), system);
    case 1:
        return MdcSystemInUse(v.Data(), system);
    case 2:
        return TwoToneSystemInUse(v.Data(), system);
    // Only family 3 arrives here, as the range check above has stopped every higher code.
    default:
        return DtmfSystemInUse(v.Data(), system);
    }
}
bool IsUserAlert(const ReferenceView& v, uint32_t n) {
    return UserAlertInUse(v.Data(), Int(n));
}
bool IsAlarmRingTone(const ReferenceView& v, uint32_t n) {
    // Built-in tones are numbered from 0 and alerts from 1. With eight built-in tones, value 8 is
    // alert 8 - 7 = 1. UserAlertRemoved uses the same sum when it looks for alarms to reset.
    return n < kBuiltInRingTones || IsUserAlert(v, n - (kBuiltInRingTones - 1));
}
// The field holds an index from 0 while the rule counts systems from 1, so index 0 is system 1.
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
    // The comparison is strict: 129 is short message 1, while 128 is still looked up as a status.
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
    // The contacts in use are the leading records of the list, so comparing with the count is
    // enough and no record is read.
    return In(n, 1, static_cast<uint32_t>(v.MptContactCount()));
}
bool IsMptContactIndex(const ReferenceView& v, uint32_t index) {
    // Same list as IsMptContact, but counted from 0: with 3 contacts, indexes 0..2 are present,
    // and with none, no index is.
    return index < static_cast<uint32_t>(v.MptContactCount());
}
bool IsMptGroup(const ReferenceView& v, uint32_t n) {
    // The first byte of a group record is its flag, with 0 for in use. Reading it through the
    // view, not through Data(), lets a system's own store take the place of the working area.
    return In(n, 1, kGroupListCount) && v.Record(MPT_GROUP_TABLE, n - 1)[0] == 0;
}

// A row joins a target with its name in reports and its existence test. The target member is there
// for the compile-time order check; lookups go by position.
struct TargetKind {
    RefTarget target;
    std::string_view name;
    bool (*exists)(const ReferenceView&, uint32_t value);
};

// One line per target, in the order of RefTarget.
constexpr TargetKind kTargets[] = {
    {RefTarget::Channel, "channel", IsChannel},
    {RefTarget::ZoneMember, "channel or PDT contact", IsZoneMember},
    {RefTarget::Zone, "zone", IsZone},
    {RefTarget::ScanList, "scan list", IsScanList},
    {RefTarget::RoamList, "roam list", IsRoamList},
    {RefTarget::DmrContact, "DMR contact", IsDmrContact},
    {RefTarget::DmrGroupList, "DMR receive group list", IsDmrGroupList},
    {RefTarget::DmrKeyMessage, "quick text or DMR status message", IsDmrKeyMessage},
    {RefTarget::PrivacyKey, "privacy key", IsPrivacyKey},
    {RefTarget::DigitalEmergency, "digital emergency system", IsDigitalEmergency},
    {RefTarget::AnalogEmergency, "five-tone or MDC1200 emergency system", IsAnalogEmergency},
    {RefTarget::Personality, "personality template", IsPersonality},
    {RefTarget::SignallingSystem, "signalling system", IsSignallingSystem},
    {RefTarget::UserAlert, "user-defined alert", IsUserAlert},
    {RefTarget::AlarmRingTone, "ring tone", IsAlarmRingTone},
    {RefTarget::FiveToneSystemIndex, "five-tone system (by index)", IsFiveToneSystemIndex},
    {RefTarget::FiveToneSequence, "five-tone encode sequence", IsFiveToneSequence},
    {RefTarget::FiveToneTelegram, "five-tone telegram", IsFiveToneTelegram},
    {RefTarget::FiveToneAutoAck, "five-tone auto-acknowledge entry", IsFiveToneAutoAck},
    {RefTarget::MdcSystem, "MDC1200 system", IsMdcSystem},
    {RefTarget::MdcKeyMessage, "MDC1200 status or short message", IsMdcKeyMessage},
    {RefTarget::TwoToneSystem, "two-tone system", IsTwoToneSystem},
    {RefTarget::TwoToneContact, "two-tone contact", IsTwoToneContact},
    {RefTarget::DtmfSystem, "DTMF system", IsDtmfSystem},
    {RefTarget::DtmfCall, "DTMF call", IsDtmfCall},
    {RefTarget::PdtContact, "PDT contact", IsPdtContact},
    {RefTarget::PdtGroup, "PDT group list", IsPdtGroup},
    {RefTarget::PdtStatus, "PDT status message", IsPdtStatus},
    {RefTarget::PdtQuickText, "PDT quick text", IsPdtQuickText},
    {RefTarget::MptContact, "MPT contact", IsMptContact},
    {RefTarget::MptContactIndex, "MPT contact (by index)", IsMptContactIndex},
    {RefTarget::MptGroup, "MPT group list", IsMptGroup},
};

// Checked at compile time, because TargetName and TargetExists index the table directly. Two
// swapped rows would otherwise compile and test a value against the wrong table.
constexpr bool TargetsInOrder() {
    for (size_t i = 0; i < std::size(kTargets); ++i) {
        if (static_cast<size_t>(kTargets[i].target) != i) {
            return false;
        }
    }
    return true;
}
static_assert(TargetsInOrder(), "kTargets follows the order of RefTarget");
// The order check alone would pass if rows were missing at the end. This ties the row count to
// MptGroup being the last target, so a target added behind it has to be named here.
static_assert(std::size(kTargets) == static_cast<size_t>(RefTarget::MptGroup) + 1);

// ---- kinds ----------------------------------------------------------------------------------------------

bool IsAnalog(const ReferenceView& v, uint32_t n) {
    return v.ChannelKindOf(n) == static_cast<uint8_t>(ChannelKind::Analog);
}
// The kind test goes first: it is true only for a number inside the channel table, which makes the
// record read after it valid.
bool Roams(const ReferenceView& v, uint32_t n) {
    return v.ChannelKindOf(n) == static_cast<uint8_t>(ChannelKind::Digital) &&
           ChannelRecord(v.Data(), Int(n))->roaming == 1;
}
// Reads the record without checking n, so the caller must know that n is a channel. KindFits tests
// the channel kind before it calls this.
bool MayTransmit(const ReferenceView& v, uint32_t n) {
    return ChannelRecord(v.Data(), Int(n))->rxOnly == 0;
}
// A member of the zone the pair names; without a zone, any channel.
bool IsPairedZoneMember(const ReferenceView& v, uint32_t n, uint32_t zone) {
    if (zone == kNoZone) {
        return IsChannel(v, n);
    }
    // A pair whose zone is not in use has no members, so every channel fails, unlike a pair
    // without a zone.
    if (!IsZone(v, zone)) {
        return false;
    }
    const ZONE_INFO& z = *ZoneRecord(v.Data(), Int(zone));
    // Only the counted members are compared; numbers left in the array behind the count do not
    // make a channel a member.
    for (int k = 0; k < z.Count(); ++k) {
        if (z.members[k] == n) {
            return true;
        }
    }
    return false;
}
bool IsScanListMember(const ReferenceView& v, uint32_t n, uint32_t list) {
    if (!IsScanList(v, list)) {
        return false;
    }
    const SCAN_LIST_INFO& l = *ScanListRecord(v.Data(), Int(list));
    // The end follows the member count, not the array size. For an empty list it equals the start,
    // so find returns end and nothing matches.
    const uint16_t* end = l.members + l.Count();
    return std::find(l.members, end, n) != end;
}
// Read through the view, so that the contacts of one MPT system are judged by the dial rule of
// that same system.
uint8_t MptDialRule(const ReferenceView& v) {
    return v.Area(MPT_PERSONAL_SETTINGS)[kMptDialRuleByte];
}
// n must name an existing record of the target, as each case forms a record index from it
// unchecked. The last argument of IsGroupMemberKind is the dial rule, which is passed only for MPT
// contacts; the DMR and PDT cases give 0.
bool IsGroupCall(const ReferenceView& v, RefTarget target, uint32_t n) {
    constexpr uint32_t kPdtContact = ZONE_INFO::kPdtContactMember;
    switch (target) {
    case RefTarget::DmrContact:
        return IsGroupMemberKind(GroupListKind::Dmr, v.Record(DMR_CONTACT_TABLE, n - 1), 0);
    case RefTarget::ZoneMember:
        // The channels of a zone fit whatever they call; only its PDT contacts are examined. Value
        // 0x2001 is contact 1, in record 0.
        if (n <= kPdtContact) {
            return true;
        }
        return IsGroupMemberKind(GroupListKind::Pdt, v.Record(PDT_CONTACT_TABLE, n - kPdtContact - 1), 0);
    case RefTarget::PdtContact:
        return IsGroupMemberKind(GroupListKind::Pdt, v.Record(PDT_CONTACT_TABLE, n - 1), 0);
    case RefTarget::MptContact:
        return IsGroupMemberKind(GroupListKind::Mpt, v.Record(MPT_CONTACT_TABLE, n - 1), MptDialRule(v));
    case RefTarget::MptContactIndex:
        // The value is already an index, so nothing is subtracted. Here the call type alone
        // decides, without the dial rule.
        return v.Record(MPT_CONTACT_TABLE, n)[kMptContactCallType] == kMptGroupCall;
    default:
        return false;
    }
}
// The contact record is used without a null test, so n must have passed IsDmrContact before.
bool KeyCalls(const ReferenceView& v, uint32_t n, uint32_t keyCallType) {
    return KeyCallTypeCalls(Int(keyCallType), DmrContactRecord(v, n)->callType);
}

// Counting stops at the first free record: if record 3 is free the result is 3, even when record 4
// is filled. A full table ends the loop through the record count, which is tested before the
// record is read.
int CountMptContacts(const ReferenceView& v) {
    int n = 0;
    while (n < static_cast<int>(MPT_CONTACT_TABLE.Count()) &&
           v.Record(MPT_CONTACT_TABLE, static_cast<size_t>(n))[kMptContactCallType] != kMptFreeCallType) {
        ++n;
    }
    return n;
}

} // namespace

// A system number out of range falls back to -1, the working areas. The kind table has one slot
// more than there are channels so that it can be indexed by channel number.
ReferenceView::ReferenceView(const CMachineData& data, int mptSystem)
    : m_data(data),
      m_mptSystem(mptSystem >= 0 && mptSystem < static_cast<int>(areamap::kMptSystemCount) ? mptSystem : -1),
      m_mptContacts(0), m_channelKinds(static_cast<size_t>(kChannelCount) + 1, 0) {
    // Counting reads through Area(), which depends on m_data and m_mptSystem, so it has to wait
    // until both are set.
    m_mptContacts = CountMptContacts(*this);
    // The channels are not part of the MPT stores: a view of a system's stores reads none.
    for (int n = 1; n <= kChannelCount && m_mptSystem < 0; ++n) {
        // A channel that matches neither kind keeps the 0 it was filled with, which the predicates
        // read as no channel.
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
            // An area belongs to a block when its start lies inside it, the end being exclusive.
            // Its distance from the block's start is kept: an area 0x40 bytes into the working
            // block is read 0x40 bytes into the system's store record.
            if (area.offset >= pair.working.offset && area.offset < pair.working.End()) {
                return m_data.Data() + pair.store.Record(static_cast<size_t>(m_mptSystem)) +
                       (area.offset - pair.working.offset);
            }
        }
    }
    // Areas outside the MPT blocks are the same for every system and are read in place, as is
    // everything in a view of the working areas.
    return m_data.Data() + area.offset;
}

std::string_view TargetName(RefTarget target) {
    return kTargets[static_cast<size_t>(target)].name;
}

// The gate before KindFits: only a value that passes here may be given to it.
bool TargetExists(const ReferenceView& view, RefTarget target, uint32_t value) {
    return kTargets[static_cast<size_t>(target)].exists(view, value);
}

std::string_view KindName(RefKind kind) {
    switch (kind) {
    case RefKind::Any:
        return "a record of its kind";
    case RefKind::Analog:
        return "an analog channel";
    case RefKind::Digital:
        return "a digital channel";
    case RefKind::Roaming:
        return "a digital channel that roams";
    case RefKind::TransmitCapable:
        return "a digital channel that may transmit";
    case RefKind::GroupCallChannel:
        return "a group-call channel that may transmit";
    case RefKind::PairedZoneMember:
        return "a member of the paired zone";
    case RefKind::GroupCall:
        return "a group call";
    case RefKind::KeyCallType:
        return "a contact the entry's call type calls";
    case RefKind::ScanListMember:
        return "a member of its scan list";
    case RefKind::SignallingSet:
        return "a system of the radio's signalling set";
    }
    // Reached only for a value that is no enumerator. Without a default label, a compiler that
    // warns about unhandled enumerators can point out a new one.
    return {};
}

// The companion matters to three kinds only: the paired zone, the key's call type and the scan
// list. The target matters only to GroupCall, which must know the table the value points into.
bool KindFits(const ReferenceView& view, RefTarget target, RefKind kind, uint32_t value, uint32_t companion) {
    switch (kind) {
    case RefKind::Any:
        return true;
    case RefKind::Analog:
        return IsAnalog(view, value);
    case RefKind::Digital:
        return view.ChannelKindOf(value) == static_cast<uint8_t>(ChannelKind::Digital);
    case RefKind::Roaming:
        return Roams(view, value);
    case RefKind::TransmitCapable:
        // The kind is tested first because MayTransmit reads the channel record unchecked.
        return view.ChannelKindOf(value) == static_cast<uint8_t>(ChannelKind::Digital) &&
               MayTransmit(view, value);
    case RefKind::GroupCallChannel:
        return In(value, 1, kChannelCount) && IsGroupCallChannel(view.Data(), Int(value));
    case RefKind::PairedZoneMember:
        return IsPairedZoneMember(view, value, companion);
    case RefKind::GroupCall:
        return IsGroupCall(view, target, value);
    case RefKind::KeyCallType:
        return KeyCalls(view, value, companion);
    case RefKind::ScanListMember:
        return IsScanListMember(view, value, companion);
    case RefKind::SignallingSet:
        // The two-tone marker belongs to the installation, not to the image: a two-tone code the set
        // takes stays whether or not this program folder offers the two-tone systems.
        return SignallingSetOffers(Int(value), g_nSubTypeLow, true);
    }
    return false;
}

} // namespace tablerules
