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
// type and member), what it names and of which kind, which values name nothing, and when it counts (only for
// a record in use, only for a channel of one kind, only for the counted members of a list, only for a key of
// one kind).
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
    RefKind kind = RefKind::Any; // the kind of record of the target the field may name
    std::array<uint32_t, 2> none = {kNoNoneValue, kNoNoneValue}; // values that name nothing
    RecordCounts record = nullptr;                               // null: every record
    ElementsCounted counted = nullptr;
    ElementCounts element = nullptr;
    FieldAt companion = {0, 0}; // a field the kind reads beside the value (width 0: none)
    size_t companionStride = 0; // an array field's companions: bytes from one to the next; 0: one for all
    bool trunking = false;      // only on a trunking codeplug (the PDT and MPT areas take part)
};

// Every reference field, once.
std::span<const ReferenceField> ReferenceFields();

// The elements of a record's field that count (up to the member count of a list).
int CountedElements(const ReferenceField& f, const uint8_t* record);
// Element k of the field in a record, the value of its companion (0 without one), and a new value.
uint32_t ValueOf(const ReferenceField& f, const uint8_t* record, int element);
uint32_t CompanionOf(const ReferenceField& f, const uint8_t* record, int element);
void SetValue(const ReferenceField& f, uint8_t* record, int element, uint32_t value);

} // namespace tablerules
