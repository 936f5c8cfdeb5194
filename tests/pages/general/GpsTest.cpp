/*
 * Exercises the GPS settings page against a codeplug image held in memory. Each test puts raw
 * bytes at offsets from kGps, opens the page, reads or operates its controls by id, then calls
 * CloseAll and compares the image with what the controls showed. The image outlives a page, so a
 * test can open the page again to see how stored values load, but widget pointers must then be
 * fetched anew.
 */
#include "GenPageTest.h"

#include "codeplug/areas/GeneralSettings.h"
#include "common/UfApp.h"
#include "pages/general/GpsFrm.h"

#include <QLabel>

namespace {
const size_t kGps = GPS_SETTINGS.offset;
using G = CGpsFrm;

// Joins two 16-bit words, the low one first: 0x5678 at offset and 0x1234 at offset + 2 give
// 0x12345678.
unsigned Long(PageEnv& env, size_t offset) {
    return env.Word(offset) | (env.Word(offset + 2) << 16);
}
} // namespace

TEST(GpsPage, TimeZonesStoreTheirCodesAndAnUnknownCodePassesThrough) {
    for (const char* model : {"XR410", "XM530", "NB305D"}) {
        SCOPED_TRACE(model);
        GenPageEnv env(model);
        // The list has 34 zones, so code 40 matches none: nothing is selected, and closing must
        // leave the byte as it was.
        env.Byte(kGps + 9) = 40;
        auto* page = env.Open<G>();
        auto* zones = W<QComboBox>(page, G::kTimeZone);
        ASSERT_EQ(zones->count(), 34);
        EXPECT_EQ(zones->currentIndex(), -1);
        env.CloseAll();
        EXPECT_EQ(env.Byte(kGps + 9), 40);

        // Codes do not follow the order of the offsets: GMT-04:30 is 25 although GMT-04:00 is 8.
        // The test therefore finds a zone by its text and checks the byte, not the list position.
        const struct {
            const char* zone;
            int code;
        } cases[] = {{"GMT-12:00", 0},  {"GMT-04:30", 25}, {"GMT-04:00", 8},
                     {"GMT+05:45", 30}, {"GMT+12:00", 24}, {"GMT+13:00", 33}};
        for (const auto& c : cases) {
            page = env.Open<G>();
            zones = W<QComboBox>(page, G::kTimeZone);
            Choose(page, G::kTimeZone, zones->findText(QLatin1String(c.zone)));
            env.CloseAll();
            EXPECT_EQ(env.Byte(kGps + 9), c.code) << c.zone;
        }
    }
}

TEST(GpsPage, IntervalListsAndTheirStoredIndexes) {
    GenPageEnv env;
    env.Byte(kGps + 0x16) = 0; // LIP reports
    auto* page = env.Open<G>();
    auto* timed = W<QComboBox>(page, G::kTimedInterval);
    ASSERT_EQ(timed->count(), 129);
    EXPECT_EQ(timed->itemText(0), CUfApp::GetLangText(1150));
    // The step grows along the list: 30 seconds up to item 20, one minute up to item 40, then ten
    // minutes. Between 94 and 128 it is 30 minutes: 34 steps add 17 hours to 9 H, 30 M.
    const std::pair<int, const char*> texts[] = {
        {1, "30 S"},  {2, "1 M"},   {3, "1 M, 30 S"}, {20, "10 M"},      {21, "11 M"}, {40, "30 M"},
        {41, "40 M"}, {42, "50 M"}, {43, "1 H"},      {94, "9 H, 30 M"}, {95, "10 H"}, {128, "26 H, 30 M"}};
    for (const auto& [i, text] : texts) {
        EXPECT_EQ(timed->itemText(i), text) << i;
    }
    auto* minimum = W<QComboBox>(page, G::kMinInterval);
    ASSERT_EQ(minimum->count(), 1200);
    EXPECT_EQ(minimum->itemText(0), "10 S");
    EXPECT_EQ(minimum->itemText(1199), "120 M, 4 S"); // 10 + 6 x 1199 = 7204 s
    EXPECT_EQ(W<QLabel>(page, G::kMinIntervalLabel)->text(), CUfApp::GetLangText(1153));
    Choose(page, G::kTimedInterval, 41);
    // This interval is stored as its index plus one, so item 4 becomes 5, while the timed interval
    // above is stored as the plain index.
    Choose(page, G::kMinInterval, 4);
    env.CloseAll();
    EXPECT_EQ(env.Byte(kGps + 0x17), 41);
    EXPECT_EQ(env.Word(kGps + 0x1a), 5u);

    env.Byte(kGps + 0x16) = 1; // GGA
    // With 1200 items the highest stored value is 1200, so 1201 is the first one outside the list;
    // 200 is likewise beyond the timed list's last index, 128. Both must show no selection and
    // survive closing.
    env.SetWord(kGps + 0x1a, 1201);
    env.Byte(kGps + 0x17) = 200;
    const auto before = env.Snapshot();
    page = env.Open<G>();
    EXPECT_EQ(W<QComboBox>(page, G::kMinInterval)->itemText(0), "6 S");
    EXPECT_EQ(W<QComboBox>(page, G::kMinInterval)->currentIndex(), -1);
    EXPECT_EQ(W<QComboBox>(page, G::kTimedInterval)->currentIndex(), -1);
    EXPECT_EQ(W<QLabel>(page, G::kMinIntervalLabel)->text(), CUfApp::GetLangText(1154));
    env.CloseAll();
    EXPECT_EQ(env.FirstDifference(before), -1);

    EXPECT_EQ(CGpsFrm::DataAges().size(), 127);
    EXPECT_EQ(CGpsFrm::DataAges().last(), "1 H, 3 M");
    EXPECT_EQ(CGpsFrm::CheckIntervals().size(), 128);
    EXPECT_EQ(CGpsFrm::CheckIntervals().first(), "0 S");
    EXPECT_EQ(CGpsFrm::CheckIntervals().last(), "1 H, 27 M");
}

TEST(GpsPage, DistanceStepsByHundredsAndWrapsThroughOff) {
    GenPageEnv env;
    env.Byte(kGps + 0x18) = 0;
    auto* page = env.Open<G>();
    const QString off = CUfApp::GetLangText(90009);
    auto* edit = W<QLineEdit>(page, G::kDistance);
    EXPECT_EQ(edit->text(), off);
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(edit->text(), "100");
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(edit->text(), off);
    // Down from off wraps to the top value, and Up from there returns to off.
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(edit->text(), "10000");
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(edit->text(), off);
    // Typed values are held to the range: below 100 becomes off, above 10000 becomes 10000.
    TypeInto(page, G::kDistance, "50");
    EXPECT_EQ(edit->text(), off);
    TypeInto(page, G::kDistance, "20000");
    EXPECT_EQ(edit->text(), "10000");
    TypeInto(page, G::kDistance, "150");
    EXPECT_EQ(edit->text(), "150");
    env.CloseAll();
    // The byte counts whole hundreds, so 150 is cut to 1 and shows as 100 when the page is opened
    // again.
    EXPECT_EQ(env.Byte(kGps + 0x18), 1);
    page = env.Open<G>();
    EXPECT_EQ(Text(page, G::kDistance), "100");
    env.CloseAll();
}

TEST(GpsPage, IdentitiesAreUnsigned32BitNumbersHeldToTheirRange) {
    GenPageEnv env;
    env.Byte(kGps) = 0x5A; // the GPS switch: never written here
    // All bits set is a valid identity, 4294967295; read as a signed number it would be -1.
    for (int i = 0; i < 4; ++i) {
        env.Byte(kGps + 0x0e + i) = 0xFF;
    }
    auto* page = env.Open<G>();
    EXPECT_EQ(Text(page, G::kTargetId), "4294967295");
    env.CloseAll();
    EXPECT_EQ(Long(env, kGps + 0x0e), 0xFFFFFFFFu);
    EXPECT_EQ(g_bDataModified, 0);

    page = env.Open<G>();
    TypeInto(page, G::kTargetId, "9999999999");
    EXPECT_EQ(Text(page, G::kTargetId), "4294967295");
    // 305419896 is 0x12345678, whose four differing bytes would reveal a wrong byte or word order.
    TypeInto(page, G::kCommandId, "305419896");
    Click(page, G::kReportState);
    // The expected byte follows the box's state after the click, so the test does not depend on
    // the default.
    const bool state = W<QCheckBox>(page, G::kReportState)->isChecked();
    env.CloseAll();
    EXPECT_EQ(Long(env, kGps + 0x0e), 0xFFFFFFFFu);
    EXPECT_EQ(Long(env, kGps + 0x12), 0x12345678u);
    EXPECT_EQ(env.Byte(kGps + 2), state ? 1 : 0);
    EXPECT_EQ(env.Byte(kGps), 0x5A);
    // 4294967296 is one more than 32 bits hold; it must stop at the maximum, not wrap to 0.
    EXPECT_EQ(CGpsFrm::IdOfText("4294967296"), 0xFFFFFFFFu);
    EXPECT_EQ(CGpsFrm::IdOfText(""), 0u);
}
