/*
 * Checks which function codes a key may be given and which text number belongs to a code.
 * PageCodes gives the codes of a page under the given conditions, namely model, signalling variant
 * and marker file, and KeyCodes narrows them for one key. Most tests pass the conditions in
 * directly. The last one has CurrentConditions build them from the globals and the program folder,
 * so it has to restore the globals afterwards.
 */
#include "codeplug/KeyFunctions.h"

#include "codeplug/CodeplugGlobals.h"
#include "common/Globals.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace KeyFunctions;

namespace {

// Keys are numbered from 2 to 31. For the TK, SK and P keys, 2 to 21, an even number is the short
// press and the next odd one the long press. The arrow keys, 22 to 25, have one number each.
constexpr int kTkShort = 2;
constexpr int kTkLong = 3;
constexpr int kSk1Short = 4;
constexpr int kSk1Long = 5;
constexpr int kP1Short = 10;
constexpr int kP6Long = 21;
constexpr int kUp = 22;
constexpr int kRight = 25;
constexpr int kAccessoryTkShort = 26;
constexpr int kAccessoryP2Long = 31;

bool Has(const std::vector<int>& codes, int code) {
    return std::ranges::find(codes, code) != codes.end();
}

// One expected list size; the key is one of the numbers above, and audioTest says whether the
// marker file counts as present.
struct SizeCase {
    ButtonPage page;
    const char* model;
    int subTypeLow;
    bool audioTest;
    int key;
    size_t size;
};

} // namespace

// The sizes of the lists by page, model, signalling variant, marker file and key.
TEST(KeyFunctionList, SizesByPageKeyMarkerAndVariant) {
    const ButtonPage P = ButtonPage::Portable;
    const ButtonPage M = ButtonPage::Mobile;
    // The sizes follow from a few steps. On the portable page XR410 has 37 codes for a long TK
    // press; a short press loses code 58, giving 36, and an arrow key also loses 12 and 13, giving
    // 34. Variant 2 adds one code and the marker three, so both together give 41. On the mobile
    // page the marker adds four: 35 becomes 39.
    const SizeCase cases[] = {
        {P, "XR410", 1, false, kTkLong, 37},   {P, "XR410", 1, false, kTkShort, 36},
        {P, "XR410", 1, false, kUp, 34},       {P, "VLP2160", 1, false, kTkLong, 28},
        {M, "XM530", 1, false, kTkLong, 35},   {P, "XR410", 2, true, kTkLong, 41},
        {M, "XM530", 2, true, kTkLong, 40},    {P, "XR410", 2, false, kTkLong, 38},
        {P, "XR410", 1, true, kTkLong, 40},    {M, "XM530", 1, true, kTkLong, 39},
        {M, "XM530", 1, false, kSk1Short, 32}, {M, "XM530", 1, false, kSk1Long, 33},
        {P, "XR410", 1, false, kSk1Long, 37},  {P, "XR410", 1, false, kSk1Short, 36},
        {M, "VLP2160", 1, false, kTkLong, 35}, {P, "XR410", 1, false, kAccessoryP2Long, 34},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " key " + std::to_string(c.key) + " variant " +
                     std::to_string(c.subTypeLow) + (c.audioTest ? " with marker" : "") +
                     (c.page == P ? " portable" : " mobile"));
        const ListConditions conditions{QString::fromLatin1(c.model), c.subTypeLow, c.audioTest};
        const std::vector<int> codes = KeyCodes(c.page, c.key, conditions);
        EXPECT_EQ(codes.size(), c.size);
        EXPECT_TRUE(std::ranges::is_sorted(codes));
    }
}

TEST(KeyFunctionList, KeysLeaveOutTheirExclusions) {
    const ListConditions plain{QStringLiteral("XR410"), 1, true};
    for (ButtonPage page : {ButtonPage::Portable, ButtonPage::Mobile}) {
        for (int key = kUp; key <= kAccessoryP2Long; ++key) {
            const std::vector<int> codes = KeyCodes(page, key, plain);
            EXPECT_FALSE(Has(codes, 12) || Has(codes, 13) || Has(codes, 58)) << key;
        }
        // 58 only on long presses of TK, SK and P keys.
        for (int key = kTkShort; key <= kP6Long; ++key) {
            // An odd number in this range is a long press, so key 3 offers code 58 and key 2 does
            // not.
            EXPECT_EQ(Has(KeyCodes(page, key, plain), 58), key % 2 == 1) << key;
        }
    }
    // 12 and 13: every TK, SK and P key of the portable page, only the TK key of the mobile page.
    for (int key = kTkShort; key <= kP6Long; ++key) {
        EXPECT_TRUE(Has(KeyCodes(ButtonPage::Portable, key, plain), 12)) << key;
        EXPECT_EQ(Has(KeyCodes(ButtonPage::Mobile, key, plain), 13), key <= kTkLong) << key;
    }
    const std::vector<int> mobileSk1Long = KeyCodes(ButtonPage::Mobile, kSk1Long, plain);
    EXPECT_TRUE(Has(mobileSk1Long, 58));
    EXPECT_FALSE(Has(mobileSk1Long, 12) || Has(mobileSk1Long, 13));
    // The arrow keys and the accessory keys take no short or long press.
    EXPECT_FALSE(IsLongPress(kRight));
    EXPECT_FALSE(IsLongPress(kAccessoryTkShort));
    // Being odd is not enough for a long press: 27 counts as one, while 25, the right arrow, does
    // not.
    EXPECT_TRUE(IsLongPress(kAccessoryTkShort + 1));
    // Numbers 1 and 32 lie just outside the valid range and give an empty list.
    EXPECT_TRUE(KeyCodes(ButtonPage::Portable, 1, plain).empty());
    EXPECT_TRUE(KeyCodes(ButtonPage::Portable, 32, plain).empty());
    EXPECT_EQ(KeyCodes(ButtonPage::Portable, kP1Short, plain).front(), 0);
}

TEST(KeyFunctionList, PagesOfferTheirOwnCodesAndNeverTheRetiredOnes) {
    // Variant 2 with the marker gives the longest lists, so a code missing here is not missing for
    // want of a condition.
    const ListConditions all{QStringLiteral("XR410"), 2, true};
    const std::vector<int> portable = PageCodes(ButtonPage::Portable, all);
    const std::vector<int> mobile = PageCodes(ButtonPage::Mobile, all);
    for (int code : {4, 5, 10, 21, 23, 24, 33, 40, 41, 42, 43, 44, 45, 46, 47, 48, 57}) {
        EXPECT_FALSE(Has(portable, code) || Has(mobile, code)) << code;
    }
    for (int code : {2, 3, 17, 18, 36}) {
        EXPECT_TRUE(Has(portable, code) && !Has(mobile, code)) << code;
    }
    for (int code : {16, 34, 55, 56}) {
        EXPECT_TRUE(Has(mobile, code) && !Has(portable, code)) << code;
    }
    const std::vector<int> reduced = PageCodes(ButtonPage::Portable, {QStringLiteral("VLP2160"), 2, true});
    // These nine codes explain the portable size for VLP2160: 37 - 9 = 28. The mobile page keeps
    // all of them except 17, which it does not offer for XR410 either.
    for (int code : {1, 8, 9, 17, 19, 20, 37, 38, 39}) {
        EXPECT_FALSE(Has(reduced, code)) << code;
        EXPECT_EQ(Has(PageCodes(ButtonPage::Mobile, {QStringLiteral("VLP2160"), 2, true}), code), code != 17)
            << code;
    }
}

TEST(KeyFunctionList, TextsAndTheMarkerOfTheProgramFolder) {
    EXPECT_EQ(TextOf(0), 1437);
    // Up to code 60 the text number is 1437 plus the code; 61 leaves that row and has a number of
    // its own.
    EXPECT_EQ(TextOf(60), 1497);
    EXPECT_EQ(TextOf(61), 7500);

    TempProgramFolder folder;
    const QString savedModel = g_strRadioModel;
    const int savedVariant = g_nSubTypeLow;
    g_strRadioModel = QStringLiteral("XM530");
    g_nSubTypeLow = 2;
    EXPECT_FALSE(CurrentConditions().audioTest);
    folder.AddMarker("Audio_Test.txt");
    // The folder is looked at again on each call, so the marker added after the first call is seen
    // here.
    const ListConditions c = CurrentConditions();
    EXPECT_TRUE(c.audioTest);
    EXPECT_EQ(c.model, "XM530");
    EXPECT_EQ(c.subTypeLow, 2);
    EXPECT_TRUE(Has(KeyCodes(ButtonPage::Mobile, kTkLong, c), 16));
    // EXPECT checks do not leave the test when they fail, so these lines still restore the
    // globals.
    g_strRadioModel = savedModel;
    g_nSubTypeLow = savedVariant;
}
