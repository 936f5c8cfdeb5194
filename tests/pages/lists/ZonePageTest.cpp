// The zone page as a user meets it: members numbered by position with their kind, moved up and down, removed
// with the references to them, the model's member limit, the trunking entries of the trunking radios, and
// zones freed only by their members or the enable box.
#include "ListPageTest.h"

#include "common/UfApp.h"
#include "pages/lists/ZoneSettingFrm.h"

namespace {

using Z = CZoneSettingFrm;
using namespace listui;

// Analog channels 1..4, digital channels 5..8; zone 3 holds 1, 5, 2, 6, 7.
class ZonePage : public ::testing::Test {
protected:
    // Channel n is named "Ch n". Channels 3, 4 and 8 stay outside zone 3, so they are what its
    // list of available entries starts with, and zone 2 stays free for the tests that need an
    // unused zone.
    ZonePage() {
        env.AddChannels(1, 4, ListEnv::Analog);
        env.AddChannels(5, 8, ListEnv::Digital);
        env.UseZone(1, "First", {1});
        env.UseZone(3, "Third", {1, 5, 2, 6, 7});
    }
    // The tab index counts from 0 while the zones count from 1: OpenAt(2) shows zone 3, and
    // OpenAt(1) the free zone 2.
    Z* OpenAt(int tab) {
        Z* page = env.OpenPage<Z>();
        ClickTab(page, Z::kTabs, tab);
        return page;
    }
    // GoogleTest builds a new fixture for each test, so what one test stores in the image never
    // reaches the next.
    ListEnv env;
};

} // namespace

// Row 2 is channel 2. Taking it out moves channels 6 and 7 from positions 4 and 5 to 3 and 4, and
// "Ch 2" returns to the available list ahead of "Ch 3", in channel order and not at the end.
TEST_F(ZonePage, DeletingAMemberRenumbersTheLaterOnesAndReturnsItToItsPlace) {
    Z* page = OpenAt(2);
    EXPECT_EQ(Entries(page, Z::kMembers), (QStringList{"CH 1 (A):Ch 1", "CH 2 (D):Ch 5", "CH 3 (A):Ch 2",
                                                       "CH 4 (D):Ch 6", "CH 5 (D):Ch 7"}));
    EXPECT_EQ(Entries(page, Z::kAvailable), (QStringList{"Ch 3", "Ch 4", "Ch 8"}));
    PickRow(page, Z::kMembers, 2);
    Press(page, Z::kDelete);
    EXPECT_EQ(Entries(page, Z::kMembers),
              (QStringList{"CH 1 (A):Ch 1", "CH 2 (D):Ch 5", "CH 3 (D):Ch 6", "CH 4 (D):Ch 7"}));
    EXPECT_EQ(Entries(page, Z::kAvailable), (QStringList{"Ch 2", "Ch 3", "Ch 4", "Ch 8"}));
    // Delete stores the zone at once.
    EXPECT_EQ(env.Zone(3).memberCount, 4);
    // Five entries are read although the count is now 4: the slot that the shift emptied must hold
    // 0xFFFF and not a second copy of channel 7.
    EXPECT_EQ(std::vector<uint16_t>(env.Zone(3).members, env.Zone(3).members + 5),
              (std::vector<uint16_t>{1, 5, 6, 7, 0xFFFF}));
}

// The kind letter travels with the channel while the "CH n" number stays with the row: moving row
// 1 up turns "CH 2 (D):Ch 5" into "CH 1 (D):Ch 5".
TEST_F(ZonePage, MoveUpAndDownExchangeTheEntriesAndKeepEachPositionsNumber) {
    struct Case {
        int row;
        int button;
        QStringList shown;
        std::vector<uint16_t> stored;
    };
    // Only the first two rows are compared on screen, so for row 4 they stay as they were, and the
    // exchange of 6 and 7 shows in the stored members alone.
    const Case cases[] = {
        {1, Z::kMoveUp, {"CH 1 (D):Ch 5", "CH 2 (A):Ch 1"}, {5, 1, 2, 6, 7}},
        {0, Z::kMoveDown, {"CH 1 (D):Ch 5", "CH 2 (A):Ch 1"}, {5, 1, 2, 6, 7}},
        {4, Z::kMoveUp, {"CH 1 (A):Ch 1", "CH 2 (D):Ch 5"}, {1, 5, 2, 7, 6}},
        {4, Z::kMoveDown, {"CH 1 (A):Ch 1", "CH 2 (D):Ch 5"}, {1, 5, 2, 6, 7}}, // the last goes nowhere
    };
    for (const Case& c : cases) {
        // The case before has stored its own order, so the zone is written again before the page
        // opens on it.
        env.UseZone(3, "Third", {1, 5, 2, 6, 7});
        Z* page = OpenAt(2);
        PickRow(page, Z::kMembers, c.row);
        Press(page, c.button);
        EXPECT_EQ(Entries(page, Z::kMembers).mid(0, 2), c.shown) << c.row << " " << c.button;
        ClickTab(page, Z::kTabs, 0); // the zone is stored when its tab is left
        EXPECT_EQ(std::vector<uint16_t>(env.Zone(3).members, env.Zone(3).members + 5), c.stored) << c.row;
        env.CloseAll();
    }
}

TEST_F(ZonePage, TheMoveButtonsFollowTheSelectedMember) {
    Z* page = OpenAt(2);
    // Each case is a row, then whether up and down are live: the first of the five rows can only
    // go down, the last only up.
    const std::tuple<int, bool, bool> cases[] = {{0, false, true}, {2, true, true}, {4, true, false}};
    for (const auto& [row, up, down] : cases) {
        PickRow(page, Z::kMembers, row);
        EXPECT_EQ(Enabled(page, Z::kMoveUp), up) << row;
        EXPECT_EQ(Enabled(page, Z::kMoveDown), down) << row;
    }
    ClickTab(page, Z::kTabs, 0); // one member: neither moves
    EXPECT_FALSE(Enabled(page, Z::kMoveUp));
    EXPECT_FALSE(Enabled(page, Z::kMoveDown));
}

TEST_F(ZonePage, SearchOffersTheChannelsWhoseNameHoldsTheText) {
    env.AddChannel(9, ListEnv::Digital, "Harbour");
    Z* page = OpenAt(2);
    // The leading space and the small h still find "Harbour": the search ignores both.
    TypeInto(page, Z::kSearch, " harb");
    EXPECT_EQ(Entries(page, Z::kAvailable), QStringList{"Harbour"});
    // No row is picked first. The search has left one entry on offer, and Add takes that one to
    // the end of the list, as sixth member.
    Press(page, Z::kAdd);
    EXPECT_EQ(Entries(page, Z::kMembers).last(), "CH 6 (D):Harbour");
    TypeInto(page, Z::kSearch, "ch");
    EXPECT_EQ(Entries(page, Z::kAvailable), (QStringList{"Ch 3", "Ch 4", "Ch 8"}));
}

TEST_F(ZonePage, ANewZoneTakesItsNameAtTheFirstAddAndIsStoredWithItsMember) {
    Z* page = OpenAt(1);
    EXPECT_FALSE(W<QCheckBox>(page, Z::kEnable)->isChecked());
    EXPECT_FALSE(Enabled(page, Z::kAlias));
    Click(page, Z::kEnable);
    EXPECT_EQ(env.Zone(2).inUse, 0xFF); // no member yet: still free
    EXPECT_TRUE(Enabled(page, Z::kAdd));
    Press(page, Z::kAdd);
    EXPECT_EQ(Text(page, Z::kAlias), "Zone 2");
    ClickTab(page, Z::kTabs, 0);
    // The record is read only after the tab was left, as the Add alone is not what this test
    // relies on for storing.
    const ZONE_INFO& zone = env.Zone(2);
    EXPECT_EQ(zone.inUse, 0);
    EXPECT_EQ(zone.reserved1, 0xFF);
    EXPECT_EQ(zone.Name(), "Zone 2");
    EXPECT_EQ(zone.number, 2);
    EXPECT_EQ(zone.memberCount, 1);
    EXPECT_EQ(zone.members[0], 1); // the first channel on offer
    EXPECT_EQ(zone.members[1], 0xFFFF);
}

TEST_F(ZonePage, SwitchedOnWithoutAMemberTheZoneStaysFree) {
    // A whole-image snapshot also catches a stray write outside the zone's own record;
    // FirstDifference gives -1 when no byte differs.
    const auto before = env.Snapshot();
    Z* page = OpenAt(1);
    Click(page, Z::kEnable);
    ClickTab(page, Z::kTabs, 0);
    env.CloseAll();
    EXPECT_EQ(env.FirstDifference(before), -1);
}

TEST_F(ZonePage, RemovingMembersResetsTheChannelSettingsThatNamedThem) {
    // These are references into the image, so the checks further down read what the page has
    // written there without fetching the records again.
    GENERAL_CHANNEL_INFO& watch = GeneralWatchChannels(env.Image());
    GENERAL_CURRENT_CHANNEL_INFO& current = GeneralPowerOnChannel(env.Image());
    GENERAL_MISC_INFO& misc = GeneralMisc(env.Image());
    watch.zone1 = 3;
    watch.channel1 = 7;
    watch.zone2 = 3;
    watch.channel2 = 6;
    current.zone = 1;
    current.channel = 1;
    // A voice zone names a zone without a channel. It therefore outlasts the removal of single
    // members and is reset only when the zone itself is freed.
    misc.voiceZone1 = 3;
    misc.voiceZone2 = 1;
    Z* page = OpenAt(2);
    PickRow(page, Z::kMembers, 4); // channel 7
    Press(page, Z::kDelete);
    // The first watch entry is the pair (3, 7). Both halves are reset together, although zone 3
    // itself is still in use.
    EXPECT_EQ(watch.zone1, 0xFF);
    EXPECT_EQ(watch.channel1, 0xFFFF);
    EXPECT_EQ(watch.zone2, 3); // (3, 6) stays
    EXPECT_EQ(misc.voiceZone1, 3);

    // Four members are left and no row is picked between the presses, so this depends on the page
    // keeping a member selected after each Delete. The fourth press empties the zone and frees it.
    for (int i = 0; i < 4; ++i) {
        Press(page, Z::kDelete);
    }
    EXPECT_EQ(env.Record(ZONE_TABLE, 3), std::vector<uint8_t>(sizeof(ZONE_INFO), 0xFF));
    EXPECT_FALSE(W<QCheckBox>(page, Z::kEnable)->isChecked());
    EXPECT_EQ(watch.zone2, 0xFF);
    EXPECT_EQ(watch.channel2, 0xFFFF);
    // The value for no voice zone is 0x00FF, unlike the 0xFFFF used for no channel.
    EXPECT_EQ(misc.voiceZone1, 0x00FF);
    EXPECT_EQ(current.zone, 1); // zone 1 is not touched
    EXPECT_EQ(misc.voiceZone2, 1);
}

TEST_F(ZonePage, TheLastZoneInUseKeepsItsLastMemberAndCannotBeSwitchedOff) {
    // This erases the zones set up by the fixture, so that zone 1 is the only one in use.
    env.Image().FillArea(ZONE_TABLE, 0xFF);
    env.UseZone(1, "Only", {4});
    const std::vector<uint8_t> only = env.Record(ZONE_TABLE, 1);
    Z* page = OpenAt(0);
    Press(page, Z::kDelete);
    EXPECT_EQ(Entries(page, Z::kMembers), QStringList{"CH 1 (A):Ch 4"});
    EXPECT_EQ(env.Messages(), QStringList{CUfApp::GetLangText(97940)}); // said why
    EXPECT_EQ(env.Record(ZONE_TABLE, 1), only);
    Click(page, Z::kEnable);
    EXPECT_TRUE(W<QCheckBox>(page, Z::kEnable)->isChecked());
    // Messages() accumulates, so the text from the refused Delete is still first and the one from
    // the refused switch-off follows it.
    EXPECT_EQ(env.Messages(), (QStringList{CUfApp::GetLangText(97940), CUfApp::GetLangText(940)}));
    EXPECT_EQ(env.Record(ZONE_TABLE, 1), only);

    // With zone 2 in use, zone 1 can go: it becomes 296 bytes of 0xFF and its references are reset.
    env.UseZone(2, "Second", {5});
    // The reference is set while the page is already open. The next click must look at the image
    // as it is now, both for the second zone and for this reference.
    GeneralPowerOnChannel(env.Image()).zone = 1;
    Click(page, Z::kEnable);
    EXPECT_FALSE(W<QCheckBox>(page, Z::kEnable)->isChecked());
    EXPECT_EQ(env.Record(ZONE_TABLE, 1), std::vector<uint8_t>(sizeof(ZONE_INFO), 0xFF));
    EXPECT_EQ(GeneralPowerOnChannel(env.Image()).zone, 0xFF);
}

TEST(ZonePageLimits, AddStopsAtTheModelsMemberLimit) {
    struct Case {
        const char* model;
        size_t limit;
    };
    // 130 channels are enough that the list of available ones never runs dry: at a limit of 128
    // two are still on offer, so a greyed Add can only come from the limit.
    for (const Case& c : {Case{"XR620", 16}, Case{"VKP2160", 16}, Case{"VLP2160", 16}, Case{"XM530", 128},
                          Case{"XR410", 128}}) {
        ListEnv env{QString::fromLatin1(c.model)};
        env.AddChannels(1, 130, ListEnv::Digital);
        env.UseZone(1, "First", {1});
        Z* page = env.OpenPage<Z>();
        // The zone starts with one member, so the limit is reached after limit - 1 presses and the
        // last three must do nothing: for 16, 18 presses add 15 members.
        for (size_t i = 0; i < c.limit + 2; ++i) {
            Press(page, Z::kAdd);
        }
        EXPECT_EQ(page->Editor()->Members().size(), c.limit) << c.model;
        EXPECT_FALSE(Enabled(page, Z::kAdd)) << c.model;
        ClickTab(page, Z::kTabs, 1);
        EXPECT_EQ(env.Zone(1).memberCount, c.limit) << c.model;
        // Add takes the first channel on offer each time, so channels enter in order and the last
        // slot holds the number equal to the limit, such as members[15] == 16.
        EXPECT_EQ(env.Zone(1).members[c.limit - 1], c.limit) << c.model;
    }
}

// A stored zone above the model's limit shows all its members with Add live; pressing Add adds nothing and
// greys it until a member is removed.
TEST(ZonePageLimits, AStoredZoneAboveTheLimitIsShownAndKeptWhole) {
    ListEnv env{QStringLiteral("XR620")};
    env.AddChannels(1, 20, ListEnv::Digital);
    env.UseZone(1, "Big", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18});
    const auto before = env.Snapshot();
    Z* page = env.OpenPage<Z>();
    EXPECT_EQ(Entries(page, Z::kMembers).size(), 18);
    EXPECT_TRUE(Enabled(page, Z::kAdd));
    Press(page, Z::kAdd);
    EXPECT_EQ(Entries(page, Z::kMembers).size(), 18);
    EXPECT_EQ(Entries(page, Z::kAvailable), (QStringList{"Ch 19", "Ch 20"}));
    EXPECT_FALSE(Enabled(page, Z::kAdd));
    ClickTab(page, Z::kTabs, 1);
    ClickTab(page, Z::kTabs, 0);
    EXPECT_TRUE(Enabled(page, Z::kAdd)); // shown again: live until pressed
    env.CloseAll();
    EXPECT_EQ(env.FirstDifference(before), -1);
    EXPECT_EQ(g_bDataModified, 0);

    page = env.OpenPage<Z>();
    // Row 17 is the last of the 18. The 17 members left still exceed the limit of 16, yet the
    // removal makes Add live again.
    PickRow(page, Z::kMembers, 17);
    Press(page, Z::kDelete);
    EXPECT_TRUE(Enabled(page, Z::kAdd));
    EXPECT_EQ(env.Zone(1).memberCount, 17);
}

TEST(ZonePageTrunking, GroupContactsAreOfferedOnTrunkingSubTypesAndKeptOnOthers) {
    // Contact k counts from 1 while its table record counts from 0. Its entry number is stored low
    // byte first, and k is small enough to leave the high byte 0.
    const auto useContact = [](ListEnv& env, int k, const QString& name, uint8_t callType) {
        uint8_t* c = env.Image().Data() + PDT_CONTACT_TABLE.Record(k - 1u);
        recordnames::SetSlotText(c, 34, name, kErasedTextFiller);
        c[kPdtContactCallType] = callType;
        c[kPdtContactOption] = 0;
        c[kPdtContactEntry] = static_cast<uint8_t>(k);
        c[kPdtContactEntry + 1] = 0;
    };
    struct Case {
        uint8_t subType;
        QStringList available;
    };
    // Group B is already a member and "Private" has call type 0, so only Group A can be on offer,
    // and only for sub type 0x12. Under 0x05 no contact is offered, but the stored one is still
    // listed.
    for (const Case& c : {Case{0x12, {"Ch 2", "Group A"}}, Case{0x05, {"Ch 2"}}}) {
        ListEnv env{QStringLiteral("VKP2160"), c.subType};
        env.AddChannels(1, 2, ListEnv::Digital);
        useContact(env, 1, "Group A", 1);
        useContact(env, 2, "Group B", 1);
        useContact(env, 3, "Private", 0);
        // Member 0x2002 is shown as contact 2, with the kind letter T in place of A or D.
        env.UseZone(1, "Mixed", {1, 0x2002});
        Z* page = env.OpenPage<Z>();
        EXPECT_EQ(Entries(page, Z::kAvailable), c.available) << int(c.subType);
        EXPECT_EQ(Entries(page, Z::kMembers), (QStringList{"CH 1 (D):Ch 1", "CH 2 (T):Group B"}))
            << int(c.subType);
        // An edit of the zone writes the trunking member back.
        PickRow(page, Z::kAvailable, 0);
        // Row 0 is "Ch 2" in both cases, so a plain channel 2 is added behind 0x2002 and the two
        // must stay distinct when stored.
        Press(page, Z::kAdd);
        ClickTab(page, Z::kTabs, 1);
        EXPECT_EQ(std::vector<uint16_t>(env.Zone(1).members, env.Zone(1).members + 4),
                  (std::vector<uint16_t>{1, 0x2002, 2, 0xFFFF}))
            << int(c.subType);
    }
}

TEST_F(ZonePage, ANameFillingItsWholeFieldIsShownAndKeptWhole) {
    // 17 units with no terminator: the field ends it.
    const QString full = QStringLiteral("ABCDEFGHIJKLMNOPQ");
    // ZONE_TABLE.Record counts from 0, so Record(2) is zone 3, whereas env.Record(ZONE_TABLE, 3)
    // elsewhere names the same zone counting from 1.
    env.SetText(ZONE_TABLE.Record(2) + offsetof(ZONE_INFO, name), full);
    const auto before = env.Snapshot();
    Z* page = OpenAt(2);
    EXPECT_EQ(Text(page, Z::kAlias), full);
    ClickTab(page, Z::kTabs, 0);
    env.CloseAll();
    EXPECT_EQ(env.FirstDifference(before), -1);
}

TEST_F(ZonePage, GoToShowsThePageOfTheZoneAndEscapeCloses) {
    struct Case {
        const char* typed;
        int start;
        int current;
    };
    Z* page = env.OpenPage<Z>();
    // Tabs come in groups of eight and both results count from 0: zone 248 is index 247 in the
    // group starting at 240. The cases share one page and their order matters: "0" and "249"
    // follow "248" and must leave it showing zone 248.
    for (const Case& c : {Case{"9", 8, 8}, Case{"248", 240, 247}, Case{"0", 240, 247}, Case{"249", 240, 247},
                          Case{"1", 0, 0}}) {
        GoTo(page, QString::fromLatin1(c.typed));
        EXPECT_EQ(page->PageStart(), c.start) << c.typed;
        EXPECT_EQ(page->Current(), c.current) << c.typed;
    }
    // The last case went back to the first group, so tab 7 is zone 8, a free zone that shows a
    // default name.
    EXPECT_EQ(W<CSubTabCtrl>(page, Z::kTabs)->tabText(7), "Zone 8");
    QTest::keyClick(W<QWidget>(page, Z::kAlias), Qt::Key_Escape);
    PageFixture::ProcessEvents();
    EXPECT_EQ(env.fixture.Registry().OpenPages().size(), 0);
}

// An edited alias is stored with its terminator and 0xFF behind it: nothing of the longer old name stays.
TEST_F(ZonePage, AnEditedAliasLeavesNothingOfTheOldNameBehindItsTerminator) {
    // The old name has 16 characters, so a write of "Quay" and its terminator alone would leave
    // most of it in the record.
    env.Zone(3).SetName(QStringLiteral("Harbour district"));
    Z* page = OpenAt(2);
    TypeInto(page, Z::kAlias, "Quay");
    ClickTab(page, Z::kTabs, 0);
    const std::vector<uint8_t> record = env.Record(ZONE_TABLE, 3);
    const size_t at = offsetof(ZONE_INFO, name);
    const std::vector<uint8_t> name(record.begin() + static_cast<long>(at),
                                    record.begin() + static_cast<long>(at + sizeof(ZONE_INFO::name)));
    std::vector<uint8_t> expected(sizeof(ZONE_INFO::name), 0xFF);
    const char16_t quay[] = u"Quay";
    // Each unit is stored low byte first: "Quay" and the terminator take bytes 0 to 9, and from
    // byte 10 on the field must be 0xFF.
    for (size_t k = 0; k < 5; ++k) { // the four characters and the terminator
        expected[2 * k] = static_cast<uint8_t>(quay[k]);
        expected[2 * k + 1] = 0;
    }
    EXPECT_EQ(name, expected);
    EXPECT_EQ(env.Zone(3).memberCount, 5);
}

// A switched-off zone shows, greyed, the entries it could take: a free zone all of them, a zone switched off
// with the enable box its members returned among them.
TEST_F(ZonePage, ASwitchedOffZoneShowsWhatItCouldTakeGreyed) {
    // Channels that are members of zones 1 and 3 are on offer too: a channel may belong to several
    // zones, and only the shown zone's own members are left out.
    const QStringList all{"Ch 1", "Ch 2", "Ch 3", "Ch 4", "Ch 5", "Ch 6", "Ch 7", "Ch 8"};
    Z* page = OpenAt(1);
    EXPECT_EQ(Entries(page, Z::kAvailable), all);
    EXPECT_FALSE(Enabled(page, Z::kAvailable));
    EXPECT_FALSE(Enabled(page, Z::kAdd));

    ClickTab(page, Z::kTabs, 2);
    EXPECT_EQ(Entries(page, Z::kAvailable), (QStringList{"Ch 3", "Ch 4", "Ch 8"}));
    Click(page, Z::kEnable); // zone 1 is in use too: zone 3 goes
    EXPECT_FALSE(W<QCheckBox>(page, Z::kEnable)->isChecked());
    EXPECT_EQ(Entries(page, Z::kMembers), QStringList{});
    EXPECT_EQ(Entries(page, Z::kAvailable), all);
    EXPECT_FALSE(Enabled(page, Z::kAvailable));
    EXPECT_EQ(env.Record(ZONE_TABLE, 3), std::vector<uint8_t>(sizeof(ZONE_INFO), 0xFF));
}
