// The DMR contact grid as a user meets it: new contacts with their default name and proposed call ID, the
// all-call type and its fixed ID, refused call IDs, refused deletions and what a deletion clears elsewhere.
#include "DigitalPageTest.h"

#include "codeplug/areas/Channels.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/areas/Emergency.h"
#include "codeplug/rules/ChannelRules.h"
#include "codeplug/rules/ReferenceCheck.h"
#include "pages/digital/DigitalContactFrm.h"
#include "support/widgets/PageEnv.h"

#include <QComboBox>

#include <vector>

namespace {

using C = CDigitalContactFrm;

struct ContactSpec {
    int number;
    uint32_t id;
    int type;
    QString name = {};
};

class ContactPage : public GridPageTest<C, DigitalEnv> {
protected:
    CMachineData& Image() { return env.fixture.Image(); }
    DIGITAL_CONTACT_INFO& Contact(int n) {
        return *Image().At<DIGITAL_CONTACT_INFO>(DMR_CONTACT_TABLE.Record(static_cast<size_t>(n - 1)));
    }
    unsigned OrderRow(int n) { return DigitalEnv::Word(Image().Area(DMR_CONTACT_ORDER) + 2 * (n - 1)); }
    // Contacts in use, shown in the order given; every other contact free.
    void UseContacts(const std::vector<ContactSpec>& contacts) {
        Image().FillArea(DMR_CONTACT_TABLE, 0xFF);
        Image().FillArea(DMR_CONTACT_ORDER, 0xFF);
        unsigned row = 1;
        for (const ContactSpec& c : contacts) {
            const QString name = c.name.isEmpty() ? QStringLiteral("C%1").arg(c.number) : c.name;
            recordnames::SetSlotText(Contact(c.number).name, sizeof Contact(c.number).name, name,
                                     kErasedTextFiller);
            Contact(c.number).callId = c.id;
            Contact(c.number).callType = static_cast<uint8_t>(c.type);
            Contact(c.number).number = static_cast<uint16_t>(c.number);
            DigitalEnv::Put(Image().Area(DMR_CONTACT_ORDER) + 2 * (c.number - 1), row++);
        }
    }
    DIGITAL_RX_GROUP_INFO& List(int l) {
        return *Image().At<DIGITAL_RX_GROUP_INFO>(DMR_RX_GROUP_TABLE.Record(static_cast<size_t>(l - 1)));
    }
    void MakeList(int l, const std::vector<uint16_t>& members) {
        std::memset(&List(l), 0xFF, sizeof(DIGITAL_RX_GROUP_INFO));
        List(l).inUse = 0;
        List(l).number = static_cast<uint16_t>(l);
        List(l).memberCount = static_cast<uint16_t>(members.size());
        for (size_t k = 0; k < members.size(); ++k) {
            List(l).members[k] = members[k];
        }
    }
    void NoLists() { Image().FillArea(DMR_RX_GROUP_TABLE, 0xFF); }
    // Digital channels 1..count in use, transmitting to no contact.
    void UseChannels(int count) {
        using namespace tablerules;
        Image().FillArea(CHANNEL_TABLE, 0xFF);
        Image().FillArea(CHANNEL_MODE_TABLE, 0);
        for (int n = 1; n <= count; ++n) {
            SetChannelMode(Image(), n, static_cast<uint8_t>(ChannelKind::Digital));
            InitNewChannel(Image(), ChannelKind::Digital, n, n);
            Channel(n).txContact = 0;
            Channel(n).rxGroupList = 0;
        }
    }
    CHANNEL_INFO& Channel(int n) { return *ChannelRecord(Image(), n); }
    EMERGENCY_SYSTEM_INFO& System(int s) {
        return *Image().At<EMERGENCY_SYSTEM_INFO>(DIGITAL_EMERGENCY_TABLE.Record(static_cast<size_t>(s - 1)));
    }
    QComboBox* TypeList() { return Ui::ById<QComboBox>(page, C::kCombo); }
    // Opens the call-type list of a row and chooses the item of the type.
    void ChooseType(int row, int type) {
        ClickCell(grid, row, C::kCallType);
        ASSERT_TRUE(TypeList()->isVisible());
        const int item = TypeList()->findData(type);
        ASSERT_GE(item, 0);
        TypeList()->setCurrentIndex(item);
        emit TypeList()->activated(item);
        PageFixture::ProcessEvents();
    }
    QList<int> OfferedTypes(int row) {
        ClickCell(grid, row, C::kCallType);
        QList<int> types;
        for (int i = 0; i < TypeList()->count(); ++i) {
            types << TypeList()->itemData(i).toInt();
        }
        return types;
    }
};

} // namespace

TEST_F(ContactPage, TheFirstContactIsContact1AGroupCallWithId1) {
    UseContacts({});
    Open();
    Press(C::kAdd);

    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(Cell(1, C::kName), "Contact 1");
    EXPECT_EQ(Cell(1, C::kCallId), "1");
    EXPECT_EQ(Cell(1, C::kCallType), Lang(3806));
    EXPECT_EQ(recordnames::SlotText(Contact(1).name, sizeof Contact(1).name), "Contact 1");
    EXPECT_EQ(Contact(1).callId, 1u);
    EXPECT_EQ(Contact(1).callType, 1);
    EXPECT_EQ(Contact(1).number, 1);
    EXPECT_EQ(OrderRow(1), 1u);
}

TEST_F(ContactPage, AddProposesTheIdAfterTheLastRowOrTheSmallestFreeOne) {
    struct Case {
        uint32_t lastId;
        int lastType;
        uint8_t subType;
        uint32_t expected;
    };
    // Group calls 1 and 2 exist; the last row holds lastId.
    for (const Case& c : std::vector<Case>{{100, 0, 4, 101},
                                           {100, 1, 4, 101},
                                           {16776415, 0, 4, 3},
                                           {16777215, 2, 4, 3},
                                           {100, 0, 16, 3},
                                           {2, 0, 4, 3}}) { // 3 is the next; 2 + 1 free
        SCOPED_TRACE(testing::Message() << c.lastId << " subtype " << int(c.subType));
        g_bySubType = c.subType;
        UseContacts({{1, 1, 1}, {2, 2, 1}, {5, c.lastId, c.lastType}});
        Open();
        Press(C::kAdd);
        EXPECT_EQ(Contact(3).number, 3);
        EXPECT_EQ(Contact(3).callId, c.expected);
        EXPECT_EQ(Cell(4, C::kCallId), QString::number(c.expected));
        env.fixture.Registry().CloseAllPages();
        PageFixture::ProcessEvents();
    }
}

TEST_F(ContactPage, TheDefaultNameSkipsNumbersTakenByDefaultNamesOnly) {
    UseContacts(
        {{1, 1, 1, "Contact 1"}, {2, 2, 1, "Contact 2"}, {3, 3, 1, "contact 3"}, {4, 4, 1, "Contact 4a"}});
    Open();
    Press(C::kAdd);
    EXPECT_EQ(Cell(5, C::kName), "Contact 3");
    Press(C::kAdd);
    EXPECT_EQ(Cell(6, C::kName), "Contact 4");
}

TEST_F(ContactPage, TypedCallIdsAreCheckedAgainstTheRangeAndTheContactsOfTheSameType) {
    struct Case {
        QString typed;
        uint8_t subType;
        uint32_t stored;
        int message; // 0: accepted
    };
    // Contact 1 is a private call with ID 7, contact 2 a group call with ID 8 (row 2 is edited).
    for (const Case& c : std::vector<Case>{{"", 4, 8, 80032},
                                           {"0", 4, 8, 3603},
                                           {"16776416", 4, 8, 3603},
                                           {"16776415", 4, 16776415, 0},
                                           {"7", 4, 7, 0}, // a private call may share it
                                           {"123456789", 16, 123456789, 0},
                                           {"0", 16, 0, 0}}) {
        SCOPED_TRACE(c.typed.toStdString());
        g_bySubType = c.subType;
        UseContacts({{1, 7, 0}, {2, 8, 1}});
        Open();
        env.fixture.Prompts().Clear();
        TypeCell(2, C::kCallId, c.typed);
        EXPECT_EQ(Contact(2).callId, c.stored);
        EXPECT_EQ(Cell(2, C::kCallId), QString::number(c.stored));
        EXPECT_EQ(env.Messages(), c.message ? QStringList{Lang(c.message)} : QStringList{});
        env.fixture.Registry().CloseAllPages();
        PageFixture::ProcessEvents();
    }
    g_bySubType = 4; // the conventional radio of the image again
    UseContacts({{1, 7, 1}, {2, 8, 1}});
    Open();
    TypeCell(2, C::kCallId, "7");
    EXPECT_EQ(Contact(2).callId, 8u);
    EXPECT_EQ(env.Messages().value(0), Lang(3604));
}

TEST_F(ContactPage, TheAllCallTypeFixesItsIdLocksTheCellAndIsOfferedToOneContactOnly) {
    UseContacts({{1, 1, 1}, {2, 2, 1}, {3, 5, 0}});
    NoLists();
    Open();
    EXPECT_EQ(OfferedTypes(3), (QList<int>{0, 1, 2}));

    ChooseType(3, C::kAll);
    EXPECT_EQ(Contact(3).callType, 2);
    EXPECT_EQ(Contact(3).callId, 16777215u);
    EXPECT_EQ(Cell(3, C::kCallId), "16777215");
    ClickCell(grid, 3, C::kCallId);
    EXPECT_FALSE(Editor()->isVisible());
    EXPECT_EQ(OfferedTypes(1), (QList<int>{0, 1}));
    EXPECT_EQ(OfferedTypes(3), (QList<int>{0, 1, 2}));

    ChooseType(3, C::kPrivate); // the fixed ID gives way to a proposal after the row above
    EXPECT_EQ(Contact(3).callType, 0);
    EXPECT_EQ(Contact(3).callId, 3u);
}

TEST_F(ContactPage, GroupCallsThatMustStayAreRefusedOnDeleteAndRetype) {
    struct Case {
        const char* what;
        std::vector<ContactSpec> contacts;
        std::vector<uint16_t> list1, list2;
        int message;
    };
    for (const Case& c : std::vector<Case>{
             {"only member of the lists", {{1, 1, 1}, {2, 2, 1}}, {1}, {1}, 3607},
             {"only group contact", {{1, 1, 1}, {2, 2, 0}}, {}, {}, 80051},
         }) {
        SCOPED_TRACE(c.what);
        UseContacts(c.contacts);
        // The default keys call contact 2 as a group call: no key calls anything here.
        std::memset(env.Keys().oneTouchMode, 0, sizeof env.Keys().oneTouchMode);
        std::memset(env.Keys().shortCutMode, 0, sizeof env.Keys().shortCutMode);
        NoLists();
        if (!c.list1.empty()) {
            MakeList(1, c.list1);
            MakeList(2, c.list2);
        }
        const std::vector<uint8_t> before(Image().Data(), Image().Data() + Image().Size());
        Open();
        env.fixture.Prompts().Clear();
        grid->SetRow(1);
        Press(C::kDelete);
        ChooseType(1, C::kPrivate);
        EXPECT_EQ(Rows(), 2);
        EXPECT_EQ(env.Messages(), (QStringList{Lang(c.message), Lang(c.message)}));
        EXPECT_EQ(std::memcmp(before.data(), Image().Data(), before.size()), 0);
        env.fixture.Registry().CloseAllPages();
        PageFixture::ProcessEvents();
    }
}

TEST_F(ContactPage, DeleteClearsChannelsKeysEmergencySystemsAndGroupLists) {
    UseContacts({{1, 1, 1}, {2, 2, 1}, {3, 3, 1}});
    UseChannels(3);
    Channel(1).txContact = 2;
    Channel(2).txContact = 3;
    Channel(3).txContact = 2;
    Channel(1).rxGroupList = 1;
    Channel(2).rxGroupList = 2;
    Image().FillArea(DIGITAL_EMERGENCY_TABLE, 0xFF);
    std::memset(&System(1), 0, sizeof(EMERGENCY_SYSTEM_INFO));
    System(1).revertChannel = 1; // moves to channel 2, the one group-call channel left
    std::memset(&System(2), 0, sizeof(EMERGENCY_SYSTEM_INFO));
    System(2).revertChannel = 3000; // names no channel: left as it is
    NoLists();
    MakeList(1, {2});    // emptied: erased and unlinked
    MakeList(2, {2, 3}); // keeps contact 3
    env.Keys().oneTouchMode[0] = 1;
    env.Keys().oneTouchType[0] = 2;
    env.Keys().oneTouchMessage[0] = 0;
    env.Keys().oneTouchTarget[0] = 2;
    env.Keys().shortCutMode[0] = 4; // a two-tone call with the same number stays
    env.Keys().shortCutTarget[0] = 2;
    Open();
    grid->SetRow(2);
    Press(C::kDelete);

    ASSERT_EQ(Rows(), 2);
    EXPECT_EQ(Cell(2, C::kNumber), "3");
    EXPECT_EQ(Contact(2).number, 0xFFFF);
    EXPECT_EQ(OrderRow(2), 0xFFFFu);
    EXPECT_EQ(OrderRow(3), 2u);
    EXPECT_EQ(Channel(1).txContact, 0);
    EXPECT_EQ(Channel(3).txContact, 0);
    EXPECT_EQ(Channel(2).txContact, 3);
    EXPECT_EQ(Channel(1).rxGroupList, 0);
    EXPECT_EQ(Channel(2).rxGroupList, 2);
    EXPECT_EQ(System(1).revertChannel, 2);
    EXPECT_EQ(System(2).revertChannel, 3000);
    EXPECT_EQ(List(1).inUse, 0xFF);
    EXPECT_EQ(List(2).memberCount, 1);
    EXPECT_EQ(List(2).members[0], 3);
    EXPECT_EQ(List(2).members[1], 0xFFFF);
    EXPECT_EQ(env.Keys().oneTouchMode[0], 0);
    EXPECT_EQ(env.Keys().oneTouchType[0], 0xFF);
    EXPECT_EQ(env.Keys().oneTouchMessage[0], 0); // no message, as the key pages store it
    EXPECT_EQ(env.Keys().oneTouchTarget[0], 0xFFFF);
    EXPECT_EQ(env.Keys().shortCutTarget[0], 2);
}

TEST_F(ContactPage, NamesMustBeGivenAndUnique) {
    UseContacts({{1, 1, 1, "Base"}, {2, 2, 1, "Car"}});
    Open();
    TypeCell(2, C::kName, "Base");
    TypeCell(1, C::kName, "");
    EXPECT_EQ(env.Messages(), (QStringList{Lang(90018) + " 2 " + Lang(80020), Lang(80029)}));
    EXPECT_EQ(Cell(2, C::kName), "Car");
    TypeCell(2, C::kName, "base");
    EXPECT_EQ(recordnames::SlotText(Contact(2).name, sizeof Contact(2).name), "base");
}

TEST_F(ContactPage, AddClosesTheOpenCallKeyAndOneTouchPages) {
    UseContacts({{1, 1, 1}});
    auto& registry = env.fixture.Registry();
    // Stand-ins under the key pages' class names: the contact page finds them by name.
    for (const char* name : {"CKeySetCallKeyFrm", "CKeySetShortCutFrm"}) {
        registry.OpenPage(QString::fromLatin1(name), [] { return new CSettingsPage(0, 0); });
    }
    PageFixture::ProcessEvents();
    Open();
    Press(C::kAdd);
    PageFixture::ProcessEvents();
    EXPECT_EQ(registry.FindPage(QStringLiteral("CKeySetCallKeyFrm")), nullptr);
    EXPECT_EQ(registry.FindPage(QStringLiteral("CKeySetShortCutFrm")), nullptr);
    EXPECT_NE(registry.FindPage(QStringLiteral("CDigitalContactFrm")), nullptr);
    EXPECT_EQ(Rows(), 2);
}

TEST_F(ContactPage, ARetypeMarksTheCodeplugModifiedAtOnceAndAnEmptiedGroupListIsReceivedByNoChannel) {
    UseContacts({{1, 1, 1}, {2, 2, 1}, {3, 3, 0}});
    NoLists();
    MakeList(1, {2}); // contact 2 alone
    MakeList(2, {1});
    UseChannels(2);
    Channel(1).rxGroupList = 1;
    Channel(2).rxGroupList = 2;
    env.Keys().oneTouchMode[0] = 1;
    env.Keys().oneTouchType[0] = 1; // calls contact 3 as a private call
    env.Keys().oneTouchTarget[0] = 3;
    env.Keys().oneTouchMessage[0] = 0;
    Open();
    g_bDataModified = 0;

    ChooseType(3, C::kGroup); // the key no longer calls a private call: it is cleared
    EXPECT_EQ(env.Keys().oneTouchMode[0], 0);
    EXPECT_EQ(g_bDataModified, 1); // the keys changed: the codeplug is modified before the page closes

    g_bDataModified = 0;
    ChooseType(2, C::kPrivate); // contact 2 leaves list 1, which is erased
    EXPECT_EQ(List(1).inUse, 0xFF);
    EXPECT_EQ(Channel(1).rxGroupList, 0);
    EXPECT_EQ(Channel(2).rxGroupList, 2);
    EXPECT_EQ(g_bDataModified, 1);
}

// A contact made a group call leaves every key whose call type calls private calls only: the plain private
// call (type 0) and the private variants of the one-touch operations as well as type 1; the call with a
// message calls either and keeps it. The key pages then have nothing to re-target on a mere view.
TEST_F(ContactPage, ARetypedContactLeavesEveryKeyWhoseCallTypeNoLongerCallsIt) {
    UseContacts({{1, 1, 1}, {3, 3, 0}, {4, 4, 0}});
    NoLists();
    MakeList(1, {1});
    KEY_SETTINGS_INFO& keys = env.Keys();
    const auto call = [&](uint8_t& mode, uint8_t& type, uint16_t& message, uint16_t& target, int callType) {
        mode = 1;
        type = static_cast<uint8_t>(callType);
        message = 0;
        target = 4;
    };
    call(keys.oneTouchMode[0], keys.oneTouchType[0], keys.oneTouchMessage[0], keys.oneTouchTarget[0], 0);
    call(keys.oneTouchMode[1], keys.oneTouchType[1], keys.oneTouchMessage[1], keys.oneTouchTarget[1], 3);
    call(keys.shortCutMode[2], keys.shortCutType[2], keys.shortCutMessage[2], keys.shortCutTarget[2], 5);
    Open();

    ChooseType(3, C::kGroup); // contact 4, on row 3

    EXPECT_EQ(Contact(4).callType, 1);
    EXPECT_EQ(keys.oneTouchMode[0], 0);
    EXPECT_EQ(keys.oneTouchTarget[0], 0xFFFF);
    EXPECT_EQ(keys.oneTouchMode[1], 1);
    EXPECT_EQ(keys.oneTouchTarget[1], 4);
    EXPECT_EQ(keys.shortCutMode[2], 0);
    EXPECT_EQ(keys.shortCutTarget[2], 0xFFFF);
}

// A group call made a private call keeps the keys and one-touch entries that still call it: the call with a
// message calls either type, and its message stays. Those of the group call type go. The contact still leaves
// its receive group list, and the emergency system whose channel transmits to it moves to another group-call
// channel.
TEST_F(ContactPage, AGroupMadePrivateKeepsItsCallWithAMessageKeysAndStillLeavesListsAndEmergencySystems) {
    UseContacts({{1, 1, 1}, {2, 2, 1}});
    UseChannels(2);
    Channel(1).txContact = 2;
    Channel(2).txContact = 1;
    Channel(2).rxGroupList = 1;
    Image().FillArea(DIGITAL_EMERGENCY_TABLE, 0xFF);
    std::memset(&System(1), 0, sizeof(EMERGENCY_SYSTEM_INFO));
    System(1).revertChannel = 1;
    NoLists();
    MakeList(1, {2, 1});
    KEY_SETTINGS_INFO& keys = env.Keys();
    std::memset(keys.oneTouchMode, 0, sizeof keys.oneTouchMode);
    std::memset(keys.shortCutMode, 0, sizeof keys.shortCutMode);
    struct Key {
        uint8_t& mode;
        uint8_t& type;
        uint16_t& message;
        uint16_t& target;
        int callType;
        uint16_t message0;
        bool kept;
    };
    const Key entries[] = {
        {keys.oneTouchMode[0], keys.oneTouchType[0], keys.oneTouchMessage[0], keys.oneTouchTarget[0], 3, 1,
         true},
        {keys.shortCutMode[1], keys.shortCutType[1], keys.shortCutMessage[1], keys.shortCutTarget[1], 3, 2,
         true},
        {keys.oneTouchMode[2], keys.oneTouchType[2], keys.oneTouchMessage[2], keys.oneTouchTarget[2], 2, 0,
         false},
        {keys.shortCutMode[3], keys.shortCutType[3], keys.shortCutMessage[3], keys.shortCutTarget[3], 2, 0,
         false},
    };
    for (const Key& k : entries) {
        k.mode = 1;
        k.type = static_cast<uint8_t>(k.callType);
        k.message = k.message0;
        k.target = 2;
    }
    ASSERT_EQ(tablerules::DescribeDanglingReferences(Image()), QStringList());
    Open();

    ChooseType(2, C::kPrivate);

    ASSERT_EQ(Contact(2).callType, 0);
    for (const Key& k : entries) {
        SCOPED_TRACE(::testing::Message() << "call type " << k.callType << ", message " << k.message0);
        EXPECT_EQ(k.mode, k.kept ? 1 : 0);
        EXPECT_EQ(k.type, k.kept ? k.callType : 0xFF);
        EXPECT_EQ(k.message, k.message0);
        EXPECT_EQ(k.target, k.kept ? 2 : 0xFFFF);
    }
    EXPECT_EQ(List(1).memberCount, 1);
    EXPECT_EQ(List(1).members[0], 1);
    EXPECT_EQ(System(1).revertChannel, 2);
    EXPECT_EQ(tablerules::DescribeDanglingReferences(Image()), QStringList());
}
