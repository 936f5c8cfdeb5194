/*
 * Checks the conversions of CBase between raw bytes, UTF-16 text, hex text and comma-separated
 * fields. Buffers are filled beforehand with 0xFF to act as erased memory, or with 0xEE so that a
 * byte written outside the expected place shows. The two hex-to-bytes functions are run on the
 * same input because they treat an odd last digit differently.
 */
#include "common/Base.h"

#include <gtest/gtest.h>

#include <array>

TEST(Conversions, CodesToStringStopsAtZeroOrErased) {
    std::array<uint8_t, 32> field;
    field.fill(0xFF);
    const char16_t zone[] = u"Zone1";
    for (int i = 0; i < 5; ++i) {
        field[2 * i] = static_cast<uint8_t>(zone[i]);
        field[2 * i + 1] = 0;
    }
    // Five codes are followed by FF FF, and the code 0xFFFF ends the text just as a zero code
    // does.
    EXPECT_EQ(CBase::CodesToString(field.data(), 32), "Zone1");

    const uint8_t ab[] = {'A', 0, 'B', 0, 0, 0, 'C', 0};
    EXPECT_EQ(CBase::CodesToString(ab, sizeof ab), "AB");

    std::array<uint8_t, 32> erased;
    erased.fill(0xFF);
    EXPECT_EQ(CBase::CodesToString(erased.data(), 32), "");

    // Each code is stored low byte first.
    const uint8_t chinese[] = {0x2D, 0x4E, 0x87, 0x65}; // U+4E2D U+6587
    EXPECT_EQ(CBase::CodesToString(chinese, 4), QStringLiteral("中文"));
    EXPECT_EQ(CBase::CodesToString(chinese, 3), QStringLiteral("中")); // an odd last byte is not read
    EXPECT_EQ(CBase::CodesToString(nullptr, 4), "");
}

TEST(Conversions, HexTexts) {
    EXPECT_EQ(CBase::HexTextToInt(u"1aF"), 0x1AFu);
    // Leading blanks and a 0x prefix are skipped, and the first character that is no hex digit
    // ends the number.
    EXPECT_EQ(CBase::HexTextToInt(u"  0x10zz"), 0x10u);
    EXPECT_EQ(CBase::HexTextToInt(u"zz"), 0u);
    EXPECT_EQ(CBase::HexTextToInt(u"FFFFFFFF"), 0xFFFFFFFFu);

    std::array<uint8_t, 5> dest;
    dest.fill(0xEE);
    // Writing starts at index 2. The lone last digit becomes a byte of its own, so "0A1" gives 0A
    // and 01.
    EXPECT_EQ(CBase::HexTextToBytes(dest, 2, u"0A1"), 2);
    EXPECT_EQ(dest, (std::array<uint8_t, 5>{0xEE, 0xEE, 0x0A, 0x01, 0xEE}));

    dest.fill(0xEE);
    int count = -1;
    // Here the lone last digit is dropped, so the same text gives one byte and dest[1] keeps its
    // filler.
    EXPECT_EQ(CBase::HexTextToByteArray(u"0A1", dest, &count), 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(dest[0], 0x0A);
    EXPECT_EQ(dest[1], 0xEE);

    EXPECT_EQ(CBase::BytesToHexText(std::array<uint8_t, 3>{0x00, 0xAB, 0xFF}), "00ABFF");
    EXPECT_EQ(CBase::FormatHex(0x1A, 2), "001A");
    // The second argument is a width in bytes, two digits each. 0x1ABC needs two bytes, so a width
    // of 1 gives an empty text.
    EXPECT_EQ(CBase::FormatHex(0x1ABC, 1), "");
    EXPECT_EQ(CBase::FormatHex(0, 1), "00");
    EXPECT_EQ(CBase::FormatHex(-1, 4), "FFFFFFFF");
}

TEST(Conversions, HexTextsStayInsideTheirDestination) {
    std::array<uint8_t, 6> guard;
    guard.fill(0xEE);
    // The destination is the middle three bytes of six, which leaves a filler byte before it and
    // two after it to show an overrun.
    const std::span<uint8_t> dest(guard.data() + 1, 3);
    // Six bytes of text meet room for two, since offset 1 is counted inside the three-byte span.
    // The rest is dropped and the result is the number written.
    EXPECT_EQ(CBase::HexTextToBytes(dest, 1, u"112233445566"), 2);
    EXPECT_EQ(guard, (std::array<uint8_t, 6>{0xEE, 0xEE, 0x11, 0x22, 0xEE, 0xEE}));
    // An offset past the end or below zero writes nothing.
    EXPECT_EQ(CBase::HexTextToBytes(dest, 7, u"11"), 0);
    EXPECT_EQ(CBase::HexTextToBytes(dest, -1, u"11"), 0);
    int count = 0;
    EXPECT_EQ(CBase::HexTextToByteArray(u"A1B2C3D4E5", dest, &count), 3);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(guard, (std::array<uint8_t, 6>{0xEE, 0xA1, 0xB2, 0xC3, 0xEE, 0xEE}));
}

TEST(Conversions, OtherTexts) {
    EXPECT_FALSE(CBase::IsDigitsOnly(u""));
    EXPECT_TRUE(CBase::IsDigitsOnly(u"0123"));
    EXPECT_FALSE(CBase::IsDigitsOnly(u"12a"));
    EXPECT_FALSE(CBase::IsDigitsOnly(u" 12"));
    EXPECT_EQ(CBase::TrimText(u" \t a b \r\n"), "a b");
    EXPECT_EQ(CBase::UniqueChars(u"abcabd"), "abcd");
    EXPECT_EQ(CBase::UniqueChars(u"aAa"), "aA");

    // Fields count from 1. Field 0 and a field past the last give an empty text, the same as a
    // field that is really empty.
    struct Case {
        const char16_t* text;
        int n;
        const char* field;
    } cases[] = {
        {u"a,,c", 1, "a"}, {u"a,,c", 2, ""}, {u"a,,c", 3, "c"}, {u"a,,c", 4, ""},
        {u"a,,c", 0, ""},  {u"", 1, ""},     {u"x", 1, "x"},    {u"a,b,", 3, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CBase::GetCsvField(c.text, c.n), c.field) << c.n;
    }
}

TEST(Conversions, SystemQuestions) {
    EXPECT_EQ(CBase::GetWindowsVersion(), 0);
    EXPECT_FALSE(CBase::GetDecimalSeparator().isNull());
}
