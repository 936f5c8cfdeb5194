#include "TestPages.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "support/widgets/PageFixture.h"
#include "ui/PageRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The bytes of the test area: check 1, index 2, index + 1 stored 3, level 5 (+ 42), 12.5 in tenths, 30 s,
// zone 3, the name "AB".
void WriteTestArea(uint8_t* image, size_t area) {
    const uint8_t bytes[] = {1, 2, 3, 47, 125, 0, 30, 3, 'A', 0, 'B', 0, 0, 0};
    std::memcpy(image + area, bytes, sizeof bytes);
    image[area + 42] = 1;
}

class PageFrame : public ::testing::Test {
protected:
    PageFrame() {
        WriteTestArea(fixture.Bytes(), kTestArea);
        WriteTestArea(fixture.Bytes(), kOtherArea);
    }
    uint8_t Byte(size_t offset) { return fixture.Bytes()[offset]; }
    CPageRegistry& Registry() { return fixture.Registry(); }
    // Closes a page as its Close button does and lets the deferred deletion run.
    void Close(CSettingsPage* page) {
        ASSERT_NE(page, nullptr);
        QTest::mouseClick(Ui::ById<QPushButton>(page, kClose), Qt::LeftButton);
        PageFixture::ProcessEvents();
    }

    PageFixture fixture;
};

TEST_F(PageFrame, ControlsShowTheDecodedFieldsAndSaveThemBack) {
    auto* page = Registry().OpenPage<CTestPageFrm>();
    EXPECT_EQ(page->Frame()->windowTitle(), "OK");
    EXPECT_TRUE(Ui::ById<QCheckBox>(page, kCheck)->isChecked());
    EXPECT_EQ(Ui::ById<QComboBox>(page, kIndex)->currentIndex(), 2);
    EXPECT_EQ(Ui::ById<QComboBox>(page, kIndexPlus1)->currentIndex(), 2);
    EXPECT_EQ(Ui::ById<QLineEdit>(page, kLevelEdit)->text(), "5");
    EXPECT_EQ(Ui::ById<QLineEdit>(page, kTenthsEdit)->text(), "12.5");
    EXPECT_EQ(Ui::ById<QComboBox>(page, kSeconds)->currentIndex(), 2);
    EXPECT_EQ(Ui::ById<QComboBox>(page, kZone)->currentText(), "Zone 3");
    EXPECT_EQ(Ui::ById<QLineEdit>(page, kName)->text(), "AB");
    EXPECT_FALSE(Ui::ById(page, kHidden)->isVisibleTo(page));
    EXPECT_EQ(page->palette().color(QPalette::Window), QColor(241, 241, 241));
    EXPECT_EQ(Ui::ById(page, kName)->palette().color(QPalette::Base), QColor(Qt::white));

    auto* level = Ui::ById<QLineEdit>(page, kLevelEdit);
    level->clear();
    Ui::Type(level, "-50x"); // x is no digit; -50 is below the range and becomes -42 when the edit is left
    Ui::FocusOut(level);
    EXPECT_EQ(level->text(), "-42");
    auto* tenths = Ui::ById<QLineEdit>(page, kTenthsEdit);
    tenths->clear();
    Ui::Type(tenths, "7.3");
    Ui::FocusOut(tenths);
    EXPECT_EQ(tenths->text(), "7.0"); // down onto the step
    QTest::keyClick(tenths, Qt::Key_Up);
    EXPECT_EQ(tenths->text(), "7.5");
    Ui::ById<QComboBox>(page, kZone)->setCurrentIndex(0);
    Ui::ById<QComboBox>(page, kSeconds)->setCurrentIndex(3);
    Ui::ById<QCheckBox>(page, kCheck)->setChecked(false);
    auto* name = Ui::ById<QLineEdit>(page, kName);
    name->clear();
    Ui::Type(name, "Base 1");

    Close(page);
    EXPECT_EQ(Byte(kTestArea + 0), 0);
    EXPECT_EQ(Byte(kTestArea + 3), 0);  // -42 + 42
    EXPECT_EQ(Byte(kTestArea + 4), 75); // 7.5 in tenths
    EXPECT_EQ(Byte(kTestArea + 6), 60);
    EXPECT_EQ(Byte(kTestArea + 7), 255); // the none item
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(fixture.Bytes() + kTestArea + 8), 6),
              "Base 1");
    EXPECT_EQ(Byte(kTestArea + 8 + 12), 0);
    EXPECT_EQ(Byte(kTestArea + 42), 1); // the hidden control's byte passed through
    EXPECT_EQ(g_bDataModified, 1);
}

// Tab passing through numeric edits is no edit, nor are Return, Enter and Esc with nothing typed: values
// outside their ranges keep their bytes, and the page closes unmodified; an edit the user typed into is put
// into its range as it is left.
TEST_F(PageFrame, EditsTabbedThroughKeepValuesOutsideTheirRanges) {
    fixture.Bytes()[kTestArea + 3] = 200; // level 158 of -42..20
    fixture.Bytes()[kTestArea + 4] = 255; // 25.5 in tenths
    const std::vector<uint8_t> before(fixture.Bytes(), fixture.Bytes() + CMachineData::Size());
    CSettingsPage* page = Registry().OpenPage<CTestPageFrm>();
    auto* level = Ui::ById<QLineEdit>(page, kLevelEdit);
    auto* tenths = Ui::ById<QLineEdit>(page, kTenthsEdit);
    EXPECT_EQ(level->text(), "158");
    for (QLineEdit* edit : {level, tenths}) {
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            Ui::Focus(edit);
            QTest::keyClick(edit, key);
            QTest::keyClick(edit, Qt::Key_Tab);
        }
        Ui::Focus(edit);
        QTest::keyClick(edit, Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        Ui::FocusOut(edit);
    }
    EXPECT_EQ(level->text(), "158");
    Close(page);
    EXPECT_TRUE(std::memcmp(before.data(), fixture.Bytes(), before.size()) == 0);
    EXPECT_EQ(g_bDataModified, 0);

    page = Registry().OpenPage<CTestPageFrm>();
    level = Ui::ById<QLineEdit>(page, kLevelEdit);
    Ui::Focus(level);
    QTest::keyClick(level, Qt::Key_End);
    QTest::keyClick(level, Qt::Key_Backspace); // 15, typed
    QTest::keyClick(level, Qt::Key_Tab);
    EXPECT_EQ(level->text(), "15");
    Close(page);
    EXPECT_EQ(Byte(kTestArea + 3), 15 + 42);
    EXPECT_EQ(Byte(kTestArea + 4), 255);
    EXPECT_EQ(g_bDataModified, 1);
}

// The frame's behaviours, each from a fresh image.
TEST_F(PageFrame, OpeningAndClosingUntouchedLeavesTheFlag) {
    for (uint8_t before : {0, 1}) {
        g_bDataModified = before;
        Close(Registry().OpenPage<CTestPageFrm>());
        EXPECT_EQ(g_bDataModified, before);
    }
}

TEST_F(PageFrame, ASwitchToAnotherPageWritesBackAtOnceAndAThirdPageSeesIt) {
    auto* a = Registry().OpenPage<CTestPageFrm>();
    auto* level = Ui::ById<QLineEdit>(a, kLevelEdit);
    level->setText("-2");
    EXPECT_EQ(Byte(kTestArea + 3), 47);
    Registry().OpenPage<COtherPageFrm>();
    EXPECT_EQ(Byte(kTestArea + 3), 40);
    EXPECT_FALSE(a->IsActive());
    auto* twin = Registry().OpenPage<CTestTwinFrm>();
    EXPECT_EQ(Ui::ById<QLineEdit>(twin, kLevelEdit)->text(), "-2");
    EXPECT_EQ(Registry().OpenPages().size(), 3);
}

TEST_F(PageFrame, WithTheFlagAlreadySetItIsNeitherComparedNorCleared) {
    g_bDataModified = 1;
    auto* page = Registry().OpenPage<CTestPageFrm>();
    Ui::ById<QCheckBox>(page, kCheck)->setChecked(false);
    Close(page);
    EXPECT_EQ(g_bDataModified, 1);
    EXPECT_EQ(Byte(kTestArea), 0);
}

TEST_F(PageFrame, TheSameCommandTwiceGivesOnePageWithoutAReload) {
    auto* first = Registry().OpenPage<CTestPageFrm>();
    Ui::ById<QLineEdit>(first, kName)->setText("typed");
    Registry().OpenPage<COtherPageFrm>();
    auto* again = Registry().OpenPage<CTestPageFrm>();
    EXPECT_EQ(again, first);
    EXPECT_EQ(first->loads, 1);
    EXPECT_EQ(Registry().Area()->subWindowList().size(), 2);
    EXPECT_TRUE(first->IsActive());
    EXPECT_TRUE(Registry().Area()->activeSubWindow() == nullptr ||
                CPageRegistry::PageOf(Registry().Area()->activeSubWindow()) == first);
}

TEST_F(PageFrame, AMessageBoxOverAPageCausesNoWriteBack) {
    auto* page = Registry().OpenPage<CTestPageFrm>();
    Ui::ById<QLineEdit>(page, kLevelEdit)->setText("10");
    // Another window takes the activation, as a modal message box does.
    QWidget box;
    box.resize(100, 50);
    box.show();
    box.activateWindow();
    (void)QTest::qWaitForWindowActive(&box, 1000);
    QCoreApplication::processEvents();
    // What the MDI area reports when the main window loses the activation.
    emit Registry().Area()->subWindowActivated(nullptr);
    EXPECT_EQ(Byte(kTestArea + 3), 47);
    box.close();
    fixture.Host().activateWindow();
    (void)QTest::qWaitForWindowActive(&fixture.Host(), 1000);
    QCoreApplication::processEvents();
    EXPECT_EQ(Byte(kTestArea + 3), 47);
    EXPECT_EQ(page->saves, 0);
    EXPECT_TRUE(page->IsActive());
}

TEST_F(PageFrame, NothingIsWrittenBackWhileTheFrameCloses) {
    auto* page = Registry().OpenPage<CTestPageFrm>();
    Ui::ById<QLineEdit>(page, kLevelEdit)->setText("10");
    g_bFrameClosing = 1;
    Registry().CloseAllPages();
    EXPECT_EQ(Byte(kTestArea + 3), 47);
    EXPECT_EQ(g_bDataModified, 0);
}

TEST_F(PageFrame, AfterASaveTheBaselineIsRenewedAndClosingIsNotModified) {
    auto* page = Registry().OpenPage<CTestPageFrm>();
    Ui::ById<QLineEdit>(page, kLevelEdit)->setText("10");
    Registry().OpenPage<COtherPageFrm>(); // write-back
    ASSERT_EQ(Byte(kTestArea + 3), 52);
    Registry().RefreshBaselines(); // what the main frame does after saving the codeplug
    g_bDataModified = 0;
    Registry().CloseAllPages();
    EXPECT_EQ(g_bDataModified, 0);
    EXPECT_TRUE(Registry().OpenPages().isEmpty());
}

TEST_F(PageFrame, CloseAllWritesBackAndCompares) {
    auto* page = Registry().OpenPage<CTestPageFrm>();
    Ui::ById<QLineEdit>(page, kLevelEdit)->setText("10");
    Registry().OpenPage<COtherPageFrm>();
    Registry().CloseAllPages();
    EXPECT_EQ(Byte(kTestArea + 3), 52);
    EXPECT_EQ(g_bDataModified, 1);
}

TEST_F(PageFrame, CrossPageRefreshReachesOnlyOpenPages) {
    EXPECT_FALSE(Registry().RefreshPage("CTestTwinFrm"));
    auto* twin = Registry().OpenPage<CTestTwinFrm>();
    fixture.Bytes()[kTestArea + 3] = 50;
    EXPECT_TRUE(Registry().RefreshPage("CTestTwinFrm"));
    EXPECT_EQ(Ui::ById<QLineEdit>(twin, kLevelEdit)->text(), "8");
    EXPECT_EQ(Registry().FindPage("CTestTwinFrm"), twin);
    EXPECT_EQ(CPageRegistry::Current(), &Registry());
}

TEST_F(PageFrame, HelpOpensThePagesTopicInTheProgramFolder) {
    fixture.Folder().WriteFile("HelpEn.chm", "help");
    auto* page = Registry().OpenPage<CTestPageFrm>();
    QTest::mouseClick(Ui::ById<QPushButton>(page, CSettingsPage::kHelpButton), Qt::LeftButton);
    ASSERT_EQ(fixture.OpenedUrls().size(), 1);
    EXPECT_EQ(fixture.OpenedUrls()[0].fragment(), "Help");
}

// An item reference whose stored value no item carries (a zone that is gone) shows no selection and keeps the
// value when the page is left; an item the user then chooses is stored.
TEST_F(PageFrame, AnItemReferenceKeepsAValueItsListDoesNotOfferUntilTheUserChooses) {
    fixture.Bytes()[kTestArea + 7] = 9;
    auto* page = Registry().OpenPage<CTestPageFrm>();
    EXPECT_EQ(Ui::ById<QComboBox>(page, kZone)->currentIndex(), -1);
    Close(page);
    EXPECT_EQ(Byte(kTestArea + 7), 9);
    EXPECT_EQ(g_bDataModified, 0);

    page = Registry().OpenPage<CTestPageFrm>();
    auto* zone = Ui::ById<QComboBox>(page, kZone);
    Ui::Focus(zone);
    QTest::keyClick(zone, Qt::Key_Down); // the first item below no selection: the none item
    QTest::keyClick(zone, Qt::Key_Down);
    EXPECT_EQ(zone->currentText(), "Zone 1");
    Close(page);
    EXPECT_EQ(Byte(kTestArea + 7), 1);
    EXPECT_EQ(g_bDataModified, 1);
}

TEST(FieldBinding, ComboWithoutAnItemForTheValueStoresNoneAndPassesErasedBytesThrough) {
    PageFixture fixture;
    // An erased area: every combo shows no selection and writes 0xFF back.
    auto& registry = fixture.Registry();
    auto* page = registry.OpenPage<CTestPageFrm>();
    EXPECT_EQ(Ui::ById<QComboBox>(page, kIndex)->currentIndex(), -1);
    EXPECT_EQ(Ui::ById<QComboBox>(page, kSeconds)->currentIndex(), -1);
    EXPECT_EQ(Ui::ById<QLineEdit>(page, kName)->text(), "");
    registry.CloseAllPages();
    EXPECT_EQ(fixture.Bytes()[kTestArea + 1], 0xFF);
    EXPECT_EQ(fixture.Bytes()[kTestArea + 6], 0xFF); // a value of no item is kept
    EXPECT_EQ(fixture.Bytes()[kTestArea + 8], 0xFF); // an unchanged empty text keeps its bytes
}

} // namespace
