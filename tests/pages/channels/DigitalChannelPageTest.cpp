// The digital channel grid as a user meets it: contacts, group lists, scan and roam lists stored by number,
// the hidden private-call column, the emergency systems re-pointed when a channel becomes receive only or
// loses its group call, the reload when the lists it names change, and delete with the roam lists.
#include "ChannelPageTest.h"

#include "pages/channels/ChanEditDlg.h"
#include "pages/channels/DigiChanInfoFrm.h"

#include <QPushButton>

namespace {

using D = CDigiChanInfoFrm;

constexpr uint8_t kGroupCall = 1;
constexpr uint8_t kPrivateCall = 0;

class DigitalChannelPage : public ChannelPageTest<D> {};

} // namespace

TEST_F(DigitalChannelPage, ListCellsStoreTheChosenRecordsNumberNotItsName) {
    env.MakeContact(3, "Ops", kGroupCall);
    env.MakeContact(9, "Ops", kPrivateCall);
    env.MakeGroupList(2, "Site");
    env.MakeGroupList(5, "Site");
    env.Channel(5).privateCallConfirm = 1;
    Open();
    EXPECT_EQ(RowChannels(), (std::vector<int>{5, 6, 7, 8}));

    EXPECT_EQ(ListItems(1, D::kContact), (QStringList{Lang(90025), "Ops", "Ops"}));
    ChooseItem(2);
    EXPECT_EQ(env.Channel(5).txContact, 9);
    EXPECT_EQ(Cell(1, D::kContact), "Ops");
    EXPECT_EQ(ListItems(1, D::kGroupList), (QStringList{Lang(90025), "Site", "Site"}));
    ChooseItem(2);
    EXPECT_EQ(env.Channel(5).rxGroupList, 5);
    ChooseCell(1, D::kColourCode, "7");
    EXPECT_EQ(env.Channel(5).colourCode, 7);
    ChooseCell(1, D::kRepeaterSlot, "2");
    EXPECT_EQ(env.Channel(5).repeaterSlot, 1);
    TypeCell(1, D::kName, "Depot");
    EXPECT_EQ(env.Channel(5).Name(), "Depot");

    EXPECT_EQ(grid->GetColWidth(D::kPrivateCall), 0); // hidden; its byte passes through every commit
    EXPECT_EQ(env.Channel(5).privateCallConfirm, 1);
    EXPECT_EQ(Cell(1, D::kPrivateCall), Lang(90003));
}

TEST_F(DigitalChannelPage, TheScanOrRoamColumnOffersRoamListsOnlyToARoamingChannel) {
    env.MakeScanList(4, "Scan");
    env.MakeRoamList(2, "Roam", {5});
    env.Channel(6).roaming = 1;
    Open();
    EXPECT_EQ(ListItems(1, D::kScanRoamList), (QStringList{Lang(90025), "Scan"}));
    EXPECT_EQ(ListItems(2, D::kScanRoamList), (QStringList{Lang(90025), "Scan", "Roam"}));
    ChooseCell(2, D::kScanRoamList, "Roam");
    EXPECT_EQ(env.Channel(6).roamList, 2);
    EXPECT_EQ(env.Channel(6).scanList, 0);
    EXPECT_EQ(Cell(2, D::kScanRoamList), "Roam");
    ChooseCell(2, D::kScanRoamList, "Scan");
    EXPECT_EQ(env.Channel(6).scanList, 4);
    EXPECT_EQ(env.Channel(6).roamList, 0);
    ChooseCell(2, D::kScanRoamList, Lang(90025));
    EXPECT_EQ(env.Channel(6).scanList, 0);
    EXPECT_EQ(env.Channel(6).roamList, 0);
}

TEST_F(DigitalChannelPage, TheScanOrRoamColumnsTitleFollowsTheSubType) {
    for (const auto& [subType, title] : {std::pair{4, 5909}, {16, 4890}}) {
        g_bySubType = static_cast<uint8_t>(subType);
        Open();
        EXPECT_EQ(grid->GetTextMatrix(0, D::kScanRoamList), Lang(title)) << subType;
        env.fixture.Registry().CloseAllPages();
        PageFixture::ProcessEvents();
    }
    g_bySubType = 4; // the conventional radio of the image again
}

// Channel 5 is the revert channel of systems 1 and 2; system 3 reverts to 0 and system 4 to channel 8.
struct RevertCase {
    const char* name;
    bool groupCallChannel; // channel 7 transmits to a group call
    int expectedRevert;    // of systems 1 and 2; 0: erased
};

class DigitalRevertChannel : public DigitalChannelPage, public ::testing::WithParamInterface<RevertCase> {
protected:
    void SetUpSystems() {
        env.MakeContact(1, "Group", kGroupCall);
        env.MakeContact(2, "Person", kPrivateCall);
        env.Channel(5).txContact = 1;
        env.Channel(7).txContact = GetParam().groupCallChannel ? 1 : 2;
        env.MakeSystem(1, 5);
        env.MakeSystem(2, 5);
        env.MakeSystem(3, 0);
        env.MakeSystem(4, 8);
    }
    void ExpectRepaired() {
        for (int i : {1, 2}) {
            if (GetParam().expectedRevert != 0) {
                EXPECT_EQ(env.System(i).revertChannel, GetParam().expectedRevert) << i;
            } else {
                EXPECT_EQ(env.System(i).inUse, 0xFF) << i;
            }
        }
        // System 3 named none: channel 5 no longer calls a group (or transmits), so none is no longer offered
        // and the system takes the channel the others took, or goes with them.
        if (GetParam().expectedRevert != 0) {
            EXPECT_EQ(env.System(3).revertChannel, GetParam().expectedRevert);
        } else {
            EXPECT_EQ(env.System(3).inUse, 0xFF);
        }
        EXPECT_EQ(env.System(4).revertChannel, 8);
    }
};

TEST_P(DigitalRevertChannel, ReceiveOnlyHandsTheRevertChannelOnAndGreysTheCells) {
    SetUpSystems();
    auto* lists = env.Open<ListProbePage>();
    Open();
    ChooseCell(1, D::kRxOnly, Lang(90003));
    EXPECT_EQ(env.Channel(5).rxOnly, 1);
    ExpectRepaired();
    EXPECT_GE(lists->reloads, 1); // the emergency systems are shown elsewhere
    for (int col : std::initializer_list<int>{D::kTxFrequency, D::kPower, D::kContact, D::kPrivateCall}) {
        grid->SetRow(1);
        grid->SetCol(col);
        EXPECT_EQ(grid->GetCellBackColor(), 0xFFC0C0C0u) << col;
    }
    ClickCell(grid, 1, D::kContact);
    EXPECT_FALSE(List()->isVisible());
}

TEST_P(DigitalRevertChannel, LosingTheGroupCallHandsTheRevertChannelOn) {
    SetUpSystems();
    Open();
    ChooseCell(1, D::kContact, "Group"); // the same contact: nothing moves
    EXPECT_EQ(env.System(1).revertChannel, 5);
    ChooseCell(1, D::kContact, "Person");
    EXPECT_EQ(env.Channel(5).txContact, 2);
    ExpectRepaired();
}

INSTANTIATE_TEST_SUITE_P(Cases, DigitalRevertChannel,
                         ::testing::Values(RevertCase{"AnotherGroupCallChannel", true, 7},
                                           RevertCase{"NoGroupCallChannel", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DigitalChannelPage, TheGridShowsTheListsNewNamesWhenAnotherPageChangesThem) {
    env.MakeContact(1, "Old", kGroupCall);
    env.Channel(6).txContact = 1;
    Open();
    EXPECT_EQ(Cell(2, D::kContact), "Old");
    recordnames::SetSlotText(env.Contact(1).name, sizeof env.Contact(1).name, "New", kErasedTextFiller);
    AreaRefresh::ReloadPagesShowing({DMR_CONTACT_TABLE});
    EXPECT_EQ(Cell(2, D::kContact), "New");
}

TEST_F(DigitalChannelPage, DeleteTakesTheChannelOutOfItsRoamListsAndANameOfAnAnalogChannelIsRefused) {
    env.MakeRoamList(3, "Alone", {6});
    env.Channel(7).roaming = 1;
    env.Channel(7).roamList = 3;
    Open();
    TypeCell(3, D::kName, "AChannel 1");
    EXPECT_EQ(Messages(), QStringList{Lang(4892)});
    EXPECT_EQ(env.Channel(7).Name(), "DChannel 3");
    Ui::FocusOut(Editor());

    grid->SetRow(2);
    Press(D::kDeleteChannel);
    EXPECT_EQ(RowChannels(), (std::vector<int>{5, 7, 8}));
    EXPECT_EQ(env.Roam(3).inUse, 0xFF);    // its lone member went
    EXPECT_EQ(env.Channel(7).roamList, 0); // nothing names the freed list
    EXPECT_EQ(Cell(2, D::kScanRoamList), Lang(90025));
    EXPECT_EQ(g_nDigitalChannelCount, 3);
}

TEST_F(DigitalChannelPage, ARoamingChannelMadeSimplexInTheGridAndOpenedInItsDialogNamesNoFreedRoamList) {
    env.Channel(5).txFrequency = env.Channel(5).rxFrequency + 5;
    env.Channel(5).roaming = 1;
    env.MakeRoamList(2, "Roam", {5});
    env.Channel(5).roamList = 2;
    Open();
    TypeCell(1, D::kTxFrequency, Cell(1, D::kRxFrequency)); // simplex
    ASSERT_EQ(env.Channel(5).txFrequency, env.Channel(5).rxFrequency);
    ASSERT_EQ(env.Channel(5).roamList, 2);

    // Opened in its dialog and closed again: the simplex channel stops roaming, leaves its roam list, and
    // the list, left without members, is freed.
    QTimer::singleShot(0, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        Ui::ById<QPushButton>(dialog, CChanEditDlg::kClose)->click();
    });
    ClickCell(grid, 1, D::kOpenDialog);
    PageFixture::ProcessEvents();
    EXPECT_EQ(env.Channel(5).roaming, 0);
    EXPECT_EQ(env.Roam(2).inUse, 0xFF);
    EXPECT_EQ(env.Channel(5).roamList, 0); // not the freed list the next roam list 2 would be
    EXPECT_EQ(Cell(1, D::kScanRoamList), Lang(90025));
}
