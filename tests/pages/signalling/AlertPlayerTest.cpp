// The alert player on its own: passes until stopped, a pattern that takes no time played once, and an output
// that cannot sound ending the play with its reason.
#include "pages/signalling/AlertPlayer.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Counts the tones and pauses it is asked for; asks for a stop at the given count.
class CountingOutput : public IToneOutput {
public:
    CountingOutput(CStopFlag& stop, int stopAt) : m_stop(stop), m_nStopAt(stopAt) {}
    void Tone(int, int, const CStopFlag&) override { Count(); }
    void Pause(int, const CStopFlag&) override { Count(); }
    int count = 0;

private:
    void Count() {
        if (++count == m_nStopAt) {
            m_stop.Request();
        }
    }
    CStopFlag& m_stop;
    int m_nStopAt;
};

class FailingOutput : public IToneOutput {
public:
    void Tone(int, int, const CStopFlag&) override { ++tones; }
    QString Error() const override {
        return tones > 0 ? QStringLiteral("no sound output device") : QString();
    }
    int tones = 0;
};

AlertPattern Beeps(int passes, int interval) {
    AlertPattern p;
    p.passes = passes;
    p.intervalSeconds = interval;
    p.steps[0] = {2100, 100};
    p.steps[1] = {0, 100};
    return p;
}

} // namespace

TEST(AlertPlayer, RepeatsUntilStoppedAndEndsBeforeTheNextStep) {
    CStopFlag stop;
    CountingOutput output(stop, 25);
    CAlertPlayer::Run(Beeps(0, 1), output, stop); // 2 steps and an interval per pass
    EXPECT_EQ(output.count, 25);
}

TEST(AlertPlayer, APatternThatTakesNoTimeIsPlayedOnceEvenUntilStopped) {
    CStopFlag stop;
    CountingOutput output(stop, -1);
    AlertPattern silent;
    silent.passes = 0;
    CAlertPlayer::Run(silent, output, stop);
    EXPECT_EQ(output.count, 0);
}

TEST(AlertPlayer, AnOutputThatCannotSoundEndsThePlayWithItsReason) {
    CAlertPlayer player;
    player.SetOutputFactory([] { return std::make_unique<FailingOutput>(); });
    QSignalSpy finished(&player, &CAlertPlayer::Finished);
    ASSERT_TRUE(player.Play(Beeps(0, 0)));
    EXPECT_FALSE(player.Play(Beeps(1, 0))); // one play at a time
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(finished.first().first().toString(), "no sound output device");
    EXPECT_FALSE(player.Busy());
}
