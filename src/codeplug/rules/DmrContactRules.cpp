#include "codeplug/rules/DmrContactRules.h"

#include "codeplug/MachineData.h"
#include "codeplug/areas/AlertsKeysMenu.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/areas/Emergency.h"

#include <cstring>

namespace tablerules {

namespace {

constexpr uint8_t kDmrCallKind = 1;
constexpr uint8_t kGroupCall = 1;
constexpr int kChannels = 1024;

bool ClearKeys(CMachineData& data, int contact) {
    KEY_SETTINGS_INFO& keys = KeySettings(data);
    bool changed = false;
    for (int k = 0; k < KEY_SETTINGS_INFO::kOneTouch; ++k) {
        if (keys.oneTouchMode[k] == kDmrCallKind && keys.oneTouchTarget[k] == contact) {
            keys.oneTouchMode[k] = 0;
            keys.oneTouchType[k] = 0xFF;
            keys.oneTouchMessage[k] = 0x00FF;
            keys.oneTouchTarget[k] = 0xFFFF;
            changed = true;
        }
    }
    for (int k = 0; k < KEY_SETTINGS_INFO::kShortCuts; ++k) {
        if (keys.shortCutMode[k] == kDmrCallKind && keys.shortCutTarget[k] == contact) {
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

} // namespace

CAreaSet DmrContactPurged(CMachineData& data, int contact, bool clearChannels) {
    if (contact < 1 || contact > kDmrContacts) {
        return {};
    }
    CAreaSet changed;
    bool channelsChanged = false;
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
    if (RepairEmergency(data, contact)) {
        changed.Add(DIGITAL_EMERGENCY_TABLE);
    }
    for (int l = 1; l <= kDmrGroupLists; ++l) {
        auto* list = data.At<DIGITAL_RX_GROUP_INFO>(DMR_RX_GROUP_TABLE.Record(static_cast<size_t>(l - 1)));
        if (list->inUse != 0) {
            continue;
        }
        bool removed = false;
        for (int slot = 0; slot < kDmrGroupMemberLimit; ++slot) {
            if (list->members[slot] != contact) {
                continue;
            }
            for (int k = slot; k + 1 < kDmrGroupMemberLimit; ++k) {
                list->members[k] = list->members[k + 1];
            }
            list->members[kDmrGroupMemberLimit - 1] = 0xFFFF; // no duplicate left behind
            if (list->memberCount > 0) {
                --list->memberCount;
            }
            --slot;
            removed = true;
            changed.Add(DMR_RX_GROUP_TABLE);
        }
        if (removed && list->memberCount == 0) {
            std::memset(list, 0xFF, sizeof *list);
            changed.Add(DMR_RX_GROUP_TABLE);
            if (clearChannels) {
                for (int n = 1; n <= kChannels; ++n) {
                    CHANNEL_INFO* c = ChannelRecord(data, n);
                    if (c != nullptr && c->InUse() && c->rxGroupList == l) {
                        c->rxGroupList = 0;
                        channelsChanged = true;
                    }
                }
            }
        }
    }
    if (channelsChanged) {
        changed.Add(CHANNEL_TABLE);
    }
    return changed;
}

} // namespace tablerules
