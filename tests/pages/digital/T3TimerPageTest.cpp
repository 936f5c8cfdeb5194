// The Tier III timer page as a user meets it: stored values shown with their factors and "Infinity",
// values stepped and typed saved back in their units, hidden parameters kept, and the bytes between the
// parameters never touched.
#include "DigitalPageTest.h"

#include "codeplug/areas/T3Timers.h"
#include "common/controls/SpanEdit.h"
#include "common/controls/SpanSpin.h"
#include "pages/digital/T3TimerView.h"
#include "support/widgets/PageEnv.h"

#include <QCheckBox>

#include <vector>

namespace {

using V = CT3TimerView;

// Gives the tests one environment and finds a parameter by its caption. Block and Bytes are two
// views of the same image area: a test plants values there before OpenPage and compares them after
// a write-back.
class T3TimerPage : public ::testing::Test {
protected:
    T3_TIMER_INFO& Block() { return *env.fixture.Image().At<T3_TIMER_INFO>(T3_TIMER_SETTINGS.offset); }
    uint8_t* Bytes() { return env.fixture.Image().Area(T3_TIMER_SETTINGS); }
    V* OpenPage() {
        page = env.Open<V>();
        return page;
    }
    CSpanEdit* Edit(const char* label) { return page->Edit(QString::fromLatin1(label)); }
    // An edit's object name is its control number, and its spin button has that number plus
    // V::kSpin. The ASSERT leaves just this helper, so the calling test runs on after a missing
    // button.
    void Spin(const char* label, int delta) {
        auto* spin = Ui::ById<CSpanSpin>(page, Edit(label)->objectName().toInt() + V::kSpin);
        ASSERT_NE(spin, nullptr);
        spin->OnDeltaPos(delta);
    }
    void Type(const char* label, const QString& text) {
        TypeInto(page, Edit(label)->objectName().toInt(), text);
    }
    void CloseAll() {
        env.fixture.Registry().CloseAllPages();
        PageFixture::ProcessEvents();
    }
    // The bytes no parameter owns.
    std::vector<uint8_t> Untouched() {
        // Two single bytes, then 0x1c to 0x3f and 0x4e to 0x7f, as the end pointers are exclusive:
        // 2 + 36 + 50 = 88 bytes. A parameter placed in one of these gaps must be taken out here.
        std::vector<uint8_t> bytes{Bytes()[0x05], Bytes()[0x15]};
        bytes.insert(bytes.end(), Bytes() + 0x1c, Bytes() + 0x40);
        bytes.insert(bytes.end(), Bytes() + 0x4e, Bytes() + 0x80);
        return bytes;
    }

    DigitalEnv env;
    V* page = nullptr;
};

} // namespace

TEST_F(T3TimerPage, StoredValuesAreShownInTheirUnitsAndInfinityForTheSpecialValues) {
    // The packet timer counts in fives: 30 is 150 s, and 31, one past it, means "Infinity". The
    // fields below scale differently: 400 reads 4000, 600 reads 60.0 (tenths) and 300 reads 300.
    Block().tPacketTimer = 31;
    Block().tEmergTimer = 511;
    Block().tMsMsTimer = 400;
    Block().tAwake = 600;
    Block().tDereg = 5;
    Block().tBsInactive = 300;
    OpenPage();
    EXPECT_EQ(Edit("T_PACKET_TIMER(s)")->text(), "Infinity");
    EXPECT_EQ(Edit("T_EMERG_TIMER(s)")->text(), "Infinity");
    EXPECT_FALSE(Edit("T_EMERG_TIMER(s)")->isVisibleTo(page));
    EXPECT_EQ(Edit("T_MS-MS_TIMER(s)")->text(), "4000");
    EXPECT_EQ(Edit("T_Awake(s)")->text(), "60.0");
    EXPECT_EQ(Edit("T_dereg(s)")->text(), "0.5");
    EXPECT_EQ(Edit("T_BS_Inactive(s)")->text(), "300");
    for (const char* hidden :
         {"T_MS-LINE_TIMER(s)", "TV_Item(s)", "Low_Comp_Ch", "High_Comp_Ch", "T_MS-MS_TIMER(s)"}) {
        EXPECT_FALSE(Edit(hidden)->isVisibleTo(page)) << hidden;
        EXPECT_FALSE(Edit(hidden)->isEnabled()) << hidden;
    }
    EXPECT_TRUE(Edit("VOTE_BLK")->isVisibleTo(page));
}

TEST_F(T3TimerPage, ChangedValuesAreStoredInTheirUnitsAndNothingElseMoves) {
    Block().tPacketTimer = 30; // 150 s
    Block().tEmergTimer = 600; // out of range and hidden: kept as it is
    Block().tMsLineTimer = 4095;
    Block().compFlag = 0;
    Block().tAwake = 100; // 10.0 s
    // Marks in two of the gaps: a write-back that zeroed the block first would lose them.
    Bytes()[0x05] = 0x5A;
    Bytes()[0x30] = 0x11;
    const std::vector<uint8_t> untouched = Untouched();
    OpenPage();
    Spin("T_PACKET_TIMER(s)", +1);
    EXPECT_EQ(Edit("T_PACKET_TIMER(s)")->text(), "Infinity");
    // Typed values are brought into range: 99 becomes 15, an empty field 4 and 501 becomes 500,
    // while ".5" is half a second, stored as 5 tenths.
    Type("T_Nosig(s)", "99");
    Type("TP_Timer(s)", "");
    Type("T_dereg(s)", ".5");
    Spin("T_Awake(s)", -1);
    Type("T_DENREG", "1000");
    Type("Nmax_Ch", "501");
    ASSERT_TRUE(Ui::ById<QCheckBox>(page, V::kCompFlag)->isVisibleTo(page));
    Click(page, V::kCompFlag);
    EXPECT_TRUE(Ui::ById<QCheckBox>(page, V::kCompFlag)->isChecked());
    CloseAll();

    EXPECT_EQ(Block().tPacketTimer, 31);
    EXPECT_EQ(Block().tNosig, 15);
    EXPECT_EQ(Block().tpTimer, 4);
    EXPECT_EQ(Block().tDereg, 5);
    EXPECT_EQ(Block().tAwake, 99); // 10.0 s less a tenth
    EXPECT_EQ(Block().tDenreg, 1000);
    EXPECT_EQ(Block().nmaxCh, 500);
    EXPECT_EQ(Block().compFlag, 1);
    EXPECT_EQ(Block().tEmergTimer, 600);
    EXPECT_EQ(Block().tMsLineTimer, 4095);
    EXPECT_EQ(Untouched(), untouched);
    EXPECT_EQ(g_bDataModified, 1);
}

TEST_F(T3TimerPage, InfinitySavedAndSteppedBackToTheRange) {
    Block().tPacketTimer = 1; // 5 s
    OpenPage();
    // The range is a ring with "Infinity" between its ends: down from 1 (5 s) lands on 31, and
    // down from there on 30 (150 s).
    Spin("T_PACKET_TIMER(s)", -1);
    EXPECT_EQ(Edit("T_PACKET_TIMER(s)")->text(), "Infinity");
    env.fixture.Registry().WriteBackActivePage();
    EXPECT_EQ(Block().tPacketTimer, 31);
    Spin("T_PACKET_TIMER(s)", -1);
    EXPECT_EQ(Edit("T_PACKET_TIMER(s)")->text(), "150");
    env.fixture.Registry().WriteBackActivePage();
    EXPECT_EQ(Block().tPacketTimer, 30);
}
