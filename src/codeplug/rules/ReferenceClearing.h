#pragma once

#include "codeplug/rules/AreaSet.h"
#include "codeplug/rules/ReferenceTargets.h"

#include <cstdint>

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

} // namespace tablerules
