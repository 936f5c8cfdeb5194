/*
 * Checks the zone table's defaults, the records and bitmap that saving writes, and what loading
 * accepts, mends or refuses. The fixture fills an erased image with default channels and zones;
 * tests then change zones, save them into a record file and load that file, or one with handmade
 * records, into a second image. Loading looks members up in the channel table, so a test that
 * expects members to survive must set up the channels of the target image first.
 */
#include "codeplug/areas/Zones.h"
#include "codeplug/areas/Channels.h"

#include "AreaTestFile.h"
#include "support/CodeplugModelScope.h"

#include <gtest/gtest.h>

namespace {

class ZonesTest : public ::testing::Test {
protected:
    // Members are built in the order of declaration, so the model and the data version are set
    // before the image is made, and they outlast it.
    CodeplugModelScope model{"XR620", 4, 4};
    DataVersionScope version{216};
    std::unique_ptr<CMachineData> image = ErasedImage();
    AreaTestFile tree;

    void SetUp() override {
        SetChannelTableDefaults(*image);
        SetZoneDefaults(*image);
    }
    // Takes zone n into use, with n counted from 1; an inUse of 0 means in use and 0xFF means
    // free. The count is reset before the members are added, so the new list replaces that of a
    // zone already there.
    ZONE_INFO& AddZone(int n, std::initializer_list<uint16_t> members) {
        ZONE_INFO& z = *ZoneRecord(*image, n);
        z.inUse = 0;
        z.SetName(QStringLiteral("Zone %1").arg(n));
        z.number = static_cast<uint16_t>(n);
        z.memberCount = 0;
        for (const uint16_t m : members) {
            z.AddMember(m);
        }
        return z;
    }
    // A failed ASSERT in this helper ends only the helper; the calling test runs on.
    void Save() { ASSERT_TRUE(SaveZones(*image, &tree.file, tree.Group(tree.root, 11, 2))); }
    // A file whose /11/1 holds the given stored records.
    static void AddRecord(AreaTestFile& file, int32_t list, uint16_t id, uint16_t number, uint16_t count,
                          std::initializer_list<uint16_t> members, size_t length = 292) {
        // 292 bytes are 0x24 bytes of header and 128 members of two bytes each, so at most 128
        // members may be passed. Whatever isn't set below stays 0xFF, which makes unused member
        // slots read 0xFFFF.
        std::vector<uint8_t> r(292, 0xFF);
        Set16(r, 0x20, number);
        // The count is stored as given and not taken from the member list, so a test can make the
        // two disagree.
        Set16(r, 0x22, count);
        size_t at = 0x24;
        for (const uint16_t m : members) {
            Set16(r, at, m);
            at += 2;
        }
        // Cutting comes last, so the fields are always written into a full buffer and a length of
        // 291 loses just the final byte.
        r.resize(length);
        file.Data(list, id, r);
    }
    std::unique_ptr<CMachineData> LoadedWithChannels(AreaTestFile& file) {
        auto loaded = ErasedImage();
        SetChannelTableDefaults(*loaded); // channels 1 and 2
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(LoadZones(*loaded, &file.file));
        return loaded;
    }
};

} // namespace

TEST_F(ZonesTest, DefaultIsZoneOneWithChannelOne) {
    const ZONE_INFO& z = *ZoneRecord(*image, 1);
    EXPECT_TRUE(z.InUse());
    EXPECT_EQ(z.Name(), "Zone 1");
    EXPECT_EQ(z.number, 1);
    EXPECT_EQ(z.memberCount, 1);
    EXPECT_EQ(z.members[0], 1);
    EXPECT_EQ(z.members[1], 0xFFFF);
    EXPECT_EQ(z.reserved1, 0xFF);
    EXPECT_FALSE(ZoneRecord(*image, 2)->InUse());
    EXPECT_EQ(ZoneRecord(*image, 256), nullptr);
}

TEST_F(ZonesTest, ZonesInUseGiveSequenceIdsAndTheBitmap) {
    AddZone(2, {1, 2});
    AddZone(5, {2});
    Save();
    EXPECT_EQ(tree.Value("/11/1"), 3);
    EXPECT_EQ(tree.ChildIds("/11/1"), (std::vector<int>{1, 2, 3}));
    // Record ids simply count up, while the zone's own number is in the record at 0x20: zone 5 is
    // the third zone in use and so gets id 3.
    EXPECT_EQ(U16(tree.Bytes("/11/1/3"), 0x20), 5);
    const std::vector<uint8_t> r2 = tree.Bytes("/11/1/2");
    ASSERT_EQ(r2.size(), 292u);
    EXPECT_EQ(U16(r2, 0), u'Z');
    EXPECT_EQ(U16(r2, 0x22), 2);
    EXPECT_EQ(U16(r2, 0x24), 1);
    EXPECT_EQ(U16(r2, 0x26), 2);
    EXPECT_EQ(U16(r2, 0x28), 0xFFFF);
    const std::vector<uint8_t> bitmap = tree.Bytes("/11/2");
    ASSERT_EQ(bitmap.size(), 32u);
    // Zone n has bit n - 1: zones 1, 2 and 5 set bits 0, 1 and 4, which is 0x01 + 0x02 + 0x10 =
    // 0x13.
    EXPECT_EQ(bitmap[0], 0x13);
    EXPECT_EQ(bitmap[1], 0);
}

TEST_F(ZonesTest, MembersNamingMissingChannelsAreDropped) {
    struct Case {
        const char* what;
        uint16_t count;
        std::initializer_list<uint16_t> stored;
        std::vector<uint16_t> loaded; // empty: the zone is freed
    };
    // Only members from 1 to 1024 are looked up. In the first case 8 goes and both 3s stay, since
    // duplicates are kept; 0x2001 is 8193 and passes unchecked.
    const Case cases[] = {
        {"3, 8, 3 with channel 8 missing", 3, {3, 8, 3}, {3, 3}},
        {"only member missing", 1, {8}, {}},
        {"0xFFFF and above 1024 stay", 3, {0xFFFF, 0x2001, 8}, {0xFFFF, 0x2001}},
        {"members behind the count are not checked", 1, {3, 8}, {3}},
        {"count above the capacity", 500, {3}, {3}},
    };
    for (const Case& c : cases) {
        AreaTestFile file;
        const int32_t list = file.Group(file.Group(file.root, 11, 2), 1, 1);
        AddRecord(file, list, 1, 7, c.count, c.stored);
        auto loaded = ErasedImage();
        SetChannelTableDefaults(*loaded);
        ChannelRecord(*loaded, 3)->number = 3; // channels 1, 2 and 3 exist
        ASSERT_TRUE(LoadZones(*loaded, &file.file)) << c.what;
        // The record has id 1 but number 7, and the load places it by its number.
        const ZONE_INFO& z = *ZoneRecord(*loaded, 7);
        if (c.loaded.empty()) {
            EXPECT_FALSE(z.InUse()) << c.what;
            EXPECT_EQ(z.number, 0xFFFF) << c.what;
            continue;
        }
        ASSERT_TRUE(z.InUse()) << c.what;
        // A count of 500 is cut to the 128 slots. The slots after the first hold 0xFFFF, which is
        // kept, so all 128 remain and the short list of the case isn't compared.
        if (c.count > 128) {
            EXPECT_EQ(z.memberCount, 128) << c.what;
            continue;
        }
        ASSERT_EQ(z.memberCount, c.loaded.size()) << c.what;
        for (size_t i = 0; i < c.loaded.size(); ++i) {
            EXPECT_EQ(z.members[i], c.loaded[i]) << c.what << " member " << i;
        }
        if (c.loaded.size() < c.count) {
            EXPECT_EQ(z.members[127], 0xFFFF) << c.what; // the slot a removal leaves behind is empty
        }
    }
}

TEST_F(ZonesTest, OldVersionAndMissingNodeGiveTheDefaultsAndAnEmptyNodeAnEmptyTable) {
    AddZone(2, {2});
    Save();
    {
        // The old version holds only inside this block; the loads after it run under version 216
        // again. Under 164 the saved zone 2 is ignored.
        DataVersionScope old(164);
        auto loaded = LoadedWithChannels(tree);
        EXPECT_TRUE(ZoneRecord(*loaded, 1)->InUse());
        EXPECT_FALSE(ZoneRecord(*loaded, 2)->InUse());
    }
    AreaTestFile none;
    auto loaded = LoadedWithChannels(none);
    EXPECT_EQ(ZoneRecord(*loaded, 1)->memberCount, 1);

    // Every zone deleted: /11/1 without children loads as no zones, whatever the image held before.
    ZoneRecord(*image, 1)->inUse = 0xFF;
    // Only the flag changes and the rest of the record stays filled in, so saving has to go by the
    // flag.
    ZoneRecord(*image, 2)->inUse = 0xFF;
    AreaTestFile empty;
    ASSERT_TRUE(SaveZones(*image, &empty.file, empty.Group(empty.root, 11, 2)));
    // The node exists with a count of 0, unlike in the file above that has no node and so brings
    // the defaults.
    EXPECT_EQ(empty.Value("/11/1"), 0);
    *ZoneRecord(*loaded, 9) = *ZoneRecord(*loaded, 1);
    // The image now has zones 1 and 9 in use, so a load that only added records would be caught.
    ASSERT_TRUE(LoadZones(*loaded, &empty.file));
    for (int n = 1; n <= kZoneCount; ++n) {
        EXPECT_FALSE(ZoneRecord(*loaded, n)->InUse()) << n;
    }
}

TEST_F(ZonesTest, BadRecordsFailTheLoad) {
    // Numbers 0 and 256 lie just outside the valid range; the third record has a valid number but
    // is one byte short.
    for (const auto& [number, length] : {std::pair{0, 292}, std::pair{256, 292}, std::pair{3, 291}}) {
        AreaTestFile file;
        const int32_t list = file.Group(file.Group(file.root, 11, 2), 1, 1);
        AddRecord(file, list, 1, static_cast<uint16_t>(number), 1, {1}, static_cast<size_t>(length));
        auto loaded = ErasedImage();
        EXPECT_FALSE(LoadZones(*loaded, &file.file)) << number << " " << length;
    }
}

TEST_F(ZonesTest, FullTableSurvivesSaveAndLoad) {
    // Every channel must exist, or loading would drop members and the tables would differ.
    for (int n = 1; n <= 1024; ++n) {
        ChannelRecord(*image, n)->number = static_cast<uint16_t>(n);
    }
    for (int n = 1; n <= kZoneCount; ++n) {
        ZONE_INFO& z = AddZone(n, {});
        z.SetName(QStringLiteral("Zone name %1 abcdefgh").left(16).arg(n));
        // Adds until AddMember refuses at 128 members. Zone 1 gets channels 8, 9, 10 and so on;
        // zone 146 starts at 1023, 1024 and wraps to 1.
        while (z.AddMember(static_cast<uint16_t>((n * 7 + z.memberCount) % 1024 + 1))) {
        }
        EXPECT_EQ(z.memberCount, 128);
    }
    Save();
    auto loaded = ErasedImage();
    // The channels go over before the zones load, because the members are checked against them.
    std::memcpy(loaded->Area(CHANNEL_TABLE), image->Area(CHANNEL_TABLE), CHANNEL_TABLE.size);
    ASSERT_TRUE(LoadZones(*loaded, &tree.file));
    AreaTestFile again;
    ASSERT_TRUE(SaveZones(*loaded, &again.file, again.Group(again.root, 11, 2)));
    EXPECT_EQ(again.file.Bytes(), tree.file.Bytes());
    EXPECT_EQ(std::vector<uint8_t>(loaded->Area(ZONE_TABLE), loaded->Area(ZONE_TABLE) + ZONE_TABLE.size),
              std::vector<uint8_t>(image->Area(ZONE_TABLE), image->Area(ZONE_TABLE) + ZONE_TABLE.size));
}
