// The MPT status message page: next free status numbers for new and repaired messages, refused texts and
// numbers, Add and Delete; the text, number and record bytes checked.
#include "pages/mpt/MptStatusMsgFrm.h"

#include "common/controls/GridFind.h"

#include "MptPageTest.h"

namespace {

using P = CMptStatusMsgFrm;

// Tests fill the table with UseMessages() before Open() and afterwards compare the grid with the
// stored bytes.
class StatusPageTest : public GridPageTest<P, MptEnv> {
protected:
    // Returns a reference into the codeplug image, so every read sees what the page has stored by
    // then.
    MPT_STATUS_TABLE_INFO& Table() {
        return *env.Image().At<MPT_STATUS_TABLE_INFO>(MPT_STATUS_MESSAGE_TABLE.offset);
    }
    // Messages in records 0..n-1 numbered as given.
    void UseMessages(std::initializer_list<int> codes) {
        // The area is zeroed first, since doing it later would wipe the 0xFF bytes that mark all
        // 32 records as unused.
        env.Image().FillArea(MPT_STATUS_MESSAGE_TABLE, 0);
        std::memset(Table().code, 0xFF, 32);
        std::memset(Table().number, 0xFF, 32);
        int i = 0;
        for (int code : codes) {
            recordnames::SetSlotText(Table().text[i], 72, QStringLiteral("M%1").arg(i + 1),
                                     TextFiller(MPT_STATUS_MESSAGE_TABLE));
            Table().code[i] = static_cast<uint8_t>(code);
            // The record's own number counts from 1, while the code is the status number the user
            // sees. With {0, 5, 9}, record 1 gets text "M2", code 5 and number 2.
            Table().number[i] = static_cast<uint8_t>(i + 1);
            ++i;
        }
    }
};

} // namespace

TEST_F(StatusPageTest, ANewMessageTakesTheNextFreeNumber) {
    Open();
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(Cell(1, P::kNumber), "0");
    // The new number is searched from the current row: row 1 shows 0, so 1 is next.
    grid->SetRow(1);
    Press(P::kAdd);
    ASSERT_EQ(Rows(), 2);
    EXPECT_EQ(Cell(2, P::kNumber), "1");
    EXPECT_EQ(Cell(2, P::kText), Lang(3909) + " 2");
    EXPECT_EQ(Table().code[1], 1);
    EXPECT_EQ(Table().number[1], 2);
    EXPECT_EQ(recordnames::SlotText(Table().text[1], 72), Lang(3909) + " 2");
}

TEST_F(StatusPageTest, TypedNumbersAreRepaired) {
    UseMessages({0, 5, 9});
    Open();
    TypeCell(2, P::kNumber, QStringLiteral("45")); // above 31: the next free after row 1's 0, silently
    EXPECT_EQ(Cell(2, P::kNumber), "1");
    EXPECT_EQ(Table().code[1], 1);
    EXPECT_TRUE(env.Messages().isEmpty());
    TypeCell(3, P::kNumber, QStringLiteral("0")); // taken: after row 2's 1 comes 2
    EXPECT_EQ(Cell(3, P::kNumber), "2");
    EXPECT_EQ(Table().code[2], 2);
    EXPECT_EQ(env.Messages(), QStringList{Lang(80053)});
    TypeCell(3, P::kText, QString()); // refused
    EXPECT_EQ(Cell(3, P::kText), "M3");
    // Messages are not cleared between the steps: one is from the taken number, one from the empty
    // text.
    EXPECT_EQ(env.Messages().size(), 2);
    TypeCell(3, P::kText, QString(35, QLatin1Char('x')));
    // A character takes two bytes, low byte first. Characters 0 to 34 fill bytes 0 to 69, the last
    // one starts at 68, and the terminator takes 70 and 71.
    EXPECT_EQ(Table().text[2][70], 0); // 35 characters and the terminator
    EXPECT_EQ(Table().text[2][68], 'x');
}

TEST_F(StatusPageTest, AfterThirtyTheNextFreeNumberIs31AndAfter31TheSmallestFree) {
    // Only clears the table; the loop then fills records 0 to 30.
    UseMessages({});
    for (int i = 0; i < 31; ++i) {
        recordnames::SetSlotText(Table().text[i], 72, QStringLiteral("M%1").arg(i + 1),
                                 TextFiller(MPT_STATUS_MESSAGE_TABLE));
        // Leaves 30 as the only free number in 0 to 31, so the search after 31 has to start again
        // from the bottom to find it.
        Table().code[i] = static_cast<uint8_t>(i == 30 ? 31 : i); // 0..29 and 31
        Table().number[i] = static_cast<uint8_t>(i + 1);
    }
    Open();
    grid->SetRow(31); // below the row showing 31
    Press(P::kAdd);
    EXPECT_EQ(Table().code[31], 30);
    // Record 31 was the last free one, so nothing more can be added.
    EXPECT_FALSE(W<QPushButton>(page, P::kAdd)->isEnabled());
}

TEST_F(StatusPageTest, DeletingKeepsTheOthersInRecordOrderAndTheLastMessageStays) {
    UseMessages({0, 1, 2});
    Open();
    grid->SetRow(2);
    Press(P::kDelete);
    EXPECT_EQ(Rows(), 2);
    // Record 1 is freed in place and "M3" stays in record 2; the records are not moved up.
    EXPECT_EQ(Table().number[1], 0xFF);
    EXPECT_EQ(Table().code[1], 0xFF);
    EXPECT_EQ(Table().text[1][0], 0);
    env.CloseAll();
    // Reopening builds the rows from the table again, which shows that the gap at record 1 is
    // skipped.
    Open();
    EXPECT_EQ(Cell(1, P::kText), "M1");
    EXPECT_EQ(Cell(2, P::kText), "M3");
    grid->SetRow(1);
    Press(P::kDelete);
    // One message is left by now, so this second Delete must leave it in place.
    grid->SetRow(1);
    Press(P::kDelete);
    EXPECT_EQ(Rows(), 1);
}

// The search row narrows the grid; Delete removes the one message it shows, and the search goes on.
TEST_F(StatusPageTest, TheSearchRowNarrowsTheGridAndDeleteWorksOnWhatItShows) {
    UseMessages({0, 1, 2});
    Open();
    auto* search = Ui::ById<QLineEdit>(page, CGridFind::kSearchEditId);
    ASSERT_NE(search, nullptr);
    QTest::keyClicks(search, QStringLiteral("M2"));
    PageFixture::ProcessEvents();
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(Cell(1, P::kText), "M2");
    search->clear();
    PageFixture::ProcessEvents();
    EXPECT_EQ(Rows(), 3);

    QTest::keyClicks(search, QStringLiteral("M2"));
    PageFixture::ProcessEvents();
    ASSERT_EQ(Rows(), 1);
    // Grid row 1 now stands for record 1. If Delete took the row position for the record, "M1" in
    // record 0 would go instead, which the checks on its neighbours would show.
    ClickCell(grid, 1, P::kText);
    Press(P::kDelete);
    EXPECT_EQ(Table().number[1], 0xFF);
    EXPECT_EQ(Table().code[1], 0xFF);
    EXPECT_EQ(Table().number[0], 1);
    EXPECT_EQ(Table().number[2], 3);
    EXPECT_EQ(Rows(), 0); // still narrowed by "M2"
    search->clear();
    PageFixture::ProcessEvents();
    ASSERT_EQ(Rows(), 2);
    EXPECT_EQ(Cell(1, P::kText), "M1");
    EXPECT_EQ(Cell(2, P::kText), "M3");
}
