/*
 * Checks the defaults, stored bytes and load rules of the digital, analog and five-tone signalling
 * options, which are kept in nodes /3/1, /3/2 and /3/3. The tests start from an erased image, fill
 * in defaults, save into a record tree in memory, and then compare the bytes or load them into
 * another image. Results also depend on global state: the selected model and sub-type, and the
 * data version in force during a load. Defaults therefore have to be set again after the sub-type
 * changes.
 */
#include "codeplug/areas/SignallingOptions.h"

#include "AreaTestFile.h"
#include "support/CodeplugModelScope.h"

#include <gtest/gtest.h>

namespace {

// Runs one of the save functions into a new tree and returns the bytes of the node at `path`, so
// successive calls cannot affect each other. It uses EXPECT_TRUE because the ASSERT macros return
// without a value and cannot be used in a function that returns one.
std::vector<uint8_t> Saved(CMachineData& image, bool (*save)(CMachineData&, RECFILE, int32_t),
                           const char* path) {
    AreaTestFile tree;
    EXPECT_TRUE(save(image, &tree.file, tree.Group(tree.root, 3, 3)));
    return tree.Bytes(path);
}

} // namespace

TEST(SignallingOptions, DefaultNodeBytes) {
    CodeplugModelScope model("XR410", 4, 4);
    auto image = ErasedImage();
    SetDigitalSignallingDefaults(*image);
    SetAnalogSignallingDefaults(*image);
    SetFiveToneSignallingDefaults(*image);

    const std::vector<uint8_t> digital = Saved(*image, &SaveDigitalSignalling, "/3/1");
    ASSERT_EQ(digital.size(), 32u);
    EXPECT_EQ(U32(digital, 0), 1u);
    // The text field covers bytes 4 to 19. The string is built up to the first zero byte, so this
    // also needs the address to be terminated.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&digital[4])), "192.168.10.1");
    // The last four bytes, read low byte first, give 0x64, or 100: the same number that replaces
    // an out-of-range remoteKillSourceId in the load test below.
    EXPECT_EQ(std::vector<uint8_t>(digital.begin() + 20, digital.end()),
              (std::vector<uint8_t>{0x01, 0x06, 0x08, 0x08, 0x1F, 0x01, 0xFF, 0xFF, 0x64, 0x00, 0x00, 0x00}));

    EXPECT_EQ(Saved(*image, &SaveAnalogSignalling, "/3/2"),
              (std::vector<uint8_t>{0xFF, 0xFE, 0x00, 0x0A, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                    0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Saved(*image, &SaveFiveToneSignalling, "/3/3"),
              (std::vector<uint8_t>{0xFE, 0x00, 0x0A, 0x19, 0x05, 0x00, 0x01, 0x05, 0x05, 0x03, 0xFC, 0xFF,
                                    0xFF, 0xFF, 0xFF, 0xFF}));

    // Trunking sub-types take a PDT own ID.
    g_bySubType = 16;
    SetDigitalSignallingDefaults(*image);
    // 80020200 is 0x04C502E8, which is why the node begins with E8 02 C5 04, lowest byte first.
    EXPECT_EQ(DigitalSignalling(*image).ownId, 80020200u);
    const std::vector<uint8_t> pdt = Saved(*image, &SaveDigitalSignalling, "/3/1");
    EXPECT_EQ(std::vector<uint8_t>(pdt.begin(), pdt.begin() + 4),
              (std::vector<uint8_t>{0xE8, 0x02, 0xC5, 0x04}));
    // Sub-type 15, directly below the 16 tested above, must still get the plain own ID of 1.
    g_bySubType = 15;
    SetDigitalSignallingDefaults(*image);
    EXPECT_EQ(DigitalSignalling(*image).ownId, 1u);
}

// Each case changes one input. Source IDs up to 16776415 are kept, and from 16776416 on they
// become 100. The SMS type is kept from data version 164 on, while version 163 loads it as 0.
TEST(SignallingOptions, LoadRulesOfTheDigitalBlock) {
    CodeplugModelScope model("XR620", 4, 4);
    auto image = ErasedImage();
    SetDigitalSignallingDefaults(*image);
    SIGNALLING_DIGITAL_INFO& s = DigitalSignalling(*image);
    s.smsType = 2;
    s.ipVersion = 1;
    s.gpsMode = 1;
    s.iopSmsCompression = 1;
    struct Case {
        uint32_t source;
        int version;
        uint32_t loadedSource;
        uint8_t loadedSms;
    };
    const Case cases[] = {{16776415, 216, 16776415, 2},
                          {16776416, 216, 100, 2},
                          {0xFFFFFFFF, 216, 100, 2},
                          {555, 164, 555, 2},
                          {555, 163, 555, 0}};
    for (const Case& c : cases) {
        // `s` refers into the image, so this assignment is what the save below writes.
        s.remoteKillSourceId = c.source;
        AreaTestFile tree;
        ASSERT_TRUE(SaveDigitalSignalling(*image, &tree.file, tree.Group(tree.root, 3, 3)));
        // Opened after the save, so the version under test applies to the load alone.
        DataVersionScope version(c.version);
        auto loaded = ErasedImage();
        ASSERT_TRUE(LoadDigitalSignalling(*loaded, &tree.file));
        const SIGNALLING_DIGITAL_INFO& l = DigitalSignalling(*loaded);
        EXPECT_EQ(l.remoteKillSourceId, c.loadedSource) << c.source;
        EXPECT_EQ(l.smsType, c.loadedSms) << c.version;
        EXPECT_EQ(l.ipVersion, 1);
        EXPECT_EQ(l.gpsMode, 1);
        // The target image starts erased, so a field that the load does not fill still reads 0xFF,
        // although the source image had 1.
        EXPECT_EQ(l.iopSmsCompression, 0xFF); // not stored
        EXPECT_EQ(l.ownId, s.ownId);
        // Compares all 16 bytes, including those behind the terminator.
        EXPECT_EQ(std::memcmp(l.addressText, s.addressText, 16), 0);
    }
}

// An absent node is not an error: the load succeeds and fills in the defaults. A node that exists
// but is too short makes the load fail.
TEST(SignallingOptions, MissingNodesGiveDefaultsAndShortNodesFail) {
    CodeplugModelScope model("XR620", 4, 4);
    auto image = ErasedImage();
    AreaTestFile none;
    ASSERT_TRUE(LoadDigitalSignalling(*image, &none.file));
    ASSERT_TRUE(LoadAnalogSignalling(*image, &none.file));
    ASSERT_TRUE(LoadFiveToneSignalling(*image, &none.file));
    EXPECT_EQ(DigitalSignalling(*image).groupHoldTime, 6);
    EXPECT_EQ(AnalogSignalling(*image).autoResetTime, 10);
    EXPECT_EQ(FiveToneSignalling(*image).sequenceTimeout, 25);

    AreaTestFile shortNodes;
    const int32_t n3 = shortNodes.Group(shortNodes.root, 3, 3);
    // Each node is one byte short of its full size: 31 of 32 here, and 15 of 16 for the other two.
    shortNodes.Data(n3, 1, std::vector<uint8_t>(31, 0));
    shortNodes.Data(n3, 2, std::vector<uint8_t>(15, 0));
    shortNodes.Data(n3, 3, std::vector<uint8_t>(15, 0));
    EXPECT_FALSE(LoadDigitalSignalling(*image, &shortNodes.file));
    EXPECT_FALSE(LoadAnalogSignalling(*image, &shortNodes.file));
    EXPECT_FALSE(LoadFiveToneSignalling(*image, &shortNodes.file));
}
