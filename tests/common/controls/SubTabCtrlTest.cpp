/*
 * Checks how a tab bar with enabled and disabled tabs moves its current tab, by arrow key, by
 * mouse and by call, and how its owner can veto a move. Most tests start from the same three tabs
 * with the middle one disabled, and read the current index after each action.
 */
#include "common/controls/SubTabCtrl.h"

#include "support/widgets/PageFixture.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Tabs A, B (disabled), C.
struct Tabs {
    CSubTabCtrl tabs;
    Tabs() {
        tabs.InsertTab(0, "A", true);
        tabs.InsertTab(1, "B", false);
        tabs.InsertTab(2, "C", true);
        tabs.resize(300, 30);
    }
};

TEST(SubTabCtrl, ArrowKeysSkipDisabledTabsWithoutWrapping) {
    PageFixture fixture;
    Tabs t;
    ASSERT_EQ(t.tabs.currentIndex(), 0);
    QTest::keyClick(&t.tabs, Qt::Key_Right);
    EXPECT_EQ(t.tabs.currentIndex(), 2);
    // No enabled tab lies to the right of C, so the key changes nothing.
    QTest::keyClick(&t.tabs, Qt::Key_Right);
    EXPECT_EQ(t.tabs.currentIndex(), 2);
    QTest::keyClick(&t.tabs, Qt::Key_Left);
    EXPECT_EQ(t.tabs.currentIndex(), 0);
    QTest::keyClick(&t.tabs, Qt::Key_Left);
    EXPECT_EQ(t.tabs.currentIndex(), 0);
}

TEST(SubTabCtrl, AllTabsDisabledKeepsTheCurrentTab) {
    PageFixture fixture;
    Tabs t;
    t.tabs.EnableTab(0, false);
    t.tabs.EnableTab(2, false);
    // Code may still make a disabled tab current; the keys then find no enabled tab on either side
    // and stay.
    t.tabs.setCurrentIndex(1);
    QTest::keyClick(&t.tabs, Qt::Key_Right);
    QTest::keyClick(&t.tabs, Qt::Key_Left);
    EXPECT_EQ(t.tabs.currentIndex(), 1);
}

TEST(SubTabCtrl, TheOwnerMayRefuseAChange) {
    PageFixture fixture;
    Tabs t;
    bool allow = false;
    int changed = 0;
    // The owner answers through the pointer while the signal is being handled, so the answer is
    // known before the tab would change.
    QObject::connect(&t.tabs, &CSubTabCtrl::SelChanging, [&](int, bool* ok) { *ok = allow; });
    // Connected after the tabs were inserted, so the count holds just the changes made below.
    QObject::connect(&t.tabs, &QTabBar::currentChanged, [&](int) { ++changed; });
    EXPECT_EQ(t.tabs.SelectTab(2), 0);
    QTest::keyClick(&t.tabs, Qt::Key_Right);
    EXPECT_EQ(t.tabs.currentIndex(), 0);
    EXPECT_EQ(changed, 0);
    allow = true;
    EXPECT_EQ(t.tabs.SelectTab(2), 1);
    EXPECT_EQ(t.tabs.currentIndex(), 2);
    EXPECT_EQ(changed, 1);
}

TEST(SubTabCtrl, FlagsStayWithTheirTabsAndColoursShowState) {
    PageFixture fixture;
    Tabs t;
    // The insertion moves A, B and C to 1, 2 and 3, and their flags have to move along. An index
    // without a tab, such as 9, reads as disabled.
    t.tabs.InsertTab(0, "New", false);
    EXPECT_FALSE(t.tabs.IsTabEnabled(0));
    EXPECT_TRUE(t.tabs.IsTabEnabled(1));
    EXPECT_FALSE(t.tabs.IsTabEnabled(2));
    EXPECT_TRUE(t.tabs.IsTabEnabled(3));
    EXPECT_FALSE(t.tabs.IsTabEnabled(9));
    t.tabs.setCurrentIndex(1);
    EXPECT_EQ(t.tabs.TabTextColor(1), QColor(19, 5, 252));
    EXPECT_EQ(t.tabs.TabTextColor(3), QColor(Qt::black));
    t.tabs.EnableTab(1, false); // grey wins over the current tab's blue
    EXPECT_NE(t.tabs.TabTextColor(1), QColor(19, 5, 252));
    EXPECT_EQ(t.tabs.TabTextColor(1), t.tabs.TabTextColor(0));
}

// Being disabled holds back the arrow keys, not the mouse.
TEST(SubTabCtrl, AMouseClickStillSelectsADisabledTab) {
    PageFixture fixture;
    Tabs t;
    t.tabs.show();
    QTest::mouseClick(&t.tabs, Qt::LeftButton, {}, t.tabs.tabRect(1).center());
    EXPECT_EQ(t.tabs.currentIndex(), 1);
}

} // namespace
