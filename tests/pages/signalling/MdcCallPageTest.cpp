// The MDC1200 call grid as a user meets it: a new call's ID, name and system, the cells each call type uses,
// the identities clamped and stored in hexadecimal, the search row on the texts the grid shows, and the last
// call staying.
#include "MdcPageTest.h"

#include "common/controls/GridFind.h"
#include "pages/signalling/MdcContactFrm.h"

#include <QPushButton>

#include <functional>

namespace {

using C = CMdcContactFrm;
constexpr QRgb kGrey = 0xFFC0C0C0;

class MdcCallPage : public GridPageTest<C, MdcEnv> {
protected:
    // Calls in use, each shown at the next row: a selective call (type 0) named "Call n" with the ID n.
    void UseCalls(std::initializer_list<int> numbers) {
        env.fixture.Image().FillArea(MDC_CALL_TABLE, 0xFF);
        env.fixture.Image().FillArea(MDC_CALL_ORDER, 0xFF);
        unsigned row = 1;
        for (int n : numbers) {
            MDC_CALL_INFO& c = env.Call(n);
            recordnames::SetSlotText(c.name, sizeof c.name, QStringLiteral("Call %1").arg(n),
                                     kErasedTextFiller);
            c.mdcSystem = 1;
            c.firstCallFlag = 0;
            c.secondCallFlag = 0;
            c.callType = 0;
            c.mdcId = static_cast<uint16_t>(n);
            c.codeByte = 0;
            c.codeDigit = 0;
            c.number = static_cast<uint16_t>(n);
            uint8_t* order = env.fixture.Image().Area(MDC_CALL_ORDER) + 2 * (n - 1);
            order[0] = static_cast<uint8_t>(row++);
            order[1] = 0;
        }
    }
    QComboBox* List() { return Ui::ById<QComboBox>(page, C::kCombo); }
    void ChooseCell(int row, int col, int item) {
        ClickCell(grid, row, col);
        ASSERT_TRUE(List()->isVisible());
        List()->setCurrentIndex(item);
        emit List()->activated(item);
    }
    QRgb Colour(int row, int col) {
        grid->SetRow(row);
        grid->SetCol(col);
        return grid->GetCellBackColor();
    }
    QLineEdit* Search(int column) {
        const auto edits = page->findChildren<QLineEdit*>(QString::number(CGridFind::kSearchEditId));
        return edits.value(column - 1);
    }
};

} // namespace

TEST_F(MdcCallPage, AddProposesTheIdAfterTheLastRowsAndTheFirstFreeNameNumber) {
    UseCalls({1, 2, 4});
    env.Call(4).mdcId = 0x0007;
    env.UseSystem(3);
    env.System(1).inUse = 0xFF; // system 3 is the lowest in use
    Open();
    Press(C::kAdd);
    ASSERT_EQ(Rows(), 4);
    EXPECT_EQ(Cell(4, C::kNumber), "3");
    EXPECT_EQ(Cell(4, C::kName), "Call 3"); // the gap left by call 3
    EXPECT_EQ(Cell(4, C::kId), "0008");
    EXPECT_EQ(Cell(4, C::kSystem), "3");
    EXPECT_EQ(Cell(4, C::kCallType), Lang(2270_txt));
    EXPECT_EQ(Cell(4, C::kExpectAnswer), Lang(90004_txt));
    EXPECT_EQ(Colour(4, C::kTwoDigitCode), kGrey);
    const MDC_CALL_INFO& c = env.Call(3);
    EXPECT_EQ(recordnames::SlotText(c.name, sizeof c.name), "Call 3");
    EXPECT_EQ(c.mdcId, 0x0008);
    EXPECT_EQ(c.mdcSystem, 3);
    EXPECT_EQ(c.callType, 0);
    EXPECT_EQ(c.type3Id, 0xFFFF);
    EXPECT_EQ(c.number, 3);

    // The next one: after 8, the ID 9 and the number 5 (calls 1..4 hold "Call 1".."Call 4").
    Press(C::kAdd);
    EXPECT_EQ(Cell(5, C::kId), "0009");
    EXPECT_EQ(Cell(5, C::kName), "Call 5");
}

TEST_F(MdcCallPage, WithoutAUsableLastIdAddTakesTheSmallestIdNoRowHolds) {
    UseCalls({1, 2, 3});
    env.Call(1).mdcId = 0x0002;
    env.Call(2).mdcId = 0x0003;
    env.Call(3).mdcId = 0xDFFF;
    Open();
    Press(C::kAdd);
    EXPECT_EQ(Cell(4, C::kId), "0001");

    // The last row's ID is taken by another row: the smallest free one; none free below the row: the row.
    UseCalls({1, 2, 3});
    env.Call(1).mdcId = 0x0004;
    env.Call(2).mdcId = 0x0001;
    env.Call(3).mdcId = 0x0003; // 4 is held by row 1
    env.Call(3).callType = 2;   // no ID cell: the proposal starts from the smallest
    page->FillGrid();
    Press(C::kAdd);
    EXPECT_EQ(Cell(4, C::kId), "0002");
}

TEST_F(MdcCallPage, EachCallTypeUsesItsOwnCells) {
    UseCalls({1, 2});
    Open();
    ChooseCell(1, C::kCallType, 1);
    EXPECT_EQ(Cell(1, C::kCallType), Lang(2271_txt));
    EXPECT_EQ(Cell(1, C::kId), "");
    EXPECT_EQ(Cell(1, C::kTwoDigitCode), "00");
    EXPECT_EQ(Cell(1, C::kOneDigitCode), "0");
    EXPECT_EQ(Colour(1, C::kId), kGrey);
    EXPECT_NE(Colour(1, C::kTwoDigitCode), kGrey);
    EXPECT_EQ(env.Call(1).callType, 1);
    EXPECT_EQ(env.Call(1).mdcId, 0x1111);
    EXPECT_EQ(env.Call(1).codeByte, 0);

    TypeCell(1, C::kTwoDigitCode, "a5");
    EXPECT_EQ(Cell(1, C::kTwoDigitCode), "A5");
    ChooseCell(1, C::kOneDigitCode, 12);
    EXPECT_EQ(Cell(1, C::kOneDigitCode), "C");
    EXPECT_EQ(env.Call(1).codeByte, 0xA5);
    EXPECT_EQ(env.Call(1).codeDigit, 0xC);

    ChooseCell(1, C::kCallType, 1); // the type it has: nothing changes
    EXPECT_EQ(env.Call(1).codeByte, 0xA5);

    ClickCell(grid, 1, C::kId); // a grey cell takes no editor
    EXPECT_FALSE(Editor()->isVisible());
    EXPECT_FALSE(List()->isVisible());

    // Per type: the cells used (not grey).
    const std::tuple<int, bool, bool, bool> layouts[] = {
        {0, true, false, false}, {1, false, true, true}, {2, false, false, true}, {3, false, false, false}};
    for (const auto& [type, id, two, one] : layouts) {
        ChooseCell(2, C::kCallType, type);
        EXPECT_EQ(Colour(2, C::kId) != kGrey, id) << type;
        EXPECT_EQ(Colour(2, C::kTwoDigitCode) != kGrey, two) << type;
        EXPECT_EQ(Colour(2, C::kOneDigitCode) != kGrey, one) << type;
        EXPECT_EQ(Cell(2, C::kId).isEmpty(), !id) << type;
        EXPECT_EQ(env.Call(2).callType, type);
    }
}

TEST_F(MdcCallPage, IdentitiesAreClampedAndStoredInHexadecimal) {
    UseCalls({1});
    Open();
    const std::pair<const char*, uint16_t> cases[] = {
        {"12", 0x0012}, {"0", 0x0001}, {"e000", 0xDFFF}, {"", 1}};
    for (const auto& [typed, stored] : cases) {
        TypeCell(1, C::kId, QString::fromLatin1(typed));
        EXPECT_EQ(env.Call(1).mdcId, stored) << typed;
        EXPECT_EQ(Cell(1, C::kId), QStringLiteral("%1").arg(stored, 4, 16, QLatin1Char('0')).toUpper());
    }
}

TEST_F(MdcCallPage, ACallOfAnUnknownTypeKeepsItsTypeAndIdBytesWhenItsRowIsEdited) {
    UseCalls({1, 2});
    MDC_CALL_INFO& c = env.Call(2);
    c.callType = 5;
    c.mdcId = 0x1234;
    c.type3Id = 0x5678;
    c.codeByte = 0x9A;
    c.codeDigit = 0x0B;
    Open();
    EXPECT_EQ(Cell(2, C::kCallType), "");
    EXPECT_EQ(Colour(2, C::kId), kGrey);
    TypeCell(2, C::kName, "Depot");
    ChooseCell(2, C::kSystem, 0);
    ClickCell(grid, 2, C::kOneDigitCode);
    EXPECT_FALSE(List()->isVisible());
    EXPECT_EQ(recordnames::SlotText(c.name, sizeof c.name), "Depot");
    EXPECT_EQ(c.callType, 5);
    EXPECT_EQ(c.mdcId, 0x1234);
    EXPECT_EQ(c.type3Id, 0x5678);
    EXPECT_EQ(c.codeByte, 0x9A);
    EXPECT_EQ(c.codeDigit, 0x0B);
}

TEST_F(MdcCallPage, TheSearchRowLooksInTheTextsTheGridShows) {
    UseCalls({1, 2, 3});
    env.Call(2).callType = 2;
    env.Call(2).codeDigit = 0xA;
    env.Call(3).mdcId = 0x00AB;
    Open();
    QTest::keyClicks(Search(C::kOneDigitCode), "A");
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(Cell(1, C::kNumber), "2");
    EXPECT_EQ(Colour(1, C::kId), kGrey);
    Search(C::kOneDigitCode)->clear();
    QTest::keyClicks(Search(C::kId), "ab");
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(Cell(1, C::kNumber), "3");
    Search(C::kId)->clear();
    EXPECT_EQ(Rows(), 3);
}

TEST_F(MdcCallPage, NamesMustBeGivenAndUniqueAndTheLastCallStays) {
    UseCalls({1, 2});
    Open();
    TypeCell(2, C::kName, "Call 1");
    EXPECT_EQ(env.Messages(), QStringList{QStringLiteral("%1 2 %2").arg(Lang(90018_txt), Lang(80020_txt))});
    EXPECT_EQ(recordnames::SlotText(env.Call(2).name, sizeof env.Call(2).name), "Call 2");

    grid->SetRow(1);
    Press(C::kDelete);
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(env.Call(1).number, 0xFFFF);
    grid->SetRow(1);
    Press(C::kDelete);
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(env.Call(2).number, 2);
    const uint8_t* order = env.fixture.Image().Area(MDC_CALL_ORDER) + 2;
    EXPECT_EQ(order[0] | (order[1] << 8), 1);
}

// A value a cell's list does not offer (a system not in use, an "answer expected" neither yes nor no) shows
// no text and its list no item; Esc, Enter, OK with the list open and an edit of another cell of the row keep
// it until the user chooses an item.
TEST_F(MdcCallPage, AValueACellsListDoesNotOfferShowsNoneAndIsKeptUntilAnItemIsChosen) {
    const struct {
        const char* what;
        int column;
        std::function<uint8_t&(MDC_CALL_INFO&)> field;
        uint8_t unoffered;
        QString firstCell; // call 1's cell
        int firstItem;     // and the item its list shows
        QString chosen;    // the cell after the first item is chosen
        uint8_t stored;    // and the value stored
    } cases[] = {
        {"a system not in use", C::kSystem, [](MDC_CALL_INFO& c) -> uint8_t& { return c.mdcSystem; }, 2, "1",
         0, "1", 1},
        {"answer expected 5", C::kExpectAnswer, [](MDC_CALL_INFO& c) -> uint8_t& { return c.firstCallFlag; },
         5, Lang(90004), 1, Lang(90003), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UseCalls({1, 2});
        ASSERT_NE(env.System(2).inUse, 0);
        c.field(env.Call(2)) = c.unoffered;
        g_bDataModified = 0;
        const std::vector<uint8_t> before(env.fixture.Bytes(), env.fixture.Bytes() + CMachineData::Size());
        Open();
        EXPECT_EQ(Cell(1, c.column), c.firstCell);
        EXPECT_EQ(Cell(2, c.column), "");

        ClickCell(grid, 2, c.column);
        ASSERT_TRUE(List()->isVisible());
        EXPECT_EQ(List()->currentIndex(), -1);
        QTest::keyClick(List(), Qt::Key_Escape);
        EXPECT_FALSE(List()->isVisible());
        ClickCell(grid, 2, c.column);
        QTest::keyClick(List(), Qt::Key_Return);
        EXPECT_FALSE(List()->isVisible());
        EXPECT_EQ(Cell(2, c.column), "");
        ClickCell(grid, 2, c.column);
        ClickCell(grid, 1, c.column); // another cell
        EXPECT_EQ(Cell(1, c.column), c.firstCell);
        EXPECT_EQ(List()->currentIndex(), c.firstItem);
        QTest::keyClick(List(), Qt::Key_Escape);
        ClickCell(grid, 2, c.column);
        Press(C::kOkButton); // the page stores and closes with the list open
        PageFixture::ProcessEvents();
        EXPECT_TRUE(env.fixture.Registry().OpenPages().isEmpty());
        EXPECT_TRUE(std::equal(before.begin(), before.end(), env.fixture.Bytes()));
        EXPECT_EQ(g_bDataModified, 0);

        Open();
        TypeCell(2, C::kName, QStringLiteral("Depot"));
        EXPECT_EQ(c.field(env.Call(2)), c.unoffered);
        ChooseCell(2, c.column, 0);
        EXPECT_EQ(Cell(2, c.column), c.chosen);
        EXPECT_EQ(c.field(env.Call(2)), c.stored);
        env.fixture.Registry().CloseAllPages();
        PageFixture::ProcessEvents();
    }
}
