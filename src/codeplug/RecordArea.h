#pragma once

#include "codeplug/AreaMap.h"

#include <cstddef>
#include <type_traits>
#include <utility>

// Ties a record type to the image area that holds it, so that code can name a field of the image by the
// record member alone (VORL_FIELD in the page kit) and the record's layout is checked against the area map.
//
//     VORL_RECORD_AREA(GENERAL_VOX_INFO, GENERAL_VOX_SETTINGS)
//
// A block area holds one record of exactly the area's size; a table area holds records of its record size.
// VORL_RECORD_AREA_PADDED names the spare bytes an area keeps after its record.
template <class Record>
struct RecordArea; // specialised by VORL_RECORD_AREA only

#define VORL_RECORD_AREA(Record, Area)                                                                       \
    template <>                                                                                              \
    struct RecordArea<Record> {                                                                              \
        static constexpr const ImageArea& area = Area;                                                       \
    };                                                                                                       \
    static_assert(sizeof(Record) == (Area).recordSize, #Record " does not fit the records of " #Area)
#define VORL_RECORD_AREA_PADDED(Record, Area, spare)                                                         \
    template <>                                                                                              \
    struct RecordArea<Record> {                                                                              \
        static constexpr const ImageArea& area = Area;                                                       \
    };                                                                                                       \
    static_assert(sizeof(Record) + (spare) == (Area).recordSize,                                             \
                  #Record " does not fit the records of " #Area)

// The byte offset and width of a member (a nested member or an array element with a constant index may be
// named, as offsetof allows): within the record, and within the image for a record tied to its area.
// offsetof takes constant designators only (GCC rejects a runtime index, Clang accepts it as an extension),
// so the offset is checked to be a constant here with either compiler; an element picked at run time is
// named through VORL_MEMBER_AT or VORL_FIELD_AT.
struct FieldAt {
    size_t offset = 0;
    int width = 1;
};

// Element `index` of an array: the array's offset plus index times the element's size.
constexpr FieldAt ElementOf(FieldAt array, size_t elementSize, size_t index) {
    return FieldAt{array.offset + index * elementSize, static_cast<int>(elementSize)};
}

#define VORL_OFFSETOF(Record, member) (std::integral_constant<size_t, offsetof(Record, member)>::value)
#define VORL_MEMBER(Record, member)                                                                          \
    (::FieldAt{VORL_OFFSETOF(Record, member), static_cast<int>(sizeof(std::declval<Record&>().member))})
#define VORL_FIELD(Record, member)                                                                           \
    (::FieldAt{::RecordArea<Record>::area.offset + VORL_OFFSETOF(Record, member),                            \
               static_cast<int>(sizeof(std::declval<Record&>().member))})
// Element i (0-based, known at run time) of an array member: VORL_FIELD_AT(R, sideKey, k) names what
// VORL_FIELD(R, sideKey[k]) would. A member of that element is Within(element, VORL_MEMBER(Element, member)).
#define VORL_MEMBER_AT(Record, array, i)                                                                     \
    (::ElementOf(VORL_MEMBER(Record, array), sizeof(std::declval<Record&>().array[0]),                       \
                 static_cast<size_t>(i)))
#define VORL_FIELD_AT(Record, array, i)                                                                      \
    (::ElementOf(VORL_FIELD(Record, array), sizeof(std::declval<Record&>().array[0]), static_cast<size_t>(i)))
// A member of record i (0-based) of a table area.
#define VORL_TABLE_FIELD(Rec, i, member)                                                                     \
    (::FieldAt{::RecordArea<Rec>::area.Record(i) + VORL_OFFSETOF(Rec, member),                               \
               static_cast<int>(sizeof(std::declval<Rec&>().member))})

// A member of a nested record: the outer field's offset plus the member's (VORL_MEMBER of the inner type).
constexpr FieldAt Within(FieldAt outer, FieldAt member) {
    return FieldAt{outer.offset + member.offset, member.width};
}
