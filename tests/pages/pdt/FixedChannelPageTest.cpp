// The PDT fixed channel page as a user meets it: the defaults of the band, the bases moving the fixed
// channels (not the home base stations) and kept near the band, Add with its unique numbers and frequencies,
// Delete keeping the last channel, the refused channel numbers, numbers A and B, the home rows made and
// erased by their channel number, a full-length name, Up and Down keeping every slot number, and a full
// table.
#include "pages/pdt/PdtScanFixChFrm.h"

#include "PdtPageEnv.h"
#include "codeplug/areas/PdtChannelRecords.h"
#include "codeplug/rules/RecordNames.h"
#include "common/Base.h"

#include <cstring>

namespace {

using F = CPdtScanFixChFrm;
using R = PDT_FIXED_CHANNEL_INFO;

// A MHz text as the grids show it (the user's decimal separator).
QString Mhz(const char* text) {
    // For the cells of the two grids. The receive and transmit base fields are compared with a
    // plain point, since they don't follow the user's separator.
    return QString::fromLatin1(text).replace(QLatin1Char('.'), CBase::GetDecimalSeparator());
}

// Slots and rows count from 1 in these tests, the records of an area from 0, so Fixed() and Home()
// subtract 1. Both return references into the image, which a test reads after closing the pages to
// see what was stored.
class FixedChannelPage : public GridPageTest<F, PdtTrunkEnv> {
protected:
    PDT_FIXED_CHANNEL_HEADER& Header() { return env.At<PDT_FIXED_CHANNEL_HEADER>(PDT_FIXED_CHANNEL_TABLE); }
    R& Fixed(int slot) {
        return *env.fixture.Image().At<R>(PDT_FIXED_CHANNEL_RECORDS.Record(static_cast<size_t>(slot - 1)));
    }
    R& Home(int slot) {
        return *env.fixture.Image().At<R>(PDT_HOME_BASE_STATION_TABLE.Record(static_cast<size_t>(slot - 1)));
    }
    QString NameOf(const R& r) { return recordnames::SlotText(reinterpret_cast<const uint8_t*>(r.name), 32); }
    // Fixed channel in slot with channel number channel, numbers A and B, a name and stored frequencies.
    void PutFixed(int slot, int channel, int a, int b, const QString& name = {}, uint32_t rx = 0) {
        // Starts from an erased record, so the bytes not set here, such as the reserved ones, stay
        // 0xFF.
        R& r = Fixed(slot);
        std::memset(&r, 0xFF, sizeof r);
        r.slot = static_cast<uint16_t>(slot);
        r.channel = static_cast<uint16_t>(channel);
        r.numberA = static_cast<uint16_t>(a);
        r.numberB = static_cast<uint16_t>(b);
        // With rx 0 the frequency follows from the channel number: 410 MHz plus 12.5 kHz for each
        // channel, so channel 3 gets 410037500. Another rx is stored as given, which lets a test
        // put a channel on a frequency that belongs to a different number.
        r.receive = rx ? rx : 410000000u + 12500u * static_cast<unsigned>(channel);
        r.transmit = 400000000u + 12500u * static_cast<unsigned>(channel);
        r.flags = 0;
        // 34 bytes are the 32 of the name and the two behind it, where the terminator of a
        // 16-character name falls.
        recordnames::SetSlotText(reinterpret_cast<uint8_t*>(r.name), 34, name, kErasedTextFiller);
    }
    // Erases the table, then fills it from slot 1 without gaps. Numbers A and B equal the slot,
    // not the channel: with {1, 7, 3360}, slot 3 holds channel 3360 with both numbers 3.
    void OnlyFixed(std::initializer_list<int> channels) {
        env.fixture.Image().FillArea(PDT_FIXED_CHANNEL_RECORDS, 0xFF);
        int slot = 1;
        for (int c : channels) {
            PutFixed(slot, c, slot, slot, QStringLiteral("ch%1").arg(c));
            ++slot;
        }
    }
    QString HomeCell(int row, int col) { return page->HomeGrid()->GetTextMatrix(row, col); }
    // The home grid has an editor of its own. The old text is deleted before typing, so an empty
    // text really empties the cell, and leaving the editor hands the text over. A failed
    // ASSERT_TRUE returns from this helper but not from the test that called it.
    void TypeHome(int row, int col, const QString& text) {
        ClickCell(page->HomeGrid(), row, col);
        auto* edit = Ui::ById<CSubEdit>(page, F::kHomeEdit);
        ASSERT_TRUE(edit->isVisible());
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        Ui::FocusOut(edit);
    }
    void Reopen() {
        env.CloseAll();
        Open();
    }
};

} // namespace

TEST_F(FixedChannelPage, ShowsTheDefaultsOfThe400To470Band) {
    Open();
    EXPECT_EQ(Text(page, F::kReceiveBase), QStringLiteral("410.000000"));
    EXPECT_EQ(Text(page, F::kTransmitBase), QStringLiteral("400.000000"));
    EXPECT_EQ(Text(page, F::kChannelOffset), QStringLiteral("0"));
    ASSERT_EQ(Rows(), 1);
    // Channel 1 lies one step of 12.5 kHz above each base. Number B is shown with three digits,
    // number A without leading zeros.
    const std::pair<int, QString> fixed[] = {
        {F::kChannel, QStringLiteral("1")},   {F::kReceive, Mhz("410.012500")},
        {F::kTransmit, Mhz("400.012500")},    {F::kNumberA, QStringLiteral("1")},
        {F::kNumberB, QStringLiteral("001")}, {F::kName, QString()},
        {F::kSlot, QStringLiteral("1")}};
    for (const auto& [col, text] : fixed) {
        EXPECT_EQ(Cell(1, col), text) << col;
    }
    // The same rule as for fixed channels: 998 steps of 12.5 kHz are 12.475 MHz above the bases.
    const std::pair<int, QString> home[] = {
        {F::kChannel, QStringLiteral("998")}, {F::kReceive, Mhz("422.475000")},
        {F::kTransmit, Mhz("412.475000")},    {F::kNumberA, QStringLiteral("998")},
        {F::kNumberB, QStringLiteral("998")}, {F::kName, QStringLiteral("998")}};
    for (const auto& [col, text] : home) {
        EXPECT_EQ(HomeCell(1, col), text) << col;
    }
    // Row 0 and ten stations. The rows are there whether used or not; a free one shows an empty
    // channel number.
    EXPECT_EQ(page->HomeGrid()->GetRows(), 11);
    EXPECT_EQ(HomeCell(2, F::kChannel), QString());
}

TEST_F(FixedChannelPage, ANewReceiveBaseMovesEveryFixedChannelButNoHomeBaseStation) {
    OnlyFixed({1, 7, 3360});
    Open();
    TypeInto(page, F::kReceiveBase, QStringLiteral("411"));
    EXPECT_EQ(Text(page, F::kReceiveBase), QStringLiteral("411.000000"));
    // Each frequency is worked out again from the channel number: 7 * 12.5 kHz puts channel 7 at
    // 411.0875, and 3360 * 12.5 kHz is 42 MHz, so the last one stands at 453. The transmit side
    // keeps its own base.
    EXPECT_EQ(Cell(1, F::kReceive), Mhz("411.012500"));
    EXPECT_EQ(Cell(2, F::kReceive), Mhz("411.087500"));
    EXPECT_EQ(Cell(3, F::kReceive), Mhz("453.000000"));
    EXPECT_EQ(Cell(2, F::kTransmit), Mhz("400.087500"));
    // Following the new base would have given 423.475 here.
    EXPECT_EQ(HomeCell(1, F::kReceive), Mhz("422.475000"));
    env.CloseAll();
    EXPECT_EQ(Header().receiveBase, 411000000u);
    EXPECT_EQ(Header().transmitBase, 400000000u);
    EXPECT_EQ(Fixed(2).receive, 411087500u);
    EXPECT_EQ(Home(1).receive, 422475000u);
}

TEST_F(FixedChannelPage, BasesFarOutsideTheBandBecomeTheBandEdge) {
    // A base may lie somewhat outside the band: 399 and 480 are kept. One too far out goes to the
    // edge of the band, not to the edge of that margin, so 380 becomes 400 and 485.5 becomes 470.
    const std::pair<const char*, const char*> cases[] = {{"399", "399.000000"},
                                                         {"380", "400.000000"},
                                                         {"480", "480.000000"},
                                                         {"485.5", "470.000000"},
                                                         {"410.0125", "410.012500"}};
    for (const auto& [typed, shown] : cases) {
        SCOPED_TRACE(typed);
        Open();
        TypeInto(page, F::kTransmitBase, QString::fromLatin1(typed));
        EXPECT_EQ(Text(page, F::kTransmitBase), QString::fromLatin1(shown));
        env.CloseAll();
        // The cast cuts off the fraction, so half a hertz is added first; otherwise a product just
        // below a whole number would come out 1 Hz too low.
        EXPECT_EQ(Header().transmitBase,
                  static_cast<uint32_t>(QString::fromLatin1(shown).toDouble() * 1e6 + 0.5));
    }
}

TEST_F(FixedChannelPage, AddTakesTheSmallestFreeNumbersAndStoresItsOwnFrequencies) {
    OnlyFixed({1, 2, 4});
    // Another channel already stands on the frequency channel 3 gets.
    PutFixed(4, 9, 4, 4, QStringLiteral("ch9"), 410037500u);
    Open();
    // Channel 3 is the gap in 1, 2, 4, 9. The slot and numbers A and B have no gap in 1 to 4 and
    // become 5. The frequency comes from the channel number alone, even though slot 4 already uses
    // it.
    Press(F::kAdd);
    ASSERT_EQ(Rows(), 5);
    EXPECT_EQ(Cell(5, F::kSlot), QStringLiteral("5"));
    EXPECT_EQ(Cell(5, F::kChannel), QStringLiteral("3"));
    EXPECT_EQ(Cell(5, F::kReceive), Mhz("410.037500"));
    EXPECT_EQ(Cell(5, F::kNumberA), QStringLiteral("5"));
    EXPECT_EQ(Cell(5, F::kNumberB), QStringLiteral("005"));
    EXPECT_EQ(grid->GetRow(), 5);
    env.CloseAll();
    const R& r = Fixed(5);
    EXPECT_EQ(r.slot, 5);
    EXPECT_EQ(r.channel, 3);
    EXPECT_EQ(r.receive, 410037500u);
    EXPECT_EQ(r.transmit, 400037500u);
    EXPECT_EQ(r.numberA, 5);
    EXPECT_EQ(r.numberB, 5);
    EXPECT_EQ(r.name[0], 0);
    EXPECT_EQ(r.flags, 0);
    EXPECT_EQ(g_bDataModified, 1);
}

TEST_F(FixedChannelPage, DeleteKeepsTheLastChannel) {
    OnlyFixed({5});
    Open();
    ClickCell(grid, 1, F::kChannel);
    // With one channel left Delete does nothing and, as the end of the test shows, asks nothing.
    Press(F::kDelete);
    EXPECT_EQ(Rows(), 1);
    Press(F::kAdd);
    // Add has moved the selection to the new row, so row 1 is selected again to delete channel 5.
    ClickCell(grid, 1, F::kNumberA);
    Press(F::kDelete);
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(Cell(1, F::kChannel), QStringLiteral("1")); // the added one stays
    env.CloseAll();
    // Deleting erases the record where it stands and moves no other: the remaining channel is
    // shown in row 1 but stays in slot 2.
    EXPECT_EQ(Fixed(1).slot, 0xFFFF);
    EXPECT_EQ(Fixed(2).slot, 2);
    EXPECT_TRUE(env.fixture.Prompts().MessageTexts().isEmpty());
}

TEST_F(FixedChannelPage, CellsTakeOnlyTheirValues) {
    OnlyFixed({1});
    Open();
    // A channel number outside 1 to 3360 is refused and the old one comes back. Number A is
    // clamped instead, 5000 to 4095, while number B refuses 0 and keeps 7.
    TypeCell(1, F::kChannel, QStringLiteral("3361"));
    EXPECT_EQ(Cell(1, F::kChannel), QStringLiteral("1"));
    TypeCell(1, F::kChannel, QStringLiteral("0"));
    EXPECT_EQ(Cell(1, F::kChannel), QStringLiteral("1"));
    TypeCell(1, F::kChannel, QStringLiteral("3360"));
    EXPECT_EQ(Cell(1, F::kChannel), QStringLiteral("3360"));
    // A new channel number moves both frequencies: 3360 steps are 42 MHz, giving 452 and 442.
    EXPECT_EQ(Cell(1, F::kReceive), Mhz("452.000000"));
    TypeCell(1, F::kNumberA, QStringLiteral("5000"));
    EXPECT_EQ(Cell(1, F::kNumberA), QStringLiteral("4095"));
    TypeCell(1, F::kNumberB, QStringLiteral("7"));
    EXPECT_EQ(Cell(1, F::kNumberB), QStringLiteral("007"));
    TypeCell(1, F::kNumberB, QStringLiteral("0"));
    EXPECT_EQ(Cell(1, F::kNumberB), QStringLiteral("007"));
    env.CloseAll();
    EXPECT_EQ(Fixed(1).channel, 3360);
    EXPECT_EQ(Fixed(1).receive, 452000000u);
    EXPECT_EQ(Fixed(1).transmit, 442000000u);
    EXPECT_EQ(Fixed(1).numberA, 4095);
    EXPECT_EQ(Fixed(1).numberB, 7);
}

TEST_F(FixedChannelPage, AFullLengthNameEndsOnTheFlagsByteAndReadsBack) {
    OnlyFixed({1});
    // A value other than 0, so that the terminator written over it can be seen.
    Fixed(1).flags = 0x5A;
    Open();
    TypeCell(1, F::kName, QStringLiteral("ABCDEFGHIJKLMNOPQ")); // the editor takes 16
    EXPECT_EQ(Cell(1, F::kName), QStringLiteral("ABCDEFGHIJKLMNOP"));
    Reopen();
    EXPECT_EQ(Cell(1, F::kName), QStringLiteral("ABCDEFGHIJKLMNOP"));
    env.CloseAll();
    // Sixteen characters of two bytes fill the 32 bytes of the name. The two zero bytes of the
    // terminator then fall on flags and reserved2[0], and the 0xFF in reserved2[1] shows that the
    // writing stops there.
    EXPECT_EQ(Fixed(1).flags, 0);
    EXPECT_EQ(Fixed(1).reserved2[0], 0);
    EXPECT_EQ(Fixed(1).reserved2[1], 0xFF);
    EXPECT_EQ(Fixed(1).numberA, 1);
}

TEST_F(FixedChannelPage, HomeBaseStationsAreMadeAndErasedByTheirChannelNumber) {
    Open();
    // The text goes into the name column, but in a free row it's taken as the channel number and
    // the other cells are filled from it: 600 gives numbers A and B 600, the name "600" and 410 +
    // 7.5 MHz. Rows 2 to 4 stay free, so a row stands for its own slot and gaps are allowed.
    for (int row : {5, 6, 7}) {
        TypeHome(row, F::kName, QString::number(row * 100)); // a free row starts with its channel number
    }
    EXPECT_EQ(HomeCell(6, F::kChannel), QStringLiteral("600"));
    EXPECT_EQ(HomeCell(6, F::kNumberB), QStringLiteral("600"));
    EXPECT_EQ(HomeCell(6, F::kName), QStringLiteral("600"));
    EXPECT_EQ(HomeCell(6, F::kReceive), Mhz("417.500000"));
    TypeHome(6, F::kName, QString());
    EXPECT_EQ(HomeCell(6, F::kName), QStringLiteral("600")); // an empty name keeps the old one
    TypeHome(6, F::kChannel, QStringLiteral("3361"));
    EXPECT_EQ(HomeCell(6, F::kChannel), QStringLiteral("600"));
    // Emptying the channel number erases the station. All its bytes return to 0xFF, which the loop
    // below checks over the whole record.
    TypeHome(5, F::kChannel, QString());
    EXPECT_EQ(HomeCell(5, F::kChannel), QString());
    env.CloseAll();
    for (const uint8_t b : std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&Home(5)),
                                                reinterpret_cast<uint8_t*>(&Home(5)) + sizeof(R))) {
        EXPECT_EQ(b, 0xFF);
    }
    for (int slot : {6, 7}) {
        EXPECT_EQ(Home(slot).slot, slot);
        EXPECT_EQ(Home(slot).channel, slot * 100);
        EXPECT_EQ(Home(slot).numberA, slot * 100);
        EXPECT_EQ(NameOf(Home(slot)), QString::number(slot * 100));
    }
    EXPECT_EQ(Home(1).channel, 998);
}

TEST_F(FixedChannelPage, UpAndDownExchangeChannelsAndEveryRecordKeepsItsSlotNumber) {
    OnlyFixed({11, 22, 33});
    Open();
    ClickCell(grid, 3, F::kNumberA);
    TypeCell(3, F::kNumberA, QStringLiteral("99")); // an edit still open is stored first
    // Column 0 selects the row without opening a cell for editing.
    ClickCell(grid, 3, 0);
    // The order goes from 11, 22, 33 to 11, 33, 22, then to 33, 11, 22. The third Up changes
    // nothing, and Down from row 1 gives 11, 33, 22 again. The selection follows the moved
    // channel.
    Press(F::kUp);
    EXPECT_EQ(grid->GetRow(), 2);
    EXPECT_EQ(Cell(2, F::kChannel), QStringLiteral("33"));
    EXPECT_EQ(Cell(2, F::kNumberA), QStringLiteral("99"));
    EXPECT_EQ(Cell(2, F::kSlot), QStringLiteral("2"));
    EXPECT_EQ(Cell(3, F::kChannel), QStringLiteral("22"));
    Press(F::kUp);
    EXPECT_EQ(grid->GetRow(), 1);
    Press(F::kUp); // nothing above the first row
    EXPECT_EQ(grid->GetRow(), 1);
    Press(F::kDown);
    EXPECT_EQ(grid->GetRow(), 2);
    env.CloseAll();
    const std::pair<int, QString> expected[] = {
        {11, QStringLiteral("ch11")}, {33, QStringLiteral("ch33")}, {22, QStringLiteral("ch22")}};
    for (int slot = 1; slot <= 3; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(Fixed(slot).slot, slot);
        EXPECT_EQ(Fixed(slot).channel, expected[slot - 1].first);
        EXPECT_EQ(NameOf(Fixed(slot)), expected[slot - 1].second);
    }
    // Number A has moved with channel 33 into slot 2; the slot number is the one field that stays
    // behind.
    EXPECT_EQ(Fixed(2).numberA, 99);
    Open();
    EXPECT_EQ(Rows(), 3);
    EXPECT_EQ(Cell(2, F::kChannel), QStringLiteral("33"));
}

TEST_F(FixedChannelPage, AFullTableRefusesAdd) {
    env.fixture.Image().FillArea(PDT_FIXED_CHANNEL_RECORDS, 0xFF);
    for (int slot = 1; slot <= 200; ++slot) {
        PutFixed(slot, slot, slot, slot);
    }
    Open();
    ASSERT_EQ(Rows(), 200);
    EXPECT_FALSE(Enabled(page, F::kAdd));
    // The button is disabled, so the press must add no row and, as the last check shows, must not
    // mark the data as changed.
    Press(F::kAdd);
    EXPECT_EQ(Rows(), 200);
    env.CloseAll();
    EXPECT_EQ(g_bDataModified, 0);
}
