// The voice groups written to the simulated radio one after another.
#include "link/VoiceWriteJob.h"
#include "SimTestSupport.h"
#include "link/VoiceClipTable.h"

namespace {

// Hands lists of groups to the job, then compares its outcome with the downloads the simulator
// recorded. Each group's image is one repeated byte, so a received body shows which group it came
// from.
class VoiceWriteJobTest : public SimTest {
protected:
    static CVoiceWriteJob::Group Group(uint8_t code, char fill) {
        return {code, QByteArray(kVoiceGroupBytes, fill)};
    }
};

} // namespace

TEST_F(VoiceWriteJobTest, EveryGroupGoesOutWithItsCodeAndImage) {
    CVoiceWriteJob job;
    std::vector<int> started;
    // The signal carries the position in the list, not the group code: codes 4 and 0 are reported
    // as 0 and 1.
    QObject::connect(&job, &CVoiceWriteJob::GroupStarted, [&](int g) { started.push_back(g); });
    EXPECT_EQ(job.Run({Group(4, 'a'), Group(0, 'b')}), CVoiceWriteJob::Outcome::AllWritten);
    const auto downloads = sim.Downloads();
    ASSERT_EQ(downloads.size(), 2u);
    EXPECT_EQ(downloads[0].command, CMD_LOAD_VOICE);
    EXPECT_EQ(downloads[0].request, QByteArray(1, '\4'));
    EXPECT_EQ(downloads[0].body, QByteArray(kVoiceGroupBytes, 'a'));
    EXPECT_EQ(downloads[1].request, QByteArray(1, '\0'));
    EXPECT_EQ(downloads[1].body, QByteArray(kVoiceGroupBytes, 'b'));
    EXPECT_EQ(started, (std::vector<int>{0, 1}));
    EXPECT_TRUE(sim.Violations().isEmpty());
}

TEST_F(VoiceWriteJobTest, AFailedGroupDoesNotStopTheNextARefusedCommandDoes) {
    // Stays set for the whole run, and both groups are still downloaded.
    sim.firstStatusCode = 3;
    CVoiceWriteJob job;
    EXPECT_EQ(job.Run({Group(1, 'a'), Group(2, 'b')}), CVoiceWriteJob::Outcome::SomeFailed);
    EXPECT_EQ(sim.Downloads().size(), 2u);
    sim.firstStatusCode = 0;
    // Drops the two downloads of the first run, so the empty list below shows that group 2 was not
    // sent after code 9 was refused.
    sim.ClearTranscript();
    EXPECT_EQ(job.Run({Group(9, 'a'), Group(2, 'b')}),
              CVoiceWriteJob::Outcome::CommandRefused); // 9: no group
    EXPECT_TRUE(sim.Downloads().empty());
}
