/*
 * Checks the sixteen test channels and the fixed test tones, stored in nodes /15/1 and /15/2. The
 * default frequencies depend on the model, radio kind and band, so these are set before the
 * defaults are filled in. Records are then read from the image directly, or saved to a tree,
 * compared at byte offsets and loaded back. Stored channel records are 72 bytes long, and each
 * carries its own channel number, which the load checks.
 */
#include "codeplug/areas/TestFrequencies.h"
#include "codeplug/RecordNumbers.h"
#include "codeplug/areas/Channels.h"
#include "common/UfApp.h"

#include "AreaTestFile.h"
#include "support/CodeplugModelScope.h"

#include <gtest/gtest.h>

// Channels 8 and 3 serve as samples of each frequency table. Some models differ within one band:
// in band 0 channel 8 receives on 173.975 for XR410 but on 173.95 for XR620, and in band 3 NB305D
// has no frequency there at all, only 0.
TEST(TestFrequencies, DefaultChannelEightPerModelKindAndBand) {
    struct Case {
        const char* model;
        int kind;
        int band;
        double rx8;
        double tx8;
        double rx3;
    };
    const Case cases[] = {
        {"XR410", 0, 0, 173.975, 174, 146.05},    {"XR420", 0, 0, 173.975, 174, 146.05},
        {"NB305D", 0, 0, 173.975, 174, 146.05},   {"XR620", 0, 0, 173.95, 174, 146.05},
        {"XR620", 0, 1, 469.95, 470, 421.05},     {"XR410", 0, 2, 519.95, 520, 470.05},
        {"XR410", 0, 3, 400, 400, 370.05},        {"NB305D", 0, 3, 0, 0, 369.9875},
        {"XM530", 1, 0, 173.9875, 174, 148.0125}, {"XM560", 1, 1, 469.95, 470, 424.05},
        {"YM520", 1, 2, 519.95, 520, 474.05},     {"XM530H", 1, 3, 399.95, 400, 370.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " band " + std::to_string(c.band));
        CodeplugModelScope model(c.model, 4, 4, c.band);
        // The scope is given model, sub-types and band; the radio kind is set separately, and
        // before the defaults are filled in, so that each row gets the table for its own kind.
        g_nRadioKind = c.kind;
        auto image = ErasedImage();
        SetTestFrequencyDefaults(*image);
        const CHANNEL_INFO& t8 = *TestChannelRecord(*image, 8);
        EXPECT_DOUBLE_EQ(t8.rxFrequency, c.rx8);
        EXPECT_DOUBLE_EQ(t8.txFrequency, c.tx8);
        EXPECT_DOUBLE_EQ(TestChannelRecord(*image, 3)->rxFrequency, c.rx3);
        // Channels 9..16 repeat 1..8 as analog channels.
        for (int n = 1; n <= 8; ++n) {
            const CHANNEL_INFO& d = *TestChannelRecord(*image, n);
            const CHANNEL_INFO& a = *TestChannelRecord(*image, n + 8);
            EXPECT_EQ(d.mode, 0);
            EXPECT_EQ(a.mode, 1);
            EXPECT_EQ(d.spacing, 0);
            EXPECT_EQ(a.spacing, 2);
            EXPECT_DOUBLE_EQ(a.rxFrequency, d.rxFrequency);
            EXPECT_DOUBLE_EQ(a.txFrequency, d.txFrequency);
            EXPECT_EQ(d.number, n);
            EXPECT_EQ(a.Name(), QStringLiteral("Channel %1").arg(n + 8));
        }
    }
}

// A band without a table still yields complete records: the other fields get their usual defaults
// and only the frequencies stay at zero, both in the image and in the saved node.
TEST(TestFrequencies, RecordFieldsAndABandWithoutTable) {
    CodeplugModelScope model("XR410", 4, 4, 5);
    auto image = ErasedImage();
    SetTestFrequencyDefaults(*image);
    const CHANNEL_INFO& t = *TestChannelRecord(*image, 12);
    EXPECT_EQ(t.vox, 0xFF);
    EXPECT_EQ(t.gridRow, 0xFFFF);
    EXPECT_EQ(t.talkaround, 0);
    EXPECT_EQ(t.personality, 1);
    EXPECT_EQ(t.rxTone[5], 0);
    EXPECT_DOUBLE_EQ(t.rxFrequency, 0.0); // no frequency table for band 5
    AreaTestFile tree;
    ASSERT_TRUE(SaveTestFrequencies(*image, &tree.file, tree.Group(tree.root, 15, 2)));
    // Record 12 starts at 72 * 11 = 792, and its receive frequency lies 0x24 bytes further on, at
    // 828.
    EXPECT_EQ(U32(tree.Bytes("/15/1"), 72 * 11 + 0x24), 0u);
}

TEST(TestFrequencies, SixteenRecordsInOneNodeAndTheFixedTones) {
    CodeplugModelScope model("XR410", 4, 4, 0);
    DataVersionScope version(216);
    auto image = ErasedImage();
    SetTestFrequencyDefaults(*image);
    AreaTestFile tree;
    const int32_t n15 = tree.Group(tree.root, 15, 2);
    ASSERT_TRUE(SaveTestFrequencies(*image, &tree.file, n15));
    ASSERT_TRUE(SaveTestTones(&tree.file, n15));
    const std::vector<uint8_t> block = tree.Bytes("/15/1");
    // Sixteen records of 72 bytes make 1152.
    ASSERT_EQ(block.size(), 1152u);
    for (int n = 1; n <= 16; ++n) {
        // The channel number takes the last two bytes of a record, at 0x46 (70) and 71.
        EXPECT_EQ(U16(block, 72 * (n - 1) + 0x46), n);
    }
    // Frequencies are held in MHz in the image but stored as whole Hz, so 173.975 becomes
    // 173975000. Channel 8 is the eighth record, hence the factor 7.
    EXPECT_EQ(U32(block, 72 * 7 + 0x24), 173975000u);
    EXPECT_EQ(U32(block, 72 * 7 + 0x28), 174000000u);

    const std::vector<uint8_t> tones = tree.Bytes("/15/2");
    ASSERT_EQ(tones.size(), 64u);
    // The tones come as two halves of 32 bytes with the same layout: two bytes of 0xFF, six tone
    // codes at 2 to 13, the value 1000 at 14, and a four-byte value at 16.
    for (int half = 0; half < 2; ++half) {
        const size_t h = 32 * half;
        EXPECT_EQ(tones[h], 0xFF);
        EXPECT_EQ(tones[h + 1], 0xFF);
        const char* texts[] = {"67.0", "151.4", "254.1", "D023N", "D454N", "D754I"};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(U16(tones, h + 2 + 2 * i), CUfApp::ToneTextToCode(std::string_view(texts[i])));
        }
        EXPECT_EQ(U16(tones, h + 14), 1000);
        EXPECT_EQ(U32(tones, h + 16), 0x0D090501u);
        for (size_t at = 20; at < 32; ++at) {
            // The halves differ only here: the second holds 0x55 at its bytes 24 and 25, which are
            // bytes 56 and 57 of the node, while the first has 0xFF in those places.
            const bool pattern = half == 1 && (at == 24 || at == 25);
            EXPECT_EQ(tones[h + at], pattern ? 0x55 : 0xFF) << h + at;
        }
    }

    auto loaded = ErasedImage();
    ASSERT_TRUE(LoadTestFrequencies(*loaded, &tree.file));
    EXPECT_DOUBLE_EQ(TestChannelRecord(*loaded, 8)->rxFrequency, 173.975);
    EXPECT_EQ(TestChannelRecord(*loaded, 8)->gridRow, 0xFFFF);
    AreaTestFile again;
    ASSERT_TRUE(SaveTestFrequencies(*loaded, &again.file, again.Group(again.root, 15, 2)));
    // Saving the loaded image must reproduce the node byte for byte, which also covers the fields
    // not compared one by one above.
    EXPECT_EQ(again.Bytes("/15/1"), block);
}

// The load trusts neither the number in a record nor the size of the node. A refusal reports the
// kind of fault, the table and the number, while an absent node still gives the defaults.
TEST(TestFrequencies, BadAndRepeatedNumbersFail) {
    CodeplugModelScope model("XM530", 4, 4, 1);
    auto image = ErasedImage();
    SetTestFrequencyDefaults(*image);
    AreaTestFile tree;
    ASSERT_TRUE(SaveTestFrequencies(*image, &tree.file, tree.Group(tree.root, 15, 2)));
    const std::vector<uint8_t> good = tree.Bytes("/15/1");
    // Record 3 numbered 0, 17, or 2 as record 2 is: the record it would overwrite is named.
    for (const uint16_t number : {0, 17, 2}) {
        std::vector<uint8_t> bad = good;
        // 72 * 2 + 0x46 is byte 214, the number of the third record; the rest of the block stays
        // valid, so the refusal can come only from this value.
        Set16(bad, 72 * 2 + 0x46, number);
        AreaTestFile file;
        file.Data(file.Group(file.root, 15, 2), 1, bad);
        const LoadResult result = LoadTestFrequencies(*image, &file.file);
        EXPECT_FALSE(result) << number;
        EXPECT_EQ(result.Refusal().fault,
                  number == 2 ? NumberRefusal::Fault::UsedTwice : NumberRefusal::Fault::OutOfRange)
            << number;
        // The table reported is 5200 for both kinds of fault.
        EXPECT_EQ(result.Refusal().table, 5200) << number;
        EXPECT_EQ(result.Refusal().number, number) << number;
    }
    AreaTestFile shortNode;
    // Drops the last byte, leaving 1151 of the required 1152.
    shortNode.Data(shortNode.Group(shortNode.root, 15, 2), 1,
                   std::vector<uint8_t>(good.begin(), good.end() - 1));
    EXPECT_FALSE(LoadTestFrequencies(*image, &shortNode.file));

    auto loaded = ErasedImage();
    AreaTestFile none;
    ASSERT_TRUE(LoadTestFrequencies(*loaded, &none.file));
    // The image was erased before the load, so the number 16 in the last record can come only from
    // defaults that the load filled in.
    EXPECT_EQ(TestChannelRecord(*loaded, 16)->number, 16);
}
