#include "codeplug/rules/MdcRules.h"

#include "codeplug/MachineData.h"
#include "codeplug/areas/Mdc.h"

namespace tablerules {

namespace {
// Points every record of a table whose system byte is from at to; adds the table when one changed.
template <class Record>
void Repoint(CMachineData& data, const ImageArea& table, uint8_t from, uint8_t to, CAreaSet& changed) {
    for (size_t i = 0; i < table.Count(); ++i) {
        auto* r = data.At<Record>(table.Record(i));
        if (r->mdcSystem == from && from != to) {
            r->mdcSystem = to;
            changed.Add(table);
        }
    }
}
} // namespace

bool MdcSystemInUse(const CMachineData& data, int system) {
    return system >= 1 && system <= kMdcSystems &&
           data.At<MDC_SYSTEM_INFO>(MDC_SYSTEM_TABLE.Record(static_cast<size_t>(system - 1)))->inUse == 0;
}

int LowestMdcSystem(const CMachineData& data) {
    for (int s = 1; s <= kMdcSystems; ++s) {
        if (MdcSystemInUse(data, s)) {
            return s;
        }
    }
    return 0;
}

CAreaSet MdcSystemChanged(CMachineData& data, int system) {
    const int lowest = LowestMdcSystem(data);
    if (lowest == 0 || system < 1 || system > kMdcSystems) {
        return {};
    }
    const auto from = static_cast<uint8_t>(system);
    const auto to = static_cast<uint8_t>(lowest);
    CAreaSet changed;
    Repoint<MDC_CALL_INFO>(data, MDC_CALL_TABLE, from, to, changed);
    Repoint<MDC_SHORT_MESSAGE_INFO>(data, MDC_SHORT_MESSAGE_TABLE, from, to, changed);
    Repoint<MDC_STATUS_INFO>(data, MDC_STATUS_TABLE, from, to, changed);
    return changed;
}

} // namespace tablerules
