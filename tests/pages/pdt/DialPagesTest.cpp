// The dial plan pages as a user meets them: the radio ID checked against the dial mode and kept in the
// digital signalling options, the area codes and dial rule fields in range, the 1343-E maps and the MPT1343
// dial table with their slots, unique numbers, clamped cells and check box.
#include "PdtPageTest.h"

#include "pages/pdt/PdtDial1343eCodeMapFrm.h"
#include "pages/pdt/PdtDial1343eRuleFrm.h"
#include "pages/pdt/PdtDial1343eStrMapFrm.h"
#include "pages/pdt/PdtDialDialModeFrm.h"
#include "pages/pdt/PdtDialMpt1343Frm.h"

#include <QCheckBox>
#include <QComboBox>

namespace {

using D = CPdtDialDialModeFrm;

// Two records carry the radio ID: the dial plan that Plan() returns and the digital signalling
// options that OwnId() reads. Both are read from the image on each call, so a test can compare
// them after every step and see whether the page changed one without the other.
class PdtDialModePage : public ::testing::Test {
protected:
    PdtEnv env;
    PDT_DIAL_MODE_INFO& Plan() { return *env.Image().At<PDT_DIAL_MODE_INFO>(PDT_DIAL_MODE_SETTINGS.offset); }
    uint32_t OwnId() { return DigitalSignalling(env.Image()).ownId; }
};

} // namespace

TEST_F(PdtDialModePage, TheRadioIdFollowsTheNumberingOfTheDialMode) {
    struct Case {
        int modeItem; // 0 CPS-P .. 4 the regional mode
        const char* typed;
        bool accepted;
    };
    // The pairs close in. Under item 0, 80042549 is taken and 80042600 refused, which differ just
    // in their last three digits; a seven-digit number is refused too. Under item 4, 57030019 is
    // taken and 57030020 refused, yet 57099000 is taken, so the check is more than one upper
    // limit.
    const Case cases[] = {
        {0, "80020200", true},  {0, "80090200", false}, {0, "80042600", false}, {0, "80042549", true},
        {0, "8002020", false},  {0, "32741200", false}, {2, "80689200", true},  {4, "57030019", true},
        {4, "57030020", false}, {4, "58100001", true},  {4, "58200001", false}, {4, "57099000", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        auto* page = env.Open<D>();
        Choose(page, D::kMode, c.modeItem);
        // Read after the mode is chosen, since a new mode can replace the radio ID by itself.
        // Taken earlier, it would make a refused number seem to have changed the plan.
        const uint32_t before = Plan().radioId;
        TypeInto(page, D::kRadioId, QString::fromLatin1(c.typed));
        const uint32_t expected = c.accepted ? QString::fromLatin1(c.typed).toUInt() : before;
        EXPECT_EQ(Plan().radioId, expected);
        EXPECT_EQ(OwnId(), expected);
        // A refused number must also leave the field: the edit goes back to the ID that is still
        // stored.
        EXPECT_EQ(Text(page, D::kRadioId), QString::number(expected));
        env.CloseAll();
    }
}

TEST_F(PdtDialModePage, ANewDialModeGivesItsDefaultRadioId) {
    auto* page = env.Open<D>();
    // An ID that is no mode's default, so the first change of mode has something to overwrite.
    TypeInto(page, D::kRadioId, QStringLiteral("80042549"));
    // Each entry is the list item, then the stored mode byte and the default ID. Items 1 to 3 are
    // stored under their own number but item 4 as 11, so the item can't be written to the record
    // directly. Each item differs from the one before it, so every step is a real change of mode.
    const std::pair<int, std::pair<uint8_t, uint32_t>> cases[] = {
        {4, {11, 57000001}}, {1, {1, 80020200}}, {4, {11, 57000001}}, {3, {3, 80020200}}, {2, {2, 80020200}}};
    for (const auto& [item, expected] : cases) {
        Choose(page, D::kMode, item);
        EXPECT_EQ(Plan().dialMode, expected.first);
        EXPECT_EQ(Plan().radioId, expected.second);
        EXPECT_EQ(OwnId(), expected.second);
        EXPECT_EQ(Text(page, D::kRadioId), QString::number(expected.second));
    }
}

TEST_F(PdtDialModePage, EnterAcceptsTheRadioId) {
    auto* page = env.Open<D>();
    auto* edit = W<QLineEdit>(page, D::kRadioId);
    Ui::Focus(edit);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("80030300"));
    // The field still has the focus here, so the checks below see what the Return key stored, not
    // what leaving the field would store.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(Plan().radioId, 80030300u);
    EXPECT_EQ(OwnId(), 80030300u);
}

TEST_F(PdtDialModePage, AreaCodesAreClampedToTheirRange) {
    auto* page = env.Open<D>();
    // The two fields are tried at opposite ends: 900 lies above the range and falls to 806, 100
    // lies below and rises to 328.
    TypeInto(page, D::kNational, QStringLiteral("900"));
    TypeInto(page, D::kProvincial, QStringLiteral("100"));
    EXPECT_EQ(Text(page, D::kNational), QStringLiteral("806"));
    EXPECT_EQ(Text(page, D::kProvincial), QStringLiteral("328"));
    env.CloseAll();
    EXPECT_EQ(Plan().nationalCode, 806);
    EXPECT_EQ(Plan().provincialCode, 328);
}

TEST(PdtDialRulePage, FieldsTakeOneToNineThousandNineHundredNinetyNine) {
    PdtEnv env;
    // The reference points into the image and is read again after the page has closed, so it shows
    // what the page wrote there.
    auto& rule = *env.Image().At<PDT_1343E_RULE_INFO>(PDT_1343E_RULE_SETTINGS.offset);
    rule.unused30 = 0x1234;
    rule.values[13] = 0xFFFF; // out of range, as an older file may hold
    auto* page = env.Open<CPdtDial1343eRuleFrm>();
    const int first = CPdtDial1343eRuleFrm::kFirstEdit;
    EXPECT_EQ(Text(page, first), QStringLiteral("3"));
    // The edits of this page are three control IDs apart: value n stands at first + 3 * n, so
    // value 13 is at first + 39.
    EXPECT_EQ(Text(page, first + 3 * 13), QStringLiteral("65535")); // shown as stored
    // Both ends are clamped instead of refused: 0 becomes 1 and 99999 becomes 9999.
    TypeInto(page, first, QStringLiteral("0"));
    TypeInto(page, first + 3, QStringLiteral("99999"));
    EXPECT_EQ(Text(page, first), QStringLiteral("1"));
    EXPECT_EQ(Text(page, first + 3), QStringLiteral("9999"));
    env.CloseAll();
    EXPECT_EQ(rule.values[0], 1);
    EXPECT_EQ(rule.values[1], 9999);
    EXPECT_EQ(rule.values[13], 0xFFFF); // untouched: passes through
    EXPECT_EQ(rule.unused30, 0x1234);
}

namespace {

// A 1343-E map page with entries in the slots of a test.
template <class Page, class Record>
class MapPage : public GridPageTest<Page, PdtEnv> {
protected:
    using Base = GridPageTest<Page, PdtEnv>;
    // Slots count from 0 here, while the number stored in a record is the slot plus 1. The base
    // class depends on the template parameters, hence "this->" and the "template" keyword before
    // At.
    Record& Entry(int slot) {
        return *this->env.Image().template At<Record>(
            RecordArea<Record>::area.Record(static_cast<size_t>(slot)));
    }
    // Filling the area with 0xFF makes every slot free. The listed slots are then zeroed before
    // their fields are set, so a used record holds 0 and not 0xFFFF in the fields a test doesn't
    // name. An entry {3, 1} gives slot 3 the number 4 and the unique value 1.
    void UseSlots(std::initializer_list<std::pair<int, uint16_t>> entries) {
        this->env.Image().FillArea(RecordArea<Record>::area, 0xFF);
        for (const auto& [slot, unique] : entries) {
            Record& r = Entry(slot);
            std::memset(&r, 0, sizeof r);
            r.number = static_cast<uint16_t>(slot + 1);
            r.checked = 1;
            UniqueOf(r) = unique;
        }
    }
    // The unique value stands at a different index in each record type, and the size of the array
    // tells them apart. Ten bytes are five 16-bit values, where it is the last but one, values[3];
    // otherwise it is the last, values[2] in the address map.
    static uint16_t& UniqueOf(Record& r) {
        return r.values[std::size(r.values) - (sizeof r.values == 10 ? 2 : 1)];
    }
};

using StrMap = MapPage<CPdtDial1343eStrMapFrm, PDT_1343E_STRING_MAP_INFO>;
using CodeMap = MapPage<CPdtDial1343eCodeMapFrm, PDT_1343E_ADDRESS_MAP_INFO>;

} // namespace

TEST_F(StrMap, AnAddedEntryReusesTheLowestSlotInSlotOrderWithAValueNoOtherEntryHolds) {
    UseSlots({{0, 1}, {1, 5}, {2, 2}});
    Open();
    // The click selects row 2, which is slot 1, so that Delete frees that slot and with it the
    // unique value 5.
    ClickCell(grid, 2, 1);
    Press(CPdtDial1343eStrMapFrm::kDelete);
    ASSERT_EQ(Rows(), 2);
    Press(CPdtDial1343eStrMapFrm::kAdd);
    ASSERT_EQ(Rows(), 3);
    EXPECT_EQ(Cell(2, CPdtDial1343eStrMapFrm::kNumber), QStringLiteral("2")); // slot 1, between 1 and 3
    EXPECT_EQ(grid->GetRow(), 2);
    // The rows below are searched too: 1 and 2 are taken.
    EXPECT_EQ(Entry(1).values[3], 3);
    EXPECT_EQ(Cell(2, CPdtDial1343eStrMapFrm::kUnique), QStringLiteral("3"));
    EXPECT_EQ(Entry(1).kind, 1);
    EXPECT_EQ(Entry(1).values[0], 1);
    EXPECT_EQ(Entry(1).values[4], 1);
    EXPECT_EQ(Entry(1).checked, 1); // the box is ticked
    // UseSlots had zeroed this field. 0xFFFF shows that Delete erased the whole slot and that Add
    // leaves the unused bytes as it found them.
    EXPECT_EQ(Entry(1).unused14, 0xFFFF);
    EXPECT_EQ(env.Word(PDT_1343E_STRING_MAP_ORDER.offset), 0xFFFFu); // the order list is not written
}

TEST_F(StrMap, NumericCellsTakeDigitsOnlyClampedToSixteenBits) {
    UseSlots({{0, 1}});
    Open();
    // Letters are dropped and the digits around them joined, so "12ab3" is 123. An emptied cell is
    // stored as 0.
    const std::pair<const char*, unsigned> cases[] = {
        {"99999", 65535}, {"65536", 65535}, {"12ab3", 123}, {"", 0}};
    for (const auto& [typed, stored] : cases) {
        TypeCell(1, CPdtDial1343eStrMapFrm::kValue2, QString::fromLatin1(typed));
        EXPECT_EQ(Entry(0).values[1], stored) << typed;
        EXPECT_EQ(Cell(1, CPdtDial1343eStrMapFrm::kValue2), QString::number(stored));
    }
}

TEST_F(StrMap, TheCheckBoxShowsTheFirstEntryInUseAndWritesEveryEntry) {
    UseSlots({{3, 1}, {5, 2}});
    Entry(3).checked = 1;
    Entry(5).checked = 1;
    Open(); // slot 0 is free: its byte says nothing
    auto* box = Ui::ById<QCheckBox>(page, CPdtDial1343eStrMapFrm::kCheck);
    EXPECT_TRUE(box->isChecked());
    box->click();
    EXPECT_EQ(Entry(3).checked, 0);
    EXPECT_EQ(Entry(5).checked, 0);
    // Clearing the box passes over free slots; a 0 written here would leave slot 0 no longer fully
    // erased.
    EXPECT_EQ(Entry(0).checked, 0xFF);
}

TEST_F(StrMap, ThirtyTwoEntriesAreTheLimitAndOneStays) {
    UseSlots({{0, 1}});
    Open();
    Press(CPdtDial1343eStrMapFrm::kDelete);
    EXPECT_EQ(Rows(), 1);
    // Delete has left the single entry in place, so 31 presses of Add bring the count to 32.
    for (int i = 1; i < 32; ++i) {
        Press(CPdtDial1343eStrMapFrm::kAdd);
    }
    EXPECT_EQ(Rows(), 32);
    EXPECT_FALSE(Ui::ById<QPushButton>(page, CPdtDial1343eStrMapFrm::kAdd)->isEnabled());
}

TEST_F(CodeMap, AnAddedEntryTakesAnUnusedAddressAndItsChoicesAreStoredByItem) {
    // Slot 1 is the gap that Add fills, so the new entry appears in row 2. Its address is 3
    // because 2 and 1 are taken, the latter in a slot behind it.
    UseSlots({{0, 2}, {2, 1}});
    Open();
    Press(CPdtDial1343eCodeMapFrm::kAdd);
    EXPECT_EQ(Entry(1).values[2], 3);
    EXPECT_EQ(Entry(1).kind, 1);
    EXPECT_EQ(Entry(1).direction, 1);
    EXPECT_EQ(Cell(2, CPdtDial1343eCodeMapFrm::kKind), Lang(6592));
    EXPECT_EQ(Cell(2, CPdtDial1343eCodeMapFrm::kDirection), Lang(90003));
    ClickCell(grid, 2, CPdtDial1343eCodeMapFrm::kDirection);
    auto* list = Ui::ById<QComboBox>(page, CPdtDial1343eCodeMapFrm::kCombo);
    list->setCurrentIndex(0);
    // Qt sends activated just for a choice made by the user; setCurrentIndex alone doesn't reach a
    // handler of that signal.
    emit list->activated(0);
    EXPECT_EQ(Entry(1).direction, 0);
    TypeCell(1, CPdtDial1343eCodeMapFrm::kUnique, QStringLiteral("70000"));
    EXPECT_EQ(Entry(0).values[2], 65535);
}

namespace {
using M = CPdtDialMpt1343Frm;
class Mpt1343Page : public GridPageTest<M, PdtEnv> {
protected:
    PDT_MPT1343_DIAL_TABLE_INFO& Table() {
        return *env.Image().At<PDT_MPT1343_DIAL_TABLE_INFO>(PDT_MPT1343_DIAL_TABLE.offset);
    }
};
} // namespace

TEST_F(Mpt1343Page, ShowsTheHeaderAndTheRowsOfTheDefaultTable) {
    Open();
    EXPECT_EQ(W<QComboBox>(page, M::kChoiceList)->currentText(), Lang(81020));
    EXPECT_EQ(Text(page, M::kValue), QStringLiteral("5501"));
    ASSERT_EQ(Rows(), 1);
    const QStringList row{Cell(1, 1), Cell(1, 2), Cell(1, 3), Cell(1, 4), Cell(1, 5), Cell(1, 6)};
    EXPECT_EQ(row, (QStringList{"2001", "2", "200", "700", Lang(90004), "1"}));
    for (int c = 1; c <= 5; ++c) {
        // The headings are consecutive texts: column 1 is text 6597 and column 5 is text 6601.
        EXPECT_EQ(grid->GetTextMatrix(0, c), Lang(6596 + c));
    }
    Choose(page, M::kChoiceList, 1);
    TypeInto(page, M::kValue, QStringLiteral("1234"));
    env.CloseAll();
    EXPECT_EQ(Table().choice, 1);
    EXPECT_EQ(Table().value, 1234);
}

// A stored header value of five digits is shown whole and survives opening and closing; what the user types
// is held to four digits.
TEST_F(Mpt1343Page, AStoredFiveDigitHeaderValueIsShownAndKeptWhileTypingStaysAtFourDigits) {
    // Written into the image before the snapshot, so the comparison below covers nothing but what
    // opening, visiting the field and closing do.
    Table().value = 65535;
    const auto before = env.Snapshot();
    Open();
    EXPECT_EQ(Text(page, M::kValue), QStringLiteral("65535"));
    ClickThrough(page, M::kValue);
    env.CloseAll();
    EXPECT_EQ(env.FirstDifference(before), -1);
    EXPECT_EQ(g_bDataModified, 0);

    // What 12345 becomes depends on the value at opening. With 65535 stored the field has room for
    // five digits, and the number is cut to the limit 9999. With 9999 stored, the fifth digit
    // isn't taken and 1234 remains.
    Open();
    TypeInto(page, M::kValue, QStringLiteral("12345"));
    EXPECT_EQ(Text(page, M::kValue), QStringLiteral("9999"));
    env.CloseAll();
    EXPECT_EQ(Table().value, 9999);
    Open();
    TypeInto(page, M::kValue, QStringLiteral("12345"));
    EXPECT_EQ(Text(page, M::kValue), QStringLiteral("1234"));
    env.CloseAll();
    EXPECT_EQ(Table().value, 1234);
}

TEST_F(Mpt1343Page, CellsAreClampedToSixThousandSixHundredSixtySix) {
    Open();
    TypeCell(1, M::kValue1, QStringLiteral("7000"));
    EXPECT_EQ(Cell(1, M::kValue1), QStringLiteral("6666"));
    EXPECT_EQ(Table().entries[0].values[0], 6666);
    TypeCell(1, M::kValue3, QStringLiteral("x"));
    EXPECT_EQ(Table().entries[0].values[2], 0); // letters are not taken: the cell is left without digits
    ClickCell(grid, 1, M::kChoice);
    auto* list = Ui::ById<QComboBox>(page, M::kCombo);
    list->setCurrentIndex(1);
    emit list->activated(1);
    // Moving to another cell leaves the list first, so the checks see the choice after its cell
    // has been left.
    ClickCell(grid, 1, M::kValue2);
    EXPECT_EQ(Table().entries[0].choice, 1);
    EXPECT_EQ(Cell(1, M::kChoice), Lang(90003));
}

TEST_F(Mpt1343Page, ADeletedSlotIsReusedWhereSlotOrderPutsIt) {
    Open();
    // The default table has one entry, so five more fill entries 0 to 5 with the numbers 1 to 6.
    for (int i = 0; i < 5; ++i) {
        Press(M::kAdd);
    }
    ASSERT_EQ(Rows(), 6);
    ClickCell(grid, 5, M::kValue1);
    Press(M::kDelete);
    // A number of 0xFFFF marks a free entry. The entries behind it don't move up: row 5 now shows
    // number 6, still kept in entry 5, until Add fills entry 4 and pushes it down again.
    EXPECT_EQ(Table().entries[4].number, 0xFFFF);
    ASSERT_EQ(Cell(5, M::kNumber), QStringLiteral("6"));
    Press(M::kAdd);
    EXPECT_EQ(Cell(5, M::kNumber), QStringLiteral("5"));
    EXPECT_EQ(Table().entries[4].number, 5);
    EXPECT_EQ(Table().entries[4].values[0], 2001);
    EXPECT_EQ(Table().entries[4].unused11[0], 0xFF);
    EXPECT_EQ(grid->GetRow(), 5);
}
