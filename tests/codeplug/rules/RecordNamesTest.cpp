// Name slots and the uniqueness check of record names.
#include "codeplug/rules/RecordNames.h"
#include "codeplug/AreaMap.h"

#include <gtest/gtest.h>

#include <vector>

using namespace recordnames;

TEST(RecordNamesTest, OnlyTheEditedRecordIsComparedWithTheOthers) {
    const std::vector<QString> names = {"Alpha", "Beta", "Beta", "alpha", "Gamma"};
    const std::vector<bool> used = {true, true, true, true, false};
    const auto inUse = [&](int i) { return used[static_cast<size_t>(i)]; };
    const auto nameOf = [&](int i) { return names[static_cast<size_t>(i)]; };

    // Records 2 and 3 already share a name: editing record 1 is still accepted.
    EXPECT_EQ(FindNameClash(5, 0, "Alpha", inUse, nameOf), -1);
    EXPECT_EQ(FindNameClash(5, 0, "Delta", inUse, nameOf), -1);
    // The edited record takes another's name.
    EXPECT_EQ(FindNameClash(5, 0, "Beta", inUse, nameOf), 1);
    EXPECT_EQ(FindNameClash(5, 2, "Beta", inUse, nameOf), 1);
    // Case counts; records not in use do not.
    EXPECT_EQ(FindNameClash(5, 1, "ALPHA", inUse, nameOf), -1);
    EXPECT_EQ(FindNameClash(5, 1, "Gamma", inUse, nameOf), -1);
}

TEST(RecordNamesTest, SlotsEndAtTheirTerminatorAndAreClearedWithTheFillerOfTheirTable) {
    uint8_t slot[10];
    std::fill(std::begin(slot), std::end(slot), 0xFF);
    EXPECT_EQ(SlotText(slot, sizeof slot), QString()); // an erased slot is empty

    SetSlotText(slot, sizeof slot, QStringLiteral("Sys"), TextFiller(ZONE_TABLE));
    EXPECT_EQ(SlotText(slot, sizeof slot), QStringLiteral("Sys"));
    EXPECT_EQ(slot[6], 0);
    EXPECT_EQ(slot[7], 0);
    EXPECT_EQ(slot[8], 0xFF);

    SetSlotText(slot, sizeof slot, QStringLiteral("Systems"), TextFiller(ZONE_TABLE)); // 4 and the terminator
    EXPECT_EQ(SlotText(slot, sizeof slot), QStringLiteral("Syst"));

    // A zero-filled table clears the slot behind a shorter name with zeros.
    SetSlotText(slot, sizeof slot, QStringLiteral("S"), TextFiller(DMR_STATUS_MESSAGE_TABLE));
    EXPECT_EQ(SlotText(slot, sizeof slot), QStringLiteral("S"));
    EXPECT_EQ(std::vector<uint8_t>(slot + 2, slot + 10), std::vector<uint8_t>(8, 0x00));
}
