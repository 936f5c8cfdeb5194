/*
 * Checks how alert, accessory, key and menu settings travel between the codeplug image and the
 * nodes of a record tree. The first four tests set defaults, change some fields, save below node
 * 2, compare raw node bytes and load the file into an erased image; the last one loads nodes that
 * are too short. The image, the tree and n2 are new for each test, and a second AreaTestFile takes
 * a second save within one test.
 */
#include "codeplug/areas/AlertsKeysMenu.h"

#include "AreaTestFile.h"
#include "support/CodeplugModelScope.h"

#include <gtest/gtest.h>

namespace {

class AlertsKeysMenuTest : public AreaFamilyTest {
protected:
    AlertsKeysMenuTest() : AreaFamilyTest("XM530") {}
    // The third argument is the node's value, which tree.Value() returns. The base class is built
    // first, so tree is ready here.
    int32_t n2 = tree.Group(tree.root, 2, 7);
};

} // namespace

TEST_F(AlertsKeysMenuTest, AlertOptionsAndUserTones) {
    SetAlertDefaults(*image);
    SetUserAlertDefaults(*image);
    EXPECT_EQ(UserAlertToneInUse(*image, 0), 0);
    EXPECT_EQ(UserAlertToneByte(*image, 0, 2), 210);
    EXPECT_EQ(UserAlertToneByte(*image, 0, 16), 10);
    EXPECT_EQ(UserAlertToneInUse(*image, 1), 0xFF);

    ALERT_TONE_INFO& a = AlertTones(*image);
    a.allTonesOff = 1;
    a.talkPermitTone = 1;
    a.lowBatteryTone = 1;
    a.ascendingTone = 0;
    a.channelFreeTone = 0;
    a.lowBatteryInterval = 12;
    // Tone 3: defined, with byte 5 set; tone 4 defined on the image but with an erased first step.
    UserAlertToneInUse(*image, 2) = 0;
    for (int k = 0; k < kUserAlertToneBytes; ++k) {
        UserAlertToneByte(*image, 2, k) = static_cast<uint8_t>(k + 1);
    }
    ASSERT_TRUE(SaveAlertSettings(*image, &tree.file, n2));
    EXPECT_EQ(tree.Value("/2/2"), 9);
    const std::vector<uint8_t> options = tree.Bytes("/2/2/1");
    EXPECT_EQ(options, (std::vector<uint8_t>{0xE5, 0, 12, 0xFF}));
    const std::vector<uint8_t> tones = tree.Bytes("/2/2/2");
    // Eight tones take 32 bytes each: byte 5 of tone 2 is at 64 + 5, and the unused tone 1 is 32
    // bytes of 0xFF.
    ASSERT_EQ(tones.size(), 256u);
    EXPECT_EQ(tones[2], 210);
    EXPECT_EQ(tones[30], 0xFF);
    EXPECT_TRUE(std::all_of(tones.begin() + 32, tones.begin() + 64, [](uint8_t b) { return b == 0xFF; }));
    EXPECT_EQ(tones[64 + 5], 6);

    // A tone whose byte 2 is 0xFF loads as empty whatever the rest holds.
    std::vector<uint8_t> patched = tones;
    patched[96 + 2] = 0xFF;
    patched[96 + 3] = 7;
    RecTreeWriteData(&tree.file, tree.Find("/2/2/2"), patched.data(), 256);
    auto loaded = ErasedImage();
    ASSERT_TRUE(LoadAlertSettings(*loaded, &tree.file));
    EXPECT_EQ(AlertTones(*loaded).talkPermitTone, 1);
    EXPECT_EQ(AlertTones(*loaded).lowBatteryInterval, 12);
    EXPECT_EQ(UserAlertToneInUse(*loaded, 0), 0);
    // An empty tone loads as 1, whereas the defaults mark it 0xFF; 0 means in use in both cases.
    EXPECT_EQ(UserAlertToneInUse(*loaded, 1), 1);
    EXPECT_EQ(UserAlertToneInUse(*loaded, 2), 0);
    EXPECT_EQ(UserAlertToneByte(*loaded, 2, 29), 30);
    EXPECT_EQ(UserAlertToneInUse(*loaded, 3), 1);
    EXPECT_EQ(UserAlertToneByte(*loaded, 3, 3), 0xFF);

    // A file without the alert nodes gives every alert default, the user tones included.
    AreaTestFile none;
    // The image still holds the values loaded above, so this also shows that the defaults replace
    // them: talkPermitTone goes from 1 to 3.
    ASSERT_TRUE(LoadAlertSettings(*loaded, &none.file));
    EXPECT_EQ(AlertTones(*loaded).talkPermitTone, 3);
    EXPECT_EQ(UserAlertToneInUse(*loaded, 2), 0xFF);
}

TEST_F(AlertsKeysMenuTest, AccessoryIgnitionTimeAndPins) {
    SetAccessoryDefaults(*image);
    ACCESSORY_INFO& a = AccessorySettings(*image);
    EXPECT_EQ(Copy(a.debounceTime), 100);
    EXPECT_EQ(a.pins[6].debounce, 1);
    EXPECT_EQ(a.delayTime, 7);
    a.shutdownHours = 1;
    a.shutdownMinutes = 2;
    a.shutdownSeconds = 5;
    a.pins[2] = ACCESSORY_PIN_INFO{9, 1, 0};
    a.byte2 = 0x42;
    ASSERT_TRUE(SaveAccessorySettings(*image, &tree.file, n2));
    EXPECT_EQ(tree.Value("/2/3"), 4);
    // The three time fields are stored as one count of seconds: 1 * 3600 + 2 * 60 + 5 = 3725.
    EXPECT_EQ(U16(tree.Bytes("/2/3/1"), 2), 3725);
    const std::vector<uint8_t> pins = tree.Bytes("/2/3/2");
    EXPECT_EQ(pins[1], 0x42);
    EXPECT_EQ(U16(pins, 2), 100);
    // Pins take two bytes each from offset 4, so pin 2 is at 4 + 2 * 2 = 8. Its 1 and 0 go into
    // the low two bits of the next byte and the six bits above are ones, giving 0xFE.
    EXPECT_EQ(pins[8], 9);
    EXPECT_EQ(pins[9], 0xFC | 0x02);
    EXPECT_EQ(tree.Bytes("/2/3/3")[3], 7);
    auto loaded = ErasedImage();
    ASSERT_TRUE(LoadAccessorySettings(*loaded, &tree.file));
    EXPECT_EQ(std::memcmp(&AccessorySettings(*loaded), &a, 31), 0);
}

TEST_F(AlertsKeysMenuTest, KeysAndTheVersionGate) {
    SetKeyDefaults(*image);
    SetOneTouchDefaults(*image);
    SetShortCutDefaults(*image);
    KEY_SETTINGS_INFO& k = KeySettings(*image);
    EXPECT_EQ(k.keyFunctions[2], 13);
    EXPECT_EQ(k.keyFunctions[10], 37);
    EXPECT_EQ(k.keyFunctions[20], 19);
    k.keyFunctions[0] = 44;
    k.oneTouchMode[5] = 4;
    k.oneTouchType[5] = 9;
    k.oneTouchTarget[5] = 300;
    k.shortCutMessage[8] = 77;
    k.shortCutMode[3] = 0; // an entry that calls nothing: no call type, kept in four bits
    k.shortCutType[3] = 0xFF;
    ASSERT_TRUE(SaveKeySettings(*image, &tree.file, n2));
    EXPECT_EQ(tree.Value("/2/4"), 2);
    const std::vector<uint8_t> oneTouch = tree.Bytes("/2/4/2");
    // Entries are six bytes long: entry 5 starts at 30, with its type in the low four bits of byte
    // 31 and its target at 34. Short-cut entry 8 starts at 48, with its message at 50.
    EXPECT_EQ(oneTouch[30], 4);
    EXPECT_EQ(oneTouch[31], 0xF9);
    EXPECT_EQ(U16(oneTouch, 34), 300);
    EXPECT_EQ(U16(tree.Bytes("/2/4/3"), 50), 77);
    EXPECT_EQ(tree.Bytes("/2/4/3")[19] & 0x0F, 0x0F);

    auto loaded = ErasedImage();
    ASSERT_TRUE(LoadKeySettings(*loaded, &tree.file));
    // The whole struct must match, so the call type stored as 0x0F has to come back as 0xFF.
    EXPECT_EQ(std::memcmp(&KeySettings(*loaded), &k, sizeof(k)), 0);

    // At version 171 the same file still gives its key functions, but one-touch mode 5 loads as 1
    // instead of 4 and message 8 as 0 instead of 77. The scope object lives to the end of the
    // test, so the second save and load run under it too.
    DataVersionScope old(171);
    auto older = ErasedImage();
    ASSERT_TRUE(LoadKeySettings(*older, &tree.file));
    EXPECT_EQ(KeySettings(*older).keyFunctions[0], 44);
    EXPECT_EQ(KeySettings(*older).oneTouchMode[5], 1);
    EXPECT_EQ(Copy(KeySettings(*older).shortCutMessage[8]), 0);

    // Mobiles always load their keys 2 and 3 as 13 and 12.
    k.keyFunctions[2] = 1;
    AreaTestFile again;
    ASSERT_TRUE(SaveKeySettings(*image, &again.file, again.Group(again.root, 2, 7)));
    ASSERT_TRUE(LoadKeySettings(*older, &again.file));
    EXPECT_EQ(KeySettings(*older).keyFunctions[2], 13);
}

TEST_F(AlertsKeysMenuTest, MenuBitsAndModelRules) {
    CodeplugModelScope portable("XR410", 4, 4);
    SetMenuDefaults(*image);
    MENU_SETTINGS_INFO& m = MenuSettings(*image);
    EXPECT_EQ(m.TimeOut(), 10);
    EXPECT_EQ(m.items[27], 1);
    EXPECT_EQ(m.items[38], 1);
    EXPECT_EQ(m.items[47], 0);
    m.items[50] = 1;
    ASSERT_TRUE(SaveMenuSettings(*image, &tree.file, n2));
    const std::vector<uint8_t> r = tree.Bytes("/2/5");
    ASSERT_EQ(r.size(), 24u);
    EXPECT_EQ(r[0], 10);
    EXPECT_EQ(r[1], 0xFE);         // item 1 off
    EXPECT_EQ(r[2], 0xFF);         // items 2..9
    EXPECT_EQ(r[3], 0xFE);         // item 10 off, item 41 on
    EXPECT_EQ(r[10] & 0x0F, 0x01); // item 37 on, 38 stored as 0, 39 and 40 off
    EXPECT_EQ(r[11] & 0x1F, 0x00); // 47, 48, 49, 50 (stored as 0), 46
    EXPECT_EQ(r[16], 0xFF);        // items 52 and 53
    auto loaded = ErasedImage();
    ASSERT_TRUE(LoadMenuSettings(*loaded, &tree.file));
    EXPECT_EQ(MenuSettings(*loaded).items[38], 0);
    EXPECT_EQ(MenuSettings(*loaded).items[50], 0);
    EXPECT_EQ(MenuSettings(*loaded).items[41], 1);

    CodeplugModelScope mobile("XM560", 2, 2);
    SetMenuDefaults(*image);
    EXPECT_EQ(m.items[27], 0);
    EXPECT_EQ(m.items[47], 1);
    m.items[27] = 1;
    m.items[43] = 1;
    m.items[17] = 0;
    AreaTestFile again;
    ASSERT_TRUE(SaveMenuSettings(*image, &again.file, again.Group(again.root, 2, 7)));
    // m refers to the image itself, so these checks show that saving for this model corrects the
    // image: items 27 and 43, set to 1 above, are 0 again and item 17 is back at 1.
    EXPECT_EQ(m.items[27], 0);
    EXPECT_EQ(m.items[31], 0);
    EXPECT_EQ(m.items[33], 0);
    EXPECT_EQ(m.items[43], 0);
    EXPECT_EQ(m.items[17], 1);
}

TEST_F(AlertsKeysMenuTest, ShortNodesFail) {
    // The groups carry the values a save gives them, so the data length is what makes the loads
    // fail: the alert options have 3 bytes instead of 4, the menu node 23 instead of 24.
    const int32_t n22 = tree.Group(n2, 2, 9);
    tree.Data(n22, 1, std::vector<uint8_t>(3, 0));
    const int32_t n23 = tree.Group(n2, 3, 4);
    tree.Data(n23, 1, std::vector<uint8_t>(31, 0));
    const int32_t n24 = tree.Group(n2, 4, 2);
    tree.Data(n24, 1, std::vector<uint8_t>(35, 0));
    tree.Data(n2, 5, std::vector<uint8_t>(23, 0));
    EXPECT_FALSE(LoadAlertSettings(*image, &tree.file));
    EXPECT_FALSE(LoadAccessorySettings(*image, &tree.file));
    EXPECT_FALSE(LoadKeySettings(*image, &tree.file));
    EXPECT_FALSE(LoadMenuSettings(*image, &tree.file));
}
