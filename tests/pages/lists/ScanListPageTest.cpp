// The scan list page as a user meets it: the defaults of a list switched on, members in ascending order up to
// fifteen, the priority channels and the reply channel, the time scales, and channels unnamed when a list
// goes away.
#include "ListPageTest.h"

#include "pages/lists/ScanListFrm.h"

#include <QLabel>

namespace {

using S = CScanListFrm;
using namespace listui;

// Channels 1..20, analog below 11; list 1 in use.
class ScanListPage : public ::testing::Test {
protected:
    ScanListPage() {
        // Both kinds are needed because, unlike a roam list, a scan list can name analog and
        // digital channels alike.
        env.AddChannels(1, 10, ListEnv::Analog);
        env.AddChannels(11, 20, ListEnv::Digital);
        env.UseScan(1, "First", {2});
    }
    S* OpenAt(int tab) {
        S* page = env.OpenPage<S>();
        // Tabs count from 0, so tab 4 of the first page is list 5.
        ClickTab(page, S::kListTabs, tab);
        return page;
    }
    QString Display(S* page, int id) { return W<QLabel>(page, id)->text(); }
    ListEnv env;
};

} // namespace

TEST_F(ScanListPage, AListSwitchedOnIsStoredAtOnceWithTheDefaults) {
    // Channels 4 and 12 name list 5 before it exists. Switching it on must clear those old
    // references, or the channels would silently belong to the new list. Channel 13 names another
    // list and keeps it.
    env.Channel(4).scanList = 5;
    env.Channel(12).scanList = 5;
    env.Channel(13).scanList = 1;
    S* page = OpenAt(4);
    Click(page, S::kEnable);
    EXPECT_EQ(Text(page, S::kAlias), "Scan 5");
    EXPECT_EQ(Entries(page, S::kMembers), QStringList{"Selected Channel"});

    // Starts from all 0xFF, so the expected record also shows which bytes the page must leave as
    // filler, among them the empty member slots.
    std::vector<uint8_t> expected(sizeof(SCAN_LIST_INFO), 0xFF);
    const QString alias = QStringLiteral("Scan 5");
    for (int i = 0; i < alias.size(); ++i) {
        expected[2 * i] = static_cast<uint8_t>(alias[i].unicode());
        expected[2 * i + 1] = 0;
    }
    // The alias has six letters of two bytes each, so its terminating zero is at 12 and 13.
    expected[12] = expected[13] = 0;
    const uint8_t fields[] = {0, 0, 3, 3, 0};
    std::copy(std::begin(fields), std::end(fields), expected.begin() + 0x22);
    // The 8 and the 6 are the look-back time in quarter seconds and the dwell time in half
    // seconds, shown below as 2.00 and 3.0.
    const uint8_t timing[] = {8, 20, 6, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0};
    std::copy(std::begin(timing), std::end(timing), expected.begin() + 0x2e);
    expected[0x40] = 5;
    expected[0x41] = 0;
    expected[0x42] = expected[0x43] = 0;
    expected[0x144] = 0;
    // No tab was changed yet: unlike a roam list, which waits for its first member, a scan list is
    // stored as soon as it is switched on.
    EXPECT_EQ(env.Record(SCAN_LIST_TABLE, 5), expected);
    EXPECT_EQ(env.Channel(4).scanList, 0);
    EXPECT_EQ(env.Channel(12).scanList, 0);
    EXPECT_EQ(env.Channel(13).scanList, 1);

    // Shown as stored: 2.00 s, 3.0 s, talk back set.
    ClickTab(page, S::kListTabs, 0);
    ClickTab(page, S::kListTabs, 4);
    EXPECT_EQ(Text(page, S::kLookBack), "2.00");
    EXPECT_EQ(Text(page, S::kDwell), "3.0");
    EXPECT_TRUE(W<QCheckBox>(page, S::kTalkBack)->isChecked());
    EXPECT_EQ(Display(page, S::kPriority1Display), "None");
}

TEST_F(ScanListPage, MembersAreStoredInAscendingOrderWhateverTheOrderOfAdding) {
    S* page = OpenAt(1);
    Click(page, S::kEnable);
    // The order is neither ascending nor descending, so simple appending or inserting in front
    // would both fail.
    for (const char* name : {"Ch 7", "Ch 3", "Ch 5"}) {
        Pick(page, S::kAvailable, QString::fromLatin1(name));
        Press(page, S::kAdd);
    }
    EXPECT_EQ(Entries(page, S::kMembers), (QStringList{"Selected Channel", "Ch 3", "Ch 5", "Ch 7"}));
    ClickTab(page, S::kListTabs, 0);
    EXPECT_EQ(env.Scan(2).memberCount, 3);
    // The fourth slot is compared too, to show that the array ends in 0xFFFF after the last
    // member.
    EXPECT_EQ(std::vector<uint16_t>(env.Scan(2).members, env.Scan(2).members + 4),
              (std::vector<uint16_t>{3, 5, 7, 0xFFFF}));
}

TEST_F(ScanListPage, FifteenMembersDisableAdd) {
    S* page = OpenAt(0);
    // One member is there already, so 14 presses fill the list and the remaining three must have
    // no effect.
    for (int i = 0; i < 17; ++i) {
        Press(page, S::kAdd);
    }
    EXPECT_EQ(Entries(page, S::kMembers).size(), 16); // the fixed entry and fifteen channels
    EXPECT_FALSE(Enabled(page, S::kAdd));
    ClickTab(page, S::kListTabs, 1);
    EXPECT_EQ(env.Scan(1).memberCount, 15);
}

TEST_F(ScanListPage, PriorityChannelsAreSetClearedAndGivenUp) {
    env.UseScan(1, "First", {2, 5, 9});
    struct Step {
        int button;
        int row; // member list row: 0 the fixed entry
    };
    struct Case {
        std::vector<Step> steps;
        // A kind of 0 is none, 1 the fixed entry and 2 a member. A channel is stored with kind 2
        // alone; the others go with 0xFFFF.
        uint8_t kind1;
        uint16_t channel1;
        uint8_t kind2;
        uint16_t channel2;
    };
    // Rows 1, 2 and 3 are channels 2, 5 and 9. The list is not set up again between cases, so each
    // starts from what the one before stored: the second begins with priority 1 already on channel
    // 5. Adding or moving a case can change the results of those after it.
    const Case cases[] = {
        {{{S::kPriority1Button, 2}}, 2, 5, 0, 0xFFFF},
        {{{S::kPriority1Button, 2}, {S::kPriority2Button, 2}}, 0, 0xFFFF, 2, 5},      // priority 2 takes it
        {{{S::kPriority1Button, 2}, {S::kPriority1Button, 2}}, 0, 0xFFFF, 0, 0xFFFF}, // pressed twice
        {{{S::kPriority2Button, 0}}, 0, 0xFFFF, 1, 0xFFFF},                           // the fixed entry
        {{{S::kPriority1Button, 3}, {S::kPriority2Button, 1}}, 2, 9, 2, 2},
    };
    for (const Case& c : cases) {
        S* page = OpenAt(0);
        for (const Step& s : c.steps) {
            PickRow(page, S::kMembers, s.row);
            Press(page, s.button);
        }
        // Leaving the tab stores the list, so the record is read after this.
        ClickTab(page, S::kListTabs, 1);
        const SCAN_LIST_INFO& list = env.Scan(1);
        EXPECT_EQ(list.priority1Mode, c.kind1);
        EXPECT_EQ(list.priority1Channel, c.channel1);
        EXPECT_EQ(list.priority2Mode, c.kind2);
        EXPECT_EQ(list.priority2Channel, c.channel2);
        env.CloseAll();
    }
    // A priority member that leaves the list is none.
    env.UseScan(1, "First", {2, 5, 9});
    S* page = OpenAt(0);
    PickRow(page, S::kMembers, 3);
    Press(page, S::kPriority1Button);
    EXPECT_EQ(Display(page, S::kPriority1Display), "Ch 9");
    // Deletes the picked row, Ch 9, which is the priority 1 channel. The display must change at
    // once, before the list is stored; the record is checked after the tab change.
    Press(page, S::kDelete);
    EXPECT_EQ(Display(page, S::kPriority1Display), "None");
    ClickTab(page, S::kListTabs, 1);
    EXPECT_EQ(env.Scan(1).priority1Mode, 0);
    EXPECT_EQ(env.Scan(1).priority1Channel, 0xFFFF);
}

TEST_F(ScanListPage, OnlyReplyChannelModeOneNamesADesignatedChannel) {
    S* page = OpenAt(0);
    auto* designated = W<QComboBox>(page, S::kDesignated);
    EXPECT_FALSE(designated->isEnabled());
    Choose(page, S::kReplyMode, 1);
    EXPECT_TRUE(designated->isEnabled());
    // Both analog and digital channels are offered, which makes all 20 of the fixture.
    EXPECT_EQ(designated->count(), 20);
    // Rows count from 0 and the channels run without gaps, so row 11 is channel 12.
    Choose(page, S::kDesignated, 11);
    ClickTab(page, S::kListTabs, 1);
    EXPECT_EQ(env.Scan(1).replyChannelMode, 1);
    EXPECT_EQ(env.Scan(1).designatedChannel, 12);
    ClickTab(page, S::kListTabs, 0);
    EXPECT_EQ(designated->currentText(), "Ch 12");
    for (int mode : {0, 2}) {
        Choose(page, S::kReplyMode, mode);
        EXPECT_FALSE(designated->isEnabled());
        // In the other reply modes the combo is emptied as well as disabled, and 0xFFFF is stored
        // so that the old channel 12 does not stay behind.
        EXPECT_EQ(designated->count(), 0);
        ClickTab(page, S::kListTabs, 1);
        EXPECT_EQ(env.Scan(1).replyChannelMode, mode);
        EXPECT_EQ(env.Scan(1).designatedChannel, 0xFFFF);
        ClickTab(page, S::kListTabs, 0);
    }
}

// A list that does not reply on a designated channel keeps the channel it holds while it is only looked at;
// the user leaving the designated reply mode clears it.
TEST_F(ScanListPage, ADesignatedChannelOfAnotherReplyModeIsKeptWhileTheListIsOnlyShown) {
    // Both other reply modes are covered: list 1 has mode 0 and list 2 mode 2, each holding a
    // channel that the disabled combo does not show.
    env.Scan(1).replyChannelMode = 0;
    env.Scan(1).designatedChannel = 7;
    env.UseScan(2, "Second", {3});
    env.Scan(2).replyChannelMode = 2;
    env.Scan(2).designatedChannel = 3;
    // Cleared before the page opens, so that the flag checked at the end tells about the viewing
    // alone.
    g_bDataModified = 0;
    const std::vector<uint8_t> before = env.Snapshot();
    S* page = OpenAt(0);
    EXPECT_FALSE(W<QComboBox>(page, S::kDesignated)->isEnabled());
    ClickTab(page, S::kListTabs, 1);
    ClickTab(page, S::kListTabs, 0);
    env.CloseAll();
    EXPECT_EQ(env.FirstDifference(before), -1);
    EXPECT_EQ(g_bDataModified, 0);

    // Set directly in the image while no page is open. With mode 1 the kept channel 7 becomes
    // visible, and changing the mode by hand then clears it.
    env.Scan(1).replyChannelMode = 1;
    page = OpenAt(0);
    EXPECT_EQ(W<QComboBox>(page, S::kDesignated)->currentText(), "Ch 7");
    Choose(page, S::kReplyMode, 2);
    env.CloseAll();
    EXPECT_EQ(env.Scan(1).replyChannelMode, 2);
    EXPECT_EQ(env.Scan(1).designatedChannel, 0xFFFF);
}

TEST_F(ScanListPage, TimesAreStoredInTheirUnits) {
    struct Case {
        const char* lookBack;
        const char* dwell;
        uint8_t storedLookBack;
        uint8_t storedDwell;
        const char* shownLookBack;
        const char* shownDwell;
    };
    S* page = OpenAt(0);
    // Look-back is stored in quarter seconds and dwell in half seconds: 7.5 * 4 = 30 and 10 * 2 =
    // 20. Those are also the upper limits, so 9 and 12 end up with the same values.
    for (const Case& c : {Case{"7.5", "10", 30, 20, "7.50", "10.0"}, Case{"0.5", "0.5", 2, 1, "0.50", "0.5"},
                          Case{"9", "12", 30, 20, "7.50", "10.0"}}) {
        TypeInto(page, S::kLookBack, QString::fromLatin1(c.lookBack));
        TypeInto(page, S::kDwell, QString::fromLatin1(c.dwell));
        ClickTab(page, S::kListTabs, 1);
        EXPECT_EQ(env.Scan(1).rescanTime, c.storedLookBack) << c.lookBack;
        EXPECT_EQ(env.Scan(1).dwellTime, c.storedDwell) << c.dwell;
        ClickTab(page, S::kListTabs, 0);
        // Read after going away and back, so the text comes from the stored units, with two
        // decimals for look-back and one for dwell.
        EXPECT_EQ(Text(page, S::kLookBack), c.shownLookBack);
        EXPECT_EQ(Text(page, S::kDwell), c.shownDwell);
    }
}

TEST_F(ScanListPage, DeletingTheOnlyMemberFreesTheListAndUnnamesItsChannels) {
    // Removes list 1 of the fixture, so that list 3 is the last one in use and may still be freed.
    env.Image().FillArea(SCAN_LIST_TABLE, 0xFF);
    env.UseScan(3, "Third", {6});
    env.Channel(6).scanList = 3;
    // Channel 15 names the list without being a member, and channel 16 names another list. The
    // first must be cleared, the second kept.
    env.Channel(15).scanList = 3;
    env.Channel(16).scanList = 2;
    S* page = OpenAt(2);
    Press(page, S::kDelete);
    EXPECT_FALSE(W<QCheckBox>(page, S::kEnable)->isChecked());
    EXPECT_EQ(env.Channel(6).scanList, 0);
    EXPECT_EQ(env.Channel(15).scanList, 0);
    EXPECT_EQ(env.Channel(16).scanList, 2);
    ClickTab(page, S::kListTabs, 0);
    // A freed list goes back to the erased state in full, with no name or number left in it.
    EXPECT_EQ(env.Record(SCAN_LIST_TABLE, 3), std::vector<uint8_t>(sizeof(SCAN_LIST_INFO), 0xFF));
}

TEST_F(ScanListPage, AnEmptyOrDuplicateAliasIsRefused) {
    env.UseScan(2, "Second", {3});
    S* page = OpenAt(0);
    TypeInto(page, S::kAlias, "");
    // A refused alias is replaced in the field by the stored one, so the second attempt starts
    // from First again.
    EXPECT_EQ(Text(page, S::kAlias), "First");
    TypeInto(page, S::kAlias, "Second");
    EXPECT_EQ(Text(page, S::kAlias), "First");
    EXPECT_EQ(env.Scan(1).Name(), "First");
    // One message for each refused entry. The second starts with 2, and list 2 is the one that
    // already has that alias.
    ASSERT_EQ(env.Messages().size(), 2);
    EXPECT_EQ(env.Messages()[0], "The name must not be empty.");
    EXPECT_TRUE(env.Messages()[1].startsWith("2 "));
}

TEST_F(ScanListPage, GoToShowsThePageOfTheListAndEscapeCloses) {
    S* page = env.OpenPage<S>();
    // The cases run on one page. 128 is index 127, on the page of eight starting at 120; 129 and 0
    // are out of range and leave it there; 9 is index 8, the first of its page.
    for (const auto& [typed, start, current] : {std::tuple{"128", 120, 127}, std::tuple{"129", 120, 127},
                                                std::tuple{"0", 120, 127}, std::tuple{"9", 8, 8}}) {
        GoTo(page, QString::fromLatin1(typed));
        EXPECT_EQ(page->PageStart(), start) << typed;
        EXPECT_EQ(page->Current(), current) << typed;
    }
    // Escape is sent to the alias field and not to the page, so it has to close the page from
    // inside a child control.
    QTest::keyClick(W<QWidget>(page, S::kAlias), Qt::Key_Escape);
    PageFixture::ProcessEvents();
    EXPECT_EQ(env.fixture.Registry().OpenPages().size(), 0);
}
