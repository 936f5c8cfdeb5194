// The lone-worker page of the emergency group as a user meets it: the bytes of its boxes and times, the
// safety-query time shown only on radios of the five-tone signalling set and kept on the others, and the
// lone-worker switch and man-down bytes it never changes.
#include "DigitalPageTest.h"

#include "codeplug/areas/Emergency.h"
#include "pages/digital/EmerOtherFrm.h"
#include "support/widgets/PageEnv.h"

#include <QCheckBox>

#include <vector>

namespace {

using L = CEmerOtherFrm;

class LoneWorkerPage : public ::testing::Test {
protected:
    EMERGENCY_OTHER_INFO& Other() {
        return *env.fixture.Image().At<EMERGENCY_OTHER_INFO>(EMERGENCY_OTHER_SETTINGS.offset);
    }
    uint8_t* Bytes() { return env.fixture.Image().Area(EMERGENCY_OTHER_SETTINGS); }
    void CloseAll() {
        env.fixture.Registry().CloseAllPages();
        PageFixture::ProcessEvents();
    }
    DigitalEnv env;
};

} // namespace

TEST_F(LoneWorkerPage, TheSafetyQueryTimeIsShownOnlyOnTheFiveToneSetAndKeptElsewhere) {
    for (int set : {2, 1, 4}) {
        SCOPED_TRACE(set);
        g_nSubTypeLow = set;
        Other().safetyQueryPreAlertTime = 77;
        L* page = env.Open<L>();
        EXPECT_EQ(Shown(page, L::kInquiry), set == 2);
        EXPECT_EQ(Shown(page, L::kInquiryLabel), set == 2);
        EXPECT_EQ(Shown(page, L::kInquirySpin), set == 2);
        EXPECT_EQ(Text(page, L::kInquiry), "77");
        TypeInto(page, L::kPreAlert, "12");
        CloseAll();
        EXPECT_EQ(Other().safetyQueryPreAlertTime, 77);
        EXPECT_EQ(Other().loneWorkerPreAlertTime, 12);
    }
}

TEST_F(LoneWorkerPage, BoxesAndTimesAreStoredAndNothingElse) {
    Other().loneWorker = 5; // never shown: kept as it is
    Other().loneWorkerBackup = 0;
    Other().loneWorkerPreAlertTone = 1;
    const std::vector<uint8_t> manDown(Bytes() + 6, Bytes() + EMERGENCY_OTHER_SETTINGS.size);
    L* page = env.Open<L>();
    Click(page, L::kBackup);
    Click(page, L::kPreAlertTone);
    struct Case {
        int id;
        QString typed, shown;
    };
    for (const Case& c : std::vector<Case>{{L::kResponse, "0", "1"},
                                           {L::kResponse, "300", "255"},
                                           {L::kResponse, "42", "42"},
                                           {L::kPreAlert, "0", "0"},
                                           {L::kPreAlert, "256", "255"}}) {
        TypeInto(page, c.id, c.typed);
        EXPECT_EQ(Text(page, c.id), c.shown) << c.typed.toStdString();
    }
    CloseAll();
    EXPECT_EQ(Other().loneWorker, 5);
    EXPECT_EQ(Other().loneWorkerBackup, 1);
    EXPECT_EQ(Other().loneWorkerPreAlertTone, 0);
    EXPECT_EQ(Other().loneWorkerResponseTime, 42);
    EXPECT_EQ(Other().loneWorkerPreAlertTime, 255);
    EXPECT_EQ(std::vector<uint8_t>(Bytes() + 6, Bytes() + EMERGENCY_OTHER_SETTINGS.size), manDown);
    EXPECT_EQ(g_bDataModified, 1);
}
