// The digital channel edit dialog as the user meets it: controls found by id, keys typed, image bytes
// checked.
#include "ChannelPageTest.h"

#include "pages/channels/DigiChanEditDlg.h"

#include "codeplug/areas/DmrMessages.h"
#include "codeplug/rules/ReferenceCheck.h"
#include "pages/channels/DigiChanInfoFrm.h"
#include "support/ImageDifference.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using D = CDigiChanEditDlg;

// Channels 5..8 are the digital channels, in rows 1..4.
class DigitalEditDialog : public ::testing::Test {
protected:
    std::unique_ptr<D> Open(int row) {
        auto dialog = std::make_unique<D>(row);
        dialog->show();
        PageFixture::ProcessEvents();
        return dialog;
    }
    template <class T>
    T* Ctl(QWidget* dialog, int id) {
        return Ui::ById<T>(dialog, id);
    }
    void TypeInto(QWidget* dialog, int id, const QString& text) {
        auto* edit = Ctl<QLineEdit>(dialog, id);
        Ui::Focus(edit);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        Ui::FocusOut(edit);
    }
    void Choose(QWidget* dialog, int id, int itemData) {
        auto* list = Ctl<QComboBox>(dialog, id);
        const int at = list->findData(itemData);
        ASSERT_GE(at, 0) << id << " " << itemData;
        list->setCurrentIndex(at);
        emit list->activated(at);
    }
    // Toggles a check box as the space key does.
    void Toggle(QWidget* dialog, int id) {
        auto* box = Ctl<QCheckBox>(dialog, id);
        Ui::Focus(box);
        QTest::keyClick(box, Qt::Key_Space);
    }
    void Close(QWidget* dialog) {
        auto* close = Ctl<QPushButton>(dialog, D::kClose);
        Ui::Focus(close);
        QTest::keyClick(close, Qt::Key_Return);
    }
    std::vector<uint16_t> Members(int r) {
        const ROAM_LIST_INFO& list = env.Roam(r);
        return {list.members, list.members + 4};
    }
    // Channel 5 with different frequencies and roaming on.
    void MakeRoaming() {
        env.Channel(5).txFrequency = env.Channel(5).rxFrequency + 5;
        env.Channel(5).roaming = 1;
    }
    TELEMETRY_INFO& Telemetry() { return *env.Image().At<TELEMETRY_INFO>(TELEMETRY_SETTINGS.offset); }
    ChannelEnv env;
};

TEST_F(DigitalEditDialog, ClearingRoamingTakesTheChannelOutOfEveryRoamListAndClosesTheGap) {
    MakeRoaming();
    env.Channel(6).txFrequency = env.Channel(6).rxFrequency + 5;
    env.Channel(6).roaming = 1;
    env.MakeRoamList(1, "One", {6, 5, 7});
    env.MakeRoamList(3, "Three", {5});
    env.Channel(5).roamList = 1;
    auto dialog = Open(1);
    EXPECT_EQ(Ctl<QComboBox>(dialog.get(), D::kScanList)->currentData().toInt(), D::kRoamItem + 1);
    Toggle(dialog.get(), D::kRoaming);
    EXPECT_EQ(Members(1), (std::vector<uint16_t>{6, 7, 0xFFFF, 0xFFFF}));
    EXPECT_EQ(env.Roam(1).memberCount, 2);
    EXPECT_EQ(env.Bytes(ROAM_LIST_TABLE)[2 * sizeof(ROAM_LIST_INFO)], 0xFF); // list 3 is free
    EXPECT_EQ(Ctl<QComboBox>(dialog.get(), D::kScanList)->currentData().toInt(), 0);
    Close(dialog.get());
    EXPECT_EQ(env.Channel(5).roaming, 0);
    EXPECT_EQ(env.Channel(5).roamList, 0);
}

// A channel that does not roam but is in a roam list and names it (a file may hold it so) is shown with no
// list chosen; OK with nothing touched changes no byte and does not mark the codeplug changed. Clearing
// roaming is the user's choice: the channel then leaves its roam lists.
TEST_F(DigitalEditDialog, OkWithNothingTouchedLeavesARoamListOfAChannelThatDoesNotRoam) {
    env.Channel(5).txFrequency = env.Channel(5).rxFrequency + 5;
    env.Channel(5).roaming = 0;
    env.Channel(5).roamList = 1;
    env.MakeRoamList(1, "One", {5, 6});
    g_bDataModified = 0;
    const auto before = env.Snapshot();
    auto dialog = Open(1);
    EXPECT_EQ(Ctl<QComboBox>(dialog.get(), D::kScanList)->currentIndex(), -1);
    Close(dialog.get());
    PageFixture::ProcessEvents();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(env.Snapshot() == before);
    EXPECT_EQ(Members(1), (std::vector<uint16_t>{5, 6, 0xFFFF, 0xFFFF}));
    EXPECT_EQ(g_bDataModified, 0);

    dialog = Open(1);
    Toggle(dialog.get(), D::kRoaming);
    Toggle(dialog.get(), D::kRoaming);
    Close(dialog.get());
    EXPECT_EQ(Members(1), (std::vector<uint16_t>{6, 0xFFFF, 0xFFFF, 0xFFFF}));
    EXPECT_EQ(env.Channel(5).roamList, 0);
}

// The title bar's close button stores nothing: the roam lists the cleared box took the channel out of are
// put back, with the record that still roams.
TEST_F(DigitalEditDialog, ClearingRoamingAndClosingByTheTitleBarLeavesTheChannelAndItsRoamListsAsTheyWere) {
    MakeRoaming();
    env.MakeRoamList(1, "One", {5, 6});
    env.Channel(6).txFrequency = env.Channel(6).rxFrequency + 5;
    env.Channel(6).roaming = 1;
    env.Channel(5).roamList = 1;
    const auto before = env.Snapshot();
    auto dialog = Open(1);
    Toggle(dialog.get(), D::kRoaming);
    EXPECT_EQ(Members(1), (std::vector<uint16_t>{6, 0xFFFF, 0xFFFF, 0xFFFF}));
    ASSERT_TRUE(dialog->close());
    PageFixture::ProcessEvents();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(env.Channel(5).roaming, 1);
    EXPECT_EQ(env.Channel(5).roamList, 1);
    EXPECT_EQ(Members(1), (std::vector<uint16_t>{5, 6, 0xFFFF, 0xFFFF}));
    EXPECT_TRUE(env.Snapshot() == before);
}

TEST_F(DigitalEditDialog, AFrequencyChangeOfAChannelWithoutRoamingKeepsItsScanList) {
    env.MakeScanList(2, "Scan two");
    env.Channel(5).scanList = 2;
    env.Channel(5).roaming = 0;
    auto dialog = Open(1);
    EXPECT_EQ(Ctl<QComboBox>(dialog.get(), D::kScanList)->currentData().toInt(), 2);
    TypeInto(dialog.get(), D::kTxFrequency, "361");
    EXPECT_EQ(Ctl<QComboBox>(dialog.get(), D::kScanList)->currentData().toInt(), 2);
    EXPECT_TRUE(Ctl<QCheckBox>(dialog.get(), D::kAutoScan)->isEnabled());
    Close(dialog.get());
    EXPECT_EQ(env.Channel(5).scanList, 2);
}

TEST_F(DigitalEditDialog, ChoosingARoamListStoresItInPlaceOfTheScanList) {
    MakeRoaming();
    env.MakeScanList(2, "Scan two");
    env.MakeRoamList(4, "Roam four", {6});
    env.Channel(5).scanList = 2;
    auto dialog = Open(1);
    Choose(dialog.get(), D::kScanList, D::kRoamItem + 4);
    EXPECT_FALSE(Ctl<QCheckBox>(dialog.get(), D::kAutoScan)->isEnabled());
    Close(dialog.get());
    EXPECT_EQ(env.Channel(5).roamList, 4);
    EXPECT_EQ(env.Channel(5).scanList, 0);
}

TEST_F(DigitalEditDialog, EqualFrequenciesMakeADirectChannel) {
    MakeRoaming();
    auto dialog = Open(1);
    auto* talkaround = Ctl<QCheckBox>(dialog.get(), D::kTalkaround);
    EXPECT_TRUE(Ctl<QCheckBox>(dialog.get(), D::kRoaming)->isEnabled());
    EXPECT_FALSE(Ctl<QCheckBox>(dialog.get(), D::kTdmaDirect)->isEnabled());
    TypeInto(dialog.get(), D::kTxFrequency, Ctl<QLineEdit>(dialog.get(), D::kRxFrequency)->text());
    EXPECT_TRUE(talkaround->isChecked());
    EXPECT_FALSE(talkaround->isEnabled());
    EXPECT_FALSE(Ctl<QCheckBox>(dialog.get(), D::kTalkaroundLock)->isEnabled());
    EXPECT_TRUE(Ctl<QCheckBox>(dialog.get(), D::kTdmaDirect)->isEnabled());
    EXPECT_FALSE(Ctl<QCheckBox>(dialog.get(), D::kRoaming)->isChecked());
    EXPECT_FALSE(Ctl<QCheckBox>(dialog.get(), D::kRoaming)->isEnabled());
    TypeInto(dialog.get(), D::kTxFrequency, "365");
    EXPECT_FALSE(talkaround->isChecked()); // the forced talkaround goes
    EXPECT_TRUE(talkaround->isEnabled());
    EXPECT_FALSE(Ctl<QCheckBox>(dialog.get(), D::kTdmaDirect)->isEnabled());
}

TEST_F(DigitalEditDialog, ReceiveOnlyStoresTheChannelAndRepointsTheEmergencySystems) {
    env.MakeContact(1, "Group", 1);
    env.Channel(6).txContact = 1;
    env.MakeSystem(1, 5);
    env.MakeSystem(2, 0);
    env.MakeSystem(3, 7);
    auto dialog = Open(1);
    Toggle(dialog.get(), D::kRxOnly);
    EXPECT_EQ(env.Channel(5).rxOnly, 1);
    EXPECT_EQ(env.System(1).revertChannel, 6);
    // None is no longer offered once channel 5 cannot transmit: system 2 takes the first group-call channel.
    EXPECT_EQ(env.System(2).revertChannel, 6);
    EXPECT_EQ(env.System(3).revertChannel, 7);
    for (int id : {int(D::kTxFrequency), int(D::kTxContact), int(D::kPower), int(D::kAdmit)}) {
        EXPECT_FALSE(Ctl<QWidget>(dialog.get(), id)->isEnabled()) << id;
    }
}

// Receive only and a private transmit contact store the channel and repair what named it at once: however
// the dialog then closes (Close, the title bar's close button, or Escape), the image is the one Close gives
// and the reference check finds nothing in it.
TEST_F(DigitalEditDialog, ARepairMadeForAStoredChannelStaysWhicheverWayTheDialogCloses) {
    env.MakeContact(1, "Group", 1);
    env.MakeContact(2, "Private", 0);
    env.Channel(5).txContact = 1;
    env.Channel(6).txContact = 1;
    env.MakeSystem(1, 5);
    Telemetry().entries[0].channel = 5;
    ASSERT_EQ(tablerules::DescribeDanglingReferences(env.Image()), QStringList());
    const std::vector<uint8_t> start = env.Snapshot();

    struct Change {
        const char* what;
        std::function<void(D*)> make;
        int telemetryChannel; // what telemetry entry 1 names afterwards
    };
    const Change changes[] = {
        {"receive only", [this](D* dialog) { Toggle(dialog, D::kRxOnly); }, 0},
        {"a private contact", [this](D* dialog) { Choose(dialog, D::kTxContact, 2); }, 5},
    };
    enum class Way { Close, TitleBar, Escape };
    for (const Change& change : changes) {
        std::vector<uint8_t> closed; // what Close gives
        for (Way way : {Way::Close, Way::TitleBar, Way::Escape}) {
            SCOPED_TRACE(std::string(change.what) + ", closed by " +
                         (way == Way::Close      ? "Close"
                          : way == Way::TitleBar ? "the title bar"
                                                 : "Escape"));
            std::memcpy(env.Image().Data(), start.data(), start.size());
            auto dialog = Open(1);
            change.make(dialog.get());
            switch (way) {
            case Way::Close:
                Close(dialog.get());
                closed = env.Snapshot();
                break;
            case Way::TitleBar:
                ASSERT_TRUE(dialog->close());
                break;
            case Way::Escape:
                QTest::keyClick(Ctl<QLineEdit>(dialog.get(), D::kRow), Qt::Key_Escape);
                break;
            }
            PageFixture::ProcessEvents();
            EXPECT_FALSE(dialog->isVisible());
            EXPECT_EQ(env.System(1).revertChannel, 6);
            EXPECT_EQ(Telemetry().entries[0].channel, change.telemetryChannel);
            EXPECT_EQ(tablerules::DescribeDanglingReferences(env.Image()), QStringList());
            EXPECT_TRUE(env.Snapshot() == closed);
        }
    }
}

TEST_F(DigitalEditDialog, ReceiveOnlyWithATakenNameStoresNothing) {
    env.MakeContact(1, "Group", 1);
    env.Channel(6).txContact = 1;
    env.Channel(6).SetName(QStringLiteral("Taken"));
    env.MakeSystem(1, 5);
    auto dialog = Open(1);
    TypeInto(dialog.get(), D::kName, "Taken");
    const auto before = env.Snapshot();
    env.fixture.Prompts().Clear();
    Toggle(dialog.get(), D::kRxOnly);
    EXPECT_TRUE(env.fixture.Prompts().MessageTexts().contains(CBase::GetLangText(80020)));
    EXPECT_FALSE(Ctl<QCheckBox>(dialog.get(), D::kRxOnly)->isChecked());
    EXPECT_EQ(env.Snapshot(), before);
}

TEST_F(DigitalEditDialog, StepsWrapOverTheDigitalChannelsAndOpeningAndClosingChangesNothing) {
    env.Channel(6).privacyKey = 99; // no such key
    env.Channel(6).txContact = 300; // no such contact
    env.Channel(6).scanList = 9;    // no such scan list
    const auto before = env.Snapshot();
    auto dialog = Open(1);
    auto* row = Ctl<QLineEdit>(dialog.get(), D::kRow);
    Ui::Focus(row);
    QTest::keyClick(row, Qt::Key_Down);
    EXPECT_EQ(dialog->Channel(), 8);
    QTest::keyClick(row, Qt::Key_Up);
    QTest::keyClick(row, Qt::Key_Up);
    EXPECT_EQ(dialog->Channel(), 6);
    Close(dialog.get());
    EXPECT_EQ(env.Snapshot(), before);
}

} // namespace

namespace {

class DigitalDialogFromGrid : public ChannelPageTest<CDigiChanInfoFrm> {};

// The boxes both dialogs share, on a digital channel: tabbing through them and OK, and OK at once, keep a
// name that fills its field or has an older name behind it, time-outs longer than their boxes and frequencies
// outside the band, and the codeplug is not marked modified.
TEST_F(DigitalDialogFromGrid, TabbingThroughAndOkKeepEveryValueTheBoxesCannotShow) {
    const std::pair<const char*, std::function<void(CHANNEL_INFO&)>> cases[] = {
        {"a name filling its field",
         [](CHANNEL_INFO& c) { SetNameUnits(c, std::vector<uint16_t>(17, u'N')); }},
        {"a name with an older name behind it",
         [](CHANNEL_INFO& c) {
             SetNameUnits(c, {u'A', u'b', 0x0000, u'O', u'l', u'd', 0xFFFF});
         }},
        {"time-outs longer than their boxes",
         [](CHANNEL_INFO& c) {
             c.tot = 255;
             c.totPreAlert = 255;
             c.totRekey = 255;
         }},
        {"frequencies outside the band",
         [](CHANNEL_INFO& c) {
             c.rxFrequency = 500.0;
             c.txFrequency = 0.0;
         }},
    };
    const auto start = env.Snapshot();
    for (const auto& [stored, set] : cases) {
        for (bool tab : {true, false}) {
            SCOPED_TRACE(std::string(stored) + (tab ? ", Tab through and OK" : ", OK at once"));
            std::memcpy(env.Image().Data(), start.data(), start.size());
            set(env.Channel(5));
            g_bDataModified = 0;
            const auto before = env.Snapshot();
            Open();
            RunDialog<D>(1, [&](D* dialog) { tab ? TabThroughAndOk(dialog) : OkAtOnce(dialog); });
            const long long changed = FirstImageDifference(before, env.fixture.Bytes());
            EXPECT_EQ(changed, -1) << "channel byte "
                                   << changed - static_cast<long long>(CHANNEL_TABLE.offset);
            EXPECT_EQ(g_bDataModified, 0);
            env.fixture.Registry().CloseAllPages();
            PageFixture::ProcessEvents();
            EXPECT_EQ(g_bDataModified, 0);
        }
    }
}

} // namespace
