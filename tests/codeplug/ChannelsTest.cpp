/*
 * Tests how the channel table of an image is stored in a record-tree file and read back. The
 * fixture starts from two default channels; tests edit the records in place, and Save writes the
 * channel list to /12/1 and the in-use bitmap to /12/2. Tests then check the stored bytes or load
 * the file into a second image. Loading does more than copy: it resets references to things the
 * target image lacks, so whatever a channel refers to must be set up in that image before
 * LoadChannels runs.
 */
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/AreaKit.h"
#include "codeplug/areas/RoamLists.h"

#include "AreaTestFile.h"
#include "support/CodeplugModelScope.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Inherits the erased image, the empty file and data version 216. Sub-type 4 comes from the base
// class default and matters here, because the default analog channel gets personality 1 under it
// but 0 under sub-type 2.
class ChannelsTest : public AreaFamilyTest {
protected:
    ChannelsTest() : AreaFamilyTest("XR410") {}

    // Copies of the two default records, not references, so AddDigital and AddAnalog still work
    // after a test has erased the channel table.
    CHANNEL_INFO digital{};
    CHANNEL_INFO analog{};

    void SetUp() override {
        // Must run before the copies are taken, as the image arrives filled with 0xFF.
        SetChannelTableDefaults(*image);
        digital = *ChannelRecord(*image, 1);
        analog = *ChannelRecord(*image, 2);
    }

    // A digital channel n built from the defaults of channel 1.
    CHANNEL_INFO& AddDigital(int n) {
        // Channel numbers run from 1 to 1024. Outside that range ChannelRecord returns nullptr,
        // and this dereference would be invalid.
        CHANNEL_INFO& c = *ChannelRecord(*image, n);
        c = digital;
        // The copied record still carries the number of channel 1.
        c.number = static_cast<uint16_t>(n);
        // The mode table is a separate area with its own coding: 2 digital, 1 analog, 0 no
        // channel. The record's own mode field uses 0 for digital and 1 for analog.
        SetChannelMode(*image, n, 2);
        return c;
    }
    // Analog counterpart of AddDigital, built from default channel 2. The returned reference
    // points into the image, so a caller's edits are what Save stores.
    CHANNEL_INFO& AddAnalog(int n) {
        CHANNEL_INFO& c = *ChannelRecord(*image, n);
        c = analog;
        c.number = static_cast<uint16_t>(n);
        SetChannelMode(*image, n, 1);
        return c;
    }
    // Creates group 12 under the root and writes both channel nodes into it. A failed ASSERT here
    // leaves only this helper; the calling test carries on.
    void Save() {
        const int32_t n12 = tree.Group(tree.root, 12, 2);
        ASSERT_TRUE(SaveChannels(*image, &tree.file, n12));
        ASSERT_TRUE(SaveChannelBitmap(*image, &tree.file, n12));
    }
    // The stored record of the k-th child (from 1) of /12/1.
    std::vector<uint8_t> Stored(int k) { return tree.Bytes(("/12/1/" + std::to_string(k)).c_str()); }
};

} // namespace

// The result is the nearest multiple of ten Hz. 145.012505 MHz is 14501250.5 tens, which rounds up
// to 145012510 Hz. 4294.967295 MHz would round to 4294967300, above the 32-bit limit of
// 4294967295, and so gives 0.
TEST(ChannelFrequency, StoredHzRoundToTenAndBadValuesBecomeZero) {
    struct Case {
        double mhz;
        uint32_t hz;
    };
    const Case cases[] = {
        {145.0125, 145012500},
        {145.012504, 145012500},
        {145.012505, 145012510},
        {173.975, 173975000},
        {0.0, 0},
        {4294.96729, 4294967290},
        {4294.967295, 0}, // would round beyond 32 bits
        {4294.967296, 0},
        {-145.0125, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), 0},
        {-std::numeric_limits<double>::infinity(), 0},
        {1e300, 0},
    };
    // NaN, infinities and huge values need their own handling before the cast, since converting an
    // out-of-range double to an integer is undefined in C++.
    for (const Case& c : cases) {
        EXPECT_EQ(areakit::FrequencyToHz(c.mhz), c.hz) << c.mhz;
    }
    EXPECT_DOUBLE_EQ(areakit::HzToFrequency(145012500), 145.0125);
}

TEST_F(ChannelsTest, DefaultsHoldADigitalAndAnAnalogChannelAtTheBandEdge) {
    const CHANNEL_INFO& d = *ChannelRecord(*image, 1);
    const CHANNEL_INFO& a = *ChannelRecord(*image, 2);
    EXPECT_EQ(d.Name(), "DChannel 1");
    EXPECT_EQ(a.Name(), "AChannel 1");
    EXPECT_EQ(d.mode, 0);
    EXPECT_EQ(a.mode, 1);
    EXPECT_DOUBLE_EQ(d.rxFrequency, 400.0);
    EXPECT_DOUBLE_EQ(a.txFrequency, 400.025);
    EXPECT_EQ(d.gpsReplyChannel, 1);
    EXPECT_EQ(a.gpsReplyChannel, 0);
    EXPECT_EQ(a.personality, 1);
    EXPECT_EQ(ChannelMode(*image, 1), 2);
    EXPECT_EQ(ChannelMode(*image, 2), 1);
    EXPECT_EQ(ChannelMode(*image, 3), 0);
    // A number of 0xFFFF, the erased state, marks an unused record.
    EXPECT_EQ(ChannelRecord(*image, 3)->number, 0xFFFF);
    // The bytes behind the name's terminator stay erased.
    EXPECT_EQ(d.name[10], 0);
    // The name holds 16-bit units. "DChannel 1" takes units 0 to 9 and its terminator unit 10, so
    // unit 11 is the first one left untouched.
    EXPECT_EQ(d.name[11], 0xFFFF);
    EXPECT_EQ(ChannelRecord(*image, 0), nullptr);
    EXPECT_EQ(ChannelRecord(*image, 1025), nullptr);

    // Switches the model globals to sub-type 2 for the rest of this test, then rebuilds the
    // defaults in the same image.
    CodeplugModelScope fiveTone("XR410", 2, 2);
    SetChannelTableDefaults(*image);
    EXPECT_EQ(ChannelRecord(*image, 2)->personality, 0);
}

TEST_F(ChannelsTest, ChannelsInUseGiveSequenceIdsAndTheBitmap) {
    // Erases the records but not the mode table, which still lists channels 1 and 2. Only two
    // children are expected below, so the save goes by the records.
    image->FillArea(CHANNEL_TABLE, 0xFF);
    AddDigital(3);
    AddAnalog(700);
    Save();
    EXPECT_EQ(tree.Value("/12/1"), 2);
    // Child ids are running positions; the real channel number is stored at byte 0x46 of each
    // record.
    EXPECT_EQ(tree.ChildIds("/12/1"), (std::vector<int>{1, 2}));
    EXPECT_EQ(U16(Stored(1), 0x46), 3);
    EXPECT_EQ(U16(Stored(2), 0x46), 700);
    const std::vector<uint8_t> bitmap = tree.Bytes("/12/2");
    ASSERT_EQ(bitmap.size(), 128u);
    for (size_t i = 0; i < bitmap.size(); ++i) {
        // Channel n is bit (n - 1) % 8 of byte (n - 1) / 8. Channel 3 gives byte 0, bit 2 (0x04);
        // channel 700 gives 699 = 87 * 8 + 3, so byte 87, bit 3 (0x08).
        const uint8_t expected = i == 0 ? 0x04 : i == 87 ? 0x08 : 0x00;
        EXPECT_EQ(bitmap[i], expected) << "byte " << i;
    }
}

TEST_F(ChannelsTest, StoredRecordPacksTheFieldsOfEachKind) {
    CHANNEL_INFO& d = *ChannelRecord(*image, 1);
    d.rxFrequency = 145.012505;
    d.txFrequency = 145.0125;
    d.power = 2;
    d.spacing = 1;
    // VOX is stored inverted: off sets bit 7 of byte 0x21, on leaves it clear.
    d.vox = 0;
    d.colourCode = 9;
    d.repeaterSlot = 1;
    d.emergencyCallIndication = 1;
    d.encryption = 1;
    d.encryptionType = 2;
    d.roaming = 1;
    CHANNEL_INFO& a = *ChannelRecord(*image, 2);
    a.vox = 1;
    std::strcpy(a.rxTone, "67.0");
    std::strcpy(a.txTone, "D023N");
    a.emphasis = 1;
    a.compander = 1;
    a.autoResetType = 3;
    Save();
    const std::vector<uint8_t> dr = Stored(1);
    const std::vector<uint8_t> ar = Stored(2);
    // The file form is packed: 72 bytes, against 131072 / 1024 = 128 bytes per channel in the
    // image.
    ASSERT_EQ(dr.size(), 72u);
    EXPECT_EQ(U16(dr, 0), u'D');
    EXPECT_EQ(dr[0x20], 0);
    EXPECT_EQ(dr[0x21], 0x80 | 0x10 | 0x04 | 0x02); // VOX off, TX admit 1, spacing 1, power 2
    EXPECT_EQ(dr[0x22], 0xFF);
    EXPECT_EQ(U32(dr, 0x24), 145012510u);
    EXPECT_EQ(U32(dr, 0x28), 145012500u);
    EXPECT_EQ(dr[0x2C], 12);
    // The colour code sits in the low bits, and repeater slot 1 adds 0x20.
    EXPECT_EQ(dr[0x34], 0x20 | 9);
    EXPECT_EQ(dr[0x37], 0xFF);
    EXPECT_EQ(dr[0x39], 0xF8 | 0x04);
    EXPECT_EQ(dr[0x3B], 0xC0 | 0x02); // talkaround
    EXPECT_EQ(dr[0x3C], 0xF8 | 0x04 | 0x01);
    EXPECT_EQ(dr[0x3E], 0xF0 | 0x02);
    EXPECT_EQ(U16(dr, 0x42), 1); // grid row
    EXPECT_EQ(U16(dr, 0x44), 1); // GPS reply channel

    // Byte 0x20 tells the kind, and later bytes depend on it: 0x3C holds flags in a digital record
    // but starts the TX tone in an analog one.
    EXPECT_EQ(ar[0x20], 1);
    EXPECT_EQ(ar[0x21] & 0x80, 0); // VOX on
    EXPECT_EQ(ar[0x32], 0xFF);
    EXPECT_EQ(ar[0x33], 0xFF);
    EXPECT_EQ(ar[0x37], 0x80 | 0x40 | 0x02);
    EXPECT_EQ(ar[0x38], 0xE0 | 0x10 | 0x0C);
    EXPECT_EQ(ar[0x39], 1);
    // A plain tone is stored in tenths of a hertz, so 67.0 becomes 670.
    EXPECT_EQ(U16(ar, 0x3A), 670);
    // The literal 023 is octal, as digital tone codes are: 19, or 0x13, which with the 0x8000 flag
    // gives 0x8013.
    EXPECT_EQ(U16(ar, 0x3C), 0x8000 | 023);
}

// A tone field ends at its first NUL or 0xFF byte, as the channel pages read it: a field erased, or imported
// as FF FF FF FF over an older tone, is stored as no tone (0xFFFF), never as the code of its bytes.
TEST_F(ChannelsTest, AToneFieldEndsAtItsFirstNulOrFfByte) {
    struct Case {
        // Five characters and the terminator fill the field, so a literal cannot put 0xFF in the
        // sixth byte. The first case gets it separately after the loop.
        const char bytes[6];
        uint16_t code;
    };
    const Case cases[] = {
        {"\xFF\xFF\xFF\xFF\xFF", 0xFFFF}, // and the sixth byte 0xFF
        {"\xFF\xFF\xFF\xFF\x30", 0xFFFF},
        {"\xFF\0\0\0\0", 0xFFFF},
        {"", 0xFFFF},
        {"67.0", 670},
        {"88.5\xFF", 885},
        {"D023N", 0x8013},
    };
    int n = 3; // channels 3.. after the two of the defaults, stored in that order
    for (const Case& c : cases) {
        CHANNEL_INFO& a = AddAnalog(n++);
        // memcpy carries the bytes behind an early NUL too; strcpy would stop there and leave the
        // template's bytes in place.
        std::memcpy(a.rxTone, c.bytes, sizeof a.rxTone);
        std::memcpy(a.txTone, c.bytes, sizeof a.txTone);
    }
    ChannelRecord(*image, 3)->rxTone[5] = ChannelRecord(*image, 3)->txTone[5] = '\xFF';
    Save();
    // List positions equal channel numbers here because channels 1 and 2 are also in use.
    n = 3;
    for (const Case& c : cases) {
        const std::vector<uint8_t> stored = Stored(n++);
        EXPECT_EQ(U16(stored, 0x3A), c.code) << c.bytes;
        EXPECT_EQ(U16(stored, 0x3C), c.code) << c.bytes;
    }
}

TEST_F(ChannelsTest, SaveAndLoadGiveTheSameRecords) {
    // Fills the table to its last record, even numbers analog and odd ones digital, in line with
    // the two defaults.
    for (int n = 3; n <= 1024; ++n) {
        CHANNEL_INFO& c = n % 2 == 0 ? AddAnalog(n) : AddDigital(n);
        c.SetName(QStringLiteral("Ch%1 sixteen chars").left(16).arg(n));
        c.rxFrequency = 136.0 + n * 0.0125;
        c.gridRow = static_cast<uint16_t>(n);
    }
    Save();
    auto loaded = ErasedImage();
    // Without this the loader would reset personality 1 to 0 in the analog channels, and the
    // second save would differ from the first.
    loaded->Area(PERSONALITY_TABLE)[38] = 0; // personality 1 exists
    ASSERT_TRUE(LoadChannels(*loaded, &tree.file));
    for (int n = 1; n <= 1024; ++n) {
        const CHANNEL_INFO& a = *ChannelRecord(*image, n);
        const CHANNEL_INFO& b = *ChannelRecord(*loaded, n);
        ASSERT_EQ(b.number, n);
        EXPECT_EQ(b.Name(), a.Name());
        EXPECT_EQ(b.mode, a.mode);
        // The file keeps multiples of ten Hz, so the expected value takes the same way through Hz
        // instead of being the original double.
        EXPECT_DOUBLE_EQ(b.rxFrequency, areakit::HzToFrequency(areakit::FrequencyToHz(a.rxFrequency)));
        EXPECT_EQ(b.gridRow, a.gridRow);
        EXPECT_EQ(ChannelMode(*loaded, n), ChannelMode(*image, n));
    }
    // A second save of the loaded table is the same file.
    AreaTestFile again;
    const int32_t n12 = again.Group(again.root, 12, 2);
    ASSERT_TRUE(SaveChannels(*loaded, &again.file, n12));
    ASSERT_TRUE(SaveChannelBitmap(*loaded, &again.file, n12));
    // Comparing whole files also covers the fields the loop above does not look at.
    EXPECT_EQ(again.file.Bytes(), tree.file.Bytes());
}

TEST_F(ChannelsTest, MissingNodeGivesTheDefaultTableAndAnEmptyNodeAnEmptyTable) {
    AddDigital(5);
    auto loaded = ErasedImage();
    AddDigital(9).number = 9;
    *ChannelRecord(*loaded, 9) = *ChannelRecord(*image, 9); // left over from the codeplug open before
    // The file has no /12 node yet. That counts as success: the whole table is replaced by the
    // defaults, including the record left in channel 9.
    ASSERT_TRUE(LoadChannels(*loaded, &tree.file));
    EXPECT_EQ(ChannelRecord(*loaded, 1)->Name(), "DChannel 1");
    EXPECT_EQ(ChannelRecord(*loaded, 9)->number, 0xFFFF);
    EXPECT_EQ(ChannelMode(*loaded, 2), 1);

    // The user deleted every channel: the saved file has /12/1 without children and loads as no channels.
    image->FillArea(CHANNEL_TABLE, 0xFF);
    // Erasing the records does not touch the mode table, so it is cleared as well.
    image->FillArea(CHANNEL_MODE_TABLE, 0);
    Save();
    EXPECT_EQ(tree.Value("/12/1"), 0);
    // Loads into the image that now holds the default channels, so the loop below also proves that
    // the load removes them.
    ASSERT_TRUE(LoadChannels(*loaded, &tree.file));
    for (int n = 1; n <= 1024; ++n) {
        ASSERT_FALSE(ChannelRecord(*loaded, n)->InUse());
        ASSERT_EQ(ChannelMode(*loaded, n), 0);
    }
}

TEST_F(ChannelsTest, BadRecordsFailTheLoad) {
    // Each case breaks one rule: 0 and 1025 lie just outside the valid range of 1 to 1024, while
    // the short record has a valid number and lacks one byte.
    struct Case {
        const char* what;
        uint16_t number;
        size_t length;
    };
    const Case cases[] = {{"number 0", 0, 72}, {"number 1025", 1025, 72}, {"short record", 5, 71}};
    for (const Case& c : cases) {
        AreaTestFile bad;
        // Builds /12/1 by hand with a value of 1, the record count a save would write there.
        const int32_t list = bad.Group(bad.Group(bad.root, 12, 2), 1, 1);
        std::vector<uint8_t> record(72, 0xFF);
        record[0x20] = 0;
        // The number has to be set before the resize, because it fills bytes 70 and 71 and the
        // short record ends at byte 70.
        Set16(record, 0x46, c.number);
        record.resize(c.length);
        bad.Data(list, 1, record);
        auto loaded = ErasedImage();
        EXPECT_FALSE(LoadChannels(*loaded, &bad.file)) << c.what;
    }
}

TEST_F(ChannelsTest, LoadedDigitalChannelsDropReferencesThatDoNotExist) {
    CHANNEL_INFO& old = AddDigital(3);
    old.roaming = 1;
    old.roamList = 7;
    old.tdmaDirect = 1;
    old.vcTxSlot = 1;
    CHANNEL_INFO& keyed = AddDigital(4);
    keyed.encryption = 1;
    keyed.privacyKey = 5;
    keyed.emergencySystem = 3;
    // Has both a scan list and a roam list; the load keeps the scan list and clears the roam list,
    // although roam list 1 is in use.
    CHANNEL_INFO& both = AddDigital(6);
    both.scanList = 2;
    both.roamList = 1;
    both.vcTxSlot = 0;
    both.incomingTxPermit = 3;
    both.timingPriority = 4;
    Save();
    // Channel 3 (the third record) from a file older than the virtual-cluster fields: byte 0x3F erased.
    std::vector<uint8_t> record = Stored(3);
    // Makes sure the third child really is channel 3 before its bytes are altered.
    ASSERT_EQ(U16(record, 0x46), 3);
    record[0x3F] = 0xFF;
    RecTreeWriteData(&tree.file, tree.Find("/12/1/3"), record.data(), 72);

    auto loaded = ErasedImage();
    // An inUse of 0 means the list exists; the erased value 0xFF means it does not. Roam list 7 is
    // marked too, so a missing list cannot be why channel 3 loses its reference.
    RoamListRecord(*loaded, 1)->inUse = 0;
    RoamListRecord(*loaded, 7)->inUse = 0;
    // Privacy keys: positions 2 and 3 hold keys, 5 does not.
    uint8_t* keys = loaded->Area(PRIVACY_KEY_TABLE) + 8;
    // Key records are 68 bytes long and follow the 8-byte header, so position 2 starts at 68 * 1.
    // Its first byte is the key number.
    keys[68 * 1] = 2;
    keys[68 * 2] = 3;
    ASSERT_TRUE(LoadChannels(*loaded, &tree.file));

    const CHANNEL_INFO& c3 = *ChannelRecord(*loaded, 3);
    EXPECT_EQ(c3.roaming, 0);
    EXPECT_EQ(c3.roamList, 0);
    EXPECT_EQ(c3.tdmaDirect, 0);
    EXPECT_EQ(c3.vcTxSlot, 0);
    const CHANNEL_INFO& c4 = *ChannelRecord(*loaded, 4);
    EXPECT_EQ(c4.encryption, 0);
    // Key 5 is missing, so encryption is switched off and the reference moves to key 2, the first
    // one present.
    EXPECT_EQ(c4.privacyKey, 2);
    EXPECT_EQ(c4.emergencySystem, 0); // digital emergency system 3 is not in use
    const CHANNEL_INFO& c6 = *ChannelRecord(*loaded, 6);
    EXPECT_EQ(c6.scanList, 2);
    EXPECT_EQ(c6.roamList, 0);
    EXPECT_EQ(c6.incomingTxPermit, 0);
    EXPECT_EQ(c6.timingPriority, 0);
    // Encryption type: bit 1 alone below the trunking sub-types.
    EXPECT_EQ(ChannelRecord(*loaded, 1)->encryptionType, 1);
}

TEST_F(ChannelsTest, LoadedAnalogChannelsKeepTheDecodeToneRule) {
    // Has no decode tone, so squelch mode 1 falls back to 0 and TX admit 2 to 1. The toned channel
    // below has the same two settings and keeps them.
    CHANNEL_INFO& plain = AddAnalog(3);
    plain.rxSquelchMode = 1;
    plain.txAdmit = 2;
    plain.personality = 9;
    CHANNEL_INFO& toned = AddAnalog(4);
    std::strcpy(toned.rxTone, "D754I");
    toned.rxSquelchMode = 1;
    toned.txAdmit = 2;
    Save();
    auto loaded = ErasedImage();
    // Only personality 1 exists in the target: channel 2 keeps its reference, while channel 3's
    // reference to 9 becomes 0.
    loaded->Area(PERSONALITY_TABLE)[38] = 0; // personality 1 exists
    ASSERT_TRUE(LoadChannels(*loaded, &tree.file));
    EXPECT_EQ(ChannelRecord(*loaded, 3)->rxSquelchMode, 0);
    EXPECT_EQ(ChannelRecord(*loaded, 3)->txAdmit, 1);
    EXPECT_EQ(ChannelRecord(*loaded, 3)->personality, 0);
    EXPECT_EQ(ChannelRecord(*loaded, 2)->personality, 1);
    EXPECT_STREQ(ChannelRecord(*loaded, 4)->rxTone, "D754I");
    EXPECT_EQ(ChannelRecord(*loaded, 4)->rxSquelchMode, 1);
    EXPECT_EQ(ChannelRecord(*loaded, 4)->txAdmit, 2);
}

TEST_F(ChannelsTest, OldFilesGetTheirGridRowsRenumbered) {
    // Overrides the fixture's version 216 for both the save and the load.
    DataVersionScope old(168);
    image->FillArea(CHANNEL_TABLE, 0xFF);
    for (const int n : {2, 5, 9}) {
        // Every channel gets the same row, so the distinct rows expected below can only come from
        // renumbering.
        AddAnalog(n).gridRow = 40;
    }
    for (const int n : {1, 4}) {
        AddDigital(n).gridRow = 40;
    }
    Save();
    auto loaded = ErasedImage();
    ASSERT_TRUE(LoadChannels(*loaded, &tree.file));
    // Analog and digital channels are counted separately in channel order: 2, 5, 9 become rows 1
    // to 3, and 1, 4 become rows 1 and 2.
    EXPECT_EQ(ChannelRecord(*loaded, 2)->gridRow, 1);
    EXPECT_EQ(ChannelRecord(*loaded, 5)->gridRow, 2);
    EXPECT_EQ(ChannelRecord(*loaded, 9)->gridRow, 3);
    EXPECT_EQ(ChannelRecord(*loaded, 1)->gridRow, 1);
    EXPECT_EQ(ChannelRecord(*loaded, 4)->gridRow, 2);
}

TEST_F(ChannelsTest, NorthAmericaMarkerStoresEveryChannelWithSpacingZero) {
    TempProgramFolder folder;
    // The marker has to be in the program folder before Save, and folder must live until then.
    folder.AddMarker("NAmerica.txt");
    ChannelRecord(*image, 2)->spacing = 2;
    Save();
    // The save changes the image itself, not only the stored record.
    EXPECT_EQ(ChannelRecord(*image, 2)->spacing, 0);
    // Spacing occupies bits 2 and 3 of byte 0x21, where the value 2 would have read as 0x08.
    EXPECT_EQ((Stored(2)[0x21] >> 2) & 3, 0);
}
