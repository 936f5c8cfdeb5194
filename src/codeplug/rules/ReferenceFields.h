#pragma once

#include "codeplug/AreaMap.h"
#include "codeplug/RecordArea.h"
#include "codeplug/rules/ReferenceTargets.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// The one table of the fields of the image that name another record: where each field lies (area, record
// type and member), what it names, which values name nothing, and when it counts (only for a record in use,
// only for a channel of one kind, only for the counted members of a list, only for a key of one kind).
namespace tablerules {

// A value no field of one, two or four bytes... takes as "none" (the field has no none value).
inline constexpr uint32_t kNoNoneValue = 0xFFFFFFFF;

// Whether record index (0-based) of the area counts.
using RecordCounts = bool (*)(const ReferenceView& view, const uint8_t* record, size_t index);
// How many elements of an array field count (the members up to the member count).
using ElementsCounted = int (*)(const uint8_t* record);
// Whether element k of an array field counts (the keys of one kind).
using ElementCounts = bool (*)(const uint8_t* record, int k);

struct ReferenceField {
    const ImageArea* area; // the table or block that holds the field (MPT: the working area)
    std::string_view name; // record type and member
    FieldAt at;            // the first element's offset in the record and one value's width
    int elements = 1;      // values of an array field
    size_t stride = 0;     // bytes from one element to the next; 0: the width
    RefTarget target = RefTarget::Channel;
    std::array<uint32_t, 2> none = {kNoNoneValue, kNoNoneValue}; // values that name nothing
    RecordCounts record = nullptr;                               // null: every record
    ElementsCounted counted = nullptr;
    ElementCounts element = nullptr;
    FieldAt companion = {0, 0}; // a field the target reads beside the value (width 0: none)
    bool trunking = false;      // only on a trunking codeplug (the PDT and MPT areas take part)
};

// Every reference field, once.
std::span<const ReferenceField> ReferenceFields();

} // namespace tablerules
