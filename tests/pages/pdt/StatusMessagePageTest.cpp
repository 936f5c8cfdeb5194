// The PDT status message grid as a user meets it: the default message, codes 32..126 unique among the
// messages (a taken code refused with a free one offered), new messages in the lowest free slot with the
// smallest free code, the list limit, the last message kept, and texts of up to 25 characters written whole
// into their slot.
#include "PdtPageTest.h"

#include "codeplug/areas/PdtMessageRecords.h"
#include "codeplug/areas/PdtPanelRecords.h"
#include "pages/pdt/PdtBaseStatusMsgFrm.h"

#include <QPushButton>

namespace {

using C = CPdtBaseStatusMsgFrm;
using S = PDT_STATUS_MESSAGE_INFO;

class PdtStatusMessagePage : public GridPageTest<C, PdtEnv> {
protected:
    S& Slot(int slot) {
        return *env.Image().At<S>(PDT_STATUS_MESSAGE_TABLE.Record(static_cast<size_t>(slot - 1)));
    }
    QString SlotText(int slot) {
        return recordnames::SlotText(reinterpret_cast<const uint8_t*>(Slot(slot).text),
                                     sizeof Slot(slot).text);
    }
    // Slots in use with their codes, texts "M<slot>"; every other slot free.
    void UseSlots(std::initializer_list<std::pair<int, int>> used) {
        env.Image().FillArea(PDT_STATUS_MESSAGE_TABLE, 0xFF);
        for (const auto& [slot, code] : used) {
            Slot(slot).number = static_cast<uint8_t>(slot);
            Slot(slot).code = static_cast<uint8_t>(code);
            env.SetText(PDT_STATUS_MESSAGE_TABLE.Record(static_cast<size_t>(slot - 1)) + offsetof(S, text),
                        QStringLiteral("M%1").arg(slot));
            Slot(slot).text[2 + (slot > 9 ? 1 : 0)] = 0;
        }
    }
    QStringList Column(int col) {
        QStringList cells;
        for (int row = 1; row <= Rows(); ++row) {
            cells << Cell(row, col);
        }
        return cells;
    }
};

} // namespace

TEST_F(PdtStatusMessagePage, ShowsTheDefaultMessage) {
    Open();
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(Cell(1, C::kCode), "32");
    EXPECT_EQ(Cell(1, C::kText), Lang(6311) + " 1");
    EXPECT_EQ(Cell(1, C::kSlot), "1");
    EXPECT_EQ(grid->GetTextMatrix(0, C::kCode), Lang(2021));
    EXPECT_EQ(grid->GetTextMatrix(0, C::kText), Lang(6311));
}

TEST_F(PdtStatusMessagePage, AddReusesTheFreedSlotInItsRowWithTheSmallestFreeCode) {
    UseSlots({{1, 40}, {2, 32}, {3, 33}, {4, 35}, {5, 34}});
    Open();
    grid->SetRow(3);
    Press(C::kDelete);
    EXPECT_EQ(Column(C::kSlot), (QStringList{"1", "2", "4", "5"}));
    EXPECT_EQ(Slot(3).number, 0xFF);
    Press(C::kAdd);
    EXPECT_EQ(Column(C::kSlot), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(Column(0), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(Cell(3, C::kCode), "33");
    EXPECT_EQ(Cell(3, C::kText), Lang(6311) + " 3");
    EXPECT_EQ(Slot(3).number, 3);
    EXPECT_EQ(Slot(3).code, 33);
    EXPECT_EQ(SlotText(3), Lang(6311) + " 3");
    EXPECT_EQ(Slot(3).unused[11], 0xFF);
    // The next one takes slot 6 and code 36 (32..35 and 40 are used).
    Press(C::kAdd);
    EXPECT_EQ(Slot(6).number, 6);
    EXPECT_EQ(Slot(6).code, 36);
}

TEST_F(PdtStatusMessagePage, CodesOutsideTheRangeEmptyOrTakenAreRefusedAndTheCellKept) {
    UseSlots({{1, 32}, {2, 50}});
    Open();
    const std::pair<const char*, int> refused[] = {{"31", 80069}, {"127", 80069}, {"", 80052}};
    for (const auto& [typed, message] : refused) {
        SCOPED_TRACE(typed);
        TypeCell(2, C::kCode, QString::fromLatin1(typed));
        EXPECT_EQ(Cell(2, C::kCode), "50");
        EXPECT_EQ(Slot(2).code, 50);
        ASSERT_FALSE(env.Messages().isEmpty());
        EXPECT_EQ(env.Messages().last(), Lang(message));
    }
    // A taken code: the user types it and clicks elsewhere; the edit comes back offering the smallest code
    // no other message has, and the cell keeps its code until that edit is left.
    ClickCell(grid, 2, C::kCode);
    Editor()->selectAll();
    QTest::keyClicks(Editor(), QStringLiteral("32"));
    ClickCell(grid, 1, C::kText);
    PageFixture::ProcessEvents();
    EXPECT_EQ(env.Messages().last(), Lang(80053));
    EXPECT_EQ(Cell(2, C::kCode), "50");
    EXPECT_EQ(Slot(2).code, 50);
    ASSERT_TRUE(Editor()->isVisible());
    EXPECT_EQ(Editor()->text(), "33");
    EXPECT_EQ(grid->GetRow(), 2);
    Ui::FocusOut(Editor());
    EXPECT_EQ(Slot(2).code, 33);
    for (const char* accepted : {"126", "033"}) {
        TypeCell(2, C::kCode, QString::fromLatin1(accepted));
    }
    EXPECT_EQ(Cell(2, C::kCode), "33");
    EXPECT_EQ(Slot(2).code, 33);
    EXPECT_EQ(Slot(2).number, 2);
    EXPECT_EQ(SlotText(2), "M2");
    TypeCell(2, C::kText, "");
    EXPECT_EQ(env.Messages().last(), Lang(80052));
    EXPECT_EQ(SlotText(2), "M2");
}

TEST_F(PdtStatusMessagePage, ATextOfTwentyFiveCharactersFillsItsFieldWithoutTerminator) {
    Open();
    const QString full = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY");
    TypeCell(1, C::kText, full + "Z"); // the edit stops at 25
    EXPECT_EQ(SlotText(1), full);
    EXPECT_EQ(Slot(1).text[24], u'Y');
    EXPECT_EQ(Slot(1).unused[0], 0xFF);
    TypeCell(1, C::kText, "Go");
    EXPECT_EQ(Slot(1).text[2], 0);
    EXPECT_EQ(Slot(1).text[3], 0xFFFF); // the rest of the field is erased
    EXPECT_EQ(Slot(1).code, 32);
    env.CloseAll();
    Open();
    EXPECT_EQ(Cell(1, C::kText), "Go");
}

TEST_F(PdtStatusMessagePage, AFullListRefusesAddAndTheLastMessageStays) {
    env.Image().FillArea(PDT_STATUS_MESSAGE_TABLE, 0xFF);
    for (int slot = 1; slot <= 95; ++slot) {
        Slot(slot).number = static_cast<uint8_t>(slot);
        Slot(slot).code = static_cast<uint8_t>(31 + slot);
    }
    Open();
    ASSERT_EQ(Rows(), 95);
    const auto before = env.Snapshot();
    Press(C::kAdd);
    EXPECT_EQ(Rows(), 95);
    EXPECT_EQ(env.FirstDifference(before), -1);
    env.CloseAll();

    UseSlots({{7, 60}});
    Open();
    grid->SetRow(1);
    Press(C::kDelete);
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(Slot(7).number, 7);
}

TEST_F(PdtStatusMessagePage, OddRecordsFromAFileShowAsTheyCanAndPassThroughUntilEdited) {
    UseSlots({{1, 32}, {2, 200}, {3, 40}});
    Slot(3).number = 0; // no number: not shown
    Slot(2).unused[5] = 0x12;
    Open();
    EXPECT_EQ(Column(C::kSlot), (QStringList{"1", "2"}));
    EXPECT_EQ(Cell(2, C::kCode), "");
    const auto before = env.Snapshot();
    env.CloseAll();
    EXPECT_EQ(env.FirstDifference(before), -1);
    EXPECT_EQ(g_bDataModified, 0);

    Open();
    TypeCell(2, C::kText, "New");
    EXPECT_EQ(Slot(2).code, 0); // the empty code cell stores 0
    EXPECT_EQ(Slot(2).unused[5], 0xFF);
    EXPECT_EQ(Slot(3).code, 40);
}

TEST_F(PdtStatusMessagePage, AMessageDeletedAndItsSlotTakenByAddIsNotSentByTheKeysThatSentTheOldOne) {
    UseSlots({{1, 32}, {2, 33}, {3, 34}});
    env.Image().FillArea(PDT_ONE_KEY_CALL_TABLE, 0);
    env.Image().FillArea(PDT_SHORTCUT_TABLE, 0);
    auto& oneKey = *env.Image().At<PDT_ONE_KEY_CALL_INFO>(PDT_ONE_KEY_CALL_TABLE.Record(0));
    oneKey.contact = 1;
    oneKey.action = PDT_ONE_KEY_CALL_INFO::kStatus;
    oneKey.message = 2;
    auto& touch = *env.Image().At<PDT_SHORTCUT_INFO>(PDT_SHORTCUT_TABLE.Record(3));
    touch.contact = 1;
    touch.action = PDT_ONE_KEY_CALL_INFO::kStatus;
    touch.message = 2;
    Open();
    grid->SetRow(2);
    Press(C::kDelete);
    Press(C::kAdd); // takes slot 2 again
    EXPECT_EQ(Slot(2).number, 2);
    EXPECT_EQ(oneKey.message, 0);
    EXPECT_EQ(touch.message, 0);
    EXPECT_EQ(oneKey.action, PDT_ONE_KEY_CALL_INFO::kStatus);
}
