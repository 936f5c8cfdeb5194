// The PDT flexible channel and quick-switch control channel pages as a user meets them: both say that no file
// or radio carries their table and show an erased table after New; the flexible channels' slots, unique
// numbers, band-limited frequencies, state and plan switch; the quick-switch entries filled from their
// channel number, clamped and emptied.
#include "pages/pdt/PdtScanFlexChFrm.h"
#include "pages/pdt/PdtScanQuickExchCtrlCh.h"

#include "PdtPageEnv.h"
#include "codeplug/areas/PdtChannelRecords.h"
#include "codeplug/rules/RecordNames.h"
#include "common/Base.h"

#include <QComboBox>
#include <QLabel>

#include <cstring>

namespace {

using Flex = CPdtScanFlexChFrm;
using Quick = CPdtScanQuickExchCtrlCh;
using FR = PDT_FLEX_CHANNEL_INFO;
using QR = PDT_QUICK_SWITCH_INFO;

// Expected frequencies are written with a point and converted here, because the page uses the
// decimal separator of the system.
QString Mhz(const char* text) {
    return QString::fromLatin1(text).replace(QLatin1Char('.'), CBase::GetDecimalSeparator());
}

// Looks at the raw bytes, so reserved bytes count too: a record in which a single field was left
// behind is not erased.
template <class Record>
bool Erased(const Record& r) {
    const auto* p = reinterpret_cast<const uint8_t*>(&r);
    return std::all_of(p, p + sizeof r, [](uint8_t b) { return b == 0xFF; });
}

class FlexPage : public GridPageTest<Flex, PdtTrunkEnv> {
protected:
    // Slots count from 1 and table records from 0, so slot 1 is record 0. The reference points
    // into the image and serves for seeding and for checking.
    FR& Record(int slot) {
        return *env.fixture.Image().At<FR>(PDT_FLEX_CHANNEL_TABLE.Record(static_cast<size_t>(slot - 1)));
    }
    // Flexible channels in the slots, channel number 10 x slot, plan switch on.
    void UseSlots(std::initializer_list<int> used) {
        env.fixture.Image().FillArea(PDT_FLEX_CHANNEL_TABLE, 0xFF);
        for (int slot : used) {
            FR& r = Record(slot);
            r.slot = static_cast<uint16_t>(slot);
            r.channel = static_cast<uint16_t>(10 * slot);
            r.receive = 410000000;
            r.transmit = 400000000;
            // Bit 1 is the plan switch, here on, and bit 0 is the state, here the one that shows
            // text 90009. The six upper bits stay set.
            r.flags = 0xFE;
        }
    }
};

} // namespace

TEST_F(FlexPage, SaysNoFileOrRadioCarriesItsTable) {
    Open();
    EXPECT_TRUE(Shown(page, Flex::kNote));
    EXPECT_EQ(W<QLabel>(page, Flex::kNote)->text(), Lang(6699));
}

TEST_F(FlexPage, AnErasedTableListsNothingWithThePlanOnAndAZeroTableWithItOff) {
    Open();
    EXPECT_EQ(Rows(), 0);
    EXPECT_TRUE(Checked(page, Flex::kPlan));
    env.CloseAll();
    // Neither filler counts as a used slot, so both tables list nothing. The plan switch still
    // follows bit 1 of the filler: set in 0xFF, clear in 0.
    std::memset(env.fixture.Image().Area(PDT_FLEX_CHANNEL_TABLE), 0, PDT_FLEX_CHANNEL_TABLE.size);
    Open();
    EXPECT_EQ(Rows(), 0);
    EXPECT_FALSE(Checked(page, Flex::kPlan));
}

TEST_F(FlexPage, AddOnAnEmptyListMakesChannelOneOfSlotOne) {
    Open();
    // The switch is on for an erased table. Turning it off before the first channel exists must
    // carry over to the new record, which gets 0xFC and not 0xFE.
    Click(page, Flex::kPlan); // off
    Press(Flex::kAdd);
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(Cell(1, Flex::kChannel), QStringLiteral("1"));
    EXPECT_EQ(Cell(1, Flex::kReceive), Mhz("360.012500"));
    EXPECT_EQ(Cell(1, Flex::kTransmit), Mhz("350.012500"));
    EXPECT_EQ(Cell(1, Flex::kState), Lang(90009));
    env.CloseAll();
    EXPECT_EQ(Record(1).slot, 1);
    EXPECT_EQ(Record(1).channel, 1);
    // Frequencies are stored in Hz: 360.012500 MHz becomes 360012500, and the transmit frequency
    // starts 10 MHz lower.
    EXPECT_EQ(Record(1).receive, 360012500u);
    EXPECT_EQ(Record(1).transmit, 350012500u);
    EXPECT_EQ(Record(1).flags, 0xFC);
    EXPECT_EQ(Record(1).reserved[2], 0xFF);
}

TEST_F(FlexPage, AddReusesAFreedSlotInItsPlace) {
    UseSlots({1, 2, 3});
    Open();
    ClickCell(grid, 2, Flex::kChannel);
    Press(Flex::kDelete);
    ASSERT_EQ(Rows(), 2);
    // Checked while the page is open: Delete erases the record at once and leaves a gap, and slot
    // 3 does not move up.
    EXPECT_TRUE(Erased(Record(2)));
    Press(Flex::kAdd);
    ASSERT_EQ(Rows(), 3);
    EXPECT_EQ(Cell(2, Flex::kSlot), QStringLiteral("2"));
    // The new channel takes the lowest free slot, 2, and the lowest unused channel number. With 10
    // and 30 in use that is 1, not the deleted 20.
    EXPECT_EQ(Cell(2, Flex::kChannel), QStringLiteral("1"));
    EXPECT_EQ(Cell(3, Flex::kChannel), QStringLiteral("30"));
    EXPECT_EQ(Record(2).flags, 0xFE); // the plan switch of the others
}

TEST_F(FlexPage, ChannelNumbersStayUniqueAndFrequenciesInTheBand) {
    UseSlots({1, 2});
    Open();
    TypeCell(2, Flex::kChannel, QStringLiteral("10"));
    // 10 belongs to the first row. The duplicate is replaced by the lowest unused number, 1, and
    // the former 20 does not come back.
    EXPECT_EQ(Cell(2, Flex::kChannel), QStringLiteral("1"));
    TypeCell(2, Flex::kChannel, QStringLiteral("15"));
    EXPECT_EQ(Cell(2, Flex::kChannel), QStringLiteral("15"));
    // The two columns treat an empty cell differently. An empty receive frequency becomes 400 MHz,
    // while an empty transmit frequency stays empty and is stored as 0.
    TypeCell(1, Flex::kReceive, QString());
    EXPECT_EQ(Cell(1, Flex::kReceive), Mhz("400.000000"));
    TypeCell(2, Flex::kReceive, QStringLiteral("500"));
    EXPECT_EQ(Cell(2, Flex::kReceive), Mhz("470.000000"));
    TypeCell(1, Flex::kTransmit, QStringLiteral("420.0125"));
    EXPECT_EQ(Cell(1, Flex::kTransmit), Mhz("420.012500"));
    TypeCell(2, Flex::kTransmit, QString());
    EXPECT_EQ(Cell(2, Flex::kTransmit), QString());
    env.CloseAll();
    EXPECT_EQ(Record(2).channel, 15);
    EXPECT_EQ(Record(1).receive, 400000000u);
    EXPECT_EQ(Record(2).receive, 470000000u);
    EXPECT_EQ(Record(1).transmit, 420012500u);
    EXPECT_EQ(Record(2).transmit, 0u);
}

TEST_F(FlexPage, StateAndPlanSwitchAreBitsOfTheFlags) {
    UseSlots({1, 4});
    Open();
    // Used slots are listed without gaps, so the second row is slot 4.
    ClickCell(grid, 2, Flex::kState);
    auto* list = Ui::ById<QComboBox>(page, Flex::kCombo);
    ASSERT_TRUE(list->isVisible());
    const int item = list->findText(Lang(90041));
    list->setCurrentIndex(item);
    // Setting the index from code does not emit activated, which Qt reserves for a choice by the
    // user, so the test sends it.
    emit list->activated(item);
    EXPECT_EQ(Cell(2, Flex::kState), Lang(90041));
    Click(page, Flex::kPlan);
    env.CloseAll();
    EXPECT_EQ(Record(1).flags, 0xFC);
    // Slot 4 goes from 0xFE to 0xFF when the state sets bit 0, then to 0xFD when the plan switch
    // clears bit 1. The switch reaches every listed channel but leaves free slots erased.
    EXPECT_EQ(Record(4).flags, 0xFD);
    EXPECT_TRUE(Erased(Record(2)));
}

TEST_F(FlexPage, ANewCodeplugShowsAnErasedTable) {
    UseSlots({1, 2});
    env.fixture.Image().SetDefaults();
    Open();
    EXPECT_EQ(Rows(), 0);
}

namespace {

class QuickPage : public GridPageTest<Quick, PdtTrunkEnv> {
protected:
    QR& Entry(int k) {
        return *env.fixture.Image().At<QR>(PDT_QUICK_SWITCH_TABLE.Record(static_cast<size_t>(k - 1)));
    }
    // The name field is ten bytes, room for five 16-bit characters.
    QString NameOf(const QR& r) {
        return recordnames::SlotText(reinterpret_cast<const uint8_t*>(r.name), 10);
    }
    QStringList RowTexts(int row) {
        return {Cell(row, Quick::kChannel), Cell(row, Quick::kNumber), Cell(row, Quick::kCode),
                Cell(row, Quick::kName)};
    }
};

} // namespace

TEST_F(QuickPage, SaysNoFileOrRadioCarriesItsTableAndShows32Rows) {
    Open();
    EXPECT_TRUE(Shown(page, Quick::kNote));
    EXPECT_EQ(W<QLabel>(page, Quick::kNote)->text(), Lang(6699));
    ASSERT_EQ(Rows(), 32);
    EXPECT_EQ(Cell(32, 0), QStringLiteral("32"));
    // The list constructor gives four empty texts, one for each column RowTexts reads.
    EXPECT_EQ(RowTexts(1), QStringList(4, QString()));
}

TEST_F(QuickPage, AChannelNumberFillsAnEmptyEntry) {
    Open();
    // The text typed under the name is taken as a channel number, limited to 3200 and copied to
    // all four fields. This first fill is not held to the 999 that limits a number typed later.
    TypeCell(3, Quick::kName, QStringLiteral("5000")); // an empty entry starts with its channel number
    EXPECT_EQ(RowTexts(3), (QStringList{"3200", "3200", "3200", "3200"}));
    env.CloseAll();
    const QR& e = Entry(3);
    EXPECT_EQ(e.channel, 3200);
    EXPECT_EQ(e.number, 3200);
    EXPECT_EQ(e.code, 3200);
    EXPECT_EQ(NameOf(e), QStringLiteral("3200"));
    // Four characters end within the name field, so the reserved bytes keep 0xFF.
    EXPECT_EQ(e.reserved[0], 0xFF);
    EXPECT_TRUE(Erased(Entry(2)));
}

TEST_F(QuickPage, NumbersAndCodesAreBroughtIntoRange) {
    Open();
    // Fills the entry first, so that the cells below take their own values. A number is limited to
    // 1..999 and shown with three digits; a code of 0 or above 4095 falls back to the channel
    // number, 12.
    TypeCell(1, Quick::kChannel, QStringLiteral("12"));
    const std::tuple<int, const char*, const char*> cases[] = {
        {Quick::kNumber, "0", "001"},    {Quick::kNumber, "1200", "999"}, {Quick::kNumber, "45", "045"},
        {Quick::kCode, "5000", "12"},    {Quick::kCode, "4095", "4095"},  {Quick::kCode, "0", "12"},
        {Quick::kName, "98765", "98765"}};
    for (const auto& [col, typed, shown] : cases) {
        SCOPED_TRACE(typed);
        TypeCell(1, col, QString::fromLatin1(typed));
        EXPECT_EQ(Cell(1, col), QString::fromLatin1(shown));
    }
    TypeCell(1, Quick::kNumber, QString()); // nothing typed changes nothing
    EXPECT_EQ(Cell(1, Quick::kNumber), QStringLiteral("045"));
    env.CloseAll();
    EXPECT_EQ(Entry(1).number, 45);
    EXPECT_EQ(Entry(1).code, 12);
    EXPECT_EQ(NameOf(Entry(1)), QStringLiteral("98765"));
    EXPECT_EQ(Entry(1).reserved[0], 0); // the terminator of a five-character name
    EXPECT_EQ(Entry(1).reserved[1], 0);
}

TEST_F(QuickPage, ClearingTheChannelEmptiesTheEntry) {
    QR& e = Entry(4);
    e.channel = 77;
    e.number = 7;
    e.code = 8;
    recordnames::SetSlotText(reinterpret_cast<uint8_t*>(e.name), 10, QStringLiteral("ab"), kErasedTextFiller);
    Open();
    EXPECT_EQ(RowTexts(4), (QStringList{"77", "007", "8", "ab"}));
    TypeCell(4, Quick::kChannel, QString());
    EXPECT_EQ(RowTexts(4), QStringList(4, QString()));
    env.CloseAll();
    // The reference taken before the page opened still points into the image, so it shows what was
    // stored.
    EXPECT_EQ(e.channel, 0xFFFF);
    EXPECT_EQ(e.number, 0xFFFF);
    EXPECT_EQ(e.code, 0xFFFF);
    for (uint16_t c : e.name) {
        EXPECT_EQ(c, 0xFFFF);
    }
}

TEST_F(QuickPage, AnEntryWithoutNameOrWithABigCodeShowsItsChannelNumberAndKeepsItsBytes) {
    QR& e = Entry(2);
    e.channel = 300;
    e.number = 5;
    // 5000 is above the highest code, 4095, so the cell shows the channel number, 300. The
    // substitutes for the code and the name are for display, and closing must not write them back.
    e.code = 5000;
    const auto before = env.Snapshot();
    Open();
    EXPECT_EQ(RowTexts(2), (QStringList{"300", "005", "300", "300"}));
    env.CloseAll();
    EXPECT_EQ(env.FirstDifference(before), -1);
}

TEST_F(QuickPage, ANewCodeplugShowsAnErasedTable) {
    Entry(1).channel = 5;
    Entry(1).number = 5;
    env.fixture.Image().SetDefaults();
    Open();
    EXPECT_EQ(RowTexts(1), QStringList(4, QString()));
}
