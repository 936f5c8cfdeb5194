/*
 * Drives the accessories page through its controls and compares the accessory bytes in the image
 * once the page is closed. The pin function lists are checked with and without a marker file, the
 * pin rows byte by byte, and the two time settings at the ends of their ranges. Each test builds
 * its own environment, so no image carries over from another test. Within a test, a page opened
 * again starts from what the last close stored or from a byte planted in between.
 */
#include "GenPageTest.h"

#include "codeplug/areas/AlertsKeysMenu.h"
#include "common/UfApp.h"
#include "pages/general/AccessoriesFrm.h"

#include <vector>

namespace {
const size_t kAcc = ACCESSORY_SETTINGS.offset;
using A = CAccessoriesFrm;

// Collects the item data and not the texts, so a comparison covers the codes and their order
// whatever the language.
std::vector<int> Codes(QWidget* page, int id) {
    std::vector<int> codes;
    auto* combo = W<QComboBox>(page, id);
    for (int i = 0; i < combo->count(); ++i) {
        codes.push_back(combo->itemData(i).toInt());
    }
    return codes;
}
} // namespace

// The pin lists with and without the telemetry marker file.
TEST(AccessoriesPage, PinFunctionListsFollowThePinAndTheTelemetryMarker) {
    const std::vector<int> plain = {0, 8, 9, 10, 129, 144, 145, 147};
    std::vector<int> telemetry = plain;
    // The telemetry codes follow the eight plain ones, which puts 24 at item 8, 25 at item 9 and
    // 26 at item 10, the index expected below.
    telemetry.insert(telemetry.end(), {24, 25, 26, 27, 28});
    for (bool marker : {false, true}) {
        SCOPED_TRACE(marker ? "with marker" : "without marker");
        GenPageEnv env("XM530");
        if (marker) {
            env.fixture.Folder().AddMarker("Telemtry.txt");
        }
        env.Byte(kAcc + 6) = 26; // pin 19 function
        const auto before = env.Snapshot();
        auto* page = env.Open<A>();
        EXPECT_EQ(Codes(page, A::kPinTable[0].function), plain);
        for (int k = 1; k <= 5; ++k) {
            EXPECT_EQ(Codes(page, A::kPinTable[k].function), marker ? telemetry : plain) << k;
        }
        EXPECT_EQ(Codes(page, A::kPinTable[6].function), (std::vector<int>{0, 1, 2, 8, 9, 10}));
        // A code the list does not offer shows no item and keeps its byte.
        EXPECT_EQ(W<QComboBox>(page, A::kPinTable[1].function)->currentIndex(), marker ? 10 : -1);
        env.CloseAll();
        EXPECT_EQ(env.FirstDifference(before), -1);
    }
}

TEST(AccessoriesPage, EachPinRowLandsInItsOwnBytes) {
    for (const char* model : {"XM530", "XM530H", "XM560"}) {
        SCOPED_TRACE(model);
        GenPageEnv env(model);
        auto* page = env.Open<A>();
        for (int k = 0; k < A::kPins; ++k) {
            auto* function = W<QComboBox>(page, A::kPinTable[k].function);
            // Choose takes a list position, hence findData. Row 6 has a shorter list without 144,
            // so it gets code 2.
            Choose(page, A::kPinTable[k].function, function->findData(k == 6 ? 2 : 144));
            Choose(page, A::kPinTable[k].level, 1);
            Click(page, A::kPinTable[k].debounce);
        }
        Choose(page, A::kAlarmType, 2);
        Choose(page, A::kIgnitionType, 1);
        TypeInto(page, A::kDebounceTime, "900");
        EXPECT_EQ(Text(page, A::kDebounceTime), "700");
        TypeInto(page, A::kDelay, "20");
        EXPECT_EQ(Text(page, A::kDelay), "15");
        // The debounce word ends at byte 1 and the pin rows start at byte 3, so byte 2 is a gap;
        // 0x1F follows the shutdown seconds. Closing must leave both alone.
        const uint8_t byte2 = env.Byte(kAcc + 2);
        const uint8_t byte1F = env.Byte(kAcc + 0x1F);
        env.CloseAll();
        for (int k = 0; k < A::kPins; ++k) {
            // A row is three bytes from byte 3 on: function, level, debounce. Row 1 has bytes 6 to
            // 8, and row 6 has 0x15 to 0x17, just below the alarm type at 0x18.
            EXPECT_EQ(env.Byte(kAcc + 3 + 3 * k), k == 6 ? 2 : 144) << k;
            EXPECT_EQ(env.Byte(kAcc + 4 + 3 * k), 1) << k;
            EXPECT_EQ(env.Byte(kAcc + 5 + 3 * k), 0) << k; // debounce on by default, clicked off
        }
        EXPECT_EQ(env.Word(kAcc), 700u);
        EXPECT_EQ(env.Byte(kAcc + 0x18), 2);
        EXPECT_EQ(env.Byte(kAcc + 0x1A), 15);
        EXPECT_EQ(env.Byte(kAcc + 0x1B), 1);
        EXPECT_EQ(env.Byte(kAcc + 2), byte2);
        EXPECT_EQ(env.Byte(kAcc + 0x1F), byte1F);
    }
}

// "Unlimited" is the language text, stored 0; a number outside the list becomes unlimited.
TEST(AccessoriesPage, WorkingDurationUnlimitedOrOneToThirtyTwoSeconds) {
    GenPageEnv env("XM530");
    env.Byte(kAcc + 0x19) = 0;
    const QString unlimited = CUfApp::GetLangText(2250);
    auto* page = env.Open<A>();
    EXPECT_EQ(Text(page, A::kWorkDuration), unlimited);
    TypeInto(page, A::kWorkDuration, "12");
    EXPECT_EQ(Text(page, A::kWorkDuration), "12");
    env.CloseAll();
    EXPECT_EQ(env.Byte(kAcc + 0x19), 12);

    page = env.Open<A>();
    TypeInto(page, A::kWorkDuration, "40");
    EXPECT_EQ(Text(page, A::kWorkDuration), unlimited);
    env.CloseAll();
    EXPECT_EQ(env.Byte(kAcc + 0x19), 0);

    page = env.Open<A>();
    W<QLineEdit>(page, A::kWorkDuration)->setFocus();
    // The page opens on the unlimited value stored above as 0; one step down from it goes round to
    // the largest number, 32.
    QTest::keyClick(W<QLineEdit>(page, A::kWorkDuration), Qt::Key_Down);
    EXPECT_EQ(Text(page, A::kWorkDuration), "32");
    env.CloseAll();
    EXPECT_EQ(env.Byte(kAcc + 0x19), 32);
}

TEST(AccessoriesPage, ShutdownTimeKeepsMinutesAndSecondsBelowSixtyAndTheTotalWithinTheFile) {
    GenPageEnv env("XM530");
    auto* page = env.Open<A>();
    TypeInto(page, A::kMinutes, "60");
    EXPECT_EQ(Text(page, A::kMinutes), "59");
    TypeInto(page, A::kHours, "18");
    // 18 h 30 min is 66600 s, above the limit of 65535 (64800 + 720 + 15), so minutes and seconds
    // become 12 and 15 while the hours stay.
    TypeInto(page, A::kMinutes, "30");
    EXPECT_EQ(Text(page, A::kHours), "18");
    EXPECT_EQ(Text(page, A::kMinutes), "12");
    EXPECT_EQ(Text(page, A::kSeconds), "15");
    env.CloseAll();
    EXPECT_EQ(env.Byte(kAcc + 0x1C), 18);
    EXPECT_EQ(env.Byte(kAcc + 0x1D), 12);
    EXPECT_EQ(env.Byte(kAcc + 0x1E), 15);
    EXPECT_EQ(18 * 3600 + 12 * 60 + 15, A::kMaxShutdownSeconds);

    // A stored time the page would not accept passes through while nobody edits it.
    env.Byte(kAcc + 0x1D) = 60;
    const auto before = env.Snapshot();
    env.Open<A>();
    env.CloseAll();
    EXPECT_EQ(env.FirstDifference(before), -1);
}
