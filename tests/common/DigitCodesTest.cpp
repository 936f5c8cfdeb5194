/*
 * Pins down how CUfApp turns typed text into bytes and back for DTMF digits, packed BCD, five-tone
 * codes and hex fields. Destinations are usually filled with a marker such as 0xEE or 0xFF first,
 * so comparing the whole buffer shows which bytes were written, which were padded and which were
 * left alone. Where the end of the buffer matters, the call gets a span over part of a larger
 * array, and the bytes around that span must keep their marker.
 */
#include "common/UfApp.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Filled(size_t n, uint8_t value) {
    return Bytes(n, value);
}

} // namespace

TEST(DtmfDigits, TextToDigits) {
    // The marker 0xFF differs from the expected zeros after the third digit, so the comparison
    // proves that the rest of the field is cleared.
    Bytes dest = Filled(8, 0xFF);
    EXPECT_EQ(CUfApp::DtmfTextToDigits("1*#", dest), 1);
    EXPECT_EQ(dest, (Bytes{0x01, 0xA0, 0xA1, 0, 0, 0, 0, 0}));

    dest = Filled(8, 0xFF);
    EXPECT_EQ(CUfApp::DtmfTextToDigits("", dest), 0); // an empty number stays erased
    EXPECT_EQ(dest, Filled(8, 0xFF));

    // Ten digits meet eight bytes: 8 and 9 are dropped and the result is still 1. The result is
    // therefore a status, not a count.
    EXPECT_EQ(CUfApp::DtmfTextToDigits("0123456789", dest), 1);
    EXPECT_EQ(dest, (Bytes{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(DtmfDigits, KeysOneByteCannotHoldAreRefused) {
    // Refusal is all or nothing. In "1A2" the valid 1 comes first, yet the destination must stay
    // as it was, and IsDtmfDigitText has to agree with the converter about the same texts.
    for (const char* text : {"1A2", "1a2", "D", "12 3", "1x"}) {
        Bytes dest = Filled(8, 0xFF);
        EXPECT_EQ(CUfApp::DtmfTextToDigits(text, dest), -1) << text;
        EXPECT_EQ(dest, Filled(8, 0xFF)) << text;
        EXPECT_FALSE(CUfApp::IsDtmfDigitText(QString::fromLatin1(text))) << text;
    }
    EXPECT_TRUE(CUfApp::IsDtmfDigitText(u"0123456789*#"));
    // Empty text passes this check although DtmfTextToDigits returns 0 for it and writes nothing.
    EXPECT_TRUE(CUfApp::IsDtmfDigitText(u""));
}

TEST(DtmfDigits, DigitsToText) {
    std::array<char, 8> text;
    EXPECT_EQ(CUfApp::DtmfDigitsToText(std::array<uint8_t, 3>{0x01, 0xA0, 0xA1}, text), 3);
    EXPECT_STREQ(text.data(), "1*#");
    // 0x0A stands for no key and is skipped without ending the text: the 2 behind it still comes
    // out, giving "12" and a count of 2.
    EXPECT_EQ(CUfApp::DtmfDigitsToText(std::array<uint8_t, 3>{0x01, 0x0A, 0x02}, text), 2);
    EXPECT_STREQ(text.data(), "12");
    // No digits still write a terminator, otherwise the "12" of the call before would remain.
    EXPECT_EQ(CUfApp::DtmfDigitsToText({}, text), 0);
    EXPECT_STREQ(text.data(), "");
}

TEST(DtmfDigits, NoByteBeyondTheDestination) {
    Bytes guard = Filled(12, 0xEE);
    // The span covers guard[2] to guard[9], so eight of the nineteen digits fit.
    EXPECT_EQ(CUfApp::DtmfTextToDigits("1234567890123456789", std::span(guard).subspan(2, 8)), 1);
    EXPECT_EQ(guard, (Bytes{0xEE, 0xEE, 1, 2, 3, 4, 5, 6, 7, 8, 0xEE, 0xEE}));

    std::array<char, 6> text;
    text.fill('x');
    const Bytes many(16, 0x07);
    // Room for four characters means three digits and the terminator in text[3].
    EXPECT_EQ(CUfApp::DtmfDigitsToText(many, std::span(text).first(4)), 3);
    EXPECT_STREQ(text.data(), "777");
    EXPECT_EQ(text[4], 'x');
}

TEST(PackedBcd, Str2Bcd) {
    Bytes dest = Filled(4, 0xEE);
    EXPECT_TRUE(CUfApp::STR2BCD("ab", dest, 20));
    // The first character goes into the low half of the byte: 'a' gives 0x0A, 'b' adds 0xB0,
    // together 0xBA.
    EXPECT_EQ(dest, (Bytes{0xBA, 0xEE, 0xEE, 0xEE}));
    EXPECT_TRUE(CUfApp::STR2BCD("123", dest, 20));
    EXPECT_EQ(dest, (Bytes{0x21, 0x03, 0xEE, 0xEE})); // bytes beyond the digits are not touched
    // The limit counts digits, not bytes: three digits of "123456" give 0x21 and 0x03, the same as
    // "123".
    EXPECT_TRUE(CUfApp::STR2BCD("123456", dest, 3));
    EXPECT_EQ(dest, (Bytes{0x21, 0x03, 0xEE, 0xEE}));

    Bytes untouched = Filled(4, 0xEE);
    // One buffer serves the three refusals because none of them may write to it.
    EXPECT_FALSE(CUfApp::STR2BCD("", untouched, 20));
    EXPECT_FALSE(CUfApp::STR2BCD("12G4", untouched, 20)); // no digit of packed BCD
    EXPECT_FALSE(CUfApp::STR2BCD("1*", untouched, 20));
    EXPECT_EQ(untouched, Filled(4, 0xEE));
    EXPECT_STREQ(CUfApp::kStr2BcdErrorText, "STR2BCD Error!");
}

TEST(PackedBcd, DtmfTextToBcd) {
    // maxDigits sets the field length in bytes, rounded up: 20 gives 10 bytes, 5 gives 3 and 0
    // gives none. If the text is shorter, an odd last digit leaves a zero high half and the
    // remaining bytes become 0xFF. "12*#5" shows this: 0x21, then * as E and # as F in 0xFE, then
    // 0x05, then seven bytes 0xFF.
    struct Case {
        const char* text;
        int maxDigits;
        Bytes expected;
    } cases[] = {
        {"12*#5", 20, {0x21, 0xFE, 0x05, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xEE, 0xEE}},
        {"123456", 4, {0x21, 0x43, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        {"123", 4, {0x21, 0x03, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        {"", 5, {0xFF, 0xFF, 0xFF, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        {"1", 0, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        {"aBcD", 8, {0xBA, 0xDC, 0xFF, 0xFF, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
    };
    for (const Case& c : cases) {
        Bytes dest = Filled(12, 0xEE);
        // Empty text and a limit of 0 succeed here, whereas STR2BCD refuses empty text.
        EXPECT_TRUE(CUfApp::DtmfTextToBcd(c.text, dest, c.maxDigits)) << c.text;
        EXPECT_EQ(dest, c.expected) << c.text;
    }
    Bytes dest = Filled(4, 0xEE);
    EXPECT_FALSE(CUfApp::DtmfTextToBcd("12!", dest, 8));
    EXPECT_EQ(dest, Filled(4, 0xEE));
}

TEST(PackedBcd, NoByteBeyondTheDestination) {
    Bytes guard = Filled(8, 0xEE);
    const auto dest = std::span(guard).subspan(2, 3);
    EXPECT_TRUE(CUfApp::DtmfTextToBcd("1234567890", dest, 20));
    EXPECT_EQ(guard, (Bytes{0xEE, 0xEE, 0x21, 0x43, 0x65, 0xEE, 0xEE, 0xEE}));
    // Both calls must give the same bytes, so without this refill the second check would pass even
    // if STR2BCD wrote nothing.
    std::fill(guard.begin(), guard.end(), 0xEE);
    EXPECT_TRUE(CUfApp::STR2BCD("1234567", dest, 20));
    EXPECT_EQ(guard, (Bytes{0xEE, 0xEE, 0x21, 0x43, 0x65, 0xEE, 0xEE, 0xEE}));
}

TEST(FiveTone, TokensBothWays) {
    // The codes run without a gap from 0 to 30: digits 0 to 9, A to G 10 to 16, R 17, (T1) and
    // (T2) 18 and 19, (A1) to (A8) 20 to 27, (S1) to (S3) 28 to 30.
    struct Case {
        const char* text;
        Bytes codes;
    } cases[] = {
        {"12(A3)R", {1, 2, 22, 17}},
        {"0123456789", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"ABCDEFGR", {10, 11, 12, 13, 14, 15, 16, 17}},
        {"(T1)(T2)(A1)(A8)(S1)(S2)(S3)", {18, 19, 20, 27, 28, 29, 30}},
    };
    for (const Case& c : cases) {
        Bytes buffer = Filled(16, 0xEE);
        std::array<char, 64> text{};
        std::strcpy(text.data(), c.text);
        // The second argument gives the direction, 1 for text to codes and 0 for codes to text.
        // The third is the index of the first code and the last is the number of codes.
        const int n = CUfApp::ConvertFiveToneCode(buffer, 1, 0, text, 16);
        EXPECT_EQ(n, static_cast<int>(c.codes.size())) << c.text;
        Bytes expected = c.codes;
        // The places after the last token are padded with 0xFF up to the count of 16, and this
        // padding ends the sequence on the way back.
        expected.resize(16, 0xFF);
        EXPECT_EQ(buffer, expected) << c.text;

        std::array<char, 64> back;
        back.fill('x');
        EXPECT_EQ(CUfApp::ConvertFiveToneCode(buffer, 0, 0, back, 16), n) << c.text;
        EXPECT_STREQ(back.data(), c.text);
    }
}

TEST(FiveTone, UnknownTokensEndingBytesAndIndexes) {
    Bytes buffer = Filled(20, 0xEE);
    std::array<char, 32> text{};
    // Five tokens, of which just the 1 is known: a small r is not R, (A9) lies beyond (A8), and
    // the last bracket is not closed. The unknown ones are counted in the result as well.
    std::strcpy(text.data(), "1(B1)r(A9)(A");
    // Unknown tokens write 0xFF in their place instead of leaving an old byte.
    EXPECT_EQ(CUfApp::ConvertFiveToneCode(buffer, 1, 2, text, 16), 5);
    Bytes expected = Filled(20, 0xEE);
    std::fill(expected.begin() + 2, expected.begin() + 18, 0xFF);
    expected[2] = 1;
    EXPECT_EQ(buffer, expected);

    const Bytes codes = {5, 6, 31, 7};
    Bytes copy = codes;
    std::array<char, 16> out;
    EXPECT_EQ(CUfApp::ConvertFiveToneCode(copy, 0, 0, out, 4), 2); // a byte above 30 ends the sequence
    EXPECT_STREQ(out.data(), "56");
    // Starting at index 3 passes over the 31 that ended the call before.
    EXPECT_EQ(CUfApp::ConvertFiveToneCode(copy, 0, 3, out, 4), 1); // the count is cut at the buffer's end
    EXPECT_STREQ(out.data(), "7");
}

TEST(FiveTone, NothingBeyondEitherBuffer) {
    Bytes guard = Filled(10, 0xEE);
    std::array<char, 32> text{};
    std::strcpy(text.data(), "123456789012345678");
    // Index 2 of a six-byte span leaves four places, guard[3] to guard[6], although 16 codes are
    // allowed.
    EXPECT_EQ(CUfApp::ConvertFiveToneCode(std::span(guard).subspan(1, 6), 1, 2, text, 16), 4);
    EXPECT_EQ(guard, (Bytes{0xEE, 0xEE, 0xEE, 1, 2, 3, 4, 0xEE, 0xEE, 0xEE}));
    EXPECT_EQ(CUfApp::ConvertFiveToneCode(guard, 1, 11, text, 16), 0);

    // A text without a terminator is read up to the end of its buffer.
    std::array<char, 3> unterminated = {'1', '2', '3'};
    Bytes codes = Filled(4, 0xEE);
    EXPECT_EQ(CUfApp::ConvertFiveToneCode(codes, 1, 0, unterminated, 4), 3);
    EXPECT_EQ(codes, (Bytes{1, 2, 3, 0xFF}));

    // Codes to a text buffer too short: whole tokens only, always terminated.
    const Bytes many = {22, 22, 22};
    Bytes copy = many;
    std::array<char, 12> small;
    small.fill('x');
    // Ten characters less the terminator leave nine. Two tokens of four characters take eight, and
    // a third is not begun.
    EXPECT_EQ(CUfApp::ConvertFiveToneCode(copy, 0, 0, std::span(small).first(10), 3), 2);
    EXPECT_STREQ(small.data(), "(A3)(A3)");
    EXPECT_EQ(small[10], 'x');
}

TEST(HexField, BothWays) {
    Bytes dest = Filled(4, 0x00);
    EXPECT_EQ(CUfApp::HexTextToField(u"ABC", dest), 2);
    // The odd last digit C is completed with F to 0xCF, and unused bytes become 0xFF. Reading back
    // stops at the first 0xFF byte but keeps the filler, so "ABC" returns as "ABCF".
    EXPECT_EQ(dest, (Bytes{0xAB, 0xCF, 0xFF, 0xFF}));
    EXPECT_EQ(CUfApp::FieldToHexText(dest), "ABCF");
    // A leading 0xFF makes the field empty, whatever follows it.
    EXPECT_EQ(CUfApp::FieldToHexText(Bytes{0xFF, 0x12}), "");
    EXPECT_EQ(CUfApp::FieldToHexText(Bytes{0x00, 0x0A}), "000A");

    CUfApp::HexTextToField(u"G11G", dest);
    // A pair counts up to its first character that is no hex digit: "G1" gives 0x00 and "1G" gives
    // 0x01.
    EXPECT_EQ(dest, (Bytes{0x00, 0x01, 0xFF, 0xFF}));
    CUfApp::HexTextToField(u"ab", dest);
    EXPECT_EQ(dest, (Bytes{0xAB, 0xFF, 0xFF, 0xFF}));

    // The system code default: 7 bytes from 14 digits.
    Bytes code(7, 0x00);
    EXPECT_EQ(CUfApp::HexTextToField(u"11010111101111", code), 7);
    EXPECT_EQ(code, (Bytes{0x11, 0x01, 0x01, 0x11, 0x10, 0x11, 0x11}));
    EXPECT_EQ(CUfApp::FieldToHexText(code), "11010111101111");

    Bytes guard = Filled(6, 0xEE);
    EXPECT_EQ(CUfApp::HexTextToField(u"0102030405", std::span(guard).subspan(1, 3)), 3);
    EXPECT_EQ(guard, (Bytes{0xEE, 0x01, 0x02, 0x03, 0xEE, 0xEE}));
}
