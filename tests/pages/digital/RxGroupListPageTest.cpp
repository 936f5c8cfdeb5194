// The receive group list page as a user meets it, in each of its three modes (DMR receive group lists, PDT
// and MPT group lists): members added by contact number in ascending order, the first member naming a list,
// the last member freeing the list and unlinking it from the channels or the cluster slot list, the member
// limits, members that are no longer offered kept and marked, and lists that open and close unchanged.
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/areas/MptContacts.h"
#include "codeplug/areas/PdtContacts.h"
#include "codeplug/rules/ChannelRules.h"
#include "codeplug/rules/GroupListRules.h"
#include "codeplug/rules/RecordNames.h"
#include "common/ShellGlobals.h"
#include "common/controls/SubTabCtrl.h"
#include "pages/digital/DigitalRxGroupListFrm.h"
#include "support/widgets/PageEnv.h"

#include <QListWidget>

#include <string>
#include <vector>

namespace {

using F = CDigitalRxGroupListFrm;
using tablerules::GroupListKind;

const char* KindName(GroupListKind kind) {
    return kind == GroupListKind::Dmr ? "DMR" : kind == GroupListKind::Pdt ? "PDT" : "MPT";
}

// The default image of a model with the contacts and lists of one kind as the test sets them; the page opens
// in that kind's mode.
class GroupEnv : public PageEnv {
public:
    // The mode global and the tables are set here, before a page exists, so a test adds its
    // contacts and lists first and calls OpenPage last. Both cluster slot lists are erased
    // whatever the kind, so no leftover of the default image can name a list.
    explicit GroupEnv(GroupListKind kind, const QString& model = QStringLiteral("XR410"))
        : PageEnv(model), kind(kind) {
        g_nRxGroupListMode = static_cast<uint8_t>(kind);
        Image().FillArea(tablerules::GroupContactTable(kind), 0xFF);
        Image().FillArea(tablerules::GroupListTable(kind), 0xFF);
        Image().FillArea(PDT_CLUSTER_SLOT_LIST, 0xFF);
        Image().FillArea(MPT_CLUSTER_SLOT_LIST, 0xFF);
        Image().Area(MPT_PERSONAL_SETTINGS)[5] = 0; // CPS-10: the group attribute at +0x27
        Image().FillArea(CHANNEL_TABLE, 0xFF);
        Image().FillArea(CHANNEL_MODE_TABLE, 0);
        // Nothing names the channels that went.
        Image().FillArea(ZONE_TABLE, 0xFF);
        Image().FillArea(GENERAL_CHANNEL_SETTINGS, 0xFF);
        Image().FillArea(GENERAL_CURRENT_CHANNEL, 0xFF);
    }
    // The mode is a process-wide global, so it goes back to 0 here; otherwise the next test that
    // opens a page without a GroupEnv would inherit this kind.
    ~GroupEnv() { g_nRxGroupListMode = 0; }

    CMachineData& Image() { return fixture.Image(); }
    const ImageArea& Table() const { return tablerules::GroupListTable(kind); }
    // The room for members in a stored record, which fixes where the count behind them lies. It is
    // not the number of members a user may add; the member limit test keeps the two apart.
    int Slots() const { return tablerules::GroupMemberSlots(kind); }
    // Contacts are numbered from 1, so contact 1 is the record at offset 0 of its table; n = 0
    // would point before the table.
    uint8_t* Contact(int n) {
        const ImageArea& t = tablerules::GroupContactTable(kind);
        return Image().Area(t) + t.recordSize * static_cast<size_t>(n - 1);
    }
    // Contact n, named and offered as a member, or of another call type.
    void AddContact(int n, const QString& name, bool offered = true) {
        uint8_t* r = Contact(n);
        // The value that makes a contact a group member depends on the kind: call type 1 for DMR
        // and PDT, but 0 for MPT, where 2 stands for another type.
        switch (kind) {
        case GroupListKind::Dmr: {
            auto* c = reinterpret_cast<DIGITAL_CONTACT_INFO*>(r);
            // The constructor left the table at 0xFF, so the DMR record is cleared first and
            // fields not named below read as 0. The PDT and MPT cases write single bytes and leave
            // the rest of the record as it was.
            std::memset(c, 0, sizeof *c);
            recordnames::SetSlotText(c->name, sizeof c->name, name, kErasedTextFiller);
            c->callId = static_cast<uint32_t>(n);
            c->callType = offered ? 1 : 0;
            c->number = static_cast<uint16_t>(n);
            break;
        }
        case GroupListKind::Pdt:
            recordnames::SetSlotText(r, 34, name, kErasedTextFiller);
            r[kPdtContactCallType] = offered ? 1 : 0;
            r[kPdtContactOption] = 0;
            // The number is stored low byte first: contact 300 would give 0x2C, then 0x01.
            r[kPdtContactEntry] = static_cast<uint8_t>(n);
            r[kPdtContactEntry + 1] = static_cast<uint8_t>(n >> 8);
            break;
        case GroupListKind::Mpt:
            recordnames::SetSlotText(r, 32, name, kErasedTextFiller);
            r[kMptContactCallType] = offered ? 0 : 2;
            // The erased table would leave 0xFF here, so the byte is zeroed to match the group
            // attribute of 0 that the constructor sets in the personal settings.
            r[0x27] = 0;
            r[0x28] = 0;
            break;
        }
    }
    // Both ends are included. The name carries the contact number, so a test can read the order by
    // number straight from the texts in a list.
    void AddContacts(int first, int last) {
        for (int n = first; n <= last; ++n) {
            AddContact(n, QStringLiteral("Group %1").arg(n));
        }
    }
    // Lists count from 1, as contacts do. Table().Record() is added to the start of the whole
    // image here, whereas Contact() adds its offset to the start of an area.
    uint8_t* List(int l) { return Image().Data() + Table().Record(static_cast<size_t>(l - 1)); }
    // The record bytes of list l as the page stores it.
    std::vector<uint8_t> Expected(int l, const QString& name, const std::vector<uint16_t>& members) {
        // Starting from 0xFF leaves the unused member slots erased, which is also how a slot
        // vacated by a deletion has to look.
        std::vector<uint8_t> r(Table().recordSize, 0xFF);
        r[0] = 0;
        // The name takes 34 bytes from offset 2 and so ends at 36, or 0x24, exactly where the
        // member numbers begin.
        recordnames::SetSlotText(r.data() + 2, 34, name, kErasedTextFiller);
        // Members are written in the order given, two bytes each and low byte first; they are
        // neither sorted nor checked. Pass at most Slots() of them, as more would run into the
        // count.
        for (size_t k = 0; k < members.size(); ++k) {
            r[0x24 + 2 * k] = static_cast<uint8_t>(members[k]);
            r[0x25 + 2 * k] = static_cast<uint8_t>(members[k] >> 8);
        }
        // The count follows all the slots, used or not, so its place depends on the kind and model
        // and not on the number of members. With 32 slots it would be at 0x24 + 64 = 0x64.
        const size_t count = 0x24 + 2 * static_cast<size_t>(Slots());
        r[count] = static_cast<uint8_t>(members.size());
        r[count + 1] = 0;
        // The record also holds its own list number, so the same name and members in another list
        // give different bytes.
        r[count + 2] = static_cast<uint8_t>(l);
        r[count + 3] = 0;
        return r;
    }
    // Writes the record without the page's own code and takes members as they are, so a test can
    // store what a user could not enter, such as {2, 3, 2} with a count of 3.
    void UseList(int l, const QString& name, const std::vector<uint16_t>& members) {
        const std::vector<uint8_t> r = Expected(l, name, members);
        std::copy(r.begin(), r.end(), List(l));
    }
    // A copy, so it keeps the bytes as they were at the call even if the page writes the list
    // afterwards.
    std::vector<uint8_t> Record(int l) { return std::vector<uint8_t>(List(l), List(l) + Table().recordSize); }
    // Only PDT has its own branch; for DMR this reads the MPT slot list. The removal test
    // therefore checks the unlinking through channels for DMR and through these slots for the
    // other two kinds.
    std::vector<uint8_t> ClusterSlots() {
        const uint8_t* p =
            Image().Area(kind == GroupListKind::Pdt ? PDT_CLUSTER_SLOT_LIST : MPT_CLUSTER_SLOT_LIST);
        return std::vector<uint8_t>(p, p + 32);
    }
    void SetClusterSlots(std::vector<uint8_t> values) {
        // Unused slots hold 0xFF: {3, 5, 7} becomes those three bytes followed by 29 of 0xFF.
        // Values past the 32nd would be dropped.
        values.resize(32, 0xFF);
        std::copy(values.begin(), values.end(),
                  Image().Area(kind == GroupListKind::Pdt ? PDT_CLUSTER_SLOT_LIST : MPT_CLUSTER_SLOT_LIST));
    }
    // Digital channel n receiving list l.
    void AddChannelReceiving(int n, int l) {
        SetChannelMode(Image(), n, static_cast<uint8_t>(tablerules::ChannelKind::Digital));
        tablerules::InitNewChannel(Image(), tablerules::ChannelKind::Digital, n, n);
        // Set after InitNewChannel, so that no starting value written there can replace the link.
        ChannelRecord(Image(), n)->rxGroupList = static_cast<uint16_t>(l);
    }

    F* OpenPage() {
        F* page = Open<F>();
        PageFixture::ProcessEvents();
        return page;
    }
    // The messages add up over the life of the environment, so a later check has to expect the
    // earlier ones too or pick its own by index.
    QStringList Messages() { return fixture.Prompts().MessageTexts(); }

    // Selects the tables and record layout used by the helpers. It has to stay equal to
    // g_nRxGroupListMode, which is set from it once, in the constructor.
    GroupListKind kind;
};

const GroupListKind kKinds[] = {GroupListKind::Dmr, GroupListKind::Pdt, GroupListKind::Mpt};

// Tabs count from 0 and lists from 1, so tab k shows list k + 1: ClickTab(page, 2) opens list 3.
void ClickTab(QWidget* page, int k) {
    auto* tabs = W<CSubTabCtrl>(page, F::kTabs);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(k).center());
}
QStringList Entries(QWidget* page, int listId) {
    QStringList texts;
    auto* list = W<QListWidget>(page, listId);
    for (int i = 0; i < list->count(); ++i) {
        texts << list->item(i)->text();
    }
    return texts;
}
// The click goes to a point in the viewport, so the row is scrolled into view first; the rectangle
// of a hidden row would lie outside it and the click would miss.
void PickRow(QWidget* page, int listId, int row) {
    auto* list = W<QListWidget>(page, listId);
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}
// The whole text has to match, so "Group 1" does not pick "Group 10". If the text is missing, the
// assertion fails the test but returns only from this helper, and the calling test runs on.
void Pick(QWidget* page, int listId, const QString& text) {
    auto* list = W<QListWidget>(page, listId);
    const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(items.isEmpty()) << text.toStdString();
    PickRow(page, listId, list->row(items.first()));
}
void Press(QWidget* page, int id) {
    QTest::mouseClick(W<QAbstractButton>(page, id), Qt::LeftButton);
}
bool Enabled(QWidget* page, int id) {
    return W<QWidget>(page, id)->isEnabled();
}

} // namespace

TEST(RxGroupListPage, TheFirstMemberNamesAnEmptyListAndMembersAreStoredByNumberInAscendingOrder) {
    for (GroupListKind kind : kKinds) {
        SCOPED_TRACE(KindName(kind));
        GroupEnv env(kind);
        env.AddContacts(1, 6);
        // List 1 is in use from the start and is compared again at the end, to show that filling
        // list 3 leaves it alone.
        env.UseList(1, "First", {4});
        F* page = env.OpenPage();
        EXPECT_EQ(page->windowTitle(), CUfApp::GetLangText(kind == GroupListKind::Dmr   ? 3601
                                                           : kind == GroupListKind::Pdt ? 6530
                                                                                        : 7172));
        EXPECT_EQ(Entries(page, F::kMembers), QStringList{"Group 4"});
        ClickTab(page, 2);
        EXPECT_FALSE(W<QCheckBox>(page, F::kEnable)->isChecked());
        EXPECT_FALSE(Enabled(page, F::kAdd));
        Click(page, F::kEnable);
        EXPECT_EQ(env.Record(3), std::vector<uint8_t>(env.Table().recordSize, 0xFF)); // no member yet
        EXPECT_EQ(Text(page, F::kName), "");
        Pick(page, F::kAvailable, "Group 5");
        Press(page, F::kAdd);
        EXPECT_EQ(Text(page, F::kName), "List 3");
        EXPECT_EQ(env.Record(3), env.Expected(3, "List 3", {5})); // stored at once
        // Added out of order after 5: 2 belongs at the front, 6 at the end and 4 in the middle, so
        // neither appending nor prepending would give 2, 4, 5, 6.
        for (const char* name : {"Group 2", "Group 6", "Group 4"}) {
            Pick(page, F::kAvailable, QString::fromLatin1(name));
            Press(page, F::kAdd);
        }
        EXPECT_EQ(Entries(page, F::kMembers), (QStringList{"Group 2", "Group 4", "Group 5", "Group 6"}));
        EXPECT_EQ(Entries(page, F::kAvailable), (QStringList{"Group 1", "Group 3"}));
        ClickTab(page, 0);
        EXPECT_EQ(env.Record(3), env.Expected(3, "List 3", {2, 4, 5, 6}));
        EXPECT_EQ(env.Record(1), env.Expected(1, "First", {4}));
        env.CloseAll();
        EXPECT_EQ(g_bDataModified, 1);
    }
}

TEST(RxGroupListPage, RemovingTheLastMemberFreesTheListAndUnlinksIt) {
    for (GroupListKind kind : kKinds) {
        SCOPED_TRACE(KindName(kind));
        GroupEnv env(kind);
        env.AddContacts(1, 3);
        env.UseList(3, "Three", {1});
        env.UseList(5, "Five", {2, 3});
        env.UseList(7, "Seven", {1});
        env.SetClusterSlots({3, 5, 7});
        if (kind == GroupListKind::Dmr) {
            // Channel 1 receives the list to be freed and channel 2 another one, so the test sees
            // both that the link is cleared and that a different link survives.
            env.AddChannelReceiving(1, 5);
            env.AddChannelReceiving(2, 3);
        }
        F* page = env.OpenPage();
        ClickTab(page, 4);
        Pick(page, F::kMembers, "Group 3");
        Press(page, F::kDelete);
        EXPECT_EQ(env.Record(5), env.Expected(5, "Five", {2})); // the vacated slot holds 0xFFFF
        EXPECT_EQ(env.ClusterSlots()[1], 5);
        // No member is picked again: the press relies on the page selecting the remaining member
        // after the first deletion.
        Press(page, F::kDelete);
        EXPECT_EQ(env.Record(5), std::vector<uint8_t>(env.Table().recordSize, 0xFF));
        EXPECT_FALSE(W<QCheckBox>(page, F::kEnable)->isChecked());
        EXPECT_FALSE(Enabled(page, F::kName));
        EXPECT_EQ(Text(page, F::kName), "");
        if (kind == GroupListKind::Dmr) {
            EXPECT_EQ(ChannelRecord(env.Image(), 1)->rxGroupList, 0);
            EXPECT_EQ(ChannelRecord(env.Image(), 2)->rxGroupList, 3);
        } else {
            // The slots close up when a list goes: {3, 5, 7} without 5 becomes {3, 7}, and the
            // place freed at the end turns to 0xFF.
            std::vector<uint8_t> expected(32, 0xFF);
            expected[0] = 3;
            expected[1] = 7;
            EXPECT_EQ(env.ClusterSlots(), expected);
        }
        // Switching another list off frees and unlinks it the same way.
        ClickTab(page, 6);
        Click(page, F::kEnable);
        EXPECT_EQ(env.Record(7), std::vector<uint8_t>(env.Table().recordSize, 0xFF));
        if (kind != GroupListKind::Dmr) {
            EXPECT_EQ(env.ClusterSlots()[0], 3);
            EXPECT_EQ(env.ClusterSlots()[1], 0xFF);
        }
        // List 3 is still in use after both removals, so the refusal tested for the only list does
        // not apply and no message may appear.
        EXPECT_TRUE(env.Messages().isEmpty());
    }
}

TEST(RxGroupListPage, TheOnlyListInUseKeepsItsLastMemberAndStaysOnSayingWhy) {
    for (GroupListKind kind : kKinds) {
        SCOPED_TRACE(KindName(kind));
        GroupEnv env(kind);
        env.AddContacts(1, 2);
        // List 2 is the only one in use, so both ways of freeing it, deleting its member and
        // clearing its check box, have to be refused, each with its own message.
        env.UseList(2, "Only", {2});
        const auto before = env.Snapshot();
        F* page = env.OpenPage();
        ClickTab(page, 1);
        Pick(page, F::kMembers, "Group 2");
        Press(page, F::kDelete);
        EXPECT_EQ(Entries(page, F::kMembers), QStringList{"Group 2"});
        EXPECT_EQ(env.Messages(), QStringList{CUfApp::GetLangText(97661)}); // said why
        Click(page, F::kEnable);
        EXPECT_TRUE(W<QCheckBox>(page, F::kEnable)->isChecked());
        EXPECT_EQ(env.Messages(), (QStringList{CUfApp::GetLangText(97661), CUfApp::GetLangText(940)}));
        env.CloseAll();
        EXPECT_EQ(env.FirstDifference(before), -1);
    }
}

TEST(RxGroupListPage, AddStopsAtTheMemberLimitOfTheKindAndModel) {
    struct Case {
        GroupListKind kind;
        const char* model;
        int limit;
    };
    const Case cases[] = {
        {GroupListKind::Dmr, "XR410", 16}, {GroupListKind::Dmr, "XR620", 16},
        {GroupListKind::Pdt, "XR410", 20}, {GroupListKind::Pdt, "XR620", 16},
        {GroupListKind::Mpt, "XR410", 20}, {GroupListKind::Mpt, "XR620", 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(KindName(c.kind)) + " " + c.model);
        GroupEnv env(c.kind, QString::fromLatin1(c.model));
        env.AddContacts(1, 20);
        env.UseList(1, "One", {1});
        F* page = env.OpenPage();
        // Starting from one member, 19 presses reach the highest limit of 20. The bound of 25 ends
        // the loop if Add never goes off. Twenty contacts are just enough for that limit; with a
        // limit of 16, four are still on offer when Add is disabled.
        for (int k = 0; k < 25 && Enabled(page, F::kAdd); ++k) {
            Press(page, F::kAdd);
        }
        EXPECT_EQ(Entries(page, F::kMembers).size(), c.limit);
        EXPECT_FALSE(Enabled(page, F::kAdd));
        ClickTab(page, 1);
        const size_t count = 0x24 + 2 * static_cast<size_t>(env.Slots());
        EXPECT_EQ(env.List(1)[count], c.limit);
        // The slot after the last allowed member has to be erased still. This works because the
        // record has more slots than the limit; were they equal, this offset would be the count
        // itself.
        EXPECT_EQ(env.List(1)[0x24 + 2 * static_cast<size_t>(c.limit)], 0xFF);
    }
}

// Members are contact numbers: two contacts whose names differ only in case are two members, the one the
// list holds is shown, and a number stored twice is shown and kept once.
TEST(RxGroupListPage, MembersAreKeptByContactNumberNeverByNameAndNeverTwice) {
    for (GroupListKind kind : kKinds) {
        SCOPED_TRACE(KindName(kind));
        GroupEnv env(kind);
        env.AddContact(1, "Alpha");
        env.AddContact(2, "ALPHA");
        env.AddContact(3, "Beta");
        // Contact 2 is stored twice, with a count of 3. Opening and closing keeps these bytes
        // although the page shows two members; only the later Add rewrites the record as {1, 2,
        // 3}.
        env.UseList(1, "One", {2, 3, 2});
        const auto before = env.Snapshot();
        F* page = env.OpenPage();
        EXPECT_EQ(page->Editor()->MemberValues(), (std::vector<uint32_t>{2, 3}));
        EXPECT_EQ(Entries(page, F::kMembers), (QStringList{"ALPHA", "Beta"}));
        EXPECT_EQ(Entries(page, F::kAvailable), QStringList{"Alpha"});
        env.CloseAll();
        EXPECT_EQ(env.FirstDifference(before), -1); // unchanged members keep their bytes
        EXPECT_EQ(g_bDataModified, 0);

        page = env.OpenPage();
        Press(page, F::kAdd); // Alpha (1) takes its place by number
        EXPECT_EQ(page->Editor()->MemberValues(), (std::vector<uint32_t>{1, 2, 3}));
        EXPECT_FALSE(Enabled(page, F::kAdd)); // nothing left to add: no contact twice
        EXPECT_EQ(env.Record(1), env.Expected(1, "One", {1, 2, 3}));
        env.CloseAll();
    }
}

// A member whose contact is not offered any more (another call type, or in MPT mode the dial rule's group
// attribute) stays in the list, drawn marked, and is stored with the others; deleted, it is not offered.
TEST(RxGroupListPage, MembersNoLongerOfferedAreShownMarkedAndKept) {
    for (GroupListKind kind : kKinds) {
        SCOPED_TRACE(KindName(kind));
        GroupEnv env(kind);
        env.AddContacts(1, 3);
        // Overwrites contact 2, which AddContacts had just made a group, with a call type that is
        // not offered.
        env.AddContact(2, "Private", false);
        env.UseList(1, "One", {2, 3});
        // A second list in use, without which list 1 could not be emptied at the end of the test.
        env.UseList(2, "Two", {1});
        F* page = env.OpenPage();
        auto* members = W<QListWidget>(page, F::kMembers);
        ASSERT_EQ(members->count(), 2);
        EXPECT_EQ(members->item(0)->text(), "Private");
        // Italic type is the mark of a member that is no longer offered; the ordinary member below
        // it has to stay upright.
        EXPECT_TRUE(members->item(0)->font().italic());
        EXPECT_FALSE(members->item(1)->font().italic());
        EXPECT_EQ(Entries(page, F::kAvailable), QStringList{"Group 1"});
        Press(page, F::kAdd);
        EXPECT_EQ(env.Record(1), env.Expected(1, "One", {1, 2, 3}));
        Pick(page, F::kMembers, "Private");
        Press(page, F::kDelete);
        EXPECT_EQ(env.Record(1), env.Expected(1, "One", {1, 3}));
        EXPECT_EQ(Entries(page, F::kAvailable), QStringList{});
        // Deleting the offered members empties the list: only then is it freed.
        Press(page, F::kDelete);
        Press(page, F::kDelete);
        EXPECT_EQ(env.Record(1), std::vector<uint8_t>(env.Table().recordSize, 0xFF));
        env.CloseAll();
    }
}

TEST(RxGroupListPage, AListStoredWithoutAShowableMemberIsKeptUntilSwitchedOff) {
    for (GroupListKind kind : kKinds) {
        SCOPED_TRACE(KindName(kind));
        GroupEnv env(kind);
        env.AddContacts(1, 2);
        env.UseList(1, "One", {1});
        // Contacts count from 1, so number 0 matches none: the record has a count of 2 but nothing
        // to show. The check box must still be on, and leaving the tab must not free the list
        // because its member box is empty.
        env.UseList(2, "Odd", {0, 0});
        const auto before = env.Snapshot();
        F* page = env.OpenPage();
        ClickTab(page, 1);
        EXPECT_TRUE(W<QCheckBox>(page, F::kEnable)->isChecked());
        EXPECT_EQ(Entries(page, F::kMembers), QStringList{});
        ClickTab(page, 0);
        env.CloseAll();
        EXPECT_EQ(env.FirstDifference(before), -1);
    }
}

TEST(RxGroupListPage, TheNameIsTypedRequiredAndUnique) {
    for (GroupListKind kind : kKinds) {
        SCOPED_TRACE(KindName(kind));
        GroupEnv env(kind);
        env.AddContacts(1, 2);
        env.UseList(1, "One", {1});
        env.UseList(2, "Two", {2});
        F* page = env.OpenPage();
        TypeInto(page, F::kName, "Crew");
        EXPECT_EQ(env.Record(1), env.Expected(1, "Crew", {1}));
        TypeInto(page, F::kName, "");
        EXPECT_EQ(Text(page, F::kName), "Crew");
        EXPECT_EQ(env.Messages().value(0), CUfApp::GetLangText(80029));
        TypeInto(page, F::kName, "Two");
        EXPECT_EQ(Text(page, F::kName), "Crew");
        EXPECT_EQ(env.Record(1), env.Expected(1, "Crew", {1}));
        // The second message, as the refused empty name left the first. It begins with 2, the
        // number of the list that already has this name.
        EXPECT_EQ(env.Messages().value(1),
                  QStringLiteral("2 ") + CUfApp::GetLangText(90020) + CUfApp::GetLangText(80020));
        env.CloseAll();
    }
}

TEST(RxGroupListPage, TheSearchFiltersTheOfferedContactsAsTyped) {
    GroupEnv env(GroupListKind::Pdt);
    env.AddContacts(1, 12);
    env.UseList(1, "One", {1});
    F* page = env.OpenPage();
    auto* search = W<QLineEdit>(page, F::kSearch);
    Ui::Focus(search);
    QTest::keyClicks(search, "group 1");
    // The search ignores case. "Group 1" matches as well but is missing, because it is already a
    // member.
    EXPECT_EQ(Entries(page, F::kAvailable), (QStringList{"Group 10", "Group 11", "Group 12"}));
    // Row 1 of the filtered rows is "Group 11", while in the unfiltered list it would be "Group
    // 3". Storing 11 shows that the row is resolved through what is displayed.
    PickRow(page, F::kAvailable, 1);
    Press(page, F::kAdd);
    EXPECT_EQ(env.Record(1), env.Expected(1, "One", {1, 11}));
}

// Opening and closing the page in each mode changes no byte of the default image and leaves the image
// unmodified; a change is noticed in the mode's own table.
TEST(RxGroupListPage, OpeningAndClosingInEachModeChangesNothing) {
    for (GroupListKind kind : kKinds) {
        SCOPED_TRACE(KindName(kind));
        // A plain PageEnv, since GroupEnv would erase the default tables this test wants to see
        // unchanged. The mode is therefore set and put back by hand, the latter only after the
        // page has closed.
        PageEnv env;
        g_nRxGroupListMode = static_cast<uint8_t>(kind);
        const auto before = env.Snapshot();
        F* page = env.Open<F>();
        PageFixture::ProcessEvents();
        // Tab 0 is already shown on opening, so the loop visits the other seven, and the jump to
        // the last page then covers lists beyond the first eight.
        for (int k = 1; k < 8; ++k) {
            ClickTab(page, k);
        }
        Click(page, F::kLastPage);
        env.CloseAll();
        EXPECT_EQ(env.FirstDifference(before), -1);
        EXPECT_EQ(g_bDataModified, 0);
        g_nRxGroupListMode = 0;
    }
}
