// The MPT control channel page: channels typed into the grid, limited by the hunt settings' last channel,
// kinds chosen, and the table stored in row order when the page is left.
#include "pages/mpt/MptCtrlChanFrm.h"

#include "MptPageTest.h"

#include <QComboBox>

namespace {

using P = CMptCtrlChanFrm;

class ControlChannelPageTest : public GridPageTest<P, MptEnv> {
protected:
    const MPT_CONTROL_CHANNEL_INFO& Record(int i) {
        return *env.Image().At<MPT_CONTROL_CHANNEL_INFO>(
            MPT_CONTROL_CHANNEL_TABLE.Record(static_cast<size_t>(i)));
    }
};

} // namespace

TEST_F(ControlChannelPageTest, ChannelsAboveTheLastHuntChannelAreRefused) {
    Open();
    EXPECT_EQ(Cell(1, P::kChannel), "1");
    EXPECT_EQ(Cell(1, P::kKind), Lang(7056));
    EXPECT_EQ(Cell(2, P::kChannel), "");
    TypeCell(3, P::kChannel, QStringLiteral("1024"));
    EXPECT_EQ(Cell(3, P::kChannel), "");
    EXPECT_EQ(env.Messages(), QStringList{Lang(7263)});
    TypeCell(3, P::kChannel, QStringLiteral("1023"));
    EXPECT_EQ(Cell(3, P::kKind), Lang(7056));
    // A kind cell of an empty row opens the channel editor.
    ClickCell(grid, 5, P::kKind);
    EXPECT_TRUE(Editor()->isVisible());
    Ui::FocusOut(Editor());
    // Dedicated for row 3, then the channel typed again sets the kind back.
    ClickCell(grid, 1, P::kKind);
    auto* list = Ui::ById<QComboBox>(page, P::kList);
    ASSERT_TRUE(list->isVisible());
    list->setCurrentIndex(0);
    emit list->activated(0);
    EXPECT_EQ(Cell(1, P::kKind), Lang(7055));
    TypeCell(1, P::kChannel, QStringLiteral("7"));
    EXPECT_EQ(Cell(1, P::kKind), Lang(7056));
    TypeCell(1, P::kChannel, QStringLiteral("9"));
    ClickCell(grid, 1, P::kKind);
    list->setCurrentIndex(0);
    emit list->activated(0);
    env.CloseAll();
    EXPECT_EQ(Record(0).channel, 9);
    EXPECT_EQ(Record(0).kind, 1);
    EXPECT_EQ(Record(0).reserved, 0xFF);
    EXPECT_EQ(Record(1).channel, 0xFFFF); // an empty row stays erased in its place
    EXPECT_EQ(Record(2).channel, 1023);
    EXPECT_EQ(Record(2).kind, 0);
    EXPECT_EQ(g_bDataModified, 1);
}

TEST_F(ControlChannelPageTest, ClearingAChannelErasesItsRecord) {
    env.Hunt().lastChannel = 2000;
    auto* r = env.Image().At<MPT_CONTROL_CHANNEL_INFO>(MPT_CONTROL_CHANNEL_TABLE.Record(1));
    r->channel = 2000; // from a file: not shown
    r->kind = 0;
    Open();
    EXPECT_EQ(Cell(2, P::kChannel), "");
    TypeCell(1, P::kChannel, QString());
    EXPECT_EQ(Cell(1, P::kKind), "");
    env.CloseAll();
    EXPECT_EQ(Record(0).channel, 0xFFFF);
    EXPECT_EQ(Record(0).kind, 0xFF);
    EXPECT_EQ(Record(1).channel, 0xFFFF);
}

// In a language that shows both kinds alike, each row keeps its own kind and the kind the user moves to in
// the list is the one stored.
TEST_F(ControlChannelPageTest, KindsAreStoredByTheirValueWhenTheirCaptionsAreAlike) {
    env.SameCaption({7055, 7056}, QStringLiteral("Channel"));
    auto* r = env.Image().At<MPT_CONTROL_CHANNEL_INFO>(MPT_CONTROL_CHANNEL_TABLE.Record(1));
    r->channel = 5;
    r->kind = 1;
    Open();
    ASSERT_EQ(Cell(2, P::kChannel), "5");
    EXPECT_EQ(Cell(1, P::kKind), Cell(2, P::kKind));
    env.CloseAll();
    EXPECT_EQ(Record(0).kind, 0);
    EXPECT_EQ(Record(1).kind, 1);
    // Row 1 one step up to dedicated, row 2 one step down to non-dedicated.
    Open();
    auto* list = Ui::ById<QComboBox>(page, P::kList);
    ClickCell(grid, 1, P::kKind);
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->currentIndex(), 1);
    QTest::keyClick(list, Qt::Key_Up);
    ClickCell(grid, 2, P::kKind);
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->currentIndex(), 0);
    QTest::keyClick(list, Qt::Key_Down);
    // A channel typed anew is non-dedicated.
    TypeCell(3, P::kChannel, QStringLiteral("7"));
    env.CloseAll();
    EXPECT_EQ(Record(0).channel, 1);
    EXPECT_EQ(Record(0).kind, 1);
    EXPECT_EQ(Record(1).channel, 5);
    EXPECT_EQ(Record(1).kind, 0);
    EXPECT_EQ(Record(2).channel, 7);
    EXPECT_EQ(Record(2).kind, 0);
}
