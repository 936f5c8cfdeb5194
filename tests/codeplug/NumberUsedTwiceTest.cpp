// A list of a codeplug file that gives one record number to two records, or a number outside its table: the
// load is refused with the table and the number, and the image stays as it was; only the channel list lets a
// later record replace an earlier one.
#include "codeplug/MachineData.h"
#include "codeplug/RecordNumbers.h"
#include "codeplug/RecordTree.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/Emergency.h"
#include "codeplug/areas/FiveToneSystems.h"
#include "codeplug/areas/Mdc.h"
#include "codeplug/areas/PdtContacts.h"
#include "codeplug/areas/RoamLists.h"
#include "codeplug/areas/TwoTone.h"
#include "common/LittleEndian.h"

#include "support/CodeplugModelScope.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Copies record 0 of each area over record 1.
void CopyFirstRecord(CMachineData& image, std::initializer_list<const ImageArea*> areas) {
    for (const ImageArea* area : areas) {
        std::memcpy(image.Data() + area->Record(1), image.Data() + area->Record(0), area->recordSize);
    }
}

struct NumberedList {
    const char* path; // the list node
    const char* model;
    uint8_t subType;
    void (*twoRecords)(CMachineData&); // puts records 1 and 2 in use; nullptr: the defaults hold two
    size_t number;                     // offset of the number in the stored record
    size_t width;                      // 1 or 2 bytes
    int tableText;
    long long count; // the table's numbers run 1..count
    RepeatedNumber repeated = RepeatedNumber::Refused;
    bool rangeRefused = true; // false: a number outside the table resets the table (a status table)
};

template <const ImageArea&... Areas>
void CopyFirst(CMachineData& image) {
    CopyFirstRecord(image, {&Areas...});
}

// Records 0 and 1 of the area in use, the second numbered 2 (a list that saves each record's own number).
template <typename Info, auto Number, const ImageArea& Area>
void SecondNumberedTwo(CMachineData& image) {
    CopyFirstRecord(image, {&Area});
    reinterpret_cast<Info*>(image.Data() + Area.Record(1))->*Number = 2;
}

void TwoPdtContacts(CMachineData& image) {
    CopyFirstRecord(image, {&PDT_CONTACT_TABLE});
    le::Put16(image.Data() + PDT_CONTACT_TABLE.Record(1) + kPdtContactEntry, 2);
}

void TwoStatusMessages(CMachineData& image) {
    CopyFirstRecord(image, {&DMR_STATUS_MESSAGE_TABLE, &DMR_STATUS_MESSAGE_CODE});
    le::Put16(image.Data() + DMR_STATUS_MESSAGE_NUMBER.Record(1), 2);
    le::Put16(image.Data() + DMR_STATUS_MESSAGE_ORDER.Record(1), 2);
}

void TwoRoamLists(CMachineData& image) {
    for (uint16_t n = 1; n <= 2; ++n) {
        auto* list = reinterpret_cast<ROAM_LIST_INFO*>(image.Data() + ROAM_LIST_TABLE.Record(n - 1u));
        list->inUse = 0;
        list->SetName(QStringLiteral("Roam %1").arg(n));
        list->number = n;
        list->memberCount = 0;
    }
}

void TwoEmergencySystems(CMachineData& image) {
    for (size_t i = 0; i < 2; ++i) {
        auto* s = reinterpret_cast<EMERGENCY_SYSTEM_INFO*>(image.Data() + DIGITAL_EMERGENCY_TABLE.Record(i));
        s->inUse = 0;
    }
}

const NumberedList kLists[] = {
    {"/12/1", "XR410", 4, nullptr, 0x46, 2, 1121, 1024, RepeatedNumber::LaterReplaces}, // channels
    {"/11/1", "XR410", 4, &CopyFirst<ZONE_TABLE>, 0x20, 2, 1604, 255},                  // zones
    {"/10", "XR410", 4, &CopyFirst<SCAN_LIST_TABLE>, 0x36, 2, 1654, 256},               // scan lists
    {"/8/1", "XR410", 4, nullptr, 0x26, 2, 3600, 512},                                  // DMR contacts
    {"/8/5", "XR410", 4, &CopyFirst<DMR_RX_GROUP_TABLE>, 0x41, 1, 4255, 32},            // RX group lists
    {"/8/6", "XR410", 4, nullptr, 0x8C, 1, 1665, 10},                                   // quick texts
    {"/8/14", "XR410", 4, &TwoStatusMessages, 0x48, 2, 3900, 1024},                     // status messages
    {"/20/5/2", "NB305D", 20, &CopyFirst<PDT_GROUP_TABLE>, 0x422, 2, 98900, 32},        // PDT group lists
    {"/4/1", "XR410", 4, &CopyFirst<MDC_SYSTEM_TABLE>, 20, 1, 1703, 8},                 // MDC systems
    {"/13", "XR410", 4, &TwoRoamLists, 0x24, 2, 5904, 255},                             // roam lists
    {"/7", "XR410", 4, &CopyFirst<PERSONALITY_TABLE>, 19, 1, 3420, 64},                 // personalities
    {"/17/2", "XR410", 4, &CopyFirst<DTMF_CALL_TABLE>, 22, 2, 5401, 512},               // DTMF calls
    {"/9/1", "XR410", 4, &TwoEmergencySystems, 0x2D, 1, 1666, 32},                      // emergency systems
    {"/21/17", "NB305D", 20, &CopyFirst<MPT_GROUP_TABLE>, 1058, 2, 98901, 32},          // MPT group lists
    {"/5/2", "XR410", 4,
     &SecondNumberedTwo<TWO_TONE_CONTACT_INFO, &TWO_TONE_CONTACT_INFO::number, TWO_TONE_CONTACT_TABLE>, 38, 2,
     2600, 512}, // two-tone calls
    {"/6/7", "XR410", 2,
     &SecondNumberedTwo<FIVE_TONE_CONTACT_INFO, &FIVE_TONE_CONTACT_INFO::number, FIVE_TONE_CONTACT_TABLE>, 42,
     2, 3212, 512}, // five-tone calls
    {"/4/2", "XR410", 4, &SecondNumberedTwo<MDC_CALL_INFO, &MDC_CALL_INFO::number, MDC_CALL_TABLE>, 38, 2,
     2277, 512}, // MDC calls
    {"/4/6", "XR410", 4,
     &SecondNumberedTwo<MDC_STATUS_INFO, &MDC_STATUS_INFO::statusNumber, MDC_STATUS_TABLE>, 34, 1, 1702, 64,
     RepeatedNumber::Refused, false},                              // MDC status messages
    {"/20/5/1", "NB305D", 20, &TwoPdtContacts, 38, 2, 1474, 1024}, // PDT contacts
};

struct Fault {
    const char* what;
    long long number; // what the second record names; -1: one past the table
    NumberRefusal::Fault fault;
};

const Fault kFaults[] = {
    {"the number of the first record", 1, NumberRefusal::Fault::UsedTwice},
    {"number 0", 0, NumberRefusal::Fault::OutOfRange},
    {"one past the table", -1, NumberRefusal::Fault::OutOfRange},
};

class NumberUsedTwiceTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
    CodeplugModelScope scope{"XR410", 4, 4};
};

} // namespace

TEST_F(NumberUsedTwiceTest, AFileListNamingANumberTwiceOrOutsideItsTableIsRefusedAndTheImageStays) {
    for (const NumberedList& list : kLists) {
        SCOPED_TRACE(list.path);
        CodeplugModelScope::Set(list.model, list.subType, list.subType & 0x0F);
        auto image = std::make_unique<CMachineData>();
        image->SetDefaults();
        if (list.twoRecords != nullptr) {
            list.twoRecords(*image);
        }
        CRecFile file;
        ASSERT_TRUE(image->SaveToRecordFile(file));
        const QString good = folder.FilePath(QStringLiteral("good.dat"));
        ASSERT_TRUE(file.SaveAs(good));

        const int32_t node = RecTreeFindPath(&file, list.path);
        const std::vector<int32_t> children = RecTreeChildren(&file, node, RECTREE_WANT_DATA, 2);
        ASSERT_EQ(children.size(), 2u);
        std::vector<uint8_t> record(static_cast<size_t>(RecTreeDataLength(&file, children[1])));
        ASSERT_EQ(RecTreeReadData(&file, children[1], record.data(), static_cast<int32_t>(record.size())),
                  static_cast<int32_t>(record.size()));
        ASSERT_EQ(list.width == 1 ? record[list.number] : le::Get16(record.data() + list.number), 2)
            << "the second record is saved with its position";

        auto loaded = std::make_unique<CMachineData>();
        loaded->SetDefaults();
        ASSERT_TRUE(loaded->LoadFromFile(good)) << "the file as saved loads";
        const std::vector<uint8_t> before(loaded->Data(), loaded->Data() + CMachineData::Size());

        for (const Fault& fault : kFaults) {
            SCOPED_TRACE(fault.what);
            const long long number = fault.number < 0 ? list.count + 1 : fault.number;
            if (number > (list.width == 1 ? 0xFF : 0xFFFF)) {
                continue; // the stored field cannot name it
            }
            if (!list.rangeRefused && fault.fault == NumberRefusal::Fault::OutOfRange) {
                continue; // such a table is reset to its defaults, as its own test shows
            }
            // The second record of the list names the number.
            std::vector<uint8_t> bad = record;
            if (list.width == 1) {
                bad[list.number] = static_cast<uint8_t>(number);
            } else {
                le::Put16(bad.data() + list.number, static_cast<uint16_t>(number));
            }
            ASSERT_EQ(RecTreeWriteData(&file, children[1], bad.data(), static_cast<int32_t>(bad.size())),
                      static_cast<int32_t>(bad.size()));
            const QString badFile = folder.FilePath(QStringLiteral("bad.dat"));
            ASSERT_TRUE(file.SaveAs(badFile));

            const LoadResult result = loaded->LoadFromFile(badFile);
            if (list.repeated == RepeatedNumber::LaterReplaces &&
                fault.fault == NumberRefusal::Fault::UsedTwice) {
                // Channel 1 holds the second record under number 1, and channel 2 is not in use.
                std::vector<uint8_t> expected = before;
                std::memcpy(expected.data() + CHANNEL_TABLE.Record(0),
                            before.data() + CHANNEL_TABLE.Record(1), CHANNEL_TABLE.recordSize);
                le::Put16(expected.data() + CHANNEL_TABLE.Record(0) + offsetof(CHANNEL_INFO, number), 1);
                std::fill_n(expected.data() + CHANNEL_TABLE.Record(1), CHANNEL_TABLE.recordSize,
                            uint8_t{0xFF});
                expected[CHANNEL_MODE_TABLE.Record(0)] = before[CHANNEL_MODE_TABLE.Record(1)];
                expected[CHANNEL_MODE_TABLE.Record(1)] = 0;
                EXPECT_TRUE(result);
                EXPECT_FALSE(result.Refusal());
                const auto differs = std::mismatch(expected.begin(), expected.end(), loaded->Data());
                EXPECT_EQ(differs.first - expected.begin(), static_cast<long>(expected.size()))
                    << "first difference";
                ASSERT_TRUE(loaded->LoadFromFile(good));
                continue;
            }
            EXPECT_FALSE(result);
            EXPECT_EQ(result.Refusal().fault, fault.fault);
            EXPECT_EQ(result.Refusal().table, list.tableText);
            EXPECT_EQ(result.Refusal().number, number);
            EXPECT_EQ(result.Refusal().count, list.count);
            EXPECT_TRUE(std::equal(before.begin(), before.end(), loaded->Data())) << "the image changed";
        }
        // A load that succeeds carries no refusal.
        const LoadResult again = loaded->LoadFromFile(good);
        EXPECT_TRUE(again);
        EXPECT_FALSE(again.Refusal());
    }
}

TEST_F(NumberUsedTwiceTest, TheMessageNamesTheTableTheNumberAndWhatWasWrong) {
    const NumberRefusal twice{NumberRefusal::Fault::UsedTwice, 1604, 7, 255, {}};
    EXPECT_EQ(NumberRefusalText(twice),
              QStringLiteral("Zones: number 7 is used twice in the file, so nothing was "
                             "changed."));
    // The cluster lists: the PDT one, and the one of each MPT system, named by its number.
    const NumberRefusal outside{NumberRefusal::Fault::OutOfRange, 98901, 0, 32, {}, 2};
    EXPECT_EQ(NumberRefusalText(outside),
              QStringLiteral("Cluster list of MPT system 2: number 0 in the file is not between 1 and "
                             "32, so nothing was changed."));
    const NumberRefusal pdt{NumberRefusal::Fault::UsedTwice, 98900, 4, 32, {}};
    EXPECT_EQ(
        NumberRefusalText(pdt),
        QStringLiteral("PDT cluster list: number 4 is used twice in the file, so nothing was changed."));
    const NumberRefusal text{NumberRefusal::Fault::NotANumber, 3600, 0, 512, QStringLiteral("%1x")};
    EXPECT_EQ(NumberRefusalText(text),
              QStringLiteral("Digital Contacts: \"%1x\" in the file is not a record number, so "
                             "nothing was changed."));
    EXPECT_EQ(NumberRefusalText(NumberRefusal{}), QString());
}
