/*
 * Repairs what pointed at a DTMF system or call after that record was taken out of use. Each
 * removal rule does nothing while the record still counts as in use, so the caller must free it
 * first; the search for the lowest remaining record then cannot return the one that went away. The
 * areas touched are collected in the returned set.
 */
#include "codeplug/rules/DtmfRules.h"

#include "codeplug/MachineData.h"
#include "codeplug/areas/Dtmf.h"
#include "codeplug/areas/FiveTone.h"
#include "codeplug/rules/ChannelRules.h"
#include "codeplug/rules/KeyEntryRules.h"

namespace tablerules {

namespace {

// The call number starts at 1 and the record index at 0. The range is not checked here, so callers
// must keep call within 1..kDtmfCalls.
DTMF_CALL_INFO* Call(CMachineData& d, int call) {
    return d.At<DTMF_CALL_INFO>(DTMF_CALL_TABLE.Record(static_cast<size_t>(call - 1)));
}
const DTMF_CALL_INFO* Call(const CMachineData& d, int call) {
    return d.At<DTMF_CALL_INFO>(DTMF_CALL_TABLE.Record(static_cast<size_t>(call - 1)));
}

} // namespace

bool DtmfSystemInUse(const CMachineData& data, int system) {
    // An inUse byte of 0 means in use. The range tests come first because system 0 would wrap to a
    // huge record index.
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
    if (system < 1 || system > kDtmfSystems || DtmfSystemInUse(data, system)) {
        return {};
    }
    // Channels are cleared before a substitute is sought, so they lose the reference even when no
    // system is left.
    CAreaSet changed = ClearSignallingSystemReferences(data, kDtmfSignallingCodes + system);
    const int lowest = LowestDtmfSystem(data);
    if (lowest == 0) {
        return changed;
    }
    for (size_t t = 0; t < FIVE_TONE_ENCODE_TEL_SETTINGS.Count(); ++t) {
        auto* telegram = data.At<FIVE_TONE_ENCODE_TEL_INFO>(FIVE_TONE_ENCODE_TEL_SETTINGS.Record(t));
        if (telegram->inUse == 0 && telegram->telephoneSystem == system) {
            telegram->telephoneSystem = static_cast<uint8_t>(lowest);
            changed.Add(FIVE_TONE_ENCODE_TEL_SETTINGS);
        }
    }
    for (int c = 1; c <= kDtmfCalls; ++c) {
        DTMF_CALL_INFO* call = Call(data, c);
        if (call->dtmfSystem == system) {
            // With systems 2 and 5 left after system 1 went away, a call naming 1 now names 2.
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
    CAreaSet changed;
    if (RepointKeyEntries(data, kKeyDtmfCall, call, [&] {
            for (int c = 1; c <= kDtmfCalls; ++c) {
                if (c != call && DtmfCallInUse(data, c)) {
                    return c;
                }
            }
            // Call numbers start at 1, so 0 can report that no other call is in use.
            return 0;
        })) {
        changed.Add(KEY_SETTINGS);
    }
    for (size_t e = 0; e < DTMF_DECODE_TABLE.Count(); ++e) {
        auto* entry = data.At<DTMF_DECODE_INFO>(DTMF_DECODE_TABLE.Record(e));
        if (entry->inUse == 0 && entry->autoAnswer == call) {
            entry->autoAnswer = 0;
            changed.Add(DTMF_DECODE_TABLE);
        }
    }
    return changed;
}

} // namespace tablerules
