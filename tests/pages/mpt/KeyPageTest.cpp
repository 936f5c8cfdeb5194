// The MPT key page: the long-press time cut to whole steps of 100 ms, the side key functions by item data,
// and the two-key portables keeping the functions of SK3 and SK4.
#include "pages/mpt/MptBaseKeyFrm.h"

#include "MptPageTest.h"

#include <QComboBox>
#include <QLabel>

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

TEST(MptKeyPage, TheSpinArrowsWrapAtTheEnds) {
    MptEnv env;
    auto* page = env.Open<P>();
    auto* edit = W<QLineEdit>(page, P::kLongPress);
    TypeInto(page, P::kLongPress, QStringLiteral("6300"));
    Ui::Focus(edit);
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(edit->text(), "100");
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(edit->text(), "6300");
}

TEST(MptKeyPage, MobilesShowFourKeysAndNoPicture) {
    PageEnv env(QStringLiteral("XM560"), 1);
    auto* page = env.Open<P>();
    PageFixture::ProcessEvents();
    for (int id : P::kKeyLists) {
        EXPECT_TRUE(Shown(page, id)) << id;
    }
    EXPECT_FALSE(Shown(page, P::kPicture));
    EXPECT_EQ(W<QLabel>(page, P::kKeyLabels[4])->text(), Lang(1414));
}
