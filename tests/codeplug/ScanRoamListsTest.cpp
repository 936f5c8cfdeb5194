/*
 * Saves scan lists and roam lists into a record tree and loads them back, checking the stored
 * bytes as well as the records that return. The tests start from an erased image under a fixed
 * model and data version, fill records in place and save them under /10 for scan lists or /13 for
 * roam lists. Loads go into a separate image, so what it holds comes from the tree or from the
 * loader and not from the image that was saved. Hand-built trees with bad numbers, lengths and
 * counts probe the loaders' limits.
 */
#include "codeplug/areas/RoamLists.h"
#include "codeplug/areas/ScanLists.h"

#include "AreaTestFile.h"
#include "support/CodeplugModelScope.h"

#include <gtest/gtest.h>

namespace {

class ScanListsTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the model and the data version are set before
    // ErasedImage runs.
    CodeplugModelScope model{"XM530", 4, 4};
    DataVersionScope version{216};
    std::unique_ptr<CMachineData> image = ErasedImage();
    AreaTestFile tree;

    void SetUp() override { SetScanListDefaults(*image); }
    // Copies list 1 as it stands at the call, members and in-use mark included, so changes meant
    // for one list alone must come after. The copy also carries number 1, which is why the number
    // is set again.
    SCAN_LIST_INFO& AddList(int n) {
        SCAN_LIST_INFO& list = *ScanListRecord(*image, n);
        list = *ScanListRecord(*image, 1);
        list.number = static_cast<uint16_t>(n);
        return list;
    }
    // ASSERT_TRUE needs a void function, and a failure returns from Save without ending the test
    // that called it.
    void Save() { ASSERT_TRUE(SaveScanLists(*image, &tree.file, tree.root)); }
    // A file whose /10 holds one record with the given number and count field.
    static AreaTestFile FileWith(uint16_t number, uint16_t countField, size_t length = 314) {
        AreaTestFile file;
        // The full record is 0x3C bytes of head and 127 members of two bytes: 60 + 254 = 314.
        std::vector<uint8_t> r(314, 0xFF);
        Set16(r, 0x36, number);
        Set16(r, 0x38, countField);
        for (size_t i = 0; i < 127; ++i) {
            Set16(r, 0x3C + 2 * i, static_cast<uint16_t>(i + 1));
        }
        // Cutting comes last so that the writes above stay inside the vector; a length of 313
        // loses the high byte of member 127.
        r.resize(length);
        file.Data(file.Group(file.root, 10, 1), 1, r);
        return file;
    }
};

} // namespace

TEST_F(ScanListsTest, DefaultListOneHasNoMembers) {
    const SCAN_LIST_INFO& list = *ScanListRecord(*image, 1);
    EXPECT_EQ(list.Name(), "Scan 1");
    EXPECT_EQ(list.qtScanType, 3);
    EXPECT_EQ(list.rescanTime, 8);
    EXPECT_EQ(list.detectTime, 20);
    EXPECT_EQ(list.dwellTime, 6);
    EXPECT_EQ(list.talkback, 1);
    EXPECT_EQ(list.designatedChannel, 0xFFFF);
    EXPECT_EQ(list.memberCount, 0);
    EXPECT_TRUE(list.InUse());
    EXPECT_FALSE(ScanListRecord(*image, 2)->InUse());
    Save();
    const std::vector<uint8_t> r = tree.Bytes("/10/1");
    ASSERT_EQ(r.size(), 314u);
    EXPECT_EQ(r[0x20], 0xF0); // modes 0, 0, 3, 3
    // The count field holds the members plus one, so an empty list stores 1.
    EXPECT_EQ(U16(r, 0x38), 1);
    EXPECT_EQ(U16(r, 0x3A), 0);
    EXPECT_EQ(U16(r, 0x3C), 0xFFFF);
    auto loaded = ErasedImage();
    ASSERT_TRUE(LoadScanLists(*loaded, &tree.file));
    EXPECT_EQ(ScanListRecord(*loaded, 1)->memberCount, 0);
}

TEST_F(ScanListsTest, StoredRecordPacksTimesFlagsAndMembers) {
    SCAN_LIST_INFO& list = *ScanListRecord(*image, 1);
    for (const uint16_t m : {5, 9, 12}) {
        ASSERT_TRUE(list.AddMember(m));
    }
    list.rescanTime = 10;
    list.dwellTime = 3;
    list.talkback = 1;
    list.voting = 1;
    AddList(40);
    Save();
    EXPECT_EQ(tree.Value("/10"), 2);
    // Children are numbered in the order they are written, while the list's own number lies inside
    // the record: list 40 is child 2 and carries 40 at 0x36.
    EXPECT_EQ(tree.ChildIds("/10"), (std::vector<int>{1, 2}));
    const std::vector<uint8_t> r = tree.Bytes("/10/1");
    EXPECT_EQ(r[0x28], 10);
    EXPECT_EQ(r[0x2A], 3);
    EXPECT_EQ(r[0x2C], 0x80 | 0x04 | 0x02);
    EXPECT_EQ(r[0x2D], 0xFC | 0x01);
    // Three members are stored as 3 + 1 = 4, and the slot after the last one at 0x42 holds 0xFFFF.
    EXPECT_EQ(U16(r, 0x38), 4);
    EXPECT_EQ(U16(r, 0x3A), 0);
    EXPECT_EQ(U16(r, 0x3C), 5);
    EXPECT_EQ(U16(r, 0x3E), 9);
    EXPECT_EQ(U16(r, 0x40), 12);
    EXPECT_EQ(U16(r, 0x42), 0xFFFF);
    EXPECT_EQ(U16(tree.Bytes("/10/2"), 0x36), 40);
    auto loaded = ErasedImage();
    ASSERT_TRUE(LoadScanLists(*loaded, &tree.file));
    const SCAN_LIST_INFO& back = *ScanListRecord(*loaded, 1);
    EXPECT_EQ(back.memberCount, 3);
    EXPECT_EQ(back.members[2], 12);
    EXPECT_EQ(back.members[3], 0xFFFF);
    EXPECT_EQ(back.rescanTime, 10);
    EXPECT_EQ(back.voting, 1);
    EXPECT_TRUE(ScanListRecord(*loaded, 40)->InUse());
}

TEST_F(ScanListsTest, AListHoldsAtMost127Members) {
    SCAN_LIST_INFO& list = *ScanListRecord(*image, 1);
    for (uint16_t m = 1; m <= 127; ++m) {
        ASSERT_TRUE(list.AddMember(m));
    }
    EXPECT_FALSE(list.AddMember(128));
    EXPECT_EQ(list.memberCount, 127);
    // A count of 128 set directly is stored as 127 members.
    list.members[127] = 128;
    // Writing the count directly goes round AddMember's limit, so the save has to apply the limit
    // itself.
    list.memberCount = 128;
    Save();
    const std::vector<uint8_t> r = tree.Bytes("/10/1");
    EXPECT_EQ(U16(r, 0x38), 128);
    // Member 127 lies at 0x3C + 252 = 312, the last two bytes of the record, which leaves no room
    // for member 128.
    EXPECT_EQ(U16(r, 0x3C + 2 * 126), 127);
    auto loaded = ErasedImage();
    ASSERT_TRUE(LoadScanLists(*loaded, &tree.file));
    EXPECT_EQ(ScanListRecord(*loaded, 1)->memberCount, 127);
}

TEST_F(ScanListsTest, StoredCountsAreClampedAndZeroIsAnEmptyList) {
    struct Case {
        uint16_t countField;
        uint16_t members;
    };
    // The loader takes one off the field and stops at 127: 4 gives 3, 500 gives 127. Field 0 must
    // be caught first, since taking one off it would wrap to a huge count.
    for (const Case c :
         {Case{0, 0}, Case{1, 0}, Case{4, 3}, Case{128, 127}, Case{500, 127}, Case{0xFFFF, 127}}) {
        AreaTestFile file = FileWith(3, c.countField);
        auto loaded = ErasedImage();
        ASSERT_TRUE(LoadScanLists(*loaded, &file.file)) << c.countField;
        const SCAN_LIST_INFO& list = *ScanListRecord(*loaded, 3);
        EXPECT_EQ(list.memberCount, c.members) << c.countField;
        // FileWith fills every member slot, so the loader must end the list itself: with field 4,
        // slot 3 holds 4 in the file and must read 0xFFFF. With 127 members this reads
        // members[127], so the array needs a slot beyond the storable ones.
        EXPECT_EQ(list.members[c.members], 0xFFFF) << c.countField;
    }
}

TEST_F(ScanListsTest, BadRecordsFailAndEmptyOrMissingNodesGiveEmptyOrDefaultTables) {
    for (const uint16_t number : {0, 257}) {
        AreaTestFile file = FileWith(number, 1);
        auto loaded = ErasedImage();
        EXPECT_FALSE(LoadScanLists(*loaded, &file.file)) << number;
    }
    AreaTestFile shortRecord = FileWith(3, 1, 313);
    auto loaded = ErasedImage();
    EXPECT_FALSE(LoadScanLists(*loaded, &shortRecord.file));

    AreaTestFile none;
    // A tree with no /10 at all gives the defaults, with list 1 in use.
    ASSERT_TRUE(LoadScanLists(*loaded, &none.file));
    EXPECT_TRUE(ScanListRecord(*loaded, 1)->InUse());

    // The user deleted every list: /10 without children loads as no lists.
    ScanListRecord(*image, 1)->inUse = 0xFF;
    Save();
    EXPECT_EQ(tree.Value("/10"), 0);
    // The image still holds list 1 from the load before, so the loader must clear the table even
    // when /10 has no children.
    ASSERT_TRUE(LoadScanLists(*loaded, &tree.file));
    EXPECT_FALSE(ScanListRecord(*loaded, 1)->InUse());
}

TEST_F(ScanListsTest, FullTableSurvivesSaveAndLoad) {
    for (int n = 1; n <= kScanListCount; ++n) {
        SCAN_LIST_INFO& list = AddList(n);
        // The template is cut before the number goes in, leaving "Scan list %1 abc", so list 7
        // becomes "Scan list 7 abc".
        list.SetName(QStringLiteral("Scan list %1 abcdef").left(16).arg(n));
        list.priority1Mode = 2;
        list.priority1Channel = static_cast<uint16_t>(n);
        list.replyChannelMode = 1;
        list.designatedChannel = static_cast<uint16_t>(n + 1);
        // Runs until AddMember refuses. List 1 gets 2, 3 and so on up to 128; later lists start as
        // copies of the full list 1, so their first call already returns false.
        while (list.AddMember(static_cast<uint16_t>((n + list.memberCount) % 1024 + 1))) {
        }
    }
    Save();
    auto loaded = ErasedImage();
    ASSERT_TRUE(LoadScanLists(*loaded, &tree.file));
    AreaTestFile again;
    ASSERT_TRUE(SaveScanLists(*loaded, &again.file, again.root));
    // Comparing the bytes of a second save covers every stored field at once, without naming them.
    EXPECT_EQ(again.file.Bytes(), tree.file.Bytes());
}

// ---- roam lists -------------------------------------------------------------------------------------------

namespace {

class RoamListsTest : public ::testing::Test {
protected:
    CodeplugModelScope model{"XR420", 18, 2};
    DataVersionScope version{216};
    std::unique_ptr<CMachineData> image = ErasedImage();
    AreaTestFile tree;

    // No default roam list exists to copy, so the fields are set one by one. The count must be set
    // to 0 because the erased record holds 0xFF bytes there.
    ROAM_LIST_INFO& AddList(int n) {
        ROAM_LIST_INFO& list = *RoamListRecord(*image, n);
        list.inUse = 0;
        list.weakThreshold = 12;
        list.strongThreshold = 0;
        list.waitTime = 60;
        list.SetName(QStringLiteral("Roam %1").arg(n));
        list.number = static_cast<uint16_t>(n);
        list.memberCount = 0;
        return list;
    }
    void Save() { ASSERT_TRUE(SaveRoamLists(*image, &tree.file, tree.root)); }
};

} // namespace

TEST_F(RoamListsTest, NewCodeplugHasNoRoamLists) {
    SetRoamListDefaults(*image);
    EXPECT_TRUE(std::all_of(image->Area(ROAM_LIST_TABLE), image->Area(ROAM_LIST_TABLE) + ROAM_LIST_TABLE.size,
                            [](uint8_t b) { return b == 0xFF; }));
    Save();
    EXPECT_EQ(tree.Value("/13"), 0);
}

TEST_F(RoamListsTest, StoredRecordAndLoad) {
    SetRoamListDefaults(*image);
    ROAM_LIST_INFO& first = AddList(1); // -108 dBm and -80 dBm
    first.AddMember(4);
    first.AddMember(7);
    AddList(3);
    Save();
    EXPECT_EQ(tree.Value("/13"), 2);
    EXPECT_EQ(tree.ChildIds("/13"), (std::vector<int>{1, 2}));
    const std::vector<uint8_t> r = tree.Bytes("/13/1");
    ASSERT_EQ(r.size(), 296u);
    EXPECT_EQ(r[0x20], 12);
    EXPECT_EQ(r[0x21], 0);
    EXPECT_EQ(U16(r, 0x22), 60);
    EXPECT_EQ(U16(r, 0x24), 1);
    // Unlike a scan list, a roam list stores its plain member count: two members give 2.
    EXPECT_EQ(U16(r, 0x26), 2);
    EXPECT_EQ(U16(r, 0x28), 4);
    EXPECT_EQ(U16(r, 0x2A), 7);
    EXPECT_EQ(U16(tree.Bytes("/13/2"), 0x24), 3);

    auto loaded = ErasedImage();
    RoamListRecord(*loaded, 9)->inUse = 0; // left over from before
    ASSERT_TRUE(LoadRoamLists(*loaded, &tree.file));
    // Comparing the whole table also proves that the stale record 9 was cleared.
    EXPECT_EQ(std::vector<uint8_t>(loaded->Area(ROAM_LIST_TABLE),
                                   loaded->Area(ROAM_LIST_TABLE) + ROAM_LIST_TABLE.size),
              std::vector<uint8_t>(image->Area(ROAM_LIST_TABLE),
                                   image->Area(ROAM_LIST_TABLE) + ROAM_LIST_TABLE.size));

    // At version 195 the load still succeeds but leaves list 1 free, although the same tree holds
    // it.
    DataVersionScope old(195);
    ASSERT_TRUE(LoadRoamLists(*loaded, &tree.file));
    EXPECT_FALSE(RoamListRecord(*loaded, 1)->InUse());
}

TEST_F(RoamListsTest, BadRecordsFailAndCountsAreClamped) {
    // The record is 0x28 bytes of head and 128 members of two bytes, 40 + 256 = 296, so 295 is one
    // byte short; 0 and 256 are refused as numbers.
    for (const auto& [number, length] : {std::pair{0, 296}, std::pair{256, 296}, std::pair{2, 295}}) {
        AreaTestFile file;
        std::vector<uint8_t> r(296, 0xFF);
        Set16(r, 0x24, static_cast<uint16_t>(number));
        r.resize(static_cast<size_t>(length));
        file.Data(file.Group(file.root, 13, 1), 1, r);
        auto loaded = ErasedImage();
        EXPECT_FALSE(LoadRoamLists(*loaded, &file.file)) << number << " " << length;
    }
    AreaTestFile file;
    std::vector<uint8_t> r(296, 0xFF);
    Set16(r, 0x24, 2);
    Set16(r, 0x26, 900);
    file.Data(file.Group(file.root, 13, 1), 1, r);
    auto loaded = ErasedImage();
    ASSERT_TRUE(LoadRoamLists(*loaded, &file.file));
    EXPECT_EQ(RoamListRecord(*loaded, 2)->memberCount, 128);
}
