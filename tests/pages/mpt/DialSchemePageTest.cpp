// The MPT1343 and CPS dial scheme pages: typed values checked against the neighbouring blocks, the table
// rewritten in row order after every change, Add and Delete; the CPS presets and the start at 1 or 2.
#include "pages/mpt/Mpt1343SchemeFrm.h"
#include "pages/mpt/MptCpsSchemeFrm.h"

#include "codeplug/rules/MptRules.h"

#include "MptPageTest.h"

#include <QComboBox>

namespace {

using S = CMpt1343SchemeFrm;
using C = CMptCpsSchemeFrm;

class SchemePageTest : public GridPageTest<S, MptEnv> {
protected:
    SchemePageTest() {
        tablerules::MptDialRuleChanged(env.Image(), tablerules::kMptDialRule1343);
        g_bDataModified = 0;
    }
    const MPT1343_DIAL_SCHEME_INFO& Record(int i) {
        return *env.Image().At<MPT1343_DIAL_SCHEME_INFO>(
            MPT1343_DIAL_SCHEME_TABLE.Record(static_cast<size_t>(i)));
    }
};

class CpsPageTest : public GridPageTest<C, MptEnv> {
protected:
    QStringList Row(int r) {
        QStringList cells;
        for (int c = 0; c < 5; ++c) {
            cells << Cell(r, c);
        }
        return cells;
    }
    void ChooseStart(const QString& text) {
        ClickCell(grid, 1, 1);
        auto* list = Ui::ById<QComboBox>(page, C::kList);
        ASSERT_TRUE(list->isVisible());
        const int item = list->findText(text);
        list->setCurrentIndex(item);
        emit list->activated(item);
    }
};

} // namespace

// A value a cell does not take is refused with the values it takes; the cell keeps its value.
TEST_F(SchemePageTest, AFirstFleetMustFitBetweenItsNeighbours) {
    Open();
    ASSERT_EQ(Rows(), 21);
    EXPECT_EQ(Cell(2, S::kFirstFleet), "2351");
    TypeCell(2, S::kFirstFleet, QStringLiteral("2340")); // below 2001 + 700 / 2
    EXPECT_EQ(Cell(2, S::kFirstFleet), "2351");
    EXPECT_EQ(g_bDataModified, 0);
    EXPECT_EQ(
        env.Messages(),
        QStringList{"2340 was not taken: the first fleet number of this block must lie from 2351 to 2700."});
    TypeCell(2, S::kFirstFleet, QStringLiteral("2400"));
    EXPECT_EQ(Cell(2, S::kSize), "602"); // 2 x (2701 - 2400)
    EXPECT_EQ(Record(1).firstFleet, 2400);
    EXPECT_EQ(Record(1).size, 602);
    env.fixture.Prompts().Clear();
    TypeCell(2, S::kSize, QStringLiteral("700"));
    EXPECT_EQ(Record(1).size, 602);
    TypeCell(2, S::kSize, QStringLiteral("601")); // odd
    EXPECT_EQ(Record(1).size, 602);
    const QString sizes = " was not taken: the size of this block must be an even number from 0 to 602.";
    EXPECT_EQ(env.Messages(), QStringList({"700" + sizes, "601" + sizes}));
    env.fixture.Prompts().Clear();
    TypeCell(1, S::kFirstFleet, QStringLiteral("6050")); // the first row takes any fleet
    EXPECT_EQ(Record(0).firstFleet, 6050);
    EXPECT_EQ(g_bDataModified, 1);
    EXPECT_TRUE(env.Messages().isEmpty());
}

TEST_F(SchemePageTest, TheTableIsRewrittenInRowOrderAfterAddAndDelete) {
    Open();
    grid->SetRow(3);
    Press(S::kDelete);
    EXPECT_EQ(Rows(), 20);
    Press(S::kAdd);
    ASSERT_EQ(Rows(), 21);
    EXPECT_EQ(Cell(21, S::kFirstFleet), "6050");
    EXPECT_EQ(Cell(21, S::kFirstNumber), "900");
    EXPECT_EQ(Cell(21, S::kSize), "0");
    EXPECT_EQ(Cell(21, S::kType), Lang(7318));
    for (int i = 0; i < 21; ++i) {
        EXPECT_EQ(Record(i).number, i + 1) << i;
        EXPECT_EQ(QString::number(Record(i).firstFleet), Cell(i + 1, S::kFirstFleet)) << i;
    }
    EXPECT_EQ(Record(2).firstFleet, 3051); // the old row 4 moved up
    EXPECT_EQ(Record(21).number, 0xFFFF);
    // A type change shows and stores the first number of the new type.
    ClickCell(grid, 21, S::kType);
    auto* list = Ui::ById<QComboBox>(page, S::kList);
    list->setCurrentIndex(0);
    emit list->activated(0);
    EXPECT_EQ(Cell(21, S::kFirstNumber), "200");
    EXPECT_EQ(Record(20).type, 0);
    EXPECT_EQ(Record(20).firstNumber, 200);
    // Row 1 is never deleted.
    grid->SetRow(1);
    Press(S::kDelete);
    EXPECT_EQ(Rows(), 21);
}

// In a language that shows both call types alike, every row keeps the type its record holds, and the type
// the user moves to in the list is the one stored.
TEST_F(SchemePageTest, CallTypesAreStoredByTheirValueWhenTheirCaptionsAreAlike) {
    env.SameCaption({7317, 7318}, QStringLiteral("Call"));
    std::vector<uint8_t> types;
    for (int i = 0; i < 21; ++i) {
        types.push_back(Record(i).type);
    }
    ASSERT_EQ(types.front(), 0);
    ASSERT_EQ(types.back(), 1); // the default table ends with a group block
    Open();
    ASSERT_EQ(Rows(), 21);
    EXPECT_EQ(Cell(1, S::kType), Cell(21, S::kType));
    // Another row's change rewrites the table: no row takes the type of its caption.
    TypeCell(2, S::kFirstFleet, QStringLiteral("2400"));
    ASSERT_EQ(Record(1).firstFleet, 2400);
    for (int i = 0; i < 21; ++i) {
        EXPECT_EQ(Record(i).type, types[static_cast<size_t>(i)]) << i;
    }
    // The group row's list opens on the group item: one step up is the individual call, one down again
    // the group call.
    auto* list = Ui::ById<QComboBox>(page, S::kList);
    ClickCell(grid, 21, S::kType);
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->currentIndex(), 1);
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(Record(20).type, 0);
    EXPECT_EQ(Record(20).firstNumber, 200);
    EXPECT_EQ(Cell(21, S::kFirstNumber), "200");
    ClickCell(grid, 21, S::kType);
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->currentIndex(), 0);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(Record(20).type, 1);
    EXPECT_EQ(Record(20).firstNumber, 900);
    EXPECT_EQ(Record(0).type, 0);
}

TEST_F(SchemePageTest, AFiftyFirstSchemeIsRefused) {
    Open();
    for (int i = 0; i < 29; ++i) {
        Press(S::kAdd);
    }
    EXPECT_EQ(Rows(), 50);
    Press(S::kAdd);
    EXPECT_EQ(Rows(), 50);
    EXPECT_EQ(env.Messages(), QStringList{Lang(7319)});
}

TEST_F(CpsPageTest, ShowsThePresetAndStartsTheNumberingAtOneOrTwo) {
    Open();
    EXPECT_EQ(Row(1), (QStringList{"20", "1", "700", "701", "100"}));
    EXPECT_EQ(Row(2), (QStringList{"21", "801", "0", "801", "10"}));
    EXPECT_EQ(Row(60), (QStringList{"79", "8101", "0", "8101", "0"}));
    const auto preset = env.Snapshot();
    ChooseStart(QStringLiteral("1")); // already shown: nothing changes
    EXPECT_EQ(env.FirstDifference(preset), -1);
    ChooseStart(QStringLiteral("2"));
    EXPECT_EQ(Row(1), (QStringList{"20", "2", "700", "702", "100"}));
    EXPECT_EQ(Row(2), (QStringList{"21", "802", "0", "802", "10"}));
    ChooseStart(QStringLiteral("1"));
    EXPECT_EQ(env.FirstDifference(preset), -1);
}

// A first scheme starting at a number the start list does not offer (0 or 3) shows no item, and Enter on
// the list, Esc or OK with it open change no byte.
TEST_F(CpsPageTest, AStartTheListDoesNotOfferShowsNoItemAndEnterKeepsTheTable) {
    for (const uint16_t start : {0, 3}) {
        SCOPED_TRACE(start);
        env.Image().At<MPT_CPS_DIAL_SCHEME_INFO>(MPT_CPS_DIAL_SCHEME_TABLE.Record(0))->start1 = start;
        g_bDataModified = 0;
        const auto before = env.Snapshot();
        Open();
        ClickCell(grid, 1, 1);
        auto* list = Ui::ById<QComboBox>(page, C::kList);
        ASSERT_TRUE(list->isVisible());
        EXPECT_EQ(list->currentIndex(), -1);
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_FALSE(list->isVisible());
        ClickCell(grid, 1, 1);
        QTest::keyClick(list, Qt::Key_Escape);
        ClickCell(grid, 1, 1);
        Press(C::kOk);
        PageFixture::ProcessEvents();
        EXPECT_TRUE(env.fixture.Registry().OpenPages().isEmpty());
        EXPECT_EQ(env.FirstDifference(before), -1);
        EXPECT_EQ(g_bDataModified, 0);
    }
}

TEST_F(CpsPageTest, TheCps4610PresetShowsItsOwnRows) {
    tablerules::MptDialRuleChanged(env.Image(), 2);
    Open();
    EXPECT_EQ(Row(9), (QStringList{"28", "3241", "354", "3595", "51"}));
    for (int r = 13; r <= 18; ++r) {
        EXPECT_EQ(Row(r).mid(1), (QStringList{"4861", "0", "4861", "0"})) << r;
    }
}

// The radio's own individual fleet (digits 4..7 of its MPT1343 identity) must begin an individual block: the
// block that begins it is not deleted while no other block begins it.
TEST_F(SchemePageTest, TheBlockThatBeginsTheOwnIndividualFleetIsNotDeleted) {
    int row = 0;
    for (int i = 1; i < 20 && row == 0; ++i) {
        row = Record(i).type == 0 ? i + 1 : 0;
    }
    ASSERT_GT(row, 1) << "an individual block after the first";
    auto& personal = *env.Image().At<MPT_PERSONAL_INFO>(MPT_PERSONAL_SETTINGS.offset);
    personal.identity1343 = 200'0000'200u + Record(row - 1).firstFleet * 1000u;
    Open();
    const int rows = Rows();
    grid->SetRow(row);
    Press(S::kDelete);
    EXPECT_EQ(env.Messages(), QStringList{Lang(81200)});
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(g_bDataModified, 0);

    personal.identity1343 = 200'0000'200u + Record(0).firstFleet * 1000u; // the first block begins it now
    env.fixture.Prompts().Clear();
    grid->SetRow(row);
    Press(S::kDelete);
    EXPECT_TRUE(env.Messages().isEmpty());
    EXPECT_EQ(Rows(), rows - 1);
}
