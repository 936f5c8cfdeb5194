/*
 * Pins down how CBase numbers and cuts bits, in bytes and in hex or binary texts. Bit 0 is the
 * lowest, a field is named by its lowest bit and its length, and texts put the highest bit first.
 * The hex text helpers count the same way from the right end of the text, so the byte and text
 * versions can be checked with the same numbers. Bad input changes no byte and gives 0 or an empty
 * text.
 */
#include "common/Base.h"

#include <gtest/gtest.h>

TEST(BitFields, SingleBits) {
    uint8_t b = 0xB4; // 1011 0100
    const int expected[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    for (int pos = 0; pos < 8; ++pos) {
        EXPECT_EQ(CBase::GetBit(b, pos), expected[pos]) << pos;
        EXPECT_EQ(CBase::TestBit(b, pos), expected[pos]) << pos;
    }
    // Any nonzero value sets the bit, so 5 counts as 1, and the pointer passed in comes back.
    EXPECT_EQ(CBase::SetBit(&b, 0, 5), &b);
    EXPECT_EQ(b, 0xB5);
    CBase::SetBit(&b, 7, 0);
    EXPECT_EQ(b, 0x35);
    CBase::SetBit(&b, 7, 0); // clearing a clear bit changes nothing
    EXPECT_EQ(b, 0x35);
}

TEST(BitFields, ReadFields) {
    const uint8_t b = 0xB4;
    // Bits 2 to 4 of 1011 0100 are 1, 0, 1, which is 5.
    EXPECT_EQ(CBase::GetBitField(&b, 2, 3), 5);
    EXPECT_EQ(CBase::GetBitFieldText(&b, 2, 3), "101");
    EXPECT_EQ(CBase::GetBitField(&b, 0, 8), 0xB4);
    EXPECT_EQ(CBase::GetBitFieldText(&b, 0, 8), "10110100");
    EXPECT_EQ(CBase::GetBitField(&b, 7, 1), 1);
    EXPECT_EQ(CBase::GetBitFieldText(&b, 0, 2), "00"); // leading zeros kept
}

TEST(BitFields, WriteFieldsKeepTheOtherBits) {
    struct Case {
        uint8_t before;
        int position, length, value;
        uint8_t after;
    } cases[] = {
        {0xB4, 4, 2, 7, 0xB4}, // only the lowest two bits of the value count
        {0xB4, 4, 2, 1, 0x94}, {0x00, 0, 8, 0x1A5, 0xA5}, {0xFF, 1, 3, 0, 0xF1},
        {0x00, 7, 1, 1, 0x80}, {0xFF, 0, 1, 0, 0xFE},
    };
    for (const Case& c : cases) {
        uint8_t b = c.before;
        // For 0xB4 with position 4, length 2 and value 1, bits 5 and 4 go from 11 to 01, so 1011
        // 0100 becomes 1001 0100, or 0x94.
        CBase::SetBitField(&b, c.position, c.length, c.value);
        EXPECT_EQ(b, c.after) << int(c.before) << " " << c.position << " " << c.length << " " << c.value;
    }
    // Every field of every byte goes in and comes back out.
    for (int pos = 0; pos < 8; ++pos) {
        for (int len = 1; pos + len <= 8; ++len) {
            for (int value = 0; value < (1 << len); ++value) {
                uint8_t b = 0x5A;
                CBase::SetBitField(&b, pos, len, value);
                ASSERT_EQ(CBase::GetBitField(&b, pos, len), value);
                // The mask of the untouched bits: position 2 and length 3 give 7 << 2 = 0x1C,
                // inverted 0xE3. The final & 0xFF drops the upper bits that ~ sets in the int.
                const int outside = ~(((1 << len) - 1) << pos) & 0xFF;
                ASSERT_EQ(b & outside, 0x5A & outside);
            }
        }
    }
}

TEST(BitFields, OutOfRangeArgumentsAreHarmless) {
    uint8_t b = 0x0F;
    // Position 8, position -1 and length 0 each make the call do nothing at all, rather than write
    // the part that would fit.
    CBase::SetBit(&b, 8, 1);
    CBase::SetBitField(&b, -1, 2, 3);
    CBase::SetBitField(&b, 2, 0, 3);
    EXPECT_EQ(b, 0x0F);
    EXPECT_EQ(CBase::GetBit(b, 9), 0);
    EXPECT_EQ(CBase::GetBitField(&b, 0, 9), 0);
    EXPECT_EQ(CBase::GetBitField(&b, 6, 4), 0); // bits beyond bit 7 are left out
}

TEST(BinaryTexts, HexAndBinary) {
    EXPECT_EQ(CBase::HexToBinaryText(u"aF"), "10101111");
    EXPECT_EQ(CBase::HexToBinaryText(u"1G"), "");
    EXPECT_EQ(CBase::HexToBinaryText(u""), "");
    EXPECT_EQ(CBase::BinaryToHexText(u"101"), "5");
    // Digits are grouped in fours from the right, so 11111 is read as 0001 1111.
    EXPECT_EQ(CBase::BinaryToHexText(u"11111"), "1F");
    EXPECT_EQ(CBase::BinaryToHexText(u"10201"), "");
    EXPECT_EQ(CBase::BinaryToHexText(u"10101111"), "AF");
    EXPECT_EQ(CBase::IntToBinaryText(5, 8), "00000101");
    // A width too small for the number gives an empty text instead of cut digits; -1 asks for no
    // padding.
    EXPECT_EQ(CBase::IntToBinaryText(5, 2), "");
    EXPECT_EQ(CBase::IntToBinaryText(5, -1), "101");
    EXPECT_EQ(CBase::IntToBinaryText(0, -1), "0");
    EXPECT_EQ(CBase::IntToBinaryText(-3, 8), "");
    EXPECT_EQ(CBase::BinaryTextToInt(u"101"), 5u);
    // Leading blanks are skipped and reading ends at the first character that is not 0 or 1,
    // leaving 110 = 6. The hex conversion above rejects the whole text instead.
    EXPECT_EQ(CBase::BinaryTextToInt(u" 1102"), 6u);
    EXPECT_EQ(CBase::BinaryTextToInt(u"x"), 0u);
    EXPECT_EQ(CBase::RepeatText(u"F", 5), "FFFFF");
    // The count is of characters in the result, not of repeats.
    EXPECT_EQ(CBase::RepeatText(u"ab", 3), "aba");
    EXPECT_EQ(CBase::RepeatText(u".", 0), "");
}

TEST(BinaryTexts, BitsOfHexTexts) {
    EXPECT_EQ(CBase::GetBitsOfHex(u"0F", 6, 4), "0000"); // runs past the left end: the leftmost digits
    EXPECT_EQ(CBase::GetBitsOfHex(u"B4", 2, 3), "101");
    EXPECT_EQ(CBase::GetBitsOfHex(u"B4", 8, 1), "");
    EXPECT_EQ(CBase::GetBitsOfHex(u"B4", 0, 9), "");
    EXPECT_EQ(CBase::GetBitsOfHex(u"zz", 0, 1), "");

    QString hex = QStringLiteral("B4");
    CBase::SetBitsOfHex(hex, 4, 2, u"01");
    EXPECT_EQ(hex, "94");
    hex = QStringLiteral("0000");
    // Bits 8 to 11 are the third hex digit from the right, so 1010 turns it into A.
    CBase::SetBitsOfHex(hex, 8, 4, u"1010");
    EXPECT_EQ(hex, "0A00");
    hex = QStringLiteral("B4");
    // Bit 8 lies outside an eight-bit text. The caller's text is emptied here, unlike the byte
    // version, which leaves its byte alone.
    CBase::SetBitsOfHex(hex, 8, 1, u"1");
    EXPECT_EQ(hex, "");
}
