#include "codeplug/rules/DmrContactRules.h"

#include "codeplug/MachineData.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/areas/DmrMessages.h"
#include "codeplug/areas/Emergency.h"
#include "codeplug/rules/ChannelRules.h"
#include "codeplug/rules/EmergencyRules.h"
#include "codeplug/rules/KeyEntryRules.h"
#include "codeplug/rules/ReferenceClearing.h"

#include <algorithm>
#include <cstring>

namespace tablerules {

namespace {

// Keys and operations of the DMR kind that call the contact and, when it is still there, whose call type no
// longer calls a contact of its type (keep: every entry that calls it goes).
bool ClearKeys(CMachineData& data, int contact, bool keepFitting = false) {
    const auto* c = data.At<DIGITAL_CONTACT_INFO>(DMR_CONTACT_TABLE.Record(static_cast<size_t>(contact - 1)));
    return ForEachKeyEntry(data, [&](KeyEntry e) {
        if (e.kind != kKeyDmrCall || e.target != contact ||
            (keepFitting && KeyCallTypeCalls(e.callType, c->callType))) {
            return false;
        }
        ClearKeyEntry(e);
        return true;
    });
}

// The emergency systems whose revert channel transmits to the contact take another channel; a system with
// none to take is erased and its channels use none.
CAreaSet RepairEmergency(CMachineData& data, int contact) {
    CAreaSet changed;
    for (size_t s = 0; s < DIGITAL_EMERGENCY_TABLE.Count(); ++s) {
        auto* system = data.At<EMERGENCY_SYSTEM_INFO>(DIGITAL_EMERGENCY_TABLE.Record(s));
        if (system->inUse != 0) {
            continue;
        }
        const int channel = system->revertChannel;
        bool erase = false;
        if (channel >= 1 && channel <= kChannelCount) {
            const CHANNEL_INFO* c = ChannelRecord(data, channel);
            if (c != nullptr && c->txContact == contact) {
                const int other = GroupCallRevertChannel(data, channel);
                if (other > 0) {
                    system->revertChannel = static_cast<uint16_t>(other);
                    changed.Add(DIGITAL_EMERGENCY_TABLE);
                } else {
                    erase = true;
                }
            }
        }
        if (erase) {
            changed.Add(EraseDigitalEmergency(data, static_cast<int>(s) + 1));
        }
    }
    // The systems that name no channel: they may do so only while every digital channel calls a group.
    changed.Add(RepairNoRevertChannel(data));
    return changed;
}

DIGITAL_RX_GROUP_INFO* GroupList(CMachineData& data, int l) {
    return data.At<DIGITAL_RX_GROUP_INFO>(DMR_RX_GROUP_TABLE.Record(static_cast<size_t>(l - 1)));
}
const DIGITAL_RX_GROUP_INFO* GroupList(const CMachineData& data, int l) {
    return data.At<DIGITAL_RX_GROUP_INFO>(DMR_RX_GROUP_TABLE.Record(static_cast<size_t>(l - 1)));
}
// The member slots of a list: those up to its member count.
int MemberSlots(const DIGITAL_RX_GROUP_INFO& list) {
    return std::min<int>(list.memberCount, kDmrGroupMemberLimit);
}

bool UnlinkGroupList(CMachineData& data, int l) {
    bool changed = false;
    for (int n = 1; n <= kChannelCount; ++n) {
        CHANNEL_INFO* c = ChannelRecord(data, n);
        if (c != nullptr && c->InUse() && c->rxGroupList == l) {
            c->rxGroupList = 0;
            changed = true;
        }
    }
    return changed;
}

// The contact leaves every list; a list left empty is erased and taken from the channels, so that a list
// made later under its number is not received by channels nobody pointed at it.
void LeaveGroupLists(CMachineData& data, int contact, CAreaSet& changed, bool& channelsChanged) {
    for (int l = 1; l <= kDmrGroupLists; ++l) {
        DIGITAL_RX_GROUP_INFO* list = GroupList(data, l);
        if (list->inUse != 0) {
            continue;
        }
        bool removed = false;
        for (int slot = 0; slot < MemberSlots(*list); ++slot) {
            if (list->members[slot] != contact) {
                continue;
            }
            const int last = MemberSlots(*list) - 1;
            for (int k = slot; k < last; ++k) {
                list->members[k] = list->members[k + 1];
            }
            list->members[last] = 0xFFFF; // the vacated slot: no duplicate left behind
            --list->memberCount;
            --slot;
            removed = true;
            changed.Add(DMR_RX_GROUP_TABLE);
        }
        if (removed && list->memberCount == 0) {
            std::memset(list, 0xFF, sizeof *list);
            if (UnlinkGroupList(data, l)) {
                channelsChanged = true;
            }
        }
    }
}

} // namespace

CAreaSet DmrContactPurged(CMachineData& data, int contact, bool clearChannels) {
    if (contact < 1 || contact > kDmrContacts) {
        return {};
    }
    CAreaSet changed;
    bool channelsChanged = false;
    // The emergency systems look at the channels' contacts before they are cleared: a system whose channel
    // transmits to the contact moves to another group-call channel.
    changed.Add(RepairEmergency(data, contact));
    if (clearChannels) {
        changed.Add(ClearPlainReferences(data, RefTarget::DmrContact, static_cast<uint32_t>(contact)));
    }
    if (ClearKeys(data, contact)) {
        changed.Add(KEY_SETTINGS);
    }
    LeaveGroupLists(data, contact, changed, channelsChanged);
    if (channelsChanged) {
        changed.Add(CHANNEL_TABLE);
    }
    return changed;
}

CAreaSet DmrContactRetyped(CMachineData& data, int contact, int oldType) {
    if (contact < 1 || contact > kDmrContacts) {
        return {};
    }
    CAreaSet changed;
    if (ClearKeys(data, contact, true)) {
        changed.Add(KEY_SETTINGS);
    }
    changed.Add(RepairEmergency(data, contact));
    if (oldType == kDmrGroupCall) {
        bool channelsChanged = false;
        LeaveGroupLists(data, contact, changed, channelsChanged);
        if (channelsChanged) {
            changed.Add(CHANNEL_TABLE);
        }
    }
    return changed;
}

bool CanRemoveGroupMember(const CMachineData& data, int contact) {
    bool found = false;
    bool other = false;
    for (int l = 1; l <= kDmrGroupLists; ++l) {
        const DIGITAL_RX_GROUP_INFO* list = GroupList(data, l);
        if (list->inUse != 0) {
            continue;
        }
        for (int slot = 0; slot < MemberSlots(*list); ++slot) {
            const int member = list->members[slot];
            if (member == contact) {
                found = true;
            } else if (member >= 1 && member <= kDmrContacts) {
                other = true;
            }
        }
    }
    return !found || other;
}

bool IsOnlyGroupContact(const CMachineData& data, int contact) {
    for (int n = 1; n <= kDmrContacts; ++n) {
        const auto* c = data.At<DIGITAL_CONTACT_INFO>(DMR_CONTACT_TABLE.Record(static_cast<size_t>(n - 1)));
        if (n != contact && c->number == n && c->callType == kDmrGroupCall) {
            return false;
        }
    }
    return true;
}

} // namespace tablerules
