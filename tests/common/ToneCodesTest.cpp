/*
 * Checks the conversion between 16-bit tone codes and their texts, and the tone tables and
 * selection lists built around them. A code with bit 0x8000 set is a DCS code, with 0x4000 marking
 * the inverted form and the low nine bits holding three octal digits; without that bit it is a
 * CTCSS tone in tenths of a hertz. 0xFFFF stands for no tone and has an empty text. The tests fix
 * each direction by itself first, then send the offered tones through both, and last check the
 * order in which tables and lists present them.
 */
#include "common/ToneCodes.h"
#include "common/UfApp.h"

#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

// 0x8013 shows the DCS form: 0x13 is octal 023, so the text is D023N, and adding 0x4000 turns the
// N into I. For CTCSS the point follows the third digit from 1000 upwards and the second digit
// below that, so 2541 gives 254.1 and 885 gives 88.5, while 67 has no digit left for behind the
// point.
TEST(ToneCodes, CodeToText) {
    struct Case {
        uint16_t code;
        const char* text;
    } cases[] = {
        {0xFFFF, ""},      {0x8013, "D023N"}, {0xC013, "D023I"}, {0x81EC, "D754N"}, {0xC1EC, "D754I"},
        {0x9E13, "D023N"}, // bits 9..13 are ignored
        {670, "67.0"},     {2541, "254.1"},   {885, "88.5"},     {1000, "100.0"},   {67, "67."},
        {5, "5."},         {0, "0."},         {10000, "100.0"}, // five digits do not fit the field
        {0x00FF, "25.5"},  {0x7F00, "325.1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CUfApp::ToneCodeToText(c.code), c.text) << std::hex << c.code;
        std::array<char, 6> field;
        // Filled with a non-zero byte, the field compares equal only if the conversion writes the
        // terminator itself. Six bytes hold the longest text, five characters, and that
        // terminator.
        field.fill('\x7F');
        CUfApp::ToneCodeToText(c.code, field);
        EXPECT_STREQ(field.data(), c.text) << std::hex << c.code;
    }
    // The low nine bits of 0xFF00 are 0x100, octal 400, and both flag bits are set.
    EXPECT_EQ(CUfApp::ToneCodeToText(0xFF00), "D400I"); // only both bytes 0xFF mean no tone
}

// CTCSS digits are taken as they stand, without scaling: "67.0" gives 670 but "67" gives 67. A DCS
// text without its last letter counts as N. Short DCS texts are not padded with leading zeros:
// D23N gives 0x9B, which is octal 233 and not 023.
TEST(ToneCodes, TextToCode) {
    struct Case {
        const char* text;
        uint16_t code;
    } cases[] = {
        {"", 0xFFFF},      {"D023N", 0x8013}, {"D023I", 0xC013}, {"d023n", 0x8013}, {"D023", 0x8013},
        {"D754I", 0xC1EC}, {"D23N", 0x809B},  {"D7N", 0x81C7},   {"67.0", 670},     {"254.1", 2541},
        {"88,5", 885},     {"67", 67},        {"I", 0x4000},     {"100.0", 1000},   {" 67.0", 670},
        {"D099N", 0x803F},                    // 8 and 9 are no octal digits; they count as 7
        {"-5", 0},         {"99999", 0x7FFF}, // a CTCSS value never reaches the DCS bit
    };
    // The QString and the string_view overloads must agree on every text.
    for (const Case& c : cases) {
        EXPECT_EQ(CUfApp::ToneTextToCode(QString::fromLatin1(c.text)), c.code) << c.text;
        EXPECT_EQ(CUfApp::ToneTextToCode(std::string_view(c.text)), c.code) << c.text;
    }
}

TEST(ToneCodes, DecimalSeparatorOfTheUserOnlyChangesWhatIsShown) {
    EXPECT_EQ(CUfApp::ToneCodeToText(885, u','), "88,5");
    EXPECT_EQ(CUfApp::ToneCodeToText(885), "88.5"); // the image and CSV form
    // Both separators read back, whatever the user's separator.
    for (QChar separator : {QChar(u'.'), QChar(u',')}) {
        EXPECT_EQ(CUfApp::ToneTextToCode(u"88.5", separator), 885);
        EXPECT_EQ(CUfApp::ToneTextToCode(u"88,5", separator), 885);
        EXPECT_EQ(CUfApp::ToneTextToCode(u"67.0", separator), 670);
    }
    EXPECT_EQ(CUfApp::ToneTextToCode(u"88\u066B5", QChar(0x066B)), 885); // an Arabic decimal separator
}

TEST(ToneCodes, EveryOfferedToneGoesRoundTrip) {
    for (uint16_t tenths : ToneCodes::CtcssToneTable) {
        // The text is the link between the two directions, so a tone that lost a digit on the way
        // would come back as another number.
        EXPECT_EQ(CUfApp::ToneTextToCode(CUfApp::ToneCodeToText(tenths)), tenths);
        EXPECT_EQ(CUfApp::ToneTextToCode(CUfApp::ToneCodeToText(tenths, u','), u','), tenths);
    }
    for (uint16_t octal : ToneCodes::DcsCodeTable) {
        for (uint16_t flags : {0x8000, 0xC000}) {
            const uint16_t code = static_cast<uint16_t>(flags | octal);
            EXPECT_EQ(CUfApp::ToneTextToCode(CUfApp::ToneCodeToText(code)), code);
        }
    }
    // Any code converts to a text that fits the 6-byte field.
    for (uint32_t code = 0; code <= 0xFFFF; code += 7) {
        EXPECT_LE(CUfApp::ToneCodeToText(static_cast<uint16_t>(code)).size(), 5);
    }
}

TEST(ToneCodes, TablesInOrder) {
    const double ctcss[51] = {67.0,  69.3,  71.9,  74.4,  77.0,  79.7,  82.5,  85.4,  88.5,  91.5,  94.8,
                              97.4,  100.0, 103.5, 107.2, 110.9, 114.8, 118.8, 123.0, 127.3, 131.8, 136.5,
                              141.3, 146.2, 151.4, 156.7, 159.8, 162.2, 165.5, 167.9, 171.3, 173.8, 177.3,
                              179.9, 183.5, 186.2, 189.9, 192.8, 196.6, 199.5, 203.5, 206.5, 210.7, 218.1,
                              223.6, 225.7, 229.1, 233.6, 241.8, 250.3, 254.1};
    for (int i = 0; i < 51; ++i) {
        // Adding 0.5 rounds to the nearest tenth; a product that lands just below a whole number
        // would otherwise be cut to one less.
        EXPECT_EQ(ToneCodes::CtcssToneTable[static_cast<size_t>(i)],
                  static_cast<uint16_t>(ctcss[i] * 10 + 0.5));
    }
    const char* dcs[83] = {"023", "025", "026", "031", "032", "043", "047", "051", "054", "065", "071", "072",
                           "073", "074", "114", "115", "116", "125", "131", "132", "134", "143", "152", "155",
                           "156", "162", "165", "172", "174", "205", "223", "226", "243", "244", "245", "251",
                           "261", "263", "265", "271", "306", "311", "315", "331", "343", "346", "351", "364",
                           "365", "371", "411", "412", "413", "423", "431", "432", "445", "464", "465", "466",
                           "503", "506", "516", "532", "546", "565", "606", "612", "624", "627", "631", "632",
                           "654", "662", "664", "703", "712", "723", "731", "732", "734", "743", "754"};
    for (int i = 0; i < 83; ++i) {
        // Read in base 8, "023" is 19 or 0x13, the value that goes into the low bits of a code.
        EXPECT_EQ(ToneCodes::DcsCodeTable[static_cast<size_t>(i)], std::strtol(dcs[i], nullptr, 8)) << dcs[i];
    }
    // The other order holds the same tones: the 40 common ones ascending, then the 11 others.
    const uint16_t others[11] = {1598, 1655, 1713, 1773, 1835, 1899, 1966, 1995, 2065, 2291, 2541};
    // This is a copy, since it gets sorted below to compare it with the ascending table.
    auto alt = ToneCodes::CtcssToneTableAlt;
    EXPECT_TRUE(std::is_sorted(alt.begin(), alt.begin() + 40));
    EXPECT_TRUE(std::equal(alt.begin() + 40, alt.end(), others));
    std::sort(alt.begin(), alt.end());
    EXPECT_EQ(alt, ToneCodes::CtcssToneTable);
}

// The full list is None, 51 CTCSS tones, 83 DCS codes as N and the same 83 as I: 1 + 51 + 83 + 83
// = 218. So D023N stands at 52 and D023I at 52 + 83 = 135.
TEST(ToneCodes, ComboTexts) {
    TempProgramFolder folder;
    const QStringList nine = CUfApp::GetToneComboTexts(9);
    ASSERT_EQ(nine.size(), 218);
    EXPECT_EQ(nine[0], CBase::GetLangText(90025));
    EXPECT_EQ(nine[0], "None");
    EXPECT_EQ(nine[1], "67.0");
    EXPECT_EQ(nine[13], "100.0");
    EXPECT_EQ(nine[51], "254.1");
    EXPECT_EQ(nine[52], "D023N");
    EXPECT_EQ(nine[134], "D754N");
    EXPECT_EQ(nine[135], "D023I");
    EXPECT_EQ(nine[217], "D754I");
    // Every entry converts to a code and back to the same text.
    for (qsizetype i = 1; i < nine.size(); ++i) {
        EXPECT_EQ(CUfApp::ToneCodeToText(CUfApp::ToneTextToCode(nine[i])), nine[i]);
    }

    // Argument 0 gives 1 + 51 entries and 1 gives 1 + 2 * 83.
    EXPECT_EQ(CUfApp::GetToneComboTexts(0).size(), 52);
    EXPECT_EQ(CUfApp::GetToneComboTexts(1).size(), 167);
    EXPECT_EQ(CUfApp::GetToneComboTexts(1)[1], "D023N");
    const QStringList eight = CUfApp::GetToneComboTexts(8);
    ASSERT_EQ(eight.size(), 218);
    EXPECT_EQ(eight[26], "156.7");
    // Argument 8 uses the other CTCSS order: 159.8 is missing between 156.7 and 162.2 and comes
    // first after the 40 common tones, at 1 + 40 = 41.
    EXPECT_EQ(eight[27], "162.2");
    EXPECT_EQ(eight[41], "159.8");
    EXPECT_EQ(eight[51], "254.1");
    EXPECT_EQ(CUfApp::GetToneComboTexts(5), QStringList{"None"});
    EXPECT_EQ(CUfApp::GetToneComboTexts(9, u',')[9], "88,5");
}
