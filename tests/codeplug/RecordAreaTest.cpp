/*
 * Checks that the macros which turn a structure member into an offset and a width agree with the
 * real layout, both for indexes known at compile time and for indexes picked in a loop. A packed
 * sample structure is bound to an area at 0x100; member macros count from the start of the
 * structure, field macros add the area's base.
 */
#include "codeplug/RecordArea.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

#pragma pack(push, 1)
// Packing makes this 3 bytes with high at offset 1; with usual alignment it would be 4 bytes and
// high at 2.
struct Pair {
    uint8_t low;
    uint16_t high;
};
// Offsets are head 0, words 3 and pairs 13, so the words lie on odd addresses.
struct Sample {
    uint8_t head[3];
    uint16_t words[5];
    Pair pairs[4];
};
#pragma pack(pop)

constexpr ImageArea kSampleArea = areamap::Block("SAMPLE", 0x100, sizeof(Sample));

} // namespace

VORL_RECORD_AREA(Sample, kSampleArea);

namespace {

// An element picked at run time lands where the constant designator offsetof accepts puts it.
TEST(RecordArea, AnElementPickedAtRunTimeIsTheArrayOffsetPlusIndexTimesTheElementSize) {
    constexpr FieldAt words[] = {VORL_MEMBER(Sample, words[0]), VORL_MEMBER(Sample, words[1]),
                                 VORL_MEMBER(Sample, words[2]), VORL_MEMBER(Sample, words[3]),
                                 VORL_MEMBER(Sample, words[4])};
    constexpr FieldAt lows[] = {VORL_MEMBER(Sample, pairs[0].low), VORL_MEMBER(Sample, pairs[1].low),
                                VORL_MEMBER(Sample, pairs[2].low), VORL_MEMBER(Sample, pairs[3].low)};
    constexpr FieldAt highs[] = {VORL_MEMBER(Sample, pairs[0].high), VORL_MEMBER(Sample, pairs[1].high),
                                 VORL_MEMBER(Sample, pairs[2].high), VORL_MEMBER(Sample, pairs[3].high)};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const FieldAt member = VORL_MEMBER_AT(Sample, words, i);
        EXPECT_EQ(member.offset, words[i].offset);
        EXPECT_EQ(member.width, 2);
        const FieldAt field = VORL_FIELD_AT(Sample, words, i);
        EXPECT_EQ(field.offset, 0x100 + words[i].offset);
        EXPECT_EQ(field.width, 2);
    }
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Element 2 starts at 0x100 + 13 + 6 = 0x113.
        const FieldAt pair = VORL_FIELD_AT(Sample, pairs, i);
        EXPECT_EQ(pair.offset, 0x100 + 13 + 3 * static_cast<size_t>(i));
        EXPECT_EQ(pair.width, 3);
        // Within adds the inner offset to the element's and takes the inner width: high of element
        // 2 is at 0x114, 2 bytes wide.
        const FieldAt low = Within(pair, VORL_MEMBER(Pair, low));
        const FieldAt high = Within(pair, VORL_MEMBER(Pair, high));
        EXPECT_EQ(low.offset, 0x100 + lows[i].offset);
        EXPECT_EQ(low.width, 1);
        EXPECT_EQ(high.offset, 0x100 + highs[i].offset);
        EXPECT_EQ(high.width, 2);
    }
    // Constant indexes still give constants.
    static_assert(VORL_FIELD_AT(Sample, head, 2).offset == 0x102);
    static_assert(VORL_FIELD(Sample, head[2]).offset == 0x102);
}

} // namespace
