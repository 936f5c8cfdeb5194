// The PDT security and emergency page: the defaults shown with their control states, the total time in steps
// of 30 seconds, the alarm type and the automatic emergency call, the byte fields clamped to their ranges,
// the alarm number's signed range and the flag bits the page does not show kept.
#include "PdtPageEnv.h"
#include "PdtPageTest.h"

#include "codeplug/areas/PdtMessageRecords.h"
#include "pages/pdt/PdtBaseSafeFrm.h"

#include <QCheckBox>
#include <QComboBox>

namespace {

using F = CPdtBaseSafeFrm;

// Each test gets a fresh image. Values are seeded through Block() before Open() and checked there
// after CloseAll(), since these tests rely on closing to store the page. The page pointer is
// replaced by the next Open() and must not be used between the two.
class PdtSecurityPage : public ::testing::Test {
protected:
    // A reference into the image itself, so assigning to it changes what the next opened page
    // loads.
    PDT_SECURITY_INFO& Block() { return *env.Image().At<PDT_SECURITY_INFO>(PDT_SECURITY_SETTINGS.offset); }
    F* Open() {
        page = env.Open<F>();
        PageFixture::ProcessEvents();
        return page;
    }
    int Item(int id) { return W<QComboBox>(page, id)->currentIndex(); }

    PdtEnv env;
    F* page = nullptr;
};

} // namespace

TEST_F(PdtSecurityPage, ShowsTheDefaultBlockAndTheControlsItsChoicesEnable) {
    Open();
    const std::pair<int, const char*> edits[] = {{F::kAlarmNumber, "80020900"}, {F::kTotalTime, "600"},
                                                 {F::kCallBackWait, "3"},       {F::kResendCount, "0"},
                                                 {F::kCallCount, "1"},          {F::kHotMic, "10"},
                                                 {F::kReceiveTime, "5"}};
    for (const auto& [id, text] : edits) {
        EXPECT_EQ(Text(page, id), QString::fromLatin1(text)) << id;
    }
    EXPECT_EQ(Item(F::kNumberType), 1);
    EXPECT_EQ(Item(F::kAlarmType), 0);
    EXPECT_EQ(Item(F::kService), 0);
    EXPECT_FALSE(Checked(page, F::kAuthentication));
    EXPECT_FALSE(Checked(page, F::kEncryption));
    // Checked but disabled: the box keeps its stored state while encryption is off.
    EXPECT_TRUE(Checked(page, F::kEncryptedOnly));
    EXPECT_FALSE(Checked(page, F::kAutoCall));
    EXPECT_TRUE(Enabled(page, F::kAlarmNumber));
    EXPECT_FALSE(Enabled(page, F::kEncryptedOnly));
    EXPECT_FALSE(Enabled(page, F::kService));
    // Alarm type 0 offers the call-back wait and the resend count; the automatic call and its call
    // count stay disabled.
    EXPECT_TRUE(Enabled(page, F::kCallBackWait));
    EXPECT_TRUE(Enabled(page, F::kResendCount));
    EXPECT_FALSE(Enabled(page, F::kAutoCall));
    EXPECT_FALSE(Enabled(page, F::kCallCount));
    Choose(page, F::kNumberType, 0);
    EXPECT_FALSE(Enabled(page, F::kAlarmNumber));
    Click(page, F::kEncryption);
    EXPECT_TRUE(Enabled(page, F::kEncryptedOnly));
    EXPECT_TRUE(Enabled(page, F::kService));
}

TEST_F(PdtSecurityPage, TotalTimeIsStoredInStepsOfThirtySeconds) {
    struct Case {
        const char* typed;
        const char* shown;
        uint16_t stored;
    };
    // Stored value times 30 gives the seconds: 300 is 10 steps, and 15300 is 510, more than a byte
    // could hold. 45 is not a multiple of 30 and ends as no limit, stored as 0, instead of being
    // rounded to 30.
    const Case cases[] = {
        {"45", "No limit", 0}, {"300", "300", 10}, {"15300", "15300", 510}, {"30", "30", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Set anew in each pass to show that storing the time leaves this field alone. The image
        // is shared by the passes, so each page opens with the time the previous case stored.
        Block().unused10 = 0x5C;
        Open();
        TypeInto(page, F::kTotalTime, QString::fromLatin1(c.typed));
        // The table's "No limit" only marks the case; the page shows the language text. The
        // std::string makes the comparison one of characters, not of pointers.
        EXPECT_EQ(Text(page, F::kTotalTime), c.shown == std::string("No limit") ? Lang(4882) : c.shown);
        env.CloseAll();
        EXPECT_EQ(Block().totalTime, c.stored);
        EXPECT_EQ(Block().unused10, 0x5C);
        EXPECT_EQ(Block().alarmType, 0);
    }
}

TEST_F(PdtSecurityPage, TheAlarmTypeWithCallOffersTheAutomaticCallAndEveryChangeClearsIt) {
    Block().flags |= PDT_SECURITY_INFO::kManDown; // a hidden bit, kept
    Open();
    Choose(page, F::kAlarmType, 1);
    EXPECT_TRUE(Enabled(page, F::kAutoCall));
    EXPECT_FALSE(Enabled(page, F::kCallBackWait));
    EXPECT_FALSE(Enabled(page, F::kResendCount));
    Click(page, F::kAutoCall);
    EXPECT_TRUE(Enabled(page, F::kReceiveTime));
    EXPECT_TRUE(Enabled(page, F::kHotMic));
    EXPECT_TRUE(Enabled(page, F::kCallCount));
    env.CloseAll();
    EXPECT_EQ(Block().alarmType, 1);
    // 0xE8 includes the hidden man-down bit, 0x04 is the encrypted-only default and 0x10 the
    // automatic call, 0xFC together.
    EXPECT_EQ(Block().flags, 0xE8 | 0x04 | 0x10);

    Open();
    EXPECT_TRUE(Checked(page, F::kAutoCall)); // loaded after the alarm type's own rule
    // Changing the type drops the automatic call, so only 0x10 leaves the flags: 0xFC becomes
    // 0xEC.
    Choose(page, F::kAlarmType, 2);
    EXPECT_FALSE(Checked(page, F::kAutoCall));
    EXPECT_FALSE(Enabled(page, F::kAutoCall));
    EXPECT_FALSE(Enabled(page, F::kCallCount));
    env.CloseAll();
    EXPECT_EQ(Block().alarmType, 2);
    EXPECT_EQ(Block().flags, 0xE8 | 0x04);
}

TEST_F(PdtSecurityPage, ByteFieldsAreClampedToTheirRangesNeverWrapped) {
    // Type and flag are seeded in the image so that the call count, receive time and hot mic
    // fields are enabled as soon as the page opens.
    Block().alarmType = 1;
    Block().flags |= PDT_SECURITY_INFO::kAutoEmergencyCall;
    Open();
    struct Case {
        int id;
        const char* typed;
        const char* shown;
    };
    // Wrapped to a byte, 300 would become 44; the clamp gives 255. The other rows show the lower
    // limit of the call count, the upper one of the receive time and the lower one of the hot mic
    // time.
    const Case cases[] = {{F::kCallCount, "300", "255"},
                          {F::kCallCount, "0", "1"},
                          {F::kReceiveTime, "99", "60"},
                          {F::kHotMic, "5", "10"}};
    for (const Case& c : cases) {
        TypeInto(page, c.id, QString::fromLatin1(c.typed));
        EXPECT_EQ(Text(page, c.id), QString::fromLatin1(c.shown)) << c.typed;
    }
    // The table left the call count at 1, so 300 is typed again to check the upper limit in the
    // stored byte too.
    TypeInto(page, F::kCallCount, QStringLiteral("300"));
    env.CloseAll();
    EXPECT_EQ(Block().callCount, 255);
    EXPECT_EQ(Block().receiveTime, 60);
    EXPECT_EQ(Block().hotMicTime, 10);
    EXPECT_EQ(Block().callBackWait, 3);

    // Back to type 0, because the call-back wait and resend count are disabled under type 1.
    Block().alarmType = 0;
    Open();
    TypeInto(page, F::kCallBackWait, QStringLiteral("45"));
    TypeInto(page, F::kResendCount, QStringLiteral("11"));
    env.CloseAll();
    EXPECT_EQ(Block().callBackWait, 30);
    EXPECT_EQ(Block().resendCount, 10);
    EXPECT_EQ(Block().numberType, 1);
}

TEST_F(PdtSecurityPage, EachChoiceLandsInItsOwnByte) {
    Open();
    // Encryption goes first: the service and encrypted-only controls are disabled until it is on.
    Click(page, F::kEncryption);
    Choose(page, F::kService, 2);
    Click(page, F::kEncryptedOnly);
    Click(page, F::kAuthentication);
    Choose(page, F::kNumberType, 0);
    env.CloseAll();
    EXPECT_EQ(Block().encryptionService, 2);
    EXPECT_EQ(Block().numberType, 0);
    // The click on encrypted-only cleared its default 0x04, while encryption and authentication
    // added the two lowest bits: 0xE3.
    EXPECT_EQ(Block().flags, 0xE0 | 0x01 | 0x02);
    // Number type 0 disables the alarm number field but does not erase the number.
    EXPECT_EQ(Block().alarmNumber, 80020900);
    EXPECT_EQ(Block().unused16[0], 0xFF);
}

TEST_F(PdtSecurityPage, TheAlarmNumberKeepsItsDigitsWithinTheSignedRange) {
    Open();
    auto* edit = W<QLineEdit>(page, F::kAlarmNumber);
    EXPECT_EQ(edit->maxLength(), 14);
    // Fifteen digits are typed and the last is dropped by the length limit. The fourteen left
    // still exceed 2147483647, so the field's text and the stored number differ.
    TypeInto(page, F::kAlarmNumber, QStringLiteral("123456789012345"));
    EXPECT_EQ(Text(page, F::kAlarmNumber), QStringLiteral("12345678901234"));
    env.CloseAll();
    EXPECT_EQ(Block().alarmNumber, 0); // beyond the signed 32-bit range
    Open();
    TypeInto(page, F::kAlarmNumber, QStringLiteral("2147483647"));
    env.CloseAll();
    EXPECT_EQ(Block().alarmNumber, 2147483647);
}
