// A record of a numbered table is saved as the record it is: the loader puts every record back at the
// position its stored number names and refuses a number outside the table, so a record in use whose own
// number field holds something else (no number at all, or the number of another record, as an import, a
// paste or a rule may leave it) must still save to a file that loads, with the record back in its place and
// every other record kept.
#include "codeplug/MachineData.h"
#include "codeplug/RecordTree.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/areas/DmrMessages.h"
#include "codeplug/areas/Dtmf.h"
#include "codeplug/areas/Emergency.h"
#include "codeplug/areas/FiveToneSystems.h"
#include "codeplug/areas/Mdc.h"
#include "codeplug/areas/Personalities.h"
#include "codeplug/areas/RoamLists.h"
#include "codeplug/areas/ScanLists.h"
#include "codeplug/areas/TwoTone.h"
#include "codeplug/areas/Zones.h"

#include "support/CodeplugModelScope.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr size_t kAlwaysInUse = static_cast<size_t>(-1); // the table's records are all saved

struct NumberedTable {
    const char* name;
    const char* model;
    uint8_t subType;
    const ImageArea& area;
    size_t inUse;  // offset of the in-use byte (0 = in use)
    size_t number; // offset of the number field
    size_t width;  // of the number field: 1 or 2 bytes
};

#define VORL_NUMBERED(model, subType, area, Record, inUse, number)                                           \
    NumberedTable {                                                                                          \
#area, model, subType, area, offsetof(Record, inUse), offsetof(Record, number),                      \
            sizeof(Record::number)                                                                           \
    }

const NumberedTable kTables[] = {
    VORL_NUMBERED("XR410", 4, DMR_RX_GROUP_TABLE, DIGITAL_RX_GROUP_INFO, inUse, number),
    VORL_NUMBERED("NB305D", 20, PDT_GROUP_TABLE, TRUNK_GROUP_INFO, inUse, number),
    VORL_NUMBERED("XR410", 4, ZONE_TABLE, ZONE_INFO, inUse, number),
    VORL_NUMBERED("XR410", 4, SCAN_LIST_TABLE, SCAN_LIST_INFO, inUse, number),
    VORL_NUMBERED("XR410", 4, ROAM_LIST_TABLE, ROAM_LIST_INFO, inUse, number),
    VORL_NUMBERED("XR410", 4, PERSONALITY_TABLE, PERSONALITY_INFO, inUse, personalityNumber),
    VORL_NUMBERED("XR410", 4, DIGITAL_EMERGENCY_TABLE, EMERGENCY_SYSTEM_INFO, inUse, number),
    VORL_NUMBERED("XR410", 4, MDC_EMERGENCY_TABLE, EMERGENCY_SYSTEM_INFO, inUse, number),
    VORL_NUMBERED("XR620", 2, FIVE_TONE_EMERGENCY_TABLE, EMERGENCY_SYSTEM_INFO, inUse, number),
    VORL_NUMBERED("XR410", 4, DTMF_SYSTEM_TABLE, DTMF_SYSTEM_INFO, inUse, systemNumber),
    VORL_NUMBERED("XR410", 4, DTMF_CALL_TABLE, DTMF_CALL_INFO, inUse, number),
    VORL_NUMBERED("XR410", 4, MDC_SYSTEM_TABLE, MDC_SYSTEM_INFO, inUse, systemNumber),
    VORL_NUMBERED("XR410", 4, MDC_SHORT_MESSAGE_TABLE, MDC_SHORT_MESSAGE_INFO, inUse, messageNumber),
    VORL_NUMBERED("XR410", 4, TWO_TONE_SYSTEM_TABLE, TWO_TONE_SYSTEM_INFO, inUse, systemNumber),
    VORL_NUMBERED("XR410", 4, TWO_TONE_DECODE_TABLE, TWO_TONE_DECODE_INFO, inUse, entryNumber),
    VORL_NUMBERED("XR620", 2, FIVE_TONE_SYSTEM_TABLE, FIVE_TONE_SYSTEM_INFO, inUse, systemNumber),
    VORL_NUMBERED("XR620", 2, FIVE_TONE_STATUS_TABLE, FIVE_TONE_STATUS_INFO, inUse, statusNumber),
    {"TEST_FREQUENCY_TABLE", "XR410", 4, TEST_FREQUENCY_TABLE, kAlwaysInUse, offsetof(CHANNEL_INFO, number),
     sizeof(CHANNEL_INFO::number)},
};

#undef VORL_NUMBERED

// What the last record's number field holds: none at all, or the number of record 1.
struct WrongNumber {
    const char* what;
    uint16_t value;
};
constexpr WrongNumber kWrongNumbers[] = {{"no number", 0xFFFF}, {"the number of record 1", 1}};

void PutNumber(uint8_t* record, const NumberedTable& t, uint16_t value) {
    std::memcpy(record + t.number, &value, t.width); // little-endian: the low byte first
}

uint8_t* Record(CMachineData& image, const ImageArea& area, size_t i) {
    return image.Data() + area.Record(i);
}

// The table as the image saved and loaded back holds it.
std::vector<uint8_t> LoadedTable(CMachineData& image, const ImageArea& area) {
    CRecFile file;
    EXPECT_TRUE(image.SaveToRecordFile(file));
    auto loaded = std::make_unique<CMachineData>();
    loaded->SetDefaults();
    EXPECT_TRUE(loaded->LoadFromRecordFile(file)) << "the file saved is refused";
    return {loaded->Area(area), loaded->Area(area) + area.size};
}

} // namespace

TEST(SavedNumbersTest, ARecordWhoseNumberIsNotItsPositionSavesAndLoadsBackInItsPlace) {
    TempProgramFolder folder;
    CodeplugModelScope scope{"XR410", 4, 4};
    for (const NumberedTable& t : kTables) {
        for (const WrongNumber& wrong : kWrongNumbers) {
            SCOPED_TRACE(std::string(t.name) + " on " + t.model + ", the last record with " + wrong.what);
            CodeplugModelScope::Set(t.model, t.subType, t.subType & 0x0F);
            auto image = std::make_unique<CMachineData>();
            image->SetDefaults();
            // The last record in use: a copy of record 1, or a new record where the defaults hold none.
            const size_t last = t.area.Count() - 1;
            const uint8_t* first = Record(*image, t.area, 0);
            uint8_t* record = Record(*image, t.area, last);
            if (t.inUse == kAlwaysInUse || first[t.inUse] == 0) {
                std::memcpy(record, first, t.area.recordSize);
            } else {
                std::memset(record, 0xFF, t.area.recordSize);
                record[t.inUse] = 0;
            }
            // What the file gives back when the record carries its own number.
            PutNumber(record, t, static_cast<uint16_t>(last + 1));
            const std::vector<uint8_t> expected = LoadedTable(*image, t.area);
            if (t.inUse != kAlwaysInUse) {
                ASSERT_EQ(expected[last * t.area.recordSize + t.inUse], 0) << "the record did not load";
            }
            PutNumber(record, t, wrong.value);
            EXPECT_EQ(LoadedTable(*image, t.area), expected);
        }
    }
}

namespace {

// Tables whose number field is what marks a record in use: the field lies in the record or in a table of
// numbers beside the records.
struct NumberMarkedTable {
    const char* name;
    const ImageArea& area;       // the records
    const ImageArea& numberArea; // where record i's number lies: record i of this area, at numberOffset
    size_t numberOffset;
    size_t width;
};

const NumberMarkedTable kNumberMarkedTables[] = {
    {"CHANNEL_TABLE", CHANNEL_TABLE, CHANNEL_TABLE, offsetof(CHANNEL_INFO, number), 2},
    {"DMR_CONTACT_TABLE", DMR_CONTACT_TABLE, DMR_CONTACT_TABLE, offsetof(DIGITAL_CONTACT_INFO, number), 2},
    {"DMR_STATUS_MESSAGE_TABLE", DMR_STATUS_MESSAGE_TABLE, DMR_STATUS_MESSAGE_NUMBER, 0, 2},
};

uint8_t* NumberOf(CMachineData& image, const NumberMarkedTable& t, size_t i) {
    return image.Data() + t.numberArea.Record(i) + t.numberOffset;
}

} // namespace

TEST(SavedNumbersTest, ARecordCarryingTheNumberOfAnotherSavesAndLoadsBackInItsPlace) {
    TempProgramFolder folder;
    CodeplugModelScope scope{"XR410", 4, 4};
    const auto check = [](CMachineData& image, const ImageArea& area, uint8_t* number, size_t width,
                          uint16_t own) {
        std::memcpy(number, &own, width);
        const std::vector<uint8_t> expected = LoadedTable(image, area);
        const uint16_t first = 1;
        std::memcpy(number, &first, width);
        EXPECT_EQ(LoadedTable(image, area), expected);
    };
    for (const NumberMarkedTable& t : kNumberMarkedTables) {
        SCOPED_TRACE(t.name);
        auto image = std::make_unique<CMachineData>();
        image->SetDefaults();
        const size_t last = t.area.Count() - 1;
        std::memcpy(Record(*image, t.area, last), Record(*image, t.area, 0), t.area.recordSize);
        check(*image, t.area, NumberOf(*image, t, last), t.width, static_cast<uint16_t>(last + 1));
    }
    // The ten quick texts: text 10 in use, its number byte (after the texts) that of text 1.
    SCOPED_TRACE("DMR_QUICK_TEXT_TABLE");
    auto image = std::make_unique<CMachineData>();
    image->SetDefaults();
    uint8_t* texts = image->Area(DMR_QUICK_TEXT_TABLE);
    std::memcpy(texts + 9 * kQuickTextUnits * 2, texts, kQuickTextUnits * 2);
    check(*image, DMR_QUICK_TEXT_TABLE, texts + kQuickTextCount * kQuickTextUnits * 2 + 9, 1, 10);
}
