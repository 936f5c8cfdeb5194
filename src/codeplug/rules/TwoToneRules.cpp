#include "codeplug/rules/TwoToneRules.h"

#include "codeplug/MachineData.h"
#include "codeplug/areas/AlertsKeysMenu.h"
#include "codeplug/areas/TwoTone.h"
#include "codeplug/rules/RecordNames.h"

#include <cstring>

namespace tablerules {

namespace {

// The kind byte of a call key or one-touch operation that names a two-tone contact.
constexpr uint8_t kTwoToneCallKind = 4;

const TWO_TONE_SYSTEM_INFO* System(const CMachineData& d, int system) {
    return d.At<TWO_TONE_SYSTEM_INFO>(TWO_TONE_SYSTEM_TABLE.Record(static_cast<size_t>(system - 1)));
}
TWO_TONE_CONTACT_INFO* Contact(CMachineData& d, int contact) {
    return d.At<TWO_TONE_CONTACT_INFO>(TWO_TONE_CONTACT_TABLE.Record(static_cast<size_t>(contact - 1)));
}
const TWO_TONE_CONTACT_INFO* Contact(const CMachineData& d, int contact) {
    return d.At<TWO_TONE_CONTACT_INFO>(TWO_TONE_CONTACT_TABLE.Record(static_cast<size_t>(contact - 1)));
}

// Re-points or clears the keys of one key set (the six call keys, or the nine one-touch operations when
// shortCuts is set) that name the removed contact. True when a key changed.
bool RepointKeys(CMachineData& data, bool shortCuts, int removed) {
    KEY_SETTINGS_INFO& keys = KeySettings(data);
    const int count = shortCuts ? KEY_SETTINGS_INFO::kShortCuts : KEY_SETTINGS_INFO::kOneTouch;
    bool changed = false;
    int replacement = -1; // looked up at the first key that needs it
    for (int k = 0; k < count; ++k) {
        const uint8_t kind = shortCuts ? keys.shortCutMode[k] : keys.oneTouchMode[k];
        const uint16_t target = shortCuts ? keys.shortCutTarget[k] : keys.oneTouchTarget[k];
        if (kind != kTwoToneCallKind || target != removed) {
            continue;
        }
        if (replacement < 0) {
            replacement = 0;
            for (int c = 1; c <= kTwoToneContacts; ++c) {
                if (c != removed && TwoToneContactInUse(data, c)) {
                    replacement = c;
                    break;
                }
            }
        }
        if (replacement > 0) {
            (shortCuts ? keys.shortCutTarget[k] : keys.oneTouchTarget[k]) =
                static_cast<uint16_t>(replacement);
        } else if (shortCuts) {
            keys.shortCutMode[k] = 0;
            keys.shortCutType[k] = 0xFF;
            keys.shortCutMessage[k] = 0x00FF;
            keys.shortCutTarget[k] = 0xFFFF;
        } else {
            keys.oneTouchMode[k] = 0;
            keys.oneTouchType[k] = 0xFF;
            keys.oneTouchMessage[k] = 0x00FF;
            keys.oneTouchTarget[k] = 0xFFFF;
        }
        changed = true;
    }
    return changed;
}

} // namespace

bool TwoToneSystemInUse(const CMachineData& data, int system) {
    return system >= 1 && system <= kTwoToneSystems && System(data, system)->inUse == 0;
}

int LowestTwoToneSystemInUse(const CMachineData& data) {
    for (int s = 1; s <= kTwoToneSystems; ++s) {
        if (TwoToneSystemInUse(data, s)) {
            return s;
        }
    }
    return 0;
}

bool TwoToneContactInUse(const CMachineData& data, int contact) {
    if (contact < 1 || contact > kTwoToneContacts) {
        return false;
    }
    const uint16_t number = Contact(data, contact)->number;
    return number >= 1 && number <= kTwoToneContacts;
}

CAreaSet TwoToneSystemRemoved(CMachineData& data, int system) {
    const int lowest = LowestTwoToneSystemInUse(data);
    if (lowest == 0 || system < 1 || system > kTwoToneSystems) {
        return {};
    }
    bool changed = false;
    for (int c = 1; c <= kTwoToneContacts; ++c) {
        TWO_TONE_CONTACT_INFO* contact = Contact(data, c);
        if (TwoToneContactInUse(data, c) && contact->system == system) {
            contact->system = static_cast<uint8_t>(lowest);
            changed = true;
        }
    }
    return changed ? CAreaSet{TWO_TONE_CONTACT_TABLE} : CAreaSet{};
}

CAreaSet TwoToneContactRemoved(CMachineData& data, int contact) {
    if (contact < 1 || contact > kTwoToneContacts) {
        return {};
    }
    bool changed = RepointKeys(data, false, contact);
    changed |= RepointKeys(data, true, contact);
    return changed ? CAreaSet{KEY_SETTINGS} : CAreaSet{};
}

CAreaSet InitTwoToneContact(CMachineData& data, int contact) {
    if (contact < 1 || contact > kTwoToneContacts) {
        return {};
    }
    TWO_TONE_CONTACT_INFO* c = Contact(data, contact);
    std::memset(c, 0xFF, sizeof *c);
    recordnames::SetSlotText(c->name, sizeof c->name, QStringLiteral("2Tone Call %1").arg(contact));
    c->firstTone = 5000;
    c->secondTone = 10000;
    c->callFormat = 0;
    c->callOption = 0;
    const int system = LowestTwoToneSystemInUse(data);
    c->system = static_cast<uint8_t>(system == 0 ? 1 : system);
    c->number = static_cast<uint16_t>(contact);
    return {TWO_TONE_CONTACT_TABLE};
}

} // namespace tablerules
