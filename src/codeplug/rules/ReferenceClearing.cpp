#include "codeplug/rules/ReferenceClearing.h"

#include "codeplug/CodeplugModels.h"
#include "codeplug/MachineData.h"
#include "codeplug/rules/ReferenceFields.h"

namespace tablerules {

namespace {

bool IsPlain(const ReferenceField& f) {
    return f.counted == nullptr && f.element == nullptr && f.none[0] != kNoNoneValue;
}

CAreaSet Clear(CMachineData& data, RefTarget target, uint32_t value, bool unfitOnly) {
    CAreaSet changed;
    const ReferenceView view(data);
    const bool trunking = IsTrunkingCodeplug();
    for (const ReferenceField& f : ReferenceFields()) {
        if (f.target != target || !IsPlain(f) || (f.trunking && !trunking)) {
            continue;
        }
        for (size_t r = 0; r < f.area->Count(); ++r) {
            uint8_t* record = data.Data() + f.area->Record(r);
            if (f.record != nullptr && !f.record(view, record, r)) {
                continue;
            }
            for (int k = 0; k < f.elements; ++k) {
                if (ValueOf(f, record, k) != value ||
                    (unfitOnly && KindFits(view, target, f.kind, value, CompanionOf(f, record, k)))) {
                    continue;
                }
                SetValue(f, record, k, f.none[0]);
                changed.Add(*f.area);
            }
        }
    }
    return changed;
}

} // namespace

CAreaSet ClearPlainReferences(CMachineData& data, RefTarget target, uint32_t value) {
    return Clear(data, target, value, false);
}

CAreaSet ClearUnfitPlainReferences(CMachineData& data, RefTarget target, uint32_t value) {
    return Clear(data, target, value, true);
}

} // namespace tablerules
