// The roam list page as a user meets it: only roaming digital channels on offer, members in ascending order
// up to 127, thresholds clamped to their ranges, and a list freed with its last member unnamed by every
// channel.
#include "ListPageTest.h"

#include "pages/lists/RoamListFrm.h"

namespace {

using R = CRoamListFrm;
using namespace listui;

// Roaming digital channels 1..6, analog channel 7, digital channel 8 that does not roam.
class RoamListPage : public ::testing::Test {
protected:
    RoamListPage() {
        env.AddChannels(1, 6, ListEnv::Roaming);
        env.AddChannel(7, ListEnv::Analog);
        env.AddChannel(8, ListEnv::Digital);
        // The members are channels 2 and 4, which leaves gaps before, between and after them for
        // the tests that add channels.
        env.UseRoam(1, "First", {2, 4});
    }
    R* OpenAt(int tab) {
        R* page = env.OpenPage<R>();
        // Tabs count from 0: on the first page of lists, tab 2 shows list 3.
        ClickTab(page, R::kTabs, tab);
        return page;
    }
    ListEnv env;
};

} // namespace

TEST_F(RoamListPage, OnlyRoamingDigitalChannelsAreOfferedAndMembersStayAscending) {
    R* page = OpenAt(0);
    // The first entry is fixed and is not stored as a member, so the list shows one entry more
    // than memberCount.
    EXPECT_EQ(Entries(page, R::kMembers), (QStringList{"Selected Channel", "Ch 2", "Ch 4"}));
    EXPECT_EQ(Entries(page, R::kAvailable), (QStringList{"Ch 1", "Ch 3", "Ch 5", "Ch 6"}));
    // Added out of order on purpose. Channels 2 and 4 are already members, so the result has to be
    // 1, 2, 3, 4, 6.
    for (const char* name : {"Ch 6", "Ch 1", "Ch 3"}) {
        Pick(page, R::kAvailable, QString::fromLatin1(name));
        Press(page, R::kAdd);
    }
    // Leaving the tab stores the list; the record is read after that. Six slots are compared to
    // show that the one after the last member still holds 0xFFFF.
    ClickTab(page, R::kTabs, 1);
    EXPECT_EQ(env.Roam(1).memberCount, 5);
    EXPECT_EQ(std::vector<uint16_t>(env.Roam(1).members, env.Roam(1).members + 6),
              (std::vector<uint16_t>{1, 2, 3, 4, 6, 0xFFFF}));
}

TEST_F(RoamListPage, ANewListIsStoredWithItsDefaultsOnceItHasAMember) {
    R* page = OpenAt(2);
    Click(page, R::kEnable);
    EXPECT_EQ(Text(page, R::kWeak), "-108");
    EXPECT_EQ(Text(page, R::kStrong), "-80");
    EXPECT_EQ(Text(page, R::kWait), "60");
    EXPECT_EQ(env.Roam(3).inUse, 0xFF); // no member yet
    // Nothing was picked, so Add takes the first channel on offer, Ch 1. This first member is what
    // turns the shown defaults into a stored list.
    Press(page, R::kAdd);
    EXPECT_EQ(Text(page, R::kName), "Roam 3");
    ClickTab(page, R::kTabs, 0);

    // Starts as an erased record, so any byte not set below must still be 0xFF in the image.
    std::vector<uint8_t> expected(sizeof(ROAM_LIST_INFO), 0xFF);
    // The in-use mark 0, weak threshold 12, strong threshold 0, an untouched byte, and the wait
    // time 60 with its low byte first.
    const uint8_t head[] = {0, 12, 0, 0xFF, 60, 0};
    std::copy(std::begin(head), std::end(head), expected.begin());
    const QString name = QStringLiteral("Roam 3");
    for (int i = 0; i < name.size(); ++i) {
        expected[6 + 2 * i] = static_cast<uint8_t>(name[i].unicode());
        expected[7 + 2 * i] = 0;
    }
    // Six letters of two bytes take up 12 bytes from offset 6, so the terminating zero is at 18
    // and 19.
    expected[6 + 12] = expected[7 + 12] = 0;
    // Three values with the low byte first: list number 3, a member count of 1 and the first
    // member, channel 1.
    const uint8_t tail[] = {3, 0, 1, 0, 1, 0};
    std::copy(std::begin(tail), std::end(tail), expected.begin() + 0x28);
    EXPECT_EQ(env.Record(ROAM_LIST_TABLE, 3), expected);
}

TEST_F(RoamListPage, ThresholdsAreClampedToTheirRanges) {
    struct Case {
        int id;
        const char* typed;
        const char* shown;
        uint8_t stored;
    };
    // Weak is stored as the shown value plus 120 and strong as the shown value plus 80: -100 gives
    // 20 and -70 gives 10. Values outside the range are moved to the nearer limit first.
    const Case cases[] = {
        {R::kWeak, "-150", "-120", 0}, {R::kWeak, "-50", "-80", 40},   {R::kWeak, "-100", "-100", 20},
        {R::kStrong, "-90", "-80", 0}, {R::kStrong, "-10", "-60", 20}, {R::kStrong, "-70", "-70", 10},
        {R::kWait, "5", "10", 10},     {R::kWait, "999", "600", 0x58}, // 600 = 0x258: low byte
    };
    R* page = OpenAt(0);
    for (const Case& c : cases) {
        TypeInto(page, c.id, QString::fromLatin1(c.typed));
        EXPECT_EQ(Text(page, c.id), c.shown) << c.typed;
        // Going to another tab stores the record, and going back at the end of the pass shows this
        // list again for the next case.
        ClickTab(page, R::kTabs, 1);
        const uint8_t* record = env.Image().Data() + ROAM_LIST_TABLE.Record(0);
        // Offsets of the weak threshold, the strong threshold and the low byte of the wait time in
        // the record.
        const size_t offset = c.id == R::kWeak ? 1 : c.id == R::kStrong ? 2 : 4;
        EXPECT_EQ(record[offset], c.stored) << c.typed;
        ClickTab(page, R::kTabs, 0);
    }
}

// Thresholds stored outside their ranges are shown as stored and survive viewing (tabs changed, the edits
// passed through); what the user types is clamped.
TEST_F(RoamListPage, StoredThresholdsOutsideTheirRangesAreKeptUntilEdited) {
    env.Roam(1).weakThreshold = 50;   // -70 dBm, above -80
    env.Roam(1).strongThreshold = 30; // -50 dBm, above -60
    const auto before = env.Snapshot();
    R* page = OpenAt(0);
    EXPECT_EQ(Text(page, R::kWeak), "-70");
    EXPECT_EQ(Text(page, R::kStrong), "-50");
    // Entering and leaving a field without typing must not clamp it. Otherwise merely tabbing
    // through would change 50 to 40.
    ClickThrough(page, R::kWeak);
    ClickThrough(page, R::kStrong);
    ClickTab(page, R::kTabs, 1);
    ClickTab(page, R::kTabs, 0);
    EXPECT_EQ(Text(page, R::kWeak), "-70");
    env.CloseAll();
    EXPECT_EQ(env.FirstDifference(before), -1);
    EXPECT_EQ(g_bDataModified, 0);

    page = OpenAt(0);
    TypeInto(page, R::kStrong, "-45");
    EXPECT_EQ(Text(page, R::kStrong), "-60");
    env.CloseAll();
    EXPECT_EQ(env.Roam(1).strongThreshold, 20);
    // Saving the edited strong threshold rewrites the list, yet the weak one keeps its
    // out-of-range value, because clamping goes by field and not by list.
    EXPECT_EQ(env.Roam(1).weakThreshold, 50);
}

TEST_F(RoamListPage, AListLosingItsLastMemberIsFreedAndUnnamedByItsChannels) {
    struct Case {
        bool byEnableBox;
    };
    for (const Case& c : {Case{false}, Case{true}}) {
        // Set up again in both passes, since the first pass ends with the list freed and its
        // channels unnamed.
        env.UseRoam(1, "First", {2, 4});
        env.Channel(2).roamList = 1;
        // Channel 5 names the list without being a member, so the clearing has to go through the
        // channels and not just the members. Channel 6 names list 2 and must be left alone.
        env.Channel(5).roamList = 1;
        env.Channel(6).roamList = 2;
        R* page = OpenAt(0);
        if (c.byEnableBox) {
            Click(page, R::kEnable); // the last list in use may go too
        } else {
            Press(page, R::kDelete);
            EXPECT_EQ(env.Roam(1).memberCount, 1); // Delete stores the list
            // The list still has a member and stays in use, so the channels must keep naming it
            // until the second Delete.
            EXPECT_EQ(env.Channel(2).roamList, 1);
            Press(page, R::kDelete);
        }
        EXPECT_FALSE(W<QCheckBox>(page, R::kEnable)->isChecked()) << c.byEnableBox;
        EXPECT_EQ(env.Record(ROAM_LIST_TABLE, 1), std::vector<uint8_t>(sizeof(ROAM_LIST_INFO), 0xFF));
        EXPECT_EQ(env.Channel(2).roamList, 0);
        EXPECT_EQ(env.Channel(5).roamList, 0);
        EXPECT_EQ(env.Channel(6).roamList, 2);
        // Closes the page before the next pass writes to the image.
        env.CloseAll();
    }
}

TEST_F(RoamListPage, MembersNoLongerOnOfferAreKept) {
    env.UseRoam(1, "First", {2, 7, 8}); // an analog channel and one that stopped roaming
    const auto before = env.Snapshot();
    R* page = OpenAt(0);
    EXPECT_EQ(Entries(page, R::kMembers), (QStringList{"Selected Channel", "Ch 2", "Ch 7", "Ch 8"}));
    // Changing tabs stores the list if needed, which is where members missing from the available
    // channels could get lost.
    ClickTab(page, R::kTabs, 1);
    env.CloseAll();
    EXPECT_EQ(env.FirstDifference(before), -1);
}

TEST_F(RoamListPage, SwitchingOnWithNoRoamingChannelIsRefused) {
    // With these six switched off no channel qualifies: 7 is analog and 8 never roamed.
    for (int n = 1; n <= 6; ++n) {
        env.Channel(n).roaming = 0;
    }
    R* page = OpenAt(1);
    Click(page, R::kEnable);
    EXPECT_FALSE(W<QCheckBox>(page, R::kEnable)->isChecked());
    EXPECT_FALSE(Enabled(page, R::kName));
}

TEST_F(RoamListPage, GoToShowsThePageOfTheListAndEscapeCloses) {
    R* page = env.OpenPage<R>();
    // The cases build on each other. 17 moves to index 16; 33 and 0 are outside the 32 lists and
    // leave the page there; 32 moves to index 31. A page holds eight lists, so index 31 is on the
    // one starting at 24.
    for (const auto& [typed, start, current] : {std::tuple{"17", 16, 16}, std::tuple{"33", 16, 16},
                                                std::tuple{"0", 16, 16}, std::tuple{"32", 24, 31}}) {
        GoTo(page, QString::fromLatin1(typed));
        EXPECT_EQ(page->PageStart(), start) << typed;
        EXPECT_EQ(page->Current(), current) << typed;
    }
    EXPECT_EQ(W<CSubTabCtrl>(page, R::kTabs)->tabText(0), "Roam 25");
    QTest::keyClick(W<QWidget>(page, R::kName), Qt::Key_Escape);
    PageFixture::ProcessEvents();
    EXPECT_EQ(env.fixture.Registry().OpenPages().size(), 0);
}

TEST(RoamListPageLimit, AddStopsAt127Members) {
    ListEnv env;
    // Three channels more than a list can hold, so that Add stops at the limit and not for want of
    // channels.
    env.AddChannels(1, 130, ListEnv::Roaming);
    env.UseRoam(1, "First", {1});
    auto* page = env.OpenPage<R>();
    // One member is there already, so 126 presses fill the list and the last four must change
    // nothing.
    for (int i = 0; i < 130; ++i) {
        Press(page, R::kAdd);
    }
    EXPECT_EQ(Entries(page, R::kMembers).size(), 128); // the fixed entry and 127 channels
    EXPECT_FALSE(Enabled(page, R::kAdd));
    ClickTab(page, R::kTabs, 1);
    EXPECT_EQ(env.Roam(1).memberCount, 127);
    // The last slot holds channel 127, which shows that the channels were added in order without a
    // gap.
    EXPECT_EQ(env.Roam(1).members[126], 127);
}
