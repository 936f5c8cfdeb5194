#pragma once

#include "codeplug/rules/AreaSet.h"
#include "codeplug/rules/ReferenceTargets.h"

#include <cstdint>
#include <span>

class CMachineData;

// The rules' way through the reference table (ReferenceFields.h) where the logic is the same for every field:
// a plain reference field (one value, or an array of values, with a none value; not a list member and not a
// key entry) that names a record which went away, or which is no longer of the kind the field may name, is
// set to its none value. Member lists and key entries have rules of their own.
namespace tablerules {

// Every plain field of the target's rows that names value (in a record that counts) names none.
CAreaSet ClearPlainReferences(CMachineData& data, RefTarget target, uint32_t value);
// Every plain field of the target's rows that names value but whose kind the record no longer has names none.
CAreaSet ClearUnfitPlainReferences(CMachineData& data, RefTarget target, uint32_t value);
// The same for every one of values, in one pass over the fields; the image and the areas reported are those
// of one pass per value in any order (a field cleared names none, which is no value, and no field of a target
// is what a kind of that target is judged by).
CAreaSet ClearUnfitPlainReferences(CMachineData& data, RefTarget target, std::span<const uint32_t> values);

} // namespace tablerules
