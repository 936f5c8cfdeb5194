#include "codeplug/rules/DtmfRules.h"

#include "codeplug/MachineData.h"
#include "codeplug/areas/AlertsKeysMenu.h"
#include "codeplug/areas/Dtmf.h"

namespace tablerules {

namespace {

// The kind byte of a call key or one-touch operation that names a DTMF call.
constexpr uint8_t kDtmfCallKind = 5;

DTMF_CALL_INFO* Call(CMachineData& d, int call) {
    return d.At<DTMF_CALL_INFO>(DTMF_CALL_TABLE.Record(static_cast<size_t>(call - 1)));
}
const DTMF_CALL_INFO* Call(const CMachineData& d, int call) {
    return d.At<DTMF_CALL_INFO>(DTMF_CALL_TABLE.Record(static_cast<size_t>(call - 1)));
}

// Re-points or clears the keys of one key set (the six call keys, or the nine one-touch operations when
// shortCuts is set) that name the removed call; the first other call in use is looked up once per set. True
// when a key changed.
bool RepointKeys(CMachineData& data, bool shortCuts, int removed) {
    KEY_SETTINGS_INFO& keys = KeySettings(data);
    const int count = shortCuts ? KEY_SETTINGS_INFO::kShortCuts : KEY_SETTINGS_INFO::kOneTouch;
    bool changed = false;
    int replacement = -1;
    for (int k = 0; k < count; ++k) {
        uint8_t& kind = shortCuts ? keys.shortCutMode[k] : keys.oneTouchMode[k];
        const uint16_t target = shortCuts ? keys.shortCutTarget[k] : keys.oneTouchTarget[k];
        if (kind != kDtmfCallKind || target != removed) {
            continue;
        }
        if (replacement < 0) {
            replacement = 0;
            for (int c = 1; c <= kDtmfCalls && replacement == 0; ++c) {
                replacement = c != removed && DtmfCallInUse(data, c) ? c : 0;
            }
        }
        if (replacement > 0) {
            (shortCuts ? keys.shortCutTarget[k] : keys.oneTouchTarget[k]) =
                static_cast<uint16_t>(replacement);
        } else {
            kind = 0;
            (shortCuts ? keys.shortCutType[k] : keys.oneTouchType[k]) = 0xFF;
            (shortCuts ? keys.shortCutMessage[k] : keys.oneTouchMessage[k]) = 0x00FF;
            (shortCuts ? keys.shortCutTarget[k] : keys.oneTouchTarget[k]) = 0xFFFF;
        }
        changed = true;
    }
    return changed;
}

} // namespace

bool DtmfSystemInUse(const CMachineData& data, int system) {
    return system >= 1 && system <= kDtmfSystems &&
           data.At<DTMF_SYSTEM_INFO>(DTMF_SYSTEM_TABLE.Record(static_cast<size_t>(system - 1)))->inUse == 0;
}

int LowestDtmfSystem(const CMachineData& data) {
    for (int s = 1; s <= kDtmfSystems; ++s) {
        if (DtmfSystemInUse(data, s)) {
            return s;
        }
    }
    return 0;
}

bool DtmfCallInUse(const CMachineData& data, int call) {
    return call >= 1 && call <= kDtmfCalls && Call(data, call)->inUse == 0;
}

CAreaSet DtmfSystemRemoved(CMachineData& data, int system) {
    const int lowest = LowestDtmfSystem(data);
    if (lowest == 0 || system < 1 || system > kDtmfSystems || DtmfSystemInUse(data, system)) {
        return {};
    }
    CAreaSet changed;
    for (int c = 1; c <= kDtmfCalls; ++c) {
        DTMF_CALL_INFO* call = Call(data, c);
        if (call->dtmfSystem == system) {
            call->dtmfSystem = static_cast<uint8_t>(lowest);
            changed.Add(DTMF_CALL_TABLE);
        }
    }
    return changed;
}

CAreaSet DtmfCallRemoved(CMachineData& data, int call) {
    if (call < 1 || call > kDtmfCalls || DtmfCallInUse(data, call)) {
        return {};
    }
    bool changed = RepointKeys(data, false, call);
    changed |= RepointKeys(data, true, call);
    return changed ? CAreaSet{KEY_SETTINGS} : CAreaSet{};
}

} // namespace tablerules
