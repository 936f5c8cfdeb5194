// The system selection page as a user meets it: boxes ticked and cleared, aliases typed, a system chosen in
// the list; the working areas and the stores of the six systems checked byte for byte.
#include "pages/mpt/MptContactFrm.h"
#include "pages/mpt/MptMulBaseStation.h"

#include "common/controls/SubEdit.h"

#include "MptPageTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace {

using P = CMptMulBaseStation;

class MultiSystemPageTest : public ::testing::Test {
protected:
    P* Open() {
        page = env.Open<P>();
        return page;
    }
    QCheckBox* Box(int system) { return W<QCheckBox>(page, P::kEnableFirst + system - 1); }
    QStringList ListItems() {
        QStringList items;
        auto* list = W<QComboBox>(page, P::kSystemList);
        for (int i = 0; i < list->count(); ++i) {
            items << list->itemText(i);
        }
        return items;
    }
    QString Shown() { return W<QComboBox>(page, P::kSystemList)->currentText(); }
    void ChooseSystem(int system) {
        auto* list = W<QComboBox>(page, P::kSystemList);
        Choose(page, P::kSystemList, list->findText(QString::number(system)));
    }
    std::vector<uint8_t> Working(const ImageArea& area) {
        return std::vector<uint8_t>(env.Image().Area(area), env.Image().Area(area) + area.size);
    }
    std::vector<uint8_t> Stored(const ImageArea& store, const ImageArea& working, int system) {
        const uint8_t* p = env.Image().Data() + store.Record(static_cast<size_t>(system - 1));
        return std::vector<uint8_t>(p, p + working.size);
    }

    MptEnv env;
    P* page = nullptr;
};

} // namespace

TEST_F(MultiSystemPageTest, ANewCodeplugShowsSystemOneAlone) {
    Open();
    EXPECT_TRUE(Box(1)->isChecked());
    for (int s = 2; s <= 6; ++s) {
        EXPECT_FALSE(Box(s)->isChecked());
        EXPECT_FALSE(W<QWidget>(page, P::kAlias[s - 1])->isEnabled());
    }
    EXPECT_EQ(Text(page, P::kAlias[0]), "NetWork 1");
    EXPECT_EQ(ListItems(), QStringList{"1"});
    EXPECT_EQ(Box(2)->text(), Lang(7326) + " 2");
}

TEST_F(MultiSystemPageTest, SwitchingSystemsAndBackRoundTripsTheWorkingAreas) {
    // System 1's contact name as edited before the switch.
    recordnames::SetSlotText(env.Contact(1).name, 32, QStringLiteral("Depot"), kErasedTextFiller);
    const auto system1 = Working(MPT_CONTACT_TABLE);
    Open();
    Box(3)->click();
    EXPECT_EQ(Text(page, P::kAlias[2]), "NetWork 3");
    EXPECT_EQ(ListItems(), (QStringList{"1", "3"}));
    EXPECT_EQ(Shown(), "1");

    ChooseSystem(3);
    EXPECT_EQ(g_nMptCurrentSystem, 2);
    EXPECT_EQ(env.Systems().selected, 2);
    EXPECT_EQ(Stored(MPT_SYSTEM_CONTACT_STORE, MPT_CONTACT_TABLE, 1), system1);
    EXPECT_EQ(env.ContactName(1), "Group Call 1"); // system 3's defaults
    EXPECT_EQ(g_bDataModified, 1);

    ChooseSystem(1);
    EXPECT_EQ(Working(MPT_CONTACT_TABLE), system1);
    EXPECT_EQ(g_nMptCurrentSystem, 0);
}

TEST_F(MultiSystemPageTest, ClearingTheSelectedSystemSwitchesToTheFirstOtherOne) {
    Open();
    Box(2)->click();
    Box(3)->click();
    ChooseSystem(3);
    env.Hunt().systemCode = 0x0123; // an edit made while system 3 is current

    Box(3)->click(); // cleared
    EXPECT_EQ(ListItems(), (QStringList{"1", "2"}));
    EXPECT_EQ(Shown(), "1");
    EXPECT_EQ(env.Systems().selected, 0);
    EXPECT_EQ(g_nMptCurrentSystem, 0); // the working areas follow at once
    EXPECT_NE(env.Hunt().systemCode, 0x0123);
    EXPECT_EQ(Stored(MPT_SYSTEM_HUNT_STORE, MPT_HUNT_SETTINGS, 3)[24], 0x23);
    EXPECT_EQ(Text(page, P::kAlias[2]), "");
    EXPECT_FALSE(W<QWidget>(page, P::kAlias[2])->isEnabled());

    // Clearing system 2 while system 1 is selected leaves the selection where it is.
    Box(2)->click();
    EXPECT_EQ(ListItems(), QStringList{"1"});
    // The last enabled system cannot be cleared.
    Box(1)->click();
    EXPECT_TRUE(Box(1)->isChecked());
    EXPECT_EQ(env.Systems().enabled[0], 1);
}

TEST_F(MultiSystemPageTest, TickingABoxGivesItsOwnNameAndAliasesAreStoredOnLeaving) {
    Open();
    Box(4)->click();
    TypeInto(page, P::kAlias[3], QStringLiteral("Harbour"));
    Box(4)->click();
    Box(4)->click();
    EXPECT_EQ(Text(page, P::kAlias[3]), "NetWork 4");                  // the typed alias is replaced
    TypeInto(page, P::kAlias[0], QStringLiteral("ABCDEFGHIJKLMNOPQ")); // 17 typed, 16 kept
    env.CloseAll();
    const uint8_t* alias = env.Systems().alias[0];
    EXPECT_EQ(recordnames::SlotText(alias, 32), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(alias[30], 'P'); // a 16-character alias fills the field without terminator
    EXPECT_EQ(env.Systems().enabled[3], 1);
    EXPECT_EQ(recordnames::SlotText(env.Systems().alias[3], 32), "NetWork 4");
}

TEST_F(MultiSystemPageTest, ChoosingTheCurrentSystemExchangesNothing) {
    Open();
    const auto before = env.Snapshot();
    ChooseSystem(1);
    EXPECT_EQ(env.FirstDifference(before), -1);
    EXPECT_EQ(g_bDataModified, 0);
}

TEST_F(MultiSystemPageTest, SixEnabledSystemsSaveLoadAndSaveByteIdentical) {
    Open();
    for (int s = 2; s <= 6; ++s) {
        Box(s)->click();
    }
    for (int s = 1; s <= 6; ++s) {
        ChooseSystem(s);
        recordnames::SetSlotText(env.Contact(1).name, 32, QStringLiteral("System %1").arg(s),
                                 kErasedTextFiller);
        env.Hunt().systemCode = static_cast<uint16_t>(0x200 + s);
    }
    ChooseSystem(5);
    env.CloseAll();
    const QString first = env.fixture.Folder().FilePath(QStringLiteral("six.dat"));
    const QString second = env.fixture.Folder().FilePath(QStringLiteral("again.dat"));
    ASSERT_TRUE(env.Image().SaveToFile(first));
    CMachineData loaded;
    ASSERT_TRUE(loaded.LoadFromFile(first));
    EXPECT_EQ(g_nMptCurrentSystem, 4);
    EXPECT_EQ(recordnames::SlotText(loaded.Area(MPT_CONTACT_TABLE), 32), "System 5");
    ASSERT_TRUE(loaded.SaveToFile(second));
    QFile a(first);
    QFile b(second);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
}

TEST_F(MultiSystemPageTest, ContactsEditedOnTheContactPageComeBackAfterASwitchAndBack) {
    auto* contacts = env.Open<CMptContactFrm>();
    CMSHFlexGrid* grid = contacts->Grid();
    QTest::mouseClick(W<QPushButton>(contacts, CMptContactFrm::kAdd), Qt::LeftButton);
    ClickCell(grid, 2, CMptContactFrm::kName);
    auto* edit = W<CSubEdit>(contacts, CMptContactFrm::kEdit);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Depot"));
    Open(); // the edit is still open: the contact page closes and keeps it
    PageFixture::ProcessEvents();
    EXPECT_EQ(env.fixture.Registry().FindPage(QStringLiteral("CMptContactFrm")), nullptr);
    EXPECT_EQ(env.ContactName(2), "Depot");
    const auto system1 = Working(MPT_CONTACT_TABLE);
    Box(2)->click();
    ChooseSystem(2);
    env.CloseAll();
    contacts = env.Open<CMptContactFrm>();
    EXPECT_EQ(contacts->Grid()->GetRows(), 2); // system 2: only its group call
    env.CloseAll();
    Open();
    ChooseSystem(1);
    env.CloseAll();
    EXPECT_EQ(Working(MPT_CONTACT_TABLE), system1);
    contacts = env.Open<CMptContactFrm>();
    EXPECT_EQ(contacts->Grid()->GetTextMatrix(2, CMptContactFrm::kName), "Depot");
}
