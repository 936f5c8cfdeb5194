#include "codeplug/rules/BulkChangeRules.h"

#include "codeplug/MachineData.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/areas/Zones.h"
#include "codeplug/rules/ChannelRules.h"
#include "codeplug/rules/DmrContactRules.h"
#include "codeplug/rules/DmrMessageRules.h"
#include "codeplug/rules/EmergencyRules.h"
#include "codeplug/rules/ListRules.h"
#include "codeplug/rules/PrivacyKeyRules.h"
#include "codeplug/rules/ReferenceClearing.h"
#include "codeplug/rules/ReferenceTargets.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tablerules {

namespace {

template <class Record>
bool SameRecord(const CMachineData& data, const CMachineData& before, const ImageArea& area, size_t index) {
    return std::memcmp(data.At<Record>(area.Record(index)), before.At<Record>(area.Record(index)),
                       sizeof(Record)) == 0;
}

bool IsMember(const ZONE_INFO& zone, uint16_t member) {
    const uint16_t* end = zone.members + zone.Count();
    return std::find(zone.members, end, member) != end;
}

// A member naming a PDT contact that is there and that the zones take (a group call of its kind).
bool FitsZone(const ReferenceView& view, uint16_t member) {
    return member <= ZONE_INFO::kPdtContactMember ||
           (TargetExists(view, RefTarget::ZoneMember, member) &&
            KindFits(view, RefTarget::ZoneMember, RefKind::GroupCall, member, 0));
}

CAreaSet RepairZone(CMachineData& data, const CMachineData& before, int z) {
    const ZONE_INFO& was = *ZoneRecord(before, z);
    ZONE_INFO& zone = *ZoneRecord(data, z);
    CAreaSet changed;
    if (was.InUse()) {
        for (int k = 0; k < was.Count(); ++k) {
            if (!zone.InUse() || !IsMember(zone, was.members[k])) {
                changed.Add(ClearZoneMemberReferences(data, z, was.members[k]));
            }
        }
    }
    if (zone.InUse()) {
        const ReferenceView view(data);
        const auto unfit = [&view](uint16_t member) { return !FitsZone(view, member); };
        const std::vector<uint16_t> dropped = DropZoneMembers(zone, unfit);
        for (const uint16_t member : dropped) {
            changed.Add(ZONE_TABLE);
            changed.Add(ClearZoneMemberReferences(data, z, member));
        }
        // A zone the drop emptied is freed; one the change wrote without members stays.
        if (!dropped.empty() && zone.Count() == 0) {
            std::memset(&zone, 0xFF, sizeof zone);
            changed.Add(ZONE_TABLE);
        }
    }
    if (was.InUse() && !zone.InUse()) {
        changed.Add(ClearZoneReferences(data, z));
    }
    return changed;
}

// Channel n of the kind before: gone, or still there with a record that may no longer fit what names it. The
// plain fields that name a channel still there are cleared afterwards, for all such channels in one pass
// (RepairAfterBulkChange).
CAreaSet RepairChannel(CMachineData& data, const ReferenceView& now, ChannelKind was, int n) {
    const auto number = static_cast<uint32_t>(n);
    if (now.ChannelKindOf(number) == 0) {
        return RemoveChannelReferences(data, was, n);
    }
    CAreaSet changed;
    if (!IsGroupCallChannel(data, n)) {
        changed.Add(RepairRevertChannel(data, n));
    }
    if (!KindFits(now, RefTarget::Channel, RefKind::Roaming, number, 0)) {
        changed.Add(RemoveChannelFromRoamLists(data, n));
    }
    return changed;
}

// Channel n as the change wrote it names what the image has: a signalling code of a system that is not in use
// or of a family the radio's signalling set does not offer goes as when its system is switched off, and a
// privacy key that is not there as when the key is deleted.
CAreaSet RepairSignallingCodesAndKey(CMachineData& data, const ReferenceView& now, int n) {
    CHANNEL_INFO& c = *ChannelRecord(data, n);
    const auto number = static_cast<uint32_t>(n);
    CAreaSet changed;
    if (now.ChannelKindOf(number) == static_cast<uint8_t>(ChannelKind::Analog)) {
        for (const uint8_t* code : {&c.rxSignalSystem, &c.txSignalSystem}) {
            if (*code != 0 &&
                (!TargetExists(now, RefTarget::SignallingSystem, *code) ||
                 !KindFits(now, RefTarget::SignallingSystem, RefKind::SignallingSet, *code, 0))) {
                changed.Add(ClearSignallingSystemReferences(data, *code));
            }
        }
    } else if (c.privacyKey != 0 && !TargetExists(now, RefTarget::PrivacyKey, c.privacyKey)) {
        changed.Add(PrivacyKeyRemoved(data, c.privacyKey));
    }
    return changed;
}

CAreaSet RepairContact(CMachineData& data, const CMachineData& before, const ReferenceView& then,
                       const ReferenceView& now, int n) {
    const auto number = static_cast<uint32_t>(n);
    if (!TargetExists(then, RefTarget::DmrContact, number)) {
        return {};
    }
    if (!TargetExists(now, RefTarget::DmrContact, number)) {
        return DmrContactPurged(data, n, true);
    }
    const auto index = static_cast<size_t>(n - 1);
    const uint8_t oldType = before.At<DIGITAL_CONTACT_INFO>(DMR_CONTACT_TABLE.Record(index))->callType;
    if (data.At<DIGITAL_CONTACT_INFO>(DMR_CONTACT_TABLE.Record(index))->callType != oldType) {
        return DmrContactRetyped(data, n, oldType);
    }
    return {};
}

} // namespace

CAreaSet RepairAfterBulkChange(CMachineData& data, const CMachineData& before, int writtenZones) {
    CAreaSet changed;
    for (int z = 1; z <= kZoneCount; ++z) {
        if (z <= writtenZones ||
            !SameRecord<ZONE_INFO>(data, before, ZONE_TABLE, static_cast<size_t>(z - 1))) {
            changed.Add(RepairZone(data, before, z));
        }
    }
    {
        const ReferenceView then(before);
        const ReferenceView now(data);
        // The contacts first: the channels then re-point to channels that transmit to a group call as the
        // new contacts have it.
        for (int n = 1; n <= kDmrContacts; ++n) {
            changed.Add(RepairContact(data, before, then, now, n));
        }
        std::vector<uint32_t> kept; // the channels there before and after whose record changed
        for (int n = 1; n <= kChannelCount; ++n) {
            const uint8_t was = then.ChannelKindOf(static_cast<uint32_t>(n));
            const uint8_t is = now.ChannelKindOf(static_cast<uint32_t>(n));
            if (was == is &&
                SameRecord<CHANNEL_INFO>(data, before, CHANNEL_TABLE, static_cast<size_t>(n - 1))) {
                continue;
            }
            if (was != 0) {
                changed.Add(RepairChannel(data, now, static_cast<ChannelKind>(was), n));
            }
            if (was != 0 && is != 0) {
                kept.push_back(static_cast<uint32_t>(n));
            }
            if (is != 0) {
                changed.Add(RepairSignallingCodesAndKey(data, now, n));
            }
        }
        // What names one of them that it no longer fits names none, as a channel made receive only or given
        // another contact leaves it. One pass for all leaves what one pass after each channel's repair left:
        // no repair above makes a field name a channel it does not fit (the emergency systems are re-pointed
        // to channels that fit) or changes what a kind is judged by.
        changed.Add(ClearUnfitPlainReferences(data, RefTarget::Channel, kept));
    }
    for (int n = 1; n <= kQuickTexts; ++n) {
        if (!QuickText(before, n).isEmpty() && QuickText(data, n).isEmpty()) {
            changed.Add(ClearKeysSendingMessage(data, n));
        }
    }
    for (int n = 1; n <= kStatusMessages; ++n) {
        if (StatusMessageInUse(before, n) && !StatusMessageInUse(data, n)) {
            changed.Add(ClearKeysSendingMessage(data, kStatusMessageWordBase + n));
        }
    }
    changed.Add(RepairNoRevertChannel(data));
    return changed;
}

} // namespace tablerules
