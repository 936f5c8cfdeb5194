/*
 * Checks how the general settings, the monitor channel and the IP configuration get their defaults
 * and travel between the machine image and the children of node /2/1. The fixture prepares an
 * image with defaults, Save writes it to a tree, and Load reads that tree into a second, erased
 * image, so a value found there came from the tree or from the loader's defaults. Some tests
 * change the stored bytes or drop nodes in between, working on a copy of the tree. Results also
 * depend on state outside the image: the selected model and band, the data version, the GPS flag
 * and a marker file in the program folder.
 */
#include "codeplug/areas/GeneralSettings.h"
#include "codeplug/areas/AreaKit.h"
#include "codeplug/areas/SignallingOptions.h"
#include "common/Base.h"

#include "AreaTestFile.h"
#include "support/CodeplugModelScope.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

namespace {

// The field holds 17 two-byte codes, 34 bytes in all, so a text of 16 characters still leaves one
// code for the end.
void SetImageTextForTest(uint16_t* field, const char* text) {
    areakit::SetImageText(reinterpret_cast<uint8_t*>(field), 17, QString::fromLatin1(text),
                          TextFiller(GENERAL_BASIC_SETTINGS));
}

// Members are built in the order declared, so the program folder, the model and the data version
// are in place before the image is made. Tests that need another model or version open a further
// scope on top of these.
class GeneralSettingsTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
    CodeplugModelScope model{"XR410", 4, 4, 0};
    DataVersionScope version{216};
    std::unique_ptr<CMachineData> image = ErasedImage();
    AreaTestFile tree;

    void SetUp() override {
        SetDigitalSignallingDefaults(*image);
        SetGeneralDefaults(*image);
        SetMonitorChannelDefaults(*image);
    }
    // A failed ASSERT_TRUE leaves only this method; the calling test goes on with whatever the
    // tree holds.
    void Save() { ASSERT_TRUE(SaveGeneralSettings(*image, &tree.file, tree.Group(tree.root, 2, 7))); }
    // The loaded image: general settings, monitor channel and IP configuration read from the tree.
    std::unique_ptr<CMachineData> Load(AreaTestFile& file) {
        // Starting from an erased image keeps values of the saved one from hiding a field the
        // loaders miss. The signalling defaults go in first because the general loader can fall
        // back on the own ID stored there.
        auto loaded = ErasedImage();
        SetDigitalSignallingDefaults(*loaded);
        EXPECT_TRUE(LoadGeneralSettings(*loaded, &file.file));
        EXPECT_TRUE(LoadMonitorChannel(*loaded, &file.file));
        EXPECT_TRUE(LoadIpConfig(*loaded, &file.file));
        return loaded;
    }
    // A copy of the saved tree without the children of /2/1 listed.
    AreaTestFile Without(std::initializer_list<int> dropped) {
        // Rebuilds the two group nodes with the values Save gives them, 7 and 25, then copies the
        // children in their stored order. An empty list yields a full copy that can be changed
        // while the saved tree stays as it was.
        AreaTestFile copy;
        const int32_t n21 = copy.Group(copy.Group(copy.root, 2, 7), 1, 25);
        for (const int id : tree.ChildIds("/2/1")) {
            if (std::find(dropped.begin(), dropped.end(), id) == dropped.end()) {
                copy.Data(n21, static_cast<uint16_t>(id), tree.Bytes(("/2/1/" + std::to_string(id)).c_str()));
            }
        }
        return copy;
    }
    std::vector<uint8_t> Node(int id) { return tree.Bytes(("/2/1/" + std::to_string(id)).c_str()); }
};

} // namespace

// Microphone gain, maximum volume and the two power levels depend on the model, and the band is
// selected along with it: XM530H on band 0 has high power 45, YM520H on band 1 has 40.
TEST_F(GeneralSettingsTest, DefaultsPerModelAndBand) {
    struct Case {
        const char* model;
        int band;
        uint8_t micGain;
        uint8_t maxVolume;
        uint8_t high;
        uint8_t low;
    };
    const Case cases[] = {
        {"XR410", 0, 55, 51, 19, 3},   {"XR420", 1, 55, 51, 15, 3},   {"XR620", 2, 55, 51, 15, 3},
        {"NB305D", 0, 55, 51, 19, 3},  {"XM530", 0, 60, 58, 25, 1},   {"YM520", 1, 60, 58, 25, 1},
        {"XM530H", 0, 60, 58, 45, 25}, {"YM520H", 1, 60, 58, 40, 25}, {"XM560", 0, 60, 54, 25, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " band " + std::to_string(c.band));
        CodeplugModelScope scope(c.model, 4, 4, c.band);
        // The same image is set again for each case, so the general settings checked after the
        // loop are those of the last one, XM560.
        SetGeneralDefaults(*image);
        EXPECT_EQ(Copy(GeneralMic(*image).internalGain), c.micGain);
        EXPECT_EQ(Copy(GeneralMic(*image).externalGain), c.micGain);
        EXPECT_EQ(Copy(GeneralAudio(*image).analogMaxVolume), c.maxVolume);
        EXPECT_EQ(Copy(GeneralAudio(*image).digitalMaxVolume), c.maxVolume);
        EXPECT_EQ(Copy(GeneralExtended(*image).highPower), c.high);
        EXPECT_EQ(Copy(GeneralExtended(*image).lowPower), c.low);
    }
    // Fields every model shares.
    const GENERAL_BASIC_INFO& b = GeneralBasic(*image);
    EXPECT_EQ(CBase::CodesToString(b.powerOnText, 34), "Welcome");
    EXPECT_EQ(b.backlightTime, 30);
    EXPECT_EQ(Copy(GeneralTime(*image).clockDisplay), 1);
    EXPECT_EQ(Copy(GeneralWatchChannels(*image).channel1), 0xFFFF);
    EXPECT_EQ(Copy(GeneralPowerOnChannel(*image).zone), 0xFF);
    EXPECT_EQ(Copy(GeneralVox(*image).offWhileReceiving), 1);
    EXPECT_EQ(Copy(GpsSettings(*image).timeZone), 20);
    EXPECT_EQ(Copy(GpsSettings(*image).dataMaxValidity), 35);
    EXPECT_EQ(Copy(GeneralMisc(*image).voiceZone1), 255);
    EXPECT_EQ(Copy(GeneralMisc(*image).temperatureProtection), 1);
    EXPECT_EQ(Copy(GeneralExtended(*image).registrationPeriod), 60);
    EXPECT_EQ(Copy(GeneralExtended(*image).udpPort), 6064);
    EXPECT_EQ(Copy(GeneralBlock9(*image).value), 1000);
    const IP_CONFIG_INFO& ip = IpConfig(*image);
    const auto* ipBytes = reinterpret_cast<const uint8_t*>(&ip);
    // The first twelve bytes are compared raw as three groups of four, the address first and the
    // mask second.
    EXPECT_EQ(std::vector<uint8_t>(ipBytes, ipBytes + 12),
              (std::vector<uint8_t>{192, 168, 1, 100, 255, 255, 255, 254, 192, 168, 1, 1}));
    const GENERAL_BLOCK7_INFO& b7 = GeneralBlock7(*image);
    // The expected month is derived from the first date, so the check holds in any month: 5 must
    // give 6, and 12 must wrap to 1.
    EXPECT_EQ(b7.second.month, b7.first.month == 12 ? 1 : b7.first.month + 1);
}

// Pins the stored layout: which children exist, their order, their sizes and the position of
// packed fields. The numbers 9, 13, 16 and 18 are not used under this node.
TEST_F(GeneralSettingsTest, NodesInOrderWithTheirLengths) {
    Save();
    EXPECT_EQ(tree.Value("/2/1"), 25);
    EXPECT_EQ(tree.ChildIds("/2/1"),
              (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 14, 15, 17, 19, 20, 21}));
    // Node 2 has 154 bytes because a head of 2 bytes is followed by four alarms of 38 bytes each.
    const std::pair<int, size_t> lengths[] = {{1, 40}, {2, 154}, {3, 8},   {4, 52},   {5, 10}, {6, 4},
                                              {7, 12}, {8, 4},   {10, 8},  {11, 2},   {12, 4}, {14, 32},
                                              {15, 8}, {17, 16}, {19, 32}, {20, 256}, {21, 76}};
    for (const auto& [id, length] : lengths) {
        EXPECT_EQ(Node(id).size(), length) << id;
    }
    const std::vector<uint8_t> basic = Node(1);
    EXPECT_EQ(basic[1], 0x10 | 0x08 | 0x02); // display format 1, backlight type 2, sub-display mode 2
    EXPECT_EQ(basic[2], 0x65);               // backlight 30 s as 6, brightness 5
    EXPECT_EQ(basic[4], 0xF8 | 0x04);
    // The power-on text starts at the odd offset 5, with two bytes for each code.
    EXPECT_EQ(U16(basic, 5), u'W');
    const std::vector<uint8_t> misc = Node(17);
    EXPECT_EQ(misc[10], 0x20 | 0x01); // battery save delay 2, mode 0 + 1
    EXPECT_EQ(misc[11], 0x02);        // temperature protection
    EXPECT_EQ(U16(misc, 12), 255);
    const std::vector<uint8_t> extended = Node(20);
    EXPECT_EQ(extended[0], 19);
    EXPECT_EQ(extended[3], 0);
    // Offset 4 holds the previous own ID and offset 8 the initial one, each as four bytes with the
    // lowest first.
    EXPECT_EQ(U32(extended, 4), 1u);
    EXPECT_EQ(U16(extended, 49), 60);
}

// Saving also corrects the image it is given, not just the stored bytes: the alarm, VOX and power
// checks below read the image after the save and expect the new values.
TEST_F(GeneralSettingsTest, SaveRules) {
    GENERAL_TIME_INFO& time = GeneralTime(*image);
    Alarm(time, 1).enable = 1;
    Alarm(time, 1).vibrate = 1;
    GeneralVox(*image).sensitivity = 0;
    // Stored in units of 5 seconds, so 32 becomes 32 / 5 = 6 and comes back as 30.
    GeneralBasic(*image).backlightTime = 32;
    // On this model both levels are raised to at least 3, so 2 and 1 both end as 3.
    GeneralExtended(*image).highPower = 2;
    GeneralExtended(*image).lowPower = 1;
    GpsSettings(*image).lipReportType = 1;
    g_bGpsEnabled = 1;
    SetImageTextForTest(GeneralBasic(*image).powerOnText, "Sixteen chars!!!");
    Save();
    // Cleared after the save so that the 1 expected after loading can come only from the file.
    g_bGpsEnabled = 0;
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(Alarm(time, k).enable, 0);
        // Bit 0 of an alarm's first byte is the enable flag, which saving clears for all four
        // alarms. Bit 1, the vibrate flag, survives, as the check on alarm 1 shows.
        EXPECT_EQ(Node(2)[2 + 38 * k] & 1, 0);
    }
    EXPECT_EQ(Node(2)[2 + 38] & 2, 2);
    EXPECT_EQ(Copy(GeneralVox(*image).sensitivity), 1);
    EXPECT_EQ((Node(1)[2] >> 4) & 0x0F, 6);
    EXPECT_EQ(Copy(GeneralExtended(*image).highPower), 3);
    EXPECT_EQ(Copy(GeneralExtended(*image).lowPower), 3);
    EXPECT_EQ(Node(20)[0], 3);
    EXPECT_EQ(Node(20)[1], 3);
    EXPECT_EQ(Node(14)[0] & 1, 1);
    EXPECT_EQ(Node(14)[18], 0);
    // Codes start at byte 5, so byte 35 is the sixteenth and last one. The loader has to add the
    // end itself.
    EXPECT_EQ(U16(Node(1), 5 + 30), u'!'); // sixteen characters, no terminator

    auto loaded = Load(tree);
    EXPECT_EQ(Copy(GeneralBasic(*loaded).backlightTime), 30);
    EXPECT_EQ(CBase::CodesToString(GeneralBasic(*loaded).powerOnText, 34), "Sixteen chars!!!");
    EXPECT_EQ(g_bGpsEnabled, 1);
    // The loader sets this global, so it is put back to 0 for the tests that follow.
    g_bGpsEnabled = 0;
}

// Stores values outside their limits and expects the loader to repair them while still returning
// true. The repairs differ: gains and power levels rise to the minimum, other fields fall back to
// a fixed value. The minimums of 42 and 5 are checked here for XM530H.
TEST_F(GeneralSettingsTest, LoadRules) {
    CodeplugModelScope mobile("XM530H", 4, 4, 0);
    SetGeneralDefaults(*image);
    DigitalSignalling(*image).ownId = 4242;
    Save();
    // Patch stored values the loader checks.
    AreaTestFile patched = Without({});
    // Reads the node, overwrites bytes from the given offset and writes it back at the same
    // length, so size checks still pass. Later patches of one node keep the earlier ones. The new
    // bytes must fit in the node, since std::copy does not check.
    auto patch = [&](int id, size_t at, std::initializer_list<uint8_t> bytes) {
        std::vector<uint8_t> node = patched.Bytes(("/2/1/" + std::to_string(id)).c_str());
        std::copy(bytes.begin(), bytes.end(), node.begin() + static_cast<long>(at));
        RecTreeWriteData(&patched.file, patched.Find(("/2/1/" + std::to_string(id)).c_str()), node.data(),
                         static_cast<int32_t>(node.size()));
    };
    patch(3, 1, {30, 41});                                          // microphone gains below 42
    patch(12, 1, {0});                                              // VOX sensitivity 0
    // The restriction starts at bit 2: 9 << 2 is 0x24, and with the two low bits set the byte is
    // 0x27.
    patch(17, 11, {0x03 | (9 << 2)});                               // call restriction 9
    patch(17, 12, {249, 0, 255, 0});                                // voice zones 249 and 255
    patch(20, 0, {4, 2});                                           // power levels below 5
    patch(20, 4, {0xE0, 0xFE, 0xFF, 0x00, 0x01, 0x00, 0x00, 0x00}); // own IDs 16776928 and 1
    patch(20, 12, {4, 3});                                          // speaker 4, microphone 3
    // The low byte comes first, so 0x11, 0x0E reads as 0x0E11 = 3601. The loader answers with the
    // default of 60 and does not cut the value to a limit.
    patch(20, 49, {0x11, 0x0E});                                    // registration period 3601
    auto loaded = ErasedImage();
    // Must be set before loading, because the loader puts this ID in place of the stored 16776928.
    // The stored 1 is accepted and kept.
    DigitalSignalling(*loaded).ownId = 4242;
    ASSERT_TRUE(LoadGeneralSettings(*loaded, &patched.file));
    EXPECT_EQ(Copy(GeneralMic(*loaded).internalGain), 42);
    EXPECT_EQ(Copy(GeneralMic(*loaded).externalGain), 42);
    EXPECT_EQ(Copy(GeneralVox(*loaded).sensitivity), 1);
    EXPECT_EQ(Copy(GeneralExtended(*loaded).callRestriction), 0);
    EXPECT_EQ(Copy(GeneralMisc(*loaded).voiceZone1), 1);
    EXPECT_EQ(Copy(GeneralMisc(*loaded).voiceZone2), 255); // no zone stays no zone
    EXPECT_EQ(Copy(GeneralExtended(*loaded).highPower), 5);
    EXPECT_EQ(Copy(GeneralExtended(*loaded).lowPower), 5);
    EXPECT_EQ(Copy(GeneralExtended(*loaded).previousOwnId), 4242u);
    EXPECT_EQ(Copy(GeneralExtended(*loaded).initialOwnId), 1u);
    EXPECT_EQ(Copy(GeneralExtended(*loaded).speaker), 0);
    EXPECT_EQ(Copy(GeneralExtended(*loaded).microphone), 0);
    EXPECT_EQ(Copy(GeneralExtended(*loaded).registrationPeriod), 60);

    // Both values that stand for no voice zone stay no zone.
    patch(17, 12, {0xFF, 0xFF, 0xFF, 0x00});
    // Loads over the same image, so voice zone 1 also has to replace the value 1 left by the first
    // load.
    ASSERT_TRUE(LoadGeneralSettings(*loaded, &patched.file));
    EXPECT_EQ(Copy(GeneralMisc(*loaded).voiceZone1), 0xFFFF);
    EXPECT_EQ(Copy(GeneralMisc(*loaded).voiceZone2), 0x00FF);
}

// The nodes form a chain: once one is missing or too new for the data version, it and the blocks
// after it get defaults, even if their nodes are present. The load still succeeds. All four values
// set here differ from their defaults, which shows where each loaded value came from.
TEST_F(GeneralSettingsTest, MissingOrGatedBlocksGiveDefaultsToThemAndTheBlocksAfter) {
    GeneralVibrate(*image).vibrate = 1;
    GeneralMisc(*image).squelchLevel = 7;
    GeneralBlock8(*image).value1 = 2;
    GeneralPowerOnChannel(*image).zone = 4;
    Save();
    {
        // The tree still holds all its nodes, so only the data version makes the loader stop
        // before the GPS block, node 14.
        DataVersionScope old(162);
        auto loaded = ErasedImage();
        SetDigitalSignallingDefaults(*loaded);
        ASSERT_TRUE(LoadGeneralSettings(*loaded, &tree.file));
        EXPECT_EQ(Copy(GeneralPowerOnChannel(*loaded).zone), 4); // children 1 to 12 read
        EXPECT_EQ(Copy(GeneralBlock8(*loaded).value1), 2);
        EXPECT_EQ(Copy(GpsSettings(*loaded).timeZone), 20);  // GPS defaults
        EXPECT_EQ(Copy(GeneralVibrate(*loaded).vibrate), 0); // and nothing of the file after it
        EXPECT_EQ(Copy(GeneralMisc(*loaded).squelchLevel), 3);
    }
    AreaTestFile without7 = Without({7});
    auto loaded = ErasedImage();
    SetDigitalSignallingDefaults(*loaded);
    ASSERT_TRUE(LoadGeneralSettings(*loaded, &without7.file));
    EXPECT_EQ(Copy(GeneralPowerOnChannel(*loaded).zone), 4);
    // Node 8 is present with the value 2, yet the default 1 is expected because node 7 before it
    // is gone.
    EXPECT_EQ(Copy(GeneralBlock8(*loaded).value1), 1);
    EXPECT_EQ(Copy(GeneralMisc(*loaded).squelchLevel), 3);
    EXPECT_EQ(Copy(GeneralVibrate(*loaded).vibrate), 0);

    // Short nodes fail.
    AreaTestFile shortNode = Without({3});
    // Node 3 normally has 8 bytes, so 7 is one too few. Unlike the missing node above, this makes
    // the load return false.
    shortNode.Data(shortNode.Find("/2/1"), 3, std::vector<uint8_t>(7, 0));
    EXPECT_FALSE(LoadGeneralSettings(*loaded, &shortNode.file));
}

TEST_F(GeneralSettingsTest, MonitorChannelAndIpConfiguration) {
    MonitorChannel(*image).speaker = 3;
    IpConfig(*image).address[3] = 7;
    IpConfig(*image).carried[10] = 0x5A;
    Save();
    auto loaded = Load(tree);
    EXPECT_EQ(Copy(MonitorChannel(*loaded).speaker), 3);
    EXPECT_EQ(IpConfig(*loaded).address[3], 7);
    EXPECT_EQ(IpConfig(*loaded).carried[10], 0x5A);
    {
        DataVersionScope old(160);
        // The image still holds speaker 3 from the load before, so 0 shows that an old data
        // version writes the default and does not just skip the field.
        ASSERT_TRUE(LoadMonitorChannel(*loaded, &tree.file));
        EXPECT_EQ(Copy(MonitorChannel(*loaded).speaker), 0);
    }
    AreaTestFile noIp = Without({21});
    // Marks a carried byte to show that the defaults for a missing node 21 replace address and
    // mask but leave the carried bytes alone.
    IpConfig(*loaded).carried[0] = 0x33;
    ASSERT_TRUE(LoadIpConfig(*loaded, &noIp.file));
    EXPECT_EQ(IpConfig(*loaded).address[3], 100);
    EXPECT_EQ(IpConfig(*loaded).mask[3], 254);
    EXPECT_EQ(IpConfig(*loaded).carried[0], 0x33);
}

TEST_F(GeneralSettingsTest, MarkerFieldsTravelOnlyWithTheMarkerFile) {
    GENERAL_EXTENDED_INFO& x = GeneralExtended(*image);
    x.markerFlag = 1;
    x.markerValue1 = 0x1234;
    Save();
    const std::vector<uint8_t> plain = Node(17);
    EXPECT_EQ(plain[3] & 0x80, 0x80);
    // Without the marker file the six bytes from offset 4 are filled with 0xFF, so the 0x1234 in
    // the image is not written.
    EXPECT_TRUE(std::all_of(plain.begin() + 4, plain.begin() + 10, [](uint8_t b) { return b == 0xFF; }));
    auto loaded = ErasedImage();
    SetDigitalSignallingDefaults(*loaded);
    // A value of its own shows that loading without the marker file leaves the field untouched.
    GeneralExtended(*loaded).markerValue1 = 77;
    ASSERT_TRUE(LoadGeneralSettings(*loaded, &tree.file));
    EXPECT_EQ(Copy(GeneralExtended(*loaded).markerValue1), 77);

    folder.AddMarker("qeldata.txt");
    // Flag 0 clears bit 7 of byte 3, which was set in the plain save, so the stored flag can be
    // told from the earlier one.
    x.markerFlag = 0;
    AreaTestFile marked;
    ASSERT_TRUE(SaveGeneralSettings(*image, &marked.file, marked.Group(marked.root, 2, 7)));
    const std::vector<uint8_t> stored = marked.Bytes("/2/1/17");
    EXPECT_EQ(stored[3] & 0x80, 0);
    EXPECT_EQ(U16(stored, 6), 0x1234);
    ASSERT_TRUE(LoadGeneralSettings(*loaded, &marked.file));
    EXPECT_EQ(Copy(GeneralExtended(*loaded).markerValue1), 0x1234);
    // A file saved without the marker gives flag 1, bytes 0xFF and values 0xFFFF.
    ASSERT_TRUE(LoadGeneralSettings(*loaded, &tree.file));
    EXPECT_EQ(Copy(GeneralExtended(*loaded).markerFlag), 1);
    EXPECT_EQ(Copy(GeneralExtended(*loaded).markerByte1), 0xFF);
    EXPECT_EQ(Copy(GeneralExtended(*loaded).markerValue2), 0xFFFF);
}
