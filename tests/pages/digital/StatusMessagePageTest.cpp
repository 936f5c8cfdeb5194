// The DMR status message grid as a user meets it: new messages and their proposed codes, refused codes,
// deletion that frees the record and clears the keys that send it, and an untouched image on open and close.
#include "DigitalPageTest.h"

#include "pages/digital/DigitalDmrStatusMsgFrm.h"

#include <QPushButton>

#include <algorithm>
#include <vector>

namespace {

using C = CDigitalDmrStatusMsgFrm;

class StatusMessagePage : public GridPageTest<C, DigitalEnv> {};

} // namespace

TEST_F(StatusMessagePage, TheFirstMessageIsNamedWithNumberZeroAndGetsCodeOne) {
    env.UseMessages({});
    Open();
    Press(C::kAdd);

    ASSERT_EQ(Rows(), 1) << Cell(1, C::kText).toStdString() << "|" << Cell(2, C::kText).toStdString();
    EXPECT_EQ(Cell(1, C::kText), Lang(3909) + " 0");
    EXPECT_EQ(Cell(1, C::kCode), "1");
    EXPECT_EQ(env.StatusText(1), Lang(3909) + " 0");
    EXPECT_EQ(env.Code(1), 1u);
    EXPECT_EQ(env.Number(1), 1u);
    EXPECT_EQ(env.OrderRow(1), 1u);
}

TEST_F(StatusMessagePage, AddProposesTheCodeAfterTheLastRowOrTheSmallestFreeOne) {
    struct Case {
        int lastCode;
        unsigned expected;
    };
    for (const Case& c : std::vector<Case>{{41, 42}, {1023, 2}, {5, 2}}) {
        SCOPED_TRACE(c.lastCode);
        env.UseMessages({{1, 1}, {2, c.lastCode}});
        if (c.lastCode == 5) {
            env.UseMessages({{1, 1}, {3, 6}, {2, 5}}); // 6 is taken: the smallest free code
        }
        Open();
        Press(C::kAdd);
        const int added = c.lastCode == 5 ? 4 : 3;
        EXPECT_EQ(env.Number(added), static_cast<unsigned>(added));
        EXPECT_EQ(env.Code(added), c.expected);
        env.fixture.Registry().CloseAllPages();
        PageFixture::ProcessEvents();
    }
}

// A message typed to its full 35 characters and then shortened leaves the rest of its field zero-filled, as
// the table is kept (and a file's load leaves it): the codeplug saved, opened and saved again comes out the
// same.
TEST_F(StatusMessagePage, AFullMessageShortenedIsSavedOpenedAndSavedTheSame) {
    env.UseMessages({{1, 1}});
    Open();
    TypeCell(1, C::kText, QString(35, u'S'));
    EXPECT_EQ(env.StatusText(1), QString(35, u'S'));
    TypeCell(1, C::kText, "Short");
    EXPECT_EQ(env.StatusText(1), "Short");
    EXPECT_TRUE(
        std::all_of(env.StatusSlot(1) + 12, env.StatusSlot(1) + 72, [](uint8_t b) { return b == 0; }));
    env.fixture.Registry().CloseAllPages();
    EXPECT_EQ(env.SaveOpenSaveDifference(), QString());
}

TEST_F(StatusMessagePage, TypedCodesAreStoredAndRefusedCodesReplacedByAProposal) {
    env.UseMessages({{1, 10}, {2, 20}});
    Open();
    TypeCell(2, C::kCode, "0");
    EXPECT_EQ(env.Code(2), 0u);

    TypeCell(2, C::kCode, "10"); // taken by message 1
    EXPECT_EQ(env.Code(2), 11u);
    EXPECT_EQ(Cell(2, C::kCode), "11");

    TypeCell(2, C::kCode, "1024");
    EXPECT_EQ(env.Code(2), 11u); // the proposal after row 1's code, itself excluded
    TypeCell(2, C::kCode, "");
    EXPECT_EQ(env.Code(2), 11u);
    TypeCell(1, C::kText, "");
    EXPECT_EQ(env.StatusText(1), "Msg 1");
    TypeCell(1, C::kText, "Arrived");
    EXPECT_EQ(env.StatusText(1), "Arrived");
    EXPECT_EQ(env.Code(1), 10u);
}

TEST_F(StatusMessagePage, DeleteFreesTheMessageRenumbersTheRowsAndClearsItsKeys) {
    env.UseMessages({{1, 1}, {2, 2}, {3, 3}});
    env.Keys().oneTouchMode[0] = 1;
    env.Keys().oneTouchMessage[0] = 128 + 2;
    env.Keys().oneTouchTarget[0] = 7;
    env.Keys().shortCutMode[4] = 3; // whatever the kind
    env.Keys().shortCutMessage[4] = 128 + 2;
    env.Keys().shortCutMessage[5] = 128 + 3;
    Open();
    grid->SetRow(2);
    Press(C::kDelete);

    ASSERT_EQ(Rows(), 2);
    EXPECT_EQ(env.Number(2), 0xFFFFu);
    EXPECT_EQ(env.Code(2), 0xFFFFu);
    EXPECT_EQ(env.OrderRow(2), 0xFFFFu);
    EXPECT_EQ(env.OrderRow(3), 2u);
    const std::vector<uint8_t> zeros(72, 0);
    EXPECT_EQ(std::memcmp(env.StatusSlot(2), zeros.data(), 72), 0);
    EXPECT_EQ(env.Keys().oneTouchMode[0], 0);
    EXPECT_EQ(env.Keys().oneTouchType[0], 0xFF);
    EXPECT_EQ(env.Keys().oneTouchMessage[0], 0); // no message, as the key pages store it
    EXPECT_EQ(env.Keys().oneTouchTarget[0], 0xFFFF);
    EXPECT_EQ(env.Keys().shortCutMode[4], 0);
    EXPECT_EQ(env.Keys().shortCutMessage[5], 128 + 3);
}

TEST_F(StatusMessagePage, TheLastMessageCannotBeDeleted) {
    env.UseMessages({{5, 7}});
    Open();
    grid->SetRow(1);
    Press(C::kDelete);
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(env.Number(5), 5u);
}

TEST_F(StatusMessagePage, OpeningAndClosingChangesNoByte) {
    env.UseMessages({{1, 4}, {3, 9}});
    const std::vector<uint8_t> before(env.fixture.Image().Data(),
                                      env.fixture.Image().Data() + env.fixture.Image().Size());
    Open();
    ClickCell(grid, 1, C::kText);
    Ui::FocusOut(Editor());
    env.fixture.Registry().CloseAllPages();
    PageFixture::ProcessEvents();
    const auto diff = std::mismatch(before.begin(), before.end(), env.fixture.Image().Data());
    EXPECT_EQ(diff.first - before.begin(), static_cast<long>(before.size()))
        << "status table at " << DMR_STATUS_MESSAGE_TABLE.offset << " order at "
        << DMR_STATUS_MESSAGE_ORDER.offset;
}

// Scrolling the grid while a code is typed stores it as leaving the cell does, with the same checks.
TEST_F(StatusMessagePage, ScrollingDuringAnEditStoresTheCodeAsLeavingTheCellDoes) {
    env.UseMessages({{1, 10}, {2, 20}});
    Open();
    ClickCell(grid, 2, C::kCode);
    ASSERT_TRUE(Editor()->isVisible());
    Editor()->selectAll();
    QTest::keyClick(Editor(), Qt::Key_Delete);
    QTest::keyClicks(Editor(), "77");
    emit grid->Scroll();
    EXPECT_FALSE(Editor()->isVisible());
    EXPECT_EQ(env.Code(2), 77u);
    EXPECT_EQ(Cell(2, C::kCode), "77");

    ClickCell(grid, 2, C::kCode);
    Editor()->selectAll();
    QTest::keyClick(Editor(), Qt::Key_Delete);
    QTest::keyClicks(Editor(), "10"); // taken by message 1
    emit grid->Scroll();
    EXPECT_NE(env.Code(2), 10u) << "refused as when the cell is left";
}
