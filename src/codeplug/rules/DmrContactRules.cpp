#include "codeplug/rules/DmrContactRules.h"

#include "codeplug/MachineData.h"
#include "codeplug/areas/AlertsKeysMenu.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/areas/Emergency.h"

#include <algorithm>
#include <cstring>

namespace tablerules {

namespace {

constexpr uint8_t kDmrCallKind = 1;
constexpr uint8_t kGroupCall = 1;
constexpr int kChannels = 1024;

// callTypeByte: only keys of this call-type byte (the contact's type + 1); -1 for every type.
bool ClearKeys(CMachineData& data, int contact, int callTypeByte = -1) {
    KEY_SETTINGS_INFO& keys = KeySettings(data);
    bool changed = false;
    for (int k = 0; k < KEY_SETTINGS_INFO::kOneTouch; ++k) {
        if (keys.oneTouchMode[k] == kDmrCallKind && keys.oneTouchTarget[k] == contact &&
            (callTypeByte < 0 || keys.oneTouchType[k] == callTypeByte)) {
            keys.oneTouchMode[k] = 0;
            keys.oneTouchType[k] = 0xFF;
            keys.oneTouchMessage[k] = 0x00FF;
            keys.oneTouchTarget[k] = 0xFFFF;
            changed = true;
        }
    }
    for (int k = 0; k < KEY_SETTINGS_INFO::kShortCuts; ++k) {
        if (keys.shortCutMode[k] == kDmrCallKind && keys.shortCutTarget[k] == contact &&
            (callTypeByte < 0 || keys.shortCutType[k] == callTypeByte)) {
            keys.shortCutMode[k] = 0;
            keys.shortCutType[k] = 0xFF;
            keys.shortCutMessage[k] = 0x00FF;
            keys.shortCutTarget[k] = 0xFFFF;
            changed = true;
        }
    }
    return changed;
}

bool RepairEmergency(CMachineData& data, int contact) {
    bool changed = false;
    for (size_t s = 0; s < DIGITAL_EMERGENCY_TABLE.Count(); ++s) {
        auto* system = data.At<EMERGENCY_SYSTEM_INFO>(DIGITAL_EMERGENCY_TABLE.Record(s));
        if (system->inUse != 0) {
            continue;
        }
        const int channel = system->revertChannel;
        bool erase = false;
        if (channel == 0) {
            erase = data.FindChannelByContactType(0, kGroupCall) > kChannels;
        } else if (channel <= kChannels) {
            const CHANNEL_INFO* c = ChannelRecord(data, channel);
            if (c != nullptr && c->txContact == contact) {
                const uint16_t other =
                    data.FindChannelByContactType(static_cast<uint16_t>(channel), kGroupCall);
                if (other <= kChannels) {
                    system->revertChannel = other;
                    changed = true;
                } else {
                    erase = true;
                }
            }
        }
        if (erase) {
            std::memset(system, 0xFF, sizeof *system);
            changed = true;
        }
    }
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
    for (int n = 1; n <= kChannels; ++n) {
        CHANNEL_INFO* c = ChannelRecord(data, n);
        if (c != nullptr && c->InUse() && c->rxGroupList == l) {
            c->rxGroupList = 0;
            changed = true;
        }
    }
    return changed;
}

// The contact leaves every list; a list left empty is erased (and, with unlink, taken from the channels).
void LeaveGroupLists(CMachineData& data, int contact, bool unlink, CAreaSet& changed, bool& channelsChanged) {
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
            if (unlink && UnlinkGroupList(data, l)) {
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
    if (RepairEmergency(data, contact)) {
        changed.Add(DIGITAL_EMERGENCY_TABLE);
    }
    if (clearChannels) {
        for (int n = 1; n <= kChannels; ++n) {
            CHANNEL_INFO* c = ChannelRecord(data, n);
            if (c != nullptr && c->InUse() && c->txContact == contact) {
                c->txContact = 0;
                channelsChanged = true;
            }
        }
    }
    if (ClearKeys(data, contact)) {
        changed.Add(KEY_SETTINGS);
    }
    LeaveGroupLists(data, contact, clearChannels, changed, channelsChanged);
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
    if (ClearKeys(data, contact, oldType + 1)) {
        changed.Add(KEY_SETTINGS);
    }
    if (RepairEmergency(data, contact)) {
        changed.Add(DIGITAL_EMERGENCY_TABLE);
    }
    if (oldType == kGroupCall) {
        bool channelsChanged = false;
        LeaveGroupLists(data, contact, false, changed, channelsChanged);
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
        if (n != contact && c->number == n && c->callType == kGroupCall) {
            return false;
        }
    }
    return true;
}

} // namespace tablerules
