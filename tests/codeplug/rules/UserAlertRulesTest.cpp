// The user alert rule on image bytes: an alert switched off leaves no alarm clock ringing it and no two-tone
// or DTMF decode entry sounding it; an alert in use keeps what names it.
#include "codeplug/rules/UserAlertRules.h"
#include "ReferenceCheckedTest.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/AlertsKeysMenu.h"
#include "codeplug/areas/Dtmf.h"
#include "codeplug/areas/GeneralSettings.h"
#include "codeplug/areas/TwoTone.h"

#include <gtest/gtest.h>

#include <memory>

using namespace tablerules;

namespace {

class UserAlertRulesTest : public ReferenceCheckedTest {
protected:
    // The flag is inverted: UserAlertInUse reports alert 3 in use after index 2 is set to 0, and
    // alert 4 not in use while index 3 still holds 1. Each test therefore starts with all alerts
    // off and puts one in use by writing 0. Index a belongs to alert a + 1.
    UserAlertRulesTest() {
        image->FillArea(USER_ALERT_TONE_TABLE, 0xFF);
        for (int a = 0; a < kUserAlerts; ++a) {
            UserAlertToneInUse(*image, a) = 1;
        }
        image->FillArea(TWO_TONE_DECODE_TABLE, 0xFF);
        image->FillArea(DTMF_DECODE_TABLE, 0xFF);
    }
    uint8_t& Ring(int clock) { return Alarm(GeneralTime(*image), clock).ringTone; }
    uint8_t& TwoToneAlert(int entry) {
        // Entries count from 1 and records from 0, so entry 16 is record 15. Entry 0 must not be
        // passed, as the cast would turn -1 into a huge index.
        return image->At<TWO_TONE_DECODE_INFO>(TWO_TONE_DECODE_TABLE.Record(static_cast<size_t>(entry - 1)))
            ->alertTone;
    }
    uint8_t& DtmfAlert(int entry) {
        return image->At<DTMF_DECODE_INFO>(DTMF_DECODE_TABLE.Record(static_cast<size_t>(entry - 1)))
            ->alertTone;
    }
};

} // namespace

TEST_F(UserAlertRulesTest, AlertThreeSwitchedOffClearsRingToneTenAndDecodeAlertsThree) {
    AllowDanglingReference(QStringLiteral("GENERAL_TIME_SETTINGS, GENERAL_TIME_INFO.alarm3.ringTone = 11:"),
                           "an alarm rings user alert 4, which is off");
    UserAlertToneInUse(*image, 0) = 0;
    const uint8_t rings[] = {10, 3, 11, 10}; // user alert 3, built-in tone 3, user alert 4, user alert 3
    for (int k = 0; k < kAlarmClocks; ++k) {
        Ring(k) = rings[k];
    }
    TwoToneAlert(1) = 3;
    TwoToneAlert(16) = 3;
    TwoToneAlert(2) = 4;
    DtmfAlert(5) = 3;
    // Decode entries hold the alert number itself, while clocks hold it plus 7. A 10 here is thus
    // not alert 3, though the same 10 in a clock is, and it has to survive.
    DtmfAlert(6) = 10;

    const CAreaSet changed = UserAlertRemoved(*image, 3);
    EXPECT_EQ(changed.Size(), 3u);
    EXPECT_TRUE(changed.Contains(GENERAL_TIME_SETTINGS));
    EXPECT_TRUE(changed.Contains(TWO_TONE_DECODE_TABLE));
    EXPECT_TRUE(changed.Contains(DTMF_DECODE_TABLE));
    EXPECT_EQ(Ring(0), 0);
    EXPECT_EQ(Ring(1), 3);
    // Alert 4 is off as well, yet its ring tone stays: the call clears references to the alert it
    // is given and does not sweep for others. This is the leftover allowed at the top of the test.
    EXPECT_EQ(Ring(2), 11);
    EXPECT_EQ(Ring(3), 0);
    EXPECT_EQ(TwoToneAlert(1), 0);
    EXPECT_EQ(TwoToneAlert(16), 0);
    EXPECT_EQ(TwoToneAlert(2), 4);
    EXPECT_EQ(DtmfAlert(5), 0);
    EXPECT_EQ(DtmfAlert(6), 10);
}

TEST_F(UserAlertRulesTest, AnAlertInUseOrNoAlertNumberChangesNothing) {
    UserAlertToneInUse(*image, 2) = 0;
    Ring(0) = 10;
    TwoToneAlert(1) = 3;
    EXPECT_TRUE(UserAlertRemoved(*image, 3).Empty());
    EXPECT_EQ(Ring(0), 10);
    EXPECT_EQ(TwoToneAlert(1), 3);
    Ring(1) = 7; // built-in tone 7, not user alert 0
    // With 0 taken as an alert number, this entry and the clock above (0 + 7) would both match,
    // and the result would not be empty.
    TwoToneAlert(2) = 0;
    EXPECT_TRUE(UserAlertRemoved(*image, 0).Empty());
    EXPECT_TRUE(UserAlertRemoved(*image, 9).Empty());
    EXPECT_EQ(Ring(1), 7);
    EXPECT_TRUE(UserAlertInUse(*image, 3));
    EXPECT_FALSE(UserAlertInUse(*image, 4));
}
