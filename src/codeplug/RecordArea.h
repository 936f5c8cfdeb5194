#pragma once

#include "codeplug/AreaMap.h"

#include <cstddef>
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

// The byte offset and width of a member (a nested member or an array element may be named, as offsetof
// allows): within the record, and within the image for a record tied to its area.
struct FieldAt {
    size_t offset = 0;
    int width = 1;
};

#define VORL_MEMBER(Record, member)                                                                          \
    (::FieldAt{offsetof(Record, member), static_cast<int>(sizeof(std::declval<Record&>().member))})
#define VORL_FIELD(Record, member)                                                                           \
    (::FieldAt{::RecordArea<Record>::area.offset + offsetof(Record, member),                                 \
               static_cast<int>(sizeof(std::declval<Record&>().member))})
// A member of record i (0-based) of a table area.
#define VORL_TABLE_FIELD(Rec, i, member)                                                                     \
    (::FieldAt{::RecordArea<Rec>::area.Record(i) + offsetof(Rec, member),                                    \
               static_cast<int>(sizeof(std::declval<Rec&>().member))})

// A member of a nested record: the outer field's offset plus the member's (VORL_MEMBER of the inner type).
constexpr FieldAt Within(FieldAt outer, FieldAt member) {
    return FieldAt{outer.offset + member.offset, member.width};
}
