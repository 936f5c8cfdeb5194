// The general view: the time-zone list from the time-zone data, the zone stored by its bias and name, and the
// clamps of the numbers typed.
#include "ViewFixture.h"

#include "common/ModuleIni.h"
#include "repeater/views/GeneralView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace {

class GeneralViewTest : public RepeaterViewFixture {
protected:
    void SetUp() override {
        RepeaterViewFixture::SetUp();
        // The options are held by ModuleIni itself, not by the view, so they have to be in place
        // before Open creates one.
        ModuleIni::Load(
            folder.WriteText("module.ini", "[MODULE]\ntimesync=1\nidlimit=1\nfsk_fm_dev=1\nt3=1\n"));
    }
    void TearDown() override {
        // The loaded options outlive the view and the fixture object, so they are freed here to
        // keep them from reaching the next test.
        ModuleIni::Free();
        RepeaterViewFixture::TearDown();
    }
    std::unique_ptr<GeneralView> Open() {
        auto view = std::make_unique<GeneralView>();
        view->show();
        return view;
    }
    // Reads the data afresh on each call, so a result shows the state at that moment and does not
    // follow later stores.
    static RepeaterTimeSync Sync() {
        RepeaterTimeSync sync;
        Data().GetTimeSync(sync);
        return sync;
    }
    // The index found here is used as the index in the combo box, which works because the box
    // lists the zones in the order of Zones(). An absent name gives -1.
    static int IndexOf(const GeneralView& view, const QString& keyName) {
        for (int i = 0; i < view.Zones().size(); ++i) {
            if (view.Zones()[i].keyName == keyName) {
                return i;
            }
        }
        return -1;
    }
};

} // namespace

TEST_F(GeneralViewTest, ChinaStandardTimeStoresItsBias) {
    auto view = Open();
    const int china = IndexOf(*view, "China Standard Time");
    // Stops the test if the zone is missing, since -1 would otherwise be chosen as a list entry.
    ASSERT_GE(china, 0);
    Control<QCheckBox>(view.get(), 3606)->click();
    Choose(Control<QComboBox>(view.get(), 3611), china);
    // The stored number is the bias in minutes shifted by 1440, which keeps zones east of UTC from
    // going negative: -480 + 1440 = 960.
    EXPECT_EQ(Sync().zone, 960u) << "UTC+8: bias -480 minutes plus 1440";
    EXPECT_EQ(Sync().zoneName, "China Standard Time");
    EXPECT_EQ(Sync().enable, 1);
    EXPECT_EQ(Value("SECTION_COMMON", "time_zone"), "960");
}

TEST_F(GeneralViewTest, TheZoneListRunsWestToEastAndAnEmptyNameSelectsUtc) {
    Load("[SECTION_COMMON]\r\ntz_stand_name=\r\n");
    auto view = Open();
    const QList<TimeZoneEntry>& zones = view->Zones();
    // Makes sure the list was really filled, as the loop below would pass on an empty one.
    ASSERT_GT(zones.size(), 20);
    for (int i = 1; i < zones.size(); ++i) {
        // A western zone has the larger bias, so the keys fall from west to east. Equal neighbours
        // are allowed, because several zones share a bias.
        EXPECT_GE(zones[i - 1].key, zones[i].key) << zones[i].keyName.toStdString();
    }
    const int selected = Control<QComboBox>(view.get(), 3611)->currentIndex();
    ASSERT_GE(selected, 0);
    // 1440 is a bias of 0, which is UTC.
    EXPECT_EQ(zones[selected].key, 1440);
}

TEST_F(GeneralViewTest, AnUnknownZoneLeavesNoSelectionAndKeepsTheStoredZone) {
    // The name decides the selection: the valid number 1000 beside it does not make the view pick
    // a zone with that bias.
    Load("[SECTION_COMMON]\r\ntz_stand_name=Atlantis Time\r\ntime_zone=1000\r\n");
    const QString before = CfgToText(Data().Config());
    auto view = Open();
    EXPECT_EQ(Control<QComboBox>(view.get(), 3611)->currentIndex(), -1);
    view.reset();
    EXPECT_EQ(CfgToText(Data().Config()), before) << "opening and closing change nothing";
    view = Open();
    // An edit in another box makes the view store while no zone is selected. Both the unknown name
    // and its number have to survive that.
    Type(Control(view.get(), 3002), "1500");
    EXPECT_EQ(Sync().zoneName, "Atlantis Time");
    EXPECT_EQ(Sync().zone, 1000u);
}

// A work mode the list does not offer shows none and is kept when the view stores another field.
TEST_F(GeneralViewTest, AWorkModeTheListDoesNotOfferIsKept) {
    Load("[SECTION_COMMON]\r\nworkmode=3\r\n");
    auto view = Open();
    EXPECT_EQ(Control<QComboBox>(view.get(), 3006)->currentIndex(), -1);
    // Any edit that stores will do here; the station number is used because its result is easy to
    // check.
    Type(Control(view.get(), 3000), "77");
    EXPECT_EQ(Data().GetBaseStationId(), 77u);
    EXPECT_EQ(Data().GetWorkMode(), 3);
}

// A number is clamped as it is stored; the box shows it clamped once the user has finished the edit, so a
// number typed digit by digit is never corrected while it is being typed.
TEST_F(GeneralViewTest, NumbersAreClampedBeforeTheyAreStored) {
    auto view = Open();
    Type(Control(view.get(), 3000), "20000000");
    // The highest number is 16777215, which is 2^24 - 1. It is stored at once, though the box
    // still shows the eight digits typed.
    EXPECT_EQ(Data().GetBaseStationId(), 16777215u);
    EXPECT_EQ(Control(view.get(), 3000)->text(), "20000000") << "still being typed";
    QTest::keyClick(Control(view.get(), 3000), Qt::Key_Return);
    EXPECT_EQ(Control(view.get(), 3000)->text(), "16777215");
    // Cleared to type another number: the empty box is not made 1 on the way, which would make 25 into 125.
    QLineEdit* id = Control(view.get(), 3000);
    id->setFocus();
    // Moves the cursor to the end without selecting, so that the eight Backspaces remove the eight
    // digits of 16777215 one by one and the box passes through the empty state.
    id->end(false);
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(id, Qt::Key_Backspace);
    }
    QTest::keyClicks(id, "25");
    QTest::keyClick(id, Qt::Key_Tab);
    EXPECT_EQ(id->text(), "25");
    EXPECT_EQ(Data().GetBaseStationId(), 25u);
    Type(Control(view.get(), 3003), "9000");
    RepeaterHangTimes hang;
    Data().GetHangTimes(hang);
    EXPECT_EQ(hang.privateCall, 7000);
    Type(Control(view.get(), 3265), "1.05");
    // The deviation is stored in thousandths: 1.05 becomes 1050.
    EXPECT_EQ(Data().GetDigitalModCoef(), 1050u);
}

TEST_F(GeneralViewTest, ADeviationThatIsNoNumberFailsTheStoreAndKeepsTheStoredValue) {
    auto view = Open();
    // The keys arrive one at a time: 1 and 1. are still numbers and store 1000, while the second
    // point makes the text invalid and leaves that value in place.
    Type(Control(view.get(), 3265), "1..");
    EXPECT_TRUE(prompts.MessageTexts().isEmpty()) << "nothing is told while the user types";
    QTest::keyClick(Control(view.get(), 3265), Qt::Key_Return);
    EXPECT_EQ(prompts.MessageTexts(), QStringList({LangText("invalid")}));
    prompts.Clear();
    QString error;
    // The Return above already reported the text, and the store reports it again, since the fault
    // is still in the box.
    EXPECT_FALSE(view->Exchange(true, &error)) << "a Save or Write does not go on";
    EXPECT_EQ(error, LangText("invalid"));
    EXPECT_EQ(prompts.MessageTexts(), QStringList({LangText("invalid")}));
    EXPECT_EQ(Data().GetDigitalModCoef(), 1000u) << "the last number typed, 1.";
    Type(Control(view.get(), 3265), "0.9");
    // A valid number clears the way: the same call now succeeds, so the refusal depends on the
    // text in the box and not on the earlier failure.
    EXPECT_TRUE(view->Exchange(true, &error));
    EXPECT_EQ(Data().GetDigitalModCoef(), 900u);
}

TEST_F(GeneralViewTest, TheArrowsStepAndWrapAndStore) {
    struct Case {
        const char* name;
        int edit, spin;
        const char* from;
        bool up;
        const char* shown;
    };
    // The cases step over both ends of the ranges: hang times from 0 to 7000, the period from 15
    // to 240, the deviation from 0.80 to 1.20.
    const Case cases[] = {
        {"group hang time 7000 up", 3002, 3043, "7000", true, "0"},
        {"channel hang time 0 down", 3005, 3048, "0", false, "7000"},
        {"period 240 up", 3609, 3607, "240", true, "15"},
        {"period 15 down", 3609, 3607, "15", false, "240"},
        {"deviation 1.2 up", 3265, 3256, "1.2", true, "0.80"},
        {"deviation 0.8 down", 3265, 3256, "0.8", false, "1.20"},
    };
    // The current settings are read first and only the switch is changed, so the zone and the
    // period are written back as they were.
    RepeaterTimeSync on = Sync();
    on.enable = 1; // time synchronisation on, so the period can be stepped
    Data().SetTimeSync(on);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = Open();
        QLineEdit* edit = Control(view.get(), c.edit);
        Type(edit, QString::fromLatin1(c.from));
        Arrow(view.get(), c.spin, c.up);
        EXPECT_EQ(edit->text(), c.shown);
    }
    // The stored values are checked after the loop, so for a box used twice only its last case
    // counts: the period ends at 240 and the deviation at 1200.
    RepeaterHangTimes hang;
    Data().GetHangTimes(hang);
    EXPECT_EQ(hang.group, 0);
    EXPECT_EQ(hang.hang, 7000);
    EXPECT_EQ(Sync().period, 240u);
    EXPECT_EQ(Data().GetDigitalModCoef(), 1200u);
}

TEST_F(GeneralViewTest, AStoredDeviationLongerThanTheEditIsShownWholeAndKept) {
    // 1195 needs three decimals, while the arrows show two. Cutting the text to two would lose the
    // last digit as soon as another box makes the view store.
    Data().SetDigitalModCoef(1195);
    auto view = Open();
    EXPECT_EQ(Control(view.get(), 3265)->text(), "1.195");
    Type(Control(view.get(), 3003), "3500");
    RepeaterHangTimes hang;
    Data().GetHangTimes(hang);
    EXPECT_EQ(hang.privateCall, 3500);
    EXPECT_EQ(Data().GetDigitalModCoef(), 1195u)
        << "the other parts' store writes the deviation back unchanged";
}
