// The user-defined alert page as a user meets it: an alert switched on, the step cells and their rules, the
// references cleared when an alert is switched off, and Play through a recording tone output, stopped at once
// by a tab change.
#include "SignallingPageTest.h"

#include "codeplug/areas/Dtmf.h"
#include "codeplug/areas/GeneralSettings.h"
#include "common/controls/SubTabCtrl.h"
#include "pages/signalling/DtmfDecodeFrm.h"
#include "pages/signalling/UserDefinedAlertFrm.h"
#include "support/WaitUntil.h"

#include <QAudioDevice>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QPushButton>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using P = CUserDefinedAlertFrm;

// What the player asked the output to sound: a tone (hz > 0) or a pause (hz 0), and how long.
struct Sounded {
    int hz;
    int ms;
    // Lets whole lists of sounds be compared in one check.
    bool operator==(const Sounded&) const = default;
};

// The tones and pauses the player sent, in order. With hold set, a tone lasts until the player is stopped.
struct Recording {
    // The output adds sounds while the test may be reading them, so each access to the list takes
    // this lock.
    std::mutex mutex;
    std::vector<Sounded> sounded;
    // Not atomic and not under the lock: set it only while nothing is playing.
    bool hold = false;
    // Tells the test that a tone is under way. Nothing in the output sets it back, so a test that
    // plays again has to clear it.
    std::atomic<bool> holding = false;

    // Returns a copy made under the lock, which the caller can read while playing goes on.
    std::vector<Sounded> Sounds() {
        std::lock_guard lock(mutex);
        return sounded;
    }
};

// Stands in for the sound device. It shares ownership of the recording with the test, so the list
// stays valid whichever of the two ends first.
class RecordingOutput : public IToneOutput {
public:
    explicit RecordingOutput(std::shared_ptr<Recording> recording) : m_recording(std::move(recording)) {}
    void Tone(int frequencyHz, int durationMs, const CStopFlag& stop) override {
        {
            // The lock covers the entry in the list only. If it were held through the wait below,
            // Sounds() would block until the tone ended.
            std::lock_guard lock(m_recording->mutex);
            m_recording->sounded.push_back({frequencyHz, durationMs});
        }
        if (m_recording->hold) {
            m_recording->holding = true;
            // Ends early when the player is stopped. The 30 seconds are only an upper limit, long
            // enough for a stop that does not get through to show in the measured time.
            stop.WaitFor(std::chrono::seconds(30));
        }
    }
    // A pause is recorded but not held, so hold affects tones only.
    void Pause(int durationMs, const CStopFlag&) override {
        std::lock_guard lock(m_recording->mutex);
        m_recording->sounded.push_back({0, durationMs});
    }

private:
    std::shared_ptr<Recording> m_recording;
};

// Has to be called before Play is pressed. Each output the factory makes writes to the same
// recording.
std::shared_ptr<Recording> Record(P* page) {
    auto recording = std::make_shared<Recording>();
    page->Player().SetOutputFactory([recording] { return std::make_unique<RecordingOutput>(recording); });
    return recording;
}

void ClickTab(P* page, int k) {
    auto* tabs = Ui::ById<CSubTabCtrl>(page, P::kTabs);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(k).center());
}
// Works for check boxes and push buttons alike, as both are QAbstractButton.
void Press(P* page, int id) {
    QTest::mouseClick(Ui::ById<QAbstractButton>(page, id), Qt::LeftButton);
}
CSubEdit* Editor(P* page) {
    return Ui::ById<CSubEdit>(page, P::kEdit);
}
// Rows are the steps, counted from 1; column 1 is the frequency and column 2 the duration. The
// final loss of focus makes the page take over the text.
void TypeCell(P* page, int step, int col, const QString& text) {
    ClickCell(page->Grid(), step, col);
    ASSERT_TRUE(Editor(page)->isVisible());
    // Deleting the selection empties the cell's editor, so that an empty text is a real entry too.
    Editor(page)->selectAll();
    QTest::keyClick(Editor(page), Qt::Key_Delete);
    QTest::keyClicks(Editor(page), text);
    Ui::FocusOut(Editor(page));
}
// Alerts count from 1 here and from 0 in the image. Byte 0 holds the loops, byte 1 the interval,
// and the steps' frequencies start at byte 2 and their durations at byte 16, both divided by ten.
uint8_t AlertByte(TwoToneEnv& env, int alert, int k) {
    return UserAlertToneByte(env.fixture.Image(), alert - 1, k);
}
// Gives the alert the bytes of alert 1, so alert 1 must still hold the melody that the test wants
// to copy.
void UseAlert(TwoToneEnv& env, int alert) {
    for (int k = 0; k < kUserAlertToneBytes; ++k) {
        UserAlertToneByte(env.fixture.Image(), alert - 1, k) = UserAlertToneByte(env.fixture.Image(), 0, k);
    }
    // 0 means switched on; an alert switched off holds 1.
    UserAlertToneInUse(env.fixture.Image(), alert - 1) = 0;
}

// The steps of the default melody as the output gets them: steps 1, 3 and 5 sound, while steps 2
// and 4 have frequency 0 and become pauses.
const std::vector<Sounded> kDefaultMelody = {{2100, 100}, {0, 100}, {2100, 100}, {0, 100}, {2100, 100}};

} // namespace

TEST(UserAlertPage, AnAlertSwitchedOnPlaysThreeShortBeepsOnce) {
    TwoToneEnv env;
    P* page = env.Open<P>();
    EXPECT_EQ(Ui::ById<CSubTabCtrl>(page, P::kTabs)->tabText(1), "Def 2");
    ClickTab(page, 1);
    ASSERT_FALSE(Ui::ById<QCheckBox>(page, P::kEnable)->isChecked());
    // An alert that is off cannot be played.
    EXPECT_FALSE(Ui::ById<QPushButton>(page, P::kPlay)->isEnabled());
    Press(page, P::kEnable);
    EXPECT_EQ(Ui::ById<QLineEdit>(page, P::kLoops)->text(), "1");
    EXPECT_EQ(Ui::ById<QLineEdit>(page, P::kInterval)->text(), "3");
    for (int s = 1; s <= P::kSteps; ++s) {
        // The first five steps last 100 ms each, and only the odd ones have a frequency; every
        // step after them is zero in both columns.
        const bool melody = s <= 5;
        EXPECT_EQ(page->Grid()->GetTextMatrix(s, 1), melody && s % 2 ? "2100" : "0") << s;
        EXPECT_EQ(page->Grid()->GetTextMatrix(s, 2), melody ? "100" : "0") << s;
    }
    ClickTab(page, 0);
    EXPECT_EQ(UserAlertToneInUse(env.fixture.Image(), 1), 0);
    std::vector<uint8_t> stored;
    for (int k = 0; k < kUserAlertToneBytes; ++k) {
        stored.push_back(AlertByte(env, 2, k));
    }
    // Starting from zeros means the bytes of the unused steps are compared as well.
    std::vector<uint8_t> expected(kUserAlertToneBytes, 0);
    expected[0] = 1;
    expected[1] = 3;
    for (int s : {0, 2, 4}) {
        // Here the steps count from 0, so bytes 2, 4 and 6 hold 2100 / 10 = 210.
        expected[static_cast<size_t>(2 + s)] = 210;
    }
    for (int s = 0; s < 5; ++s) {
        // Bytes 16 to 20 hold 100 ms as 10.
        expected[static_cast<size_t>(16 + s)] = 10;
    }
    EXPECT_EQ(stored, expected);
}

TEST(UserAlertPage, TypedFrequenciesAndDurationsAreBroughtIntoRangeAndStoredInTens) {
    struct Case {
        int col;
        const char* typed;
        const char* shown;
        uint8_t stored;
    };
    // Too low a frequency, such as 300, becomes 0 and not the lowest tone, while 400 is accepted.
    // Values above 2500 drop to 2500, whose tenth, 250, fits a byte. The last digit is cut: 1234
    // becomes 1230 and is stored as 123, and 15 ms becomes 10.
    const Case cases[] = {{1, "300", "0", 0}, {1, "2600", "2500", 250}, {1, "1234", "1230", 123},
                          {1, "", "0", 0},    {1, "400", "400", 40},    {2, "2999", "2500", 250},
                          {2, "15", "10", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in column " + std::to_string(c.col));
        // A new image and page for each case keep one case's entry from affecting the next.
        TwoToneEnv env;
        P* page = env.Open<P>();
        TypeCell(page, 1, c.col, QString::fromLatin1(c.typed));
        EXPECT_FALSE(Editor(page)->isVisible());
        EXPECT_EQ(page->Grid()->GetTextMatrix(1, c.col), c.shown);
        ClickTab(page, 1);
        // The first step's frequency is byte 2 and its duration byte 16.
        EXPECT_EQ(AlertByte(env, 1, (c.col == 1 ? 2 : 16)), c.stored);
    }
}

TEST(UserAlertPage, AZeroDurationEndsTheMelodyAndLaterStepsWaitForIt) {
    TwoToneEnv env;
    P* page = env.Open<P>();
    // Step 5 still had a tone of 2100 Hz before this; the zero in step 4 takes it away along with
    // all that follows.
    TypeCell(page, 4, 2, "0");
    for (int s = 4; s <= P::kSteps; ++s) {
        EXPECT_EQ(page->Grid()->GetTextMatrix(s, 1), "0") << s;
        EXPECT_EQ(page->Grid()->GetTextMatrix(s, 2), "0") << s;
    }
    // The steps before the zero are left alone.
    EXPECT_EQ(page->Grid()->GetTextMatrix(3, 1), "2100");
    ClickCell(page->Grid(), 9, 1); // opens on the first empty duration instead
    EXPECT_TRUE(Editor(page)->isVisible());
    EXPECT_EQ(page->Grid()->GetRow(), 4);
    EXPECT_EQ(page->Grid()->GetCol(), 2);
    QTest::keyClicks(Editor(page), "300");
    Ui::FocusOut(Editor(page));
    EXPECT_EQ(page->Grid()->GetTextMatrix(4, 2), "300");
    ClickTab(page, 1);
    // Step 4 has its duration in byte 16 + 3, and 300 ms is stored as 30. Step 5, in bytes 2 + 4
    // and 16 + 4, stays zero: a new duration in step 4 does not bring back the steps cleared
    // earlier.
    EXPECT_EQ(AlertByte(env, 1, 16 + 3), 30);
    EXPECT_EQ(AlertByte(env, 1, 2 + 4), 0);
    EXPECT_EQ(AlertByte(env, 1, 16 + 4), 0);
}

TEST(UserAlertPage, SwitchingAlertThreeOffClearsTheAlarmsAndDecodeEntriesNamingIt) {
    TwoToneEnv env;
    CMachineData& image = env.fixture.Image();
    UseAlert(env, 3);
    GENERAL_TIME_INFO& time = GeneralTime(image);
    // Ring tone 10 is the one cleared together with alert 3 below. Alarm 1 has another ring tone,
    // which must survive.
    Alarm(time, 0).ringTone = 10;
    Alarm(time, 1).ringTone = 2;
    Alarm(time, 3).ringTone = 10;
    auto* twoTone = image.At<TWO_TONE_DECODE_INFO>(TWO_TONE_DECODE_TABLE.Record(0));
    // The decode entries name the alert by its own number, unlike the alarms.
    twoTone->alertTone = 3;
    auto* dtmf = image.At<DTMF_DECODE_INFO>(DTMF_DECODE_TABLE.Record(0));
    dtmf->alertTone = 3;
    // This page is opened before the alert is switched off, so that the test can see an open page
    // follow the change.
    auto* decode = env.Open<CDtmfDecodeFrm>();
    // The three items are no alert, alert 1 and alert 3.
    EXPECT_EQ(Ui::ById<QComboBox>(decode, CDtmfDecodeFrm::kAlertTone)->count(), 3);

    P* page = env.Open<P>();
    ClickTab(page, 2);
    Press(page, P::kEnable);
    EXPECT_EQ(UserAlertToneInUse(image, 2), 1);
    // Switching off fills the alert's bytes with 0xFF; the first and the last byte of the record
    // are looked at here.
    EXPECT_EQ(AlertByte(env, 3, 0), 0xFF);
    EXPECT_EQ(AlertByte(env, 3, 29), 0xFF);
    EXPECT_EQ(Alarm(time, 0).ringTone, 0);
    EXPECT_EQ(Alarm(time, 1).ringTone, 2);
    EXPECT_EQ(Alarm(time, 3).ringTone, 0);
    EXPECT_EQ(twoTone->alertTone, 0);
    EXPECT_EQ(dtmf->alertTone, 0);
    // The open decode page offers alert 3 no more.
    EXPECT_EQ(Ui::ById<QComboBox>(decode, CDtmfDecodeFrm::kAlertTone)->count(), 2);
    // The selection falls back to item 0, no alert, to match the cleared entry.
    EXPECT_EQ(Ui::ById<QComboBox>(decode, CDtmfDecodeFrm::kAlertTone)->currentIndex(), 0);

    // Switching it on again names nothing anew; the last alert on cannot be switched off.
    Press(page, P::kEnable);
    EXPECT_EQ(dtmf->alertTone, 0);
    // With alert 3 off again, alert 1 is the only one left on, which the refusal below depends on.
    Press(page, P::kEnable);
    ClickTab(page, 0);
    Press(page, P::kEnable);
    // The refused click leaves the box ticked and gives a message.
    EXPECT_TRUE(Ui::ById<QCheckBox>(page, P::kEnable)->isChecked());
    EXPECT_EQ(env.Messages().last(), Lang(940));
}

TEST(UserAlertPage, PlaySendsTheStepsInOrderForEachPassWithTheIntervalBetween) {
    TwoToneEnv env;
    P* page = env.Open<P>();
    auto recording = Record(page);
    auto* loops = Ui::ById<QLineEdit>(page, P::kLoops);
    Ui::Focus(loops);
    loops->selectAll();
    // The new count is only typed, not stored, so Play has to take it from the page. The stored
    // byte is still 1 at the end of the test.
    QTest::keyClicks(loops, "2");
    Press(page, P::kPlay);
    ASSERT_TRUE(WaitUntil([&] { return !page->Playing(); }));
    std::vector<Sounded> expected = kDefaultMelody;
    // The interval of 3 is in seconds and becomes a pause of 3000 ms. It stands between the two
    // passes only, not after the last: 5 + 1 + 5 sounds in all.
    expected.push_back({0, 3000});
    expected.insert(expected.end(), kDefaultMelody.begin(), kDefaultMelody.end());
    EXPECT_EQ(recording->Sounds(), expected);
    EXPECT_TRUE(Ui::ById<QPushButton>(page, P::kPlay)->isEnabled());
    EXPECT_EQ(AlertByte(env, 1, 0), 1); // playing stores nothing
}

TEST(UserAlertPage, ATabChangeStopsPlayAtOnceAndPlayThenStartsTheNextAlert) {
    TwoToneEnv env;
    UseAlert(env, 2);
    // Byte 2 is the first step's frequency. Its own value makes alert 2 recognisable in the
    // recording, since the rest of its melody equals that of alert 1.
    UserAlertToneByte(env.fixture.Image(), 1, 2) = 150; // alert 2 starts at 1500 Hz
    UserAlertToneByte(env.fixture.Image(), 1, 0) = 0;   // until stopped
    P* page = env.Open<P>();
    auto recording = Record(page);
    recording->hold = true;
    Press(page, P::kPlay);
    // Waiting for the tone to be under way makes sure the tab change meets a sounding tone and not
    // a play that has yet to start.
    ASSERT_TRUE(WaitUntil([&] { return recording->holding.load(); }));
    EXPECT_FALSE(Ui::ById<QPushButton>(page, P::kPlay)->isEnabled());

    QElapsedTimer timer;
    timer.start();
    ClickTab(page, 1);
    EXPECT_LT(timer.elapsed(), 10000); // the tone under way would hold 30 s
    ASSERT_TRUE(WaitUntil([&] { return !page->Playing(); }));
    // Only the first tone was sent: after the stop, the player goes on to no further step.
    EXPECT_EQ(recording->Sounds(), (std::vector<Sounded>{{2100, 100}}));
    // A stored loop count of 0 is shown as this text, not as a number.
    EXPECT_EQ(Ui::ById<QLineEdit>(page, P::kLoops)->text(), Lang(1017));

    // Both flags are reset only now, when the first play has ended and no output is using them.
    recording->hold = false;
    recording->holding = false;
    Press(page, P::kPlay);
    // One sound is left from the first play, so three mean that the second play has sent at least
    // two. Alert 2 repeats without end and needs the Stop below.
    ASSERT_TRUE(WaitUntil([&] { return recording->Sounds().size() >= 3; }));
    Press(page, P::kStop);
    ASSERT_TRUE(WaitUntil([&] { return !page->Playing(); }));
    // Index 0 is the tone of alert 1 from the first play, so index 1 is the first sound of alert
    // 2.
    EXPECT_EQ(recording->Sounds()[1], (Sounded{1500, 100}));
}

TEST(UserAlertPage, ClosingThePageWhilePlayingEndsThePlay) {
    TwoToneEnv env;
    P* page = env.Open<P>();
    auto recording = Record(page);
    recording->hold = true;
    Press(page, P::kPlay);
    ASSERT_TRUE(WaitUntil([&] { return recording->holding.load(); }));
    QElapsedTimer timer;
    timer.start();
    env.fixture.Registry().CloseAllPages();
    PageFixture::ProcessEvents();
    // Measured after the close and its events: a close that waited for the held tone to run out
    // would take far longer.
    EXPECT_LT(timer.elapsed(), 10000); // the tone under way would hold 30 s
    // Playing and closing do not mark the data as changed.
    EXPECT_EQ(g_bDataModified, 0);
}

TEST(UserAlertPage, AnOutputThatCannotSoundIsReportedAndPlayWorksAgain) {
    // Sounds nothing and returns at once, so the player can learn of the failure only through
    // Error().
    class NoDevice : public IToneOutput {
    public:
        void Tone(int, int, const CStopFlag&) override {}
        QString Error() const override { return QStringLiteral("no sound output device"); }
    };
    TwoToneEnv env;
    P* page = env.Open<P>();
    page->Player().SetOutputFactory([] { return std::make_unique<NoDevice>(); });
    Press(page, P::kPlay);
    ASSERT_TRUE(WaitUntil([&] { return !page->Playing(); }));
    ASSERT_FALSE(env.Messages().isEmpty());
    // The message is the page's own text, a space and the reason given by the output.
    EXPECT_EQ(env.Messages().last(), Lang(1020) + " no sound output device");
    // A failed play must release the button just as a finished one does.
    EXPECT_TRUE(Ui::ById<QPushButton>(page, P::kPlay)->isEnabled());
}

// Without a sound output the reason is given in the interface's language (here Chinese).
TEST(UserAlertPage, NoSoundOutputIsSaidInTheInterfacesLanguage) {
    // No recording output is set here, so the player uses its real one. The message can be tested
    // only on a machine without a sound device.
    if (!QMediaDevices::defaultAudioOutput().isNull()) {
        GTEST_SKIP() << "this machine has a sound output";
    }
    TwoToneEnv env;
    g_nLangTextBase = kLangBaseChinese; // the fixture's folder puts the language back
    P* page = env.Open<P>();
    Press(page, P::kPlay);
    ASSERT_TRUE(WaitUntil([&] { return !page->Playing(); }));
    ASSERT_FALSE(env.Messages().isEmpty());
    EXPECT_EQ(env.Messages().last(), QStringLiteral("无法播放提示音： 没有声音输出设备"));
}

TEST(UserAlertPage, TabMovesTheEditorAlongTheSteps) {
    TwoToneEnv env;
    P* page = env.Open<P>();
    ClickCell(page->Grid(), 2, 1);
    QTest::keyClicks(Editor(page), "1500");
    // Tab takes over the typed text before it moves on; no separate loss of focus is needed.
    QTest::keyClick(Editor(page), Qt::Key_Tab);
    EXPECT_EQ(page->Grid()->GetTextMatrix(2, 1), "1500");
    EXPECT_EQ(page->Grid()->GetRow(), 2);
    EXPECT_EQ(page->Grid()->GetCol(), 2);
    QTest::keyClick(Editor(page), Qt::Key_Tab);
    // From the duration, Tab goes on to the frequency of the next step.
    EXPECT_EQ(page->Grid()->GetRow(), 3);
    EXPECT_EQ(page->Grid()->GetCol(), 1);
    EXPECT_TRUE(Editor(page)->isVisible());
}

TEST(UserAlertPage, ALoopCountOutsideTheListPlaysUntilStoppedAndTheIntervalIsClamped) {
    TwoToneEnv env;
    P* page = env.Open<P>();
    // The ids are converted to int so that both pairs have one type, which the braced list needs
    // for the loop.
    for (const auto& [id, typed] : {std::pair{int(P::kLoops), "0"}, std::pair{int(P::kInterval), "300"}}) {
        auto* edit = Ui::ById<QLineEdit>(page, id);
        Ui::Focus(edit);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, typed);
        Ui::FocusOut(edit);
    }
    // 0 is not in the list of counts and becomes the text for playing until stopped, which is
    // stored as 0.
    EXPECT_EQ(Ui::ById<QLineEdit>(page, P::kLoops)->text(), Lang(1017));
    // 300 is brought down to 255, the largest value the single stored byte can hold.
    EXPECT_EQ(Ui::ById<QLineEdit>(page, P::kInterval)->text(), "255");
    ClickTab(page, 1);
    EXPECT_EQ(AlertByte(env, 1, 0), 0);
    EXPECT_EQ(AlertByte(env, 1, 1), 255);
    ClickTab(page, 0);
    // Read back from the image, the 0 gives the same text again.
    EXPECT_EQ(Ui::ById<QLineEdit>(page, P::kLoops)->text(), Lang(1017));
}
