// The MPT key page: the long-press time cut to whole steps of 100 ms, the side key functions by item data,
// and the two-key portables keeping the functions of SK3 and SK4.
#include "pages/mpt/MptBaseKeyFrm.h"

#include "MptPageTest.h"

#include <QComboBox>

using P = CMptBaseKeyFrm;

TEST(MptKeyPage, TheLongPressTimeIsCutToStepsOf100Ms) {
    const std::pair<const char*, int> cases[] = {
        {"2450", 24}, {"50", 1}, {"9999", 63}, {"6300", 63}, {"100", 1}};
    for (const auto& [typed, stored] : cases) {
        SCOPED_TRACE(typed);
        MptEnv env;
        auto* page = env.Open<P>();
        EXPECT_EQ(Text(page, P::kLongPress), "2000");
        TypeInto(page, P::kLongPress, QString::fromLatin1(typed));
        EXPECT_EQ(Text(page, P::kLongPress), QString::number(stored * 100));
        env.CloseAll();
        EXPECT_EQ(env.Keys().longPressTime, stored);
    }
}

TEST(MptKeyPage, FunctionsAreStoredByValueAndHiddenKeysKeepTheirs) {
    MptEnv env;                // NB305D: two side keys
    env.Keys().sideKey[0] = 9; // not a function: shows no item and passes through
    env.Keys().sideKey[6] = 16;
    auto* page = env.Open<P>();
    EXPECT_FALSE(Shown(page, P::kKeyLists[6]));
    EXPECT_TRUE(Shown(page, P::kKeyLists[1]));
    EXPECT_EQ(W<QComboBox>(page, P::kKeyLists[0])->currentIndex(), -1);
    Choose(page, P::kKeyLists[1], 3);
    env.CloseAll();
    EXPECT_EQ(env.Keys().sideKey[0], 9);
    EXPECT_EQ(env.Keys().sideKey[1], 17);
    EXPECT_EQ(env.Keys().sideKey[6], 16);
    EXPECT_EQ(env.Keys().talkKeyShort, 3);
    EXPECT_EQ(env.Keys().talkKeyLong, 4);
}
