#include "codeplug/rules/DtmfRules.h"

#include "codeplug/MachineData.h"
#include "codeplug/areas/Dtmf.h"

namespace tablerules {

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

CAreaSet DtmfSystemChanged(CMachineData& data, int system) {
    const int lowest = LowestDtmfSystem(data);
    if (lowest == 0 || system < 1 || system > kDtmfSystems || lowest == system) {
        return {};
    }
    CAreaSet changed;
    for (size_t i = 0; i < DTMF_CALL_TABLE.Count(); ++i) {
        auto* call = data.At<DTMF_CALL_INFO>(DTMF_CALL_TABLE.Record(i));
        if (call->dtmfSystem == system) {
            call->dtmfSystem = static_cast<uint8_t>(lowest);
            changed.Add(DTMF_CALL_TABLE);
        }
    }
    return changed;
}

} // namespace tablerules
