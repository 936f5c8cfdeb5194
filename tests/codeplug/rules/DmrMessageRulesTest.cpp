// The status message and quick text rules on image bytes: code proposals within 1..1023, a removed message
// or emptied quick text leaves no key sending it, and areas reported as changed.
#include "codeplug/rules/DmrMessageRules.h"
#include "ReferenceCheckedTest.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/AlertsKeysMenu.h"
#include "codeplug/areas/DmrMessages.h"

#include <gtest/gtest.h>

#include <memory>

using namespace tablerules;

namespace {

class DmrMessageRulesTest : public ReferenceCheckedTest {
protected:
    DmrMessageRulesTest() {
        image->FillArea(DMR_STATUS_MESSAGE_TABLE, 0);
        image->FillArea(DMR_STATUS_MESSAGE_CODE, 0xFF);
        image->FillArea(DMR_STATUS_MESSAGE_NUMBER, 0xFF);
        image->FillArea(KEY_SETTINGS, 0xFF);
    }
    void Use(int message, int code) { InitStatusMessage(*image, message, QStringLiteral("m"), code); }
    KEY_SETTINGS_INFO& Keys() { return KeySettings(*image); }
};

} // namespace

TEST_F(DmrMessageRulesTest, TheProposalStaysWithinTheCodesAndFailsWhenAllAreTaken) {
    Use(1, 41);
    EXPECT_EQ(ProposeStatusCode(*image, 41, 0), 42);
    EXPECT_EQ(ProposeStatusCode(*image, 40, 0), 1); // 41 is taken
    EXPECT_EQ(ProposeStatusCode(*image, 41, 1), 42);
    EXPECT_EQ(ProposeStatusCode(*image, 40, 1), 41); // the edited message's own code is free to it
    for (int m = 1; m <= kStatusCodeMax; ++m) {
        Use(m, m);
    }
    EXPECT_EQ(ProposeStatusCode(*image, 1022, 0), -1); // never 1024
    EXPECT_EQ(ProposeStatusCode(*image, 1022, 5), 5);
}

TEST_F(DmrMessageRulesTest, ARemovedMessageClearsTheKeysSendingItAndReportsThem) {
    Use(3, 7);
    Keys().oneTouchMessage[2] = 128 + 3;
    Keys().shortCutMessage[8] = 128 + 3;
    Keys().shortCutMessage[0] = 3; // quick text 3 stays
    const CAreaSet changed = StatusMessageRemoved(*image, 3);
    EXPECT_FALSE(StatusMessageInUse(*image, 3));
    EXPECT_EQ(StatusCode(*image, 3), 0xFFFF);
    EXPECT_EQ(Keys().oneTouchMessage[2], 0); // no message, as the key pages store it
    EXPECT_EQ(Keys().shortCutMessage[8], 0); // no message, as the key pages store it
    EXPECT_EQ(Keys().shortCutMessage[0], 3);
    EXPECT_TRUE(changed.Overlaps(KEY_SETTINGS.offset, KEY_SETTINGS.size));
    EXPECT_FALSE(StatusMessageRemoved(*image, 1025).Overlaps(KEY_SETTINGS.offset, KEY_SETTINGS.size));
}

TEST_F(DmrMessageRulesTest, AnEmptiedQuickTextClearsItsKeysAndAFilledOneKeepsThem) {
    Keys().oneTouchMessage[0] = 2;
    EXPECT_FALSE(
        SetQuickText(*image, 2, QStringLiteral("Hi")).Overlaps(KEY_SETTINGS.offset, KEY_SETTINGS.size));
    EXPECT_EQ(Keys().oneTouchMessage[0], 2);
    EXPECT_EQ(image->Area(DMR_QUICK_TEXT_TABLE)[1421], 2);
    EXPECT_TRUE(SetQuickText(*image, 2, {}).Overlaps(KEY_SETTINGS.offset, KEY_SETTINGS.size));
    EXPECT_EQ(Keys().oneTouchMessage[0], 0); // no message, as the key pages store it
    EXPECT_EQ(image->Area(DMR_QUICK_TEXT_TABLE)[1421], 0xFF);
}
