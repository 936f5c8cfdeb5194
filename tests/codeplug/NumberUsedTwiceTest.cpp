// A list of a codeplug file that gives one record number to two records: the load is refused with the
// table and the number noted, and the image stays as it was; only the channel list lets the later record
// replace the earlier one.
#include "codeplug/MachineData.h"
#include "codeplug/RecordNumbers.h"
#include "codeplug/RecordTree.h"
#include "codeplug/areas/Channels.h"
#include "common/LittleEndian.h"

#include "support/CodeplugModelScope.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

struct NumberedList {
    const char* path; // the list node
    const char* model;
    uint8_t subType;
    const ImageArea*
        area;      // records 1 and 2 are put in use as copies of record 1; nullptr: the defaults hold two
    size_t number; // offset of the number in the stored record
    size_t width;  // 1 or 2 bytes
    int tableText;
    RepeatedNumber repeated = RepeatedNumber::Refused;
};

const NumberedList kLists[] = {
    {"/12/1", "XR410", 4, nullptr, 0x46, 2, 1121, RepeatedNumber::LaterReplaces}, // channels
    {"/11/1", "XR410", 4, &ZONE_TABLE, 0x20, 2, 1604},                            // zones
    {"/10", "XR410", 4, &SCAN_LIST_TABLE, 0x36, 2, 1654},                         // scan lists
    {"/8/1", "XR410", 4, nullptr, 0x26, 2, 3600},                                 // DMR contacts
    {"/8/5", "XR410", 4, &DMR_RX_GROUP_TABLE, 0x41, 1, 4255},                     // RX group lists
    {"/8/6", "XR410", 4, nullptr, 0x8C, 1, 1665},                                 // quick texts
    {"/20/5/2", "NB305D", 20, &PDT_GROUP_TABLE, 0x422, 2, 6523},                  // PDT group lists
    {"/4/1", "XR410", 4, &MDC_SYSTEM_TABLE, 20, 1, 1703},                         // MDC systems
};

} // namespace

TEST(NumberUsedTwiceTest, AFileListNamingANumberTwiceIsRefusedAndTheImageStays) {
    TempProgramFolder folder;
    CodeplugModelScope scope{"XR410", 4, 4};
    for (const NumberedList& list : kLists) {
        SCOPED_TRACE(list.path);
        CodeplugModelScope::Set(list.model, list.subType, list.subType & 0x0F);
        auto image = std::make_unique<CMachineData>();
        image->SetDefaults();
        if (list.area != nullptr) {
            std::memcpy(image->Data() + list.area->Record(1), image->Data() + list.area->Record(0),
                        list.area->recordSize);
        }
        CRecFile file;
        ASSERT_TRUE(image->SaveToRecordFile(file));
        const QString good = folder.FilePath(QStringLiteral("good.dat"));
        ASSERT_TRUE(file.SaveAs(good));

        // The second record of the list takes the number of the first.
        const int32_t node = RecTreeFindPath(&file, list.path);
        const std::vector<int32_t> children = RecTreeChildren(&file, node, RECTREE_WANT_DATA, 2);
        ASSERT_EQ(children.size(), 2u);
        std::vector<uint8_t> record(static_cast<size_t>(RecTreeDataLength(&file, children[1])));
        ASSERT_EQ(RecTreeReadData(&file, children[1], record.data(), static_cast<int32_t>(record.size())),
                  static_cast<int32_t>(record.size()));
        ASSERT_EQ(list.width == 1 ? record[list.number] : le::Get16(record.data() + list.number), 2);
        record[list.number] = 1;
        ASSERT_EQ(RecTreeWriteData(&file, children[1], record.data(), static_cast<int32_t>(record.size())),
                  static_cast<int32_t>(record.size()));
        const QString twice = folder.FilePath(QStringLiteral("twice.dat"));
        ASSERT_TRUE(file.SaveAs(twice));

        auto loaded = std::make_unique<CMachineData>();
        loaded->SetDefaults();
        ASSERT_TRUE(loaded->LoadFromFile(good)) << "the file as saved loads";
        EXPECT_EQ(LastNumberUsedTwice().table, 0);
        const std::vector<uint8_t> before(loaded->Data(), loaded->Data() + CMachineData::Size());
        if (list.repeated == RepeatedNumber::LaterReplaces) {
            // Channel 1 holds the second record under number 1, and channel 2 is not in use.
            std::vector<uint8_t> expected = before;
            std::memcpy(expected.data() + CHANNEL_TABLE.Record(0), before.data() + CHANNEL_TABLE.Record(1),
                        CHANNEL_TABLE.recordSize);
            le::Put16(expected.data() + CHANNEL_TABLE.Record(0) + offsetof(CHANNEL_INFO, number), 1);
            std::fill_n(expected.data() + CHANNEL_TABLE.Record(1), CHANNEL_TABLE.recordSize, uint8_t{0xFF});
            expected[CHANNEL_MODE_TABLE.Record(0)] = before[CHANNEL_MODE_TABLE.Record(1)];
            expected[CHANNEL_MODE_TABLE.Record(1)] = 0;
            EXPECT_TRUE(loaded->LoadFromFile(twice));
            EXPECT_EQ(LastNumberUsedTwice().table, 0);
            const auto differs = std::mismatch(expected.begin(), expected.end(), loaded->Data());
            EXPECT_EQ(differs.first - expected.begin(), static_cast<long>(expected.size()))
                << "first difference";
            continue;
        }
        EXPECT_FALSE(loaded->LoadFromFile(twice));
        EXPECT_EQ(LastNumberUsedTwice().table, list.tableText);
        EXPECT_EQ(LastNumberUsedTwice().number, 1);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), loaded->Data())) << "the image changed";
        // The next load starts without the note.
        ASSERT_TRUE(loaded->LoadFromFile(good));
        EXPECT_EQ(LastNumberUsedTwice().table, 0);
    }
}
