// The DTMF system pages as a user meets them: a system switched on, the stored time scales, the PTT ID that
// greys the codes it does not send, the hidden fields that both page variants pass through, and calls handed
// to the lowest system in use when their system is switched off.
#include "SignallingPageTest.h"

#include "codeplug/areas/Dtmf.h"
#include "common/controls/SubTabCtrl.h"
#include "pages/signalling/DtmfCallListFrm.h"
#include "pages/signalling/DtmfSystem5TFrm.h"
#include "pages/signalling/DtmfSystemFrm.h"

#include <QCheckBox>

#include <vector>

namespace {

using S = CDtmfSystemFrm;

// Exercises the full DTMF system page, and for fields without a control the five-tone variant as
// well, against the raw system records. Moving to another tab commits a system, so the tests edit,
// click a tab and then read the record. Times are shown as plain numbers but several are stored as
// counts of steps, and the codes carry a separate length. Calls refer to systems by number, so
// switching one off also changes call records and an open call page. The helpers take the common
// base class to serve both variants.
void ClickTab(CRecordPage* page, int k) {
    auto* tabs = Ui::ById<CSubTabCtrl>(page, S::kTabs);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(k).center());
}
void ClickEnable(CRecordPage* page) {
    QTest::mouseClick(Ui::ById<QCheckBox>(page, S::kEnable), Qt::LeftButton);
}
QString Text(CRecordPage* page, int id) {
    return Ui::ById<QLineEdit>(page, id)->text();
}
void TypeInto(CRecordPage* page, int id, const QString& text) {
    auto* edit = Ui::ById<QLineEdit>(page, id);
    Ui::Focus(edit);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    Ui::FocusOut(edit);
}
void Choose(CRecordPage* page, int id, int item) {
    auto* combo = Ui::ById<QComboBox>(page, id);
    combo->setCurrentIndex(item);
    emit combo->activated(item);
}

DTMF_SYSTEM_INFO& System(TwoToneEnv& env, int n) {
    return *env.fixture.Image().At<DTMF_SYSTEM_INFO>(DTMF_SYSTEM_TABLE.Record(static_cast<size_t>(n - 1)));
}
DTMF_CALL_INFO& Call(TwoToneEnv& env, int n) {
    return *env.fixture.Image().At<DTMF_CALL_INFO>(DTMF_CALL_TABLE.Record(static_cast<size_t>(n - 1)));
}
// Returns a copy, so a snapshot stays as it was while the page goes on writing to the record.
std::vector<uint8_t> Bytes(const DTMF_SYSTEM_INFO& s) {
    const auto* p = reinterpret_cast<const uint8_t*>(&s);
    return {p, p + sizeof s};
}

// System 1 with every field away from its default, the two codes with bytes after their ends.
void UnusualSystem(TwoToneEnv& env) {
    DTMF_SYSTEM_INFO& s = System(env, 1);
    s.firstDigitDelay = 450;
    s.firstDigitAddedTime = 3;
    s.holdTime = 6;
    s.sidetone = 0;
    s.shortBeep = 1;
    s.pttId = 3;
    s.dialId = 1;
    // The length is given by hand because the bytes behind the zero are part of the test; a string
    // copy would stop before them.
    std::memcpy(s.onlineCode, "12*\0\x07\x07", 6);
    s.onlineCodeLength = 3;
    std::memcpy(s.offlineCode, "#9\0\x05", 4);
    s.offlineCodeLength = 2;
    s.groupCode = 0xA1;
    s.calledIdSeparator = 10;
    s.callingIdSeparator = 11;
    s.messageSeparator = 12;
    s.endCode = 13;
    s.autoResetTime = 200;
    s.autoResetType = 3;
    s.nextSequenceDecodeTime = 22;
}

} // namespace

TEST(DtmfSystemPage, ASystemSwitchedOnShowsAndStoresTheDefaults) {
    TwoToneEnv env;
    S* page = env.Open<S>();
    EXPECT_EQ(Ui::ById<CSubTabCtrl>(page, S::kTabs)->tabText(2), "Sys 3");
    // Tab 2 is system 3, which is free in the default image.
    ClickTab(page, 2);
    ASSERT_FALSE(Ui::ById<QCheckBox>(page, S::kEnable)->isChecked());
    ClickEnable(page);

    const std::pair<int, const char*> shown[] = {{S::kDigitDuration, "30"},    {S::kDigitInterval, "30"},
                                                 {S::kFirstDigitDelay, "100"}, {S::kPauseTime, "500"},
                                                 {S::kAutoResetTime, "10"},    {S::kNextDecodeTime, "1500"},
                                                 {S::kOnlineCode, ""},         {S::kOfflineCode, ""}};
    for (const auto& [id, text] : shown) {
        EXPECT_EQ(Text(page, id), text) << id;
    }
    EXPECT_EQ(Ui::ById<QComboBox>(page, S::kGroupCode)->currentText(), Lang(5447));
    EXPECT_TRUE(Ui::ById<QCheckBox>(page, S::kSidetone)->isChecked());
    EXPECT_FALSE(Ui::ById<QLineEdit>(page, S::kOnlineCode)->isEnabled()); // PTT ID none

    ClickTab(page, 0);
    // Digit duration and interval take two bytes, low byte first, so 30 appears as 30, 0. The
    // final 15 is the next-decode time of 1500 in steps of 100.
    const std::vector<uint8_t> expected = {30, 0, 30, 0, 100,  0,    1,    1,    4,    1,  1, 0,
                                           0,  0, 0,  0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 10, 1, 15};
    const std::vector<uint8_t> stored = Bytes(System(env, 3));
    // The comparison ends after 24 bytes; the codes behind them are checked by their first byte
    // alone, a zero meaning an empty code.
    EXPECT_EQ(std::vector<uint8_t>(stored.begin(), stored.begin() + 24), expected);
    EXPECT_EQ(System(env, 3).onlineCode[0], 0);
    EXPECT_EQ(System(env, 3).offlineCode[0], 0);
    EXPECT_EQ(System(env, 3).systemNumber, 3);
    EXPECT_EQ(System(env, 3).inUse, 0);
}

TEST(DtmfSystemPage, TimesAreClampedToTheirStepsAndStoredInTheirScales) {
    struct Case {
        const char* typed;
        const char* shown;
        uint8_t stored;
    };
    // The pause time is stored in steps of 500 and rounds down: 700 becomes 1 and shows 500. 16001
    // stops at the top value, 32 * 500 = 16000, and 0 is a valid value of its own.
    const Case cases[] = {{"16001", "16000", 32}, {"700", "500", 1}, {"0", "0", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TwoToneEnv env;
        S* page = env.Open<S>();
        TypeInto(page, S::kPauseTime, QString::fromLatin1(c.typed));
        EXPECT_EQ(Text(page, S::kPauseTime), c.shown);
        ClickTab(page, 1);
        EXPECT_EQ(System(env, 1).pauseTime, c.stored);
    }
    TwoToneEnv env;
    S* page = env.Open<S>();
    TypeInto(page, S::kDigitDuration, "2555");
    TypeInto(page, S::kNextDecodeTime, "1780");
    ClickTab(page, 1);
    // 2540 is the highest duration the page stores, and unlike the pause time it is kept unscaled
    // in the record.
    EXPECT_EQ(System(env, 1).digitDuration, 2540);
    // 1780 is cut to seventeen whole steps of 100.
    EXPECT_EQ(System(env, 1).nextSequenceDecodeTime, 17);
}

TEST(DtmfSystemPage, BothVariantsPassTheFieldsTheyDoNotShowThrough) {
    for (bool fiveTone : {false, true}) {
        SCOPED_TRACE(fiveTone ? "five-tone page" : "full page");
        TwoToneEnv env;
        UnusualSystem(env);
        std::vector<uint8_t> before = Bytes(System(env, 1));
        CRecordPage* page = fiveTone ? static_cast<CRecordPage*>(env.Open<CDtmfSystem5TFrm>())
                                     : static_cast<CRecordPage*>(env.Open<S>());
        // The five-tone page has no edit for the online code, so the lookup finds nothing there;
        // this also proves that the intended variant was opened.
        EXPECT_EQ(Ui::ById(page, S::kOnlineCode) == nullptr, fiveTone);
        // One real edit makes the page write the record, so the unchanged fields have been through
        // a commit and not merely been left alone.
        TypeInto(page, S::kDigitDuration, "250");
        ClickTab(page, 1);
        // 250 fits in the low byte of the duration, so this one byte is the whole expected
        // difference.
        before[0] = 250;
        EXPECT_EQ(Bytes(System(env, 1)), before);
        if (!fiveTone) {
            ClickTab(page, 0);
            // The text ends at the first zero; the bytes behind it stay in the record, as the
            // comparison above shows.
            EXPECT_EQ(Text(page, S::kOnlineCode), "12*");
            EXPECT_EQ(Text(page, S::kOfflineCode), "#9");
            EXPECT_EQ(Ui::ById<QComboBox>(page, S::kGroupCode)->currentText(), "#");
        }
    }
}

TEST(DtmfSystemPage, ThePttIdGreysTheCodeItDoesNotSendAndTheCodeKeepsItsText) {
    TwoToneEnv env;
    UnusualSystem(env);
    S* page = env.Open<S>();
    auto* online = Ui::ById<QLineEdit>(page, S::kOnlineCode);
    auto* offline = Ui::ById<QLineEdit>(page, S::kOfflineCode);
    EXPECT_TRUE(online->isEnabled());
    EXPECT_TRUE(offline->isEnabled());
    TypeInto(page, S::kOnlineCode, "*#0A5"); // A is not a key of the codes
    EXPECT_EQ(online->text(), "*#05");
    Choose(page, S::kPttId, 1);
    EXPECT_TRUE(online->isEnabled());
    EXPECT_FALSE(offline->isEnabled());
    // Greying must not empty the edit, or the code would be lost when the tab is left.
    EXPECT_EQ(offline->text(), "#9");
    Choose(page, S::kGroupCode, 1); // stored at once
    // Read before a tab is clicked, so this value did not come from the commit on leaving the tab.
    // Item 1 is stored as 10, not as its place in the list.
    EXPECT_EQ(System(env, 1).groupCode, 10);

    ClickTab(page, 1);
    const DTMF_SYSTEM_INFO& s = System(env, 1);
    EXPECT_EQ(s.pttId, 1);
    EXPECT_EQ(s.onlineCodeLength, 4);
    // An edited code is filled with zeros to the end of its 17 bytes, which removes the old 0x07
    // bytes behind the terminator.
    EXPECT_EQ(QByteArray(s.onlineCode, sizeof s.onlineCode), QByteArray("*#05", 4) + QByteArray(13, '\0'));
    EXPECT_EQ(s.offlineCodeLength, 2);
    // The offline code was not edited, so the byte behind its terminator stays.
    EXPECT_EQ(QByteArray(s.offlineCode, 4), QByteArray("#9\0\x05", 4));
}

TEST(DtmfSystemPage, SwitchingASystemOffHandsItsCallsToTheLowestSystemInUseAndOnKeepsThem) {
    TwoToneEnv env;
    for (int n : {2, 3}) {
        System(env, n) = System(env, 1);
        // The copies need their own numbers, since calls name a system by its number.
        System(env, n).systemNumber = static_cast<uint8_t>(n);
    }
    Call(env, 1).dtmfSystem = 3;
    Call(env, 2) = Call(env, 1);
    Call(env, 2).number = 2;
    // This page stays open behind the system page, to show later that it follows changes made
    // there.
    auto* calls = env.Open<CDtmfCallListFrm>();
    EXPECT_EQ(Ui::ById<QComboBox>(calls, CDtmfCallListFrm::kSystem)->count(), 3);

    S* page = env.Open<S>();
    ClickTab(page, 2);
    ClickEnable(page);
    EXPECT_EQ(System(env, 3).inUse, 0xFF);
    // Systems 1 and 2 are both left; the calls go to the lower number.
    EXPECT_EQ(Call(env, 1).dtmfSystem, 1);
    EXPECT_EQ(Call(env, 2).dtmfSystem, 1);
    // The hand-over changes the system a call names and leaves the rest of its identity alone.
    EXPECT_EQ(Call(env, 2).number, 2);
    // The open call page lists the systems still in use and shows call 1's new system.
    auto* system = Ui::ById<QComboBox>(calls, CDtmfCallListFrm::kSystem);
    EXPECT_EQ(system->count(), 2);
    // Call 1 is the one on display, and its selection has to move from system 3 to system 1
    // without the page being reopened.
    EXPECT_EQ(system->currentData().toInt(), 1);

    // A call that names a free system (as a file may hold) keeps it when that system is switched on.
    Call(env, 2).dtmfSystem = 3;
    ClickEnable(page);
    EXPECT_EQ(System(env, 3).inUse, 0);
    EXPECT_EQ(Call(env, 2).dtmfSystem, 3);

    // The last system in use cannot be switched off.
    for (int k : {2, 1}) {
        // Systems 3 and 2 go off in turn, which leaves system 1 as the last one in use.
        ClickTab(page, k);
        ClickEnable(page);
    }
    ClickTab(page, 0);
    ClickEnable(page);
    EXPECT_EQ(System(env, 1).inUse, 0);
    // The click unticks the box first, so a refusal has to put the tick back for the page to match
    // the record.
    EXPECT_TRUE(Ui::ById<QCheckBox>(page, S::kEnable)->isChecked());
    EXPECT_EQ(env.Messages().last(), Lang(940));
}
