/*
 * Checks the password, time and VOX pages, whose saving does more than copy fields: passwords need
 * matching confirmations, an alarm switched off is reset, and VOX off also reaches into the
 * channel table. The tests set bytes and texts in the image, work the controls, close the page and
 * read back the image, the prompts and the modified flag. Texts are stored in two-byte units,
 * which is why they are checked with Word. The last test calls the number conversion directly,
 * without a page.
 */
#include "GenPageTest.h"

#include "codeplug/areas/Channels.h"
#include "pages/general/GenPasswordFrm.h"
#include "pages/general/GenTimeFrm.h"
#include "pages/general/GenVoxFrm.h"
#include "ui/FieldTable.h"

#include <QMdiSubWindow>

namespace {

const size_t kPw = GENERAL_PASSWORD_SETTINGS.offset;
const size_t kTime = GENERAL_TIME_SETTINGS.offset;
const size_t kVox = GENERAL_VOX_SETTINGS.offset;

using P = CGenPasswordFrm;

// Stored passwords: power-on "1234" (enabled), read/write "rw" (enabled), activation "act" (disabled).
void StorePasswords(GenPageEnv& env) {
    env.Byte(kPw + 0) = 1;
    env.Byte(kPw + 1) = 1;
    env.Byte(kPw + 2) = 0;
    for (size_t field : {kPw + 0x04, kPw + 0x16, kPw + 0x28}) {
        std::memset(&env.Byte(field), 0, 18);
    }
    env.SetText(kPw + 0x04, "1234");
    env.SetText(kPw + 0x16, "rw");
    env.SetText(kPw + 0x28, "act");
}

} // namespace

TEST(PasswordPage, EntriesAreMaskedAndLimited) {
    GenPageEnv env;
    StorePasswords(env);
    auto* page = env.Open<P>();
    for (int id : {P::kReadWrite, P::kReadWriteConfirm, P::kActivation, P::kActivationConfirm, P::kPowerOn,
                   P::kPowerOnConfirm}) {
        EXPECT_EQ(W<QLineEdit>(page, id)->echoMode(), QLineEdit::Password) << id;
        EXPECT_EQ(W<QLineEdit>(page, id)->maxLength(), 8) << id;
    }
    EXPECT_EQ(Text(page, P::kPowerOn), "1234");
    EXPECT_FALSE(W<QLineEdit>(page, P::kActivation)->isEnabled());
    // The power-on password takes digits only, so the letters are dropped as they are typed.
    TypeInto(page, P::kPowerOn, "12ab");
    EXPECT_EQ(Text(page, P::kPowerOn), "12");
}

// The pairs are checked together before anything is stored: the read/write pair matches, yet it
// must not reach the image because the power-on pair differs.
TEST(PasswordPage, AMismatchStoresNothingAtAll) {
    GenPageEnv env;
    StorePasswords(env);
    const auto before = env.Snapshot();
    auto* page = env.Open<P>();
    TypeInto(page, P::kReadWrite, "new");
    TypeInto(page, P::kReadWriteConfirm, "new");
    TypeInto(page, P::kPowerOn, "1235"); // the confirmation still holds 1234
    env.CloseAll();
    EXPECT_EQ(env.fixture.Prompts().MessageTexts(),
              QStringList({"The password and its confirmation differ."}));
    EXPECT_EQ(env.FirstDifference(before), -1);
    EXPECT_EQ(g_bDataModified, 0);
}

// The Close button refuses to close on a mismatch, gives the general message and reloads the
// entries from the image. The activation box goes back to unchecked for the same reason, since its
// stored flag is 0.
TEST(PasswordPage, BothMismatchedLeaveShows80054AndCloseKeepsThePageOpen) {
    GenPageEnv env;
    StorePasswords(env);
    auto* page = env.Open<P>();
    Click(page, P::kActivationEnable);
    TypeInto(page, P::kActivation, "x");
    TypeInto(page, P::kReadWrite, "y");
    Click(page, P::kClose);
    // Lets whatever the click left queued run first, so that the count of open pages is final when
    // it is read.
    PageFixture::ProcessEvents();
    EXPECT_EQ(env.fixture.Prompts().MessageTexts(),
              QStringList({"The password and its confirmation differ."}));
    ASSERT_EQ(env.fixture.Registry().OpenPages().size(), 1);
    // Close restored both passwords from the image; a second Close closes the page.
    EXPECT_EQ(Text(page, P::kReadWrite), "rw");
    EXPECT_FALSE(W<QCheckBox>(page, P::kActivationEnable)->isChecked());
    Click(page, P::kClose);
    PageFixture::ProcessEvents();
    EXPECT_EQ(env.fixture.Registry().OpenPages().size(), 0);
    EXPECT_EQ(g_bDataModified, 0);
}

// Has the same two mismatches as the test before, but leaves through CloseAll instead of the Close
// button. The message on this path names the read/write password, although the activation password
// is wrong too.
TEST(PasswordPage, LeavingWithTwoMismatchesNamesTheReadWritePassword) {
    GenPageEnv env;
    StorePasswords(env);
    auto* page = env.Open<P>();
    Click(page, P::kActivationEnable);
    TypeInto(page, P::kActivation, "x");
    TypeInto(page, P::kReadWrite, "y");
    env.CloseAll();
    EXPECT_EQ(env.fixture.Prompts().MessageTexts(),
              QStringList({"The read/write password and its confirmation differ."}));
}

TEST(PasswordPage, MatchingEntriesAreStoredAndEmptyEnabledOnesSwitchedOff) {
    GenPageEnv env;
    StorePasswords(env);
    auto* page = env.Open<P>();
    // The read/write flag is still 1 here; with both entries emptied, saving has to turn it to 0,
    // as an enabled password without text is not kept.
    TypeInto(page, P::kReadWrite, "");
    TypeInto(page, P::kReadWriteConfirm, "");
    // The box unchecked: the text is stored all the same (typed while the box was briefly set).
    Click(page, P::kActivationEnable);
    TypeInto(page, P::kActivation, "zz");
    TypeInto(page, P::kActivationConfirm, "zz");
    Click(page, P::kActivationEnable);
    TypeInto(page, P::kPowerOn, "99");
    TypeInto(page, P::kPowerOnConfirm, "99");
    env.CloseAll();
    EXPECT_TRUE(env.fixture.Prompts().MessageTexts().isEmpty());
    EXPECT_EQ(env.Byte(kPw + 1), 0);
    EXPECT_EQ(env.Word(kPw + 0x16), 0u);
    EXPECT_EQ(env.Byte(kPw + 2), 0);
    EXPECT_EQ(env.Word(kPw + 0x28), unsigned('z'));
    EXPECT_EQ(env.Word(kPw + 0x04), unsigned('9'));
    // "99" takes the units at 0x04 and 0x06 and its terminator the one at 0x08, which leaves six
    // units, from 0x0A to 0x14, to be erased.
    EXPECT_EQ(env.Word(kPw + 0x08), 0u);
    // Nothing of the old password stays behind the new one: the rest of its field is erased, as the table's
    // load leaves it.
    for (size_t unit = 0x0A; unit < 0x04 + 18; unit += 2) {
        EXPECT_EQ(env.Word(kPw + unit), 0xFFFFu) << unit;
    }
    EXPECT_EQ(g_bDataModified, 1);
}

// The three fields are each out of the ordinary: enabled but empty, one character too long, and
// erased. The hidden power-on group still takes part in the save, so its flag is switched off
// although the user cannot see it.
TEST(PasswordPage, LongAndErasedFieldsAndTheHiddenPowerOnGroup) {
    GenPageEnv env("VLP2160");
    StorePasswords(env);
    std::memset(&env.Byte(kPw + 0x04), 0, 18); // power-on enabled but empty
    env.SetText(kPw + 0x16, "ABCDEFGHI");      // nine characters
    std::memset(&env.Byte(kPw + 0x28), 0xFF, 18);
    auto* page = env.Open<P>();
    EXPECT_FALSE(Shown(page, P::kPowerOn));
    EXPECT_EQ(Text(page, P::kReadWrite), "ABCDEFGH");
    EXPECT_EQ(Text(page, P::kActivation), "");
    env.CloseAll();
    EXPECT_EQ(env.Byte(kPw + 0), 0); // written back disabled
    // Nine characters fill all nine units without a terminator. The page shows eight, and the
    // ninth, at 8 * 2 = 16 bytes into the field, must survive because the entry was not edited.
    EXPECT_EQ(env.Word(kPw + 0x16 + 16), unsigned('I'));
    EXPECT_EQ(env.Word(kPw + 0x28), 0xFFFFu);
}

// The clock is on and the date off in the default image, so only the time format starts enabled.
// Switching the date on enables its format list, whose index is stored as it is.
TEST(TimePage, DefaultsLoadWithTheirEnableStates) {
    GenPageEnv env;
    auto* page = env.Open<CGenTimeFrm>();
    EXPECT_TRUE(W<QCheckBox>(page, CGenTimeFrm::kClockDisplay)->isChecked());
    EXPECT_TRUE(W<QComboBox>(page, CGenTimeFrm::kTimeFormat)->isEnabled());
    EXPECT_FALSE(W<QComboBox>(page, CGenTimeFrm::kDateFormat)->isEnabled());
    EXPECT_FALSE(Shown(page, CGenTimeFrm::kAlarms[0].enable));
    Click(page, CGenTimeFrm::kDateDisplay);
    EXPECT_TRUE(W<QComboBox>(page, CGenTimeFrm::kDateFormat)->isEnabled());
    Choose(page, CGenTimeFrm::kDateFormat, 2);
    env.CloseAll();
    EXPECT_EQ(env.Byte(kTime + 2), 1);
    EXPECT_EQ(env.Byte(kTime + 3), 2);
}

// The alarms are never shown: a stored alarm that is off keeps its values, and a ring tone the list does not
// offer (a user-defined alert) shows none and is kept; an alarm switched off is reset.
TEST(TimePage, StoredAlarmsKeepTheirValuesAndAnAlarmSwitchedOffIsReset) {
    GenPageEnv env;
    env.Byte(kTime + 1) = 1; // 24 hours
    // Alarm 1 on at 15:30 with a user-defined ring tone and a prompt; alarm 2 off at 7:45 with a prompt.
    env.Byte(kTime + 0x04) = 1;
    env.Byte(kTime + 0x07) = 15;
    env.Byte(kTime + 0x08) = 30;
    env.Byte(kTime + 0x09) = 9;
    env.SetText(kTime + 0x0B, "Up");
    // The offsets do not follow one fixed stride: from alarm 1 to alarm 2 the enable byte moves by
    // 0x29, the prompt by 0x28. Take each of them from the layout instead of adding a constant.
    env.Byte(kTime + 0x2D) = 0;
    env.Byte(kTime + 0x30) = 7;
    env.Byte(kTime + 0x31) = 45;
    env.SetText(kTime + 0x33, "Wake");
    env.Byte(kTime + 0x55) = 1;
    env.SetText(kTime + 0x5B, "ABCDEFGHIJKLMNOPQ"); // 17 characters in alarm 3's field
    const auto before = env.Snapshot();
    auto* page = env.Open<CGenTimeFrm>();
    EXPECT_EQ(Text(page, CGenTimeFrm::kAlarms[0].hour), "15");
    EXPECT_EQ(W<QComboBox>(page, CGenTimeFrm::kAlarms[0].ring)->currentIndex(), -1);
    // The entry shows 16 characters; the seventeenth stays in the image, 32 bytes into the field,
    // and must not be lost or cleared.
    EXPECT_EQ(Text(page, CGenTimeFrm::kAlarms[2].prompt), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(Text(page, CGenTimeFrm::kAlarms[1].prompt), "Wake");
    EXPECT_FALSE(W<QLineEdit>(page, CGenTimeFrm::kAlarms[1].prompt)->isEnabled());
    env.CloseAll();
    EXPECT_EQ(env.FirstDifference(before), -1);
    EXPECT_EQ(g_bDataModified, 0);

    page = env.Open<CGenTimeFrm>();
    // The click reaches the box although the alarms are hidden. Enable, hour, minute, ring tone
    // and prompt of alarm 1 all go to 0, while the prompts of alarms 2 and 3 stay as they were.
    Click(page, CGenTimeFrm::kAlarms[0].enable);
    env.CloseAll();
    EXPECT_EQ(env.Byte(kTime + 0x04), 0);
    EXPECT_EQ(env.Byte(kTime + 0x07), 0);
    EXPECT_EQ(env.Byte(kTime + 0x08), 0);
    EXPECT_EQ(env.Byte(kTime + 0x09), 0);
    EXPECT_EQ(env.Word(kTime + 0x0B), 0u);
    EXPECT_EQ(env.Word(kTime + 0x33), unsigned('W'));
    EXPECT_EQ(env.Word(kTime + 0x5B + 32), unsigned('Q')); // never written beyond the field
    EXPECT_EQ(g_bDataModified, 1);
}

// Changing the format converts the hour at once, in the open page: 15 becomes 15 - 12 = 3, and
// that is what gets stored. The minutes stay at 30.
TEST(TimePage, TheTwelveHourFormatTakesTwelveFromLateHours) {
    GenPageEnv env;
    env.Byte(kTime + 1) = 1;
    env.Byte(kTime + 0x04) = 1;
    env.Byte(kTime + 0x07) = 15;
    env.Byte(kTime + 0x08) = 30;
    auto* page = env.Open<CGenTimeFrm>();
    Choose(page, CGenTimeFrm::kTimeFormat, 0);
    EXPECT_EQ(Text(page, CGenTimeFrm::kAlarms[0].hour), "3");
    env.CloseAll();
    EXPECT_EQ(env.Byte(kTime + 1), 0);
    EXPECT_EQ(env.Byte(kTime + 0x07), 3);
    EXPECT_EQ(env.Byte(kTime + 0x08), 30);
}

TEST(TimePage, UserAlertRefreshChangesNothing) {
    GenPageEnv env;
    auto* page = env.Open<CGenTimeFrm>();
    // Leaves an unsaved edit in the page; a refresh that loaded the image again would check the
    // box once more.
    Click(page, CGenTimeFrm::kClockDisplay);
    EXPECT_TRUE(env.fixture.Registry().RefreshPage("CGenTimeFrm"));
    EXPECT_FALSE(W<QCheckBox>(page, CGenTimeFrm::kClockDisplay)->isChecked());
    EXPECT_EQ(W<QComboBox>(page, CGenTimeFrm::kAlarms[0].ring)->count(), 2);
}

// The boxes below VOX are disabled while it is off. The sensitivity list starts at 1, so index 9
// is stored as 10.
TEST(VoxPage, DefaultsAndTheSwitchRule) {
    GenPageEnv env;
    auto* page = env.Open<CGenVoxFrm>();
    EXPECT_EQ(page->Frame()->windowTitle(), "VOX");
    EXPECT_FALSE(W<QCheckBox>(page, CGenVoxFrm::kVox)->isChecked());
    EXPECT_FALSE(W<QCheckBox>(page, CGenVoxFrm::kPttCancels)->isEnabled());
    EXPECT_TRUE(W<QCheckBox>(page, CGenVoxFrm::kNotWhileReceiving)->isChecked());
    EXPECT_EQ(W<QComboBox>(page, CGenVoxFrm::kSensitivity)->currentText(), "5");
    EXPECT_EQ(Text(page, CGenVoxFrm::kHoldTime), "0.5");
    Click(page, CGenVoxFrm::kNotWhileReceiving); // disabled: no effect
    // setChecked works on a disabled box where a click does not. With the box cleared this way,
    // finding it checked later proves that switching VOX on sets it, and not that it merely kept
    // its default.
    W<QCheckBox>(page, CGenVoxFrm::kNotWhileReceiving)->setChecked(false);
    Click(page, CGenVoxFrm::kVox);
    EXPECT_TRUE(W<QCheckBox>(page, CGenVoxFrm::kNotWhileReceiving)->isChecked());
    EXPECT_TRUE(W<QCheckBox>(page, CGenVoxFrm::kPttCancels)->isEnabled());
    Choose(page, CGenVoxFrm::kSensitivity, 9);
    env.CloseAll();
    EXPECT_EQ(env.Byte(kVox + 0), 1);
    EXPECT_EQ(env.Byte(kVox + 3), 1);
    EXPECT_EQ(env.Byte(kVox + 4), 10);
}

// VOX is off in the default image, so no edit is needed: opening and closing the page is enough to
// clear the channels. Only records in use are touched; number 0xFFFF marks an erased record, and
// number 0 is passed over as well.
TEST(VoxPage, VoxOffClearsTheVoxOfEveryChannelInUse) {
    GenPageEnv env;
    // Channel records: in use with VOX, erased, and number 0 with VOX.
    auto set = [&](size_t index, unsigned number, uint8_t vox) {
        const size_t record = CHANNEL_TABLE.Record(index);
        env.SetWord(record + offsetof(CHANNEL_INFO, number), number);
        env.Byte(record + offsetof(CHANNEL_INFO, vox)) = vox;
    };
    set(0, 1, 1);
    set(5, 6, 2);
    set(7, 0xFFFF, 1);
    set(8, 0, 1);
    env.Open<CGenVoxFrm>();
    env.CloseAll();
    EXPECT_EQ(env.Byte(CHANNEL_TABLE.Record(0) + offsetof(CHANNEL_INFO, vox)), 0);
    EXPECT_EQ(env.Byte(CHANNEL_TABLE.Record(5) + offsetof(CHANNEL_INFO, vox)), 0);
    EXPECT_EQ(env.Byte(CHANNEL_TABLE.Record(7) + offsetof(CHANNEL_INFO, vox)), 1);
    EXPECT_EQ(env.Byte(CHANNEL_TABLE.Record(8) + offsetof(CHANNEL_INFO, vox)), 1);
    // The channels lie outside the page's baseline, but their change is a change of the image all the same.
    EXPECT_EQ(g_bDataModified, 1);

    // With no channel VOX to clear, opening and closing the page changes nothing.
    g_bDataModified = 0;
    env.Open<CGenVoxFrm>();
    env.CloseAll();
    EXPECT_EQ(g_bDataModified, 0);
}

// The hold time is stored in tenths, so 255 shows as 25.5. Sensitivity 0 has no entry in the list,
// shows no selection and is kept.
TEST(VoxPage, HoldTimeInTenths) {
    GenPageEnv env;
    env.Byte(kVox + 4) = 0;
    env.Byte(kVox + 5) = 255;
    auto* page = env.Open<CGenVoxFrm>();
    EXPECT_EQ(W<QComboBox>(page, CGenVoxFrm::kSensitivity)->currentIndex(), -1);
    EXPECT_EQ(Text(page, CGenVoxFrm::kHoldTime), "25.5");
    env.CloseAll();
    EXPECT_EQ(env.Byte(kVox + 4), 0);
    EXPECT_EQ(env.Byte(kVox + 5), 255);
}

// The row multiplies the typed number by 10 and cuts off the fraction. Most tenths have no exact
// binary form, so a product slightly below 29 would be cut to 28; going through all 255 values
// shows that none loses a tenth.
TEST(VoxPage, EveryTenthFromOneTo255IsStoredExactly) {
    const FieldRow row = {.kind = FieldKind::Number, .step = 0.1, .factor = 10, .truncate = true};
    for (int tenths = 1; tenths <= 255; ++tenths) {
        EXPECT_EQ(FieldBinding::StoredNumber(row, QString::asprintf("%.1f", tenths / 10.0)), tenths);
    }
}
