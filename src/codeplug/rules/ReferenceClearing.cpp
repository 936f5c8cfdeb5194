/*
 * Sets references to their none value after a record was removed or changed its kind. The three
 * public functions differ in how they match a value and in whether an unfit kind is required; all
 * hand that choice to Clear, which edits the image in place and returns the areas it wrote to.
 */
#include "codeplug/rules/ReferenceClearing.h"

#include "codeplug/CodeplugModels.h"
#include "codeplug/MachineData.h"
#include "codeplug/rules/ReferenceFields.h"

#include <algorithm>
#include <vector>

namespace tablerules {

namespace {

bool IsPlain(const ReferenceField& f) {
    // A row with a count or an element test is refused, as is one with no none value to write:
    // zone members fail here, a channel's scanList passes.
    return f.counted == nullptr && f.element == nullptr && f.none[0] != kNoNoneValue;
}

// Clears the plain fields of the target that name a value for which names(value) is true.
template <class Names>
CAreaSet Clear(CMachineData& data, RefTarget target, Names names, bool unfitOnly) {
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
                const uint32_t value = ValueOf(f, record, k);
                // With unfitOnly false the kind is not asked at all, so a matching value is
                // cleared whatever its record is.
                if (!names(value) ||
                    (unfitOnly && KindFits(view, target, f.kind, value, CompanionOf(f, record, k)))) {
                    continue;
                }
                // The first none value is the one written; a cleared personality becomes 0,
                // although 0xFF also reads as none.
                SetValue(f, record, k, f.none[0]);
                changed.Add(*f.area);
            }
        }
    }
    return changed;
}

} // namespace

CAreaSet ClearPlainReferences(CMachineData& data, RefTarget target, uint32_t value) {
    return Clear(
        data, target, [value](uint32_t v) { return v == value; }, false);
}

CAreaSet ClearUnfitPlainReferences(CMachineData& data, RefTarget target, uint32_t value) {
    return Clear(
        data, target, [value](uint32_t v) { return v == value; }, true);
}

CAreaSet ClearUnfitPlainReferences(CMachineData& data, RefTarget target, std::span<const uint32_t> values) {
    if (values.empty()) {
        return {};
    }
    // A sorted copy serves the binary search and leaves the caller's span as it was; duplicates do
    // no harm.
    std::vector<uint32_t> sorted(values.begin(), values.end());
    std::sort(sorted.begin(), sorted.end());
    return Clear(
        data, target, [&sorted](uint32_t v) { return std::binary_search(sorted.begin(), sorted.end(), v); },
        true);
}

} // namespace tablerules
