// The record grid page on a test page of 16 records: the tone editor, and the row limit of a small table.
#include "common/controls/UfAppUi.h"
#include "TestGridPage.h"

#include "common/UfApp.h"
#include "common/controls/MSHFlexGrid.h"
#include "support/widgets/PageFixture.h"
#include "ui/PageRegistry.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

class RecordGridPageTest : public ::testing::Test {
protected:
    RecordGridPageTest() {
        fixture.Image().FillArea(kTestGridRecords, 0xFF);
        fixture.Image().FillArea(kTestGridOrder, 0xFF);
    }
    CTestGridPage* Open() {
        auto* page = fixture.Registry().OpenPage<CTestGridPage>();
        PageFixture::ProcessEvents();
        return page;
    }
    void ClickCell(CMSHFlexGrid* grid, int row, int col) {
        const QRect r = grid->visualRect(grid->model()->index(row - 1, col - 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    }

    PageFixture fixture;
};

} // namespace

TEST_F(RecordGridPageTest, AddFillsTheSixteenRowsAndRefusesTheSeventeenth) {
    CTestGridPage* page = Open();
    auto* add = Ui::ById<QPushButton>(page, CTestGridPage::kAdd);
    for (int i = 0; i < 16; ++i) {
        QTest::mouseClick(add, Qt::LeftButton);
    }
    EXPECT_EQ(page->Grid()->GetRows(), 17);
    EXPECT_FALSE(add->isEnabled());
    EXPECT_EQ(page->Grid()->GetTextMatrix(16, CTestGridPage::kNumber), "16");
    page->OnAdd();
    EXPECT_EQ(fixture.Prompts().MessageTexts(), QStringList{CUfApp::GetLangText(3605)});
    EXPECT_EQ(page->Grid()->GetRows(), 17);
}

TEST_F(RecordGridPageTest, TheToneEditorOffersTheTonesAndCommitsTheChosenOne) {
    CTestGridPage* page = Open();
    page->OnAdd();
    ClickCell(page->Grid(), 1, CTestGridPage::kTone);
    auto* list = Ui::ById<QComboBox>(page, CTestGridPage::kCombo);
    ASSERT_TRUE(list->isVisible());
    QComboBox reference;
    CUfAppUi::FillToneCombo(&reference, 9);
    ASSERT_EQ(list->count(), reference.count());
    ASSERT_GT(list->count(), 2);
    list->setCurrentIndex(2);
    emit list->activated(2);
    EXPECT_EQ(page->Grid()->GetTextMatrix(1, CTestGridPage::kTone), reference.itemText(2));
    EXPECT_EQ(recordnames::SlotText(CTestGridPage::Record(0).tone, 34), reference.itemText(2));
    EXPECT_FALSE(list->isVisible());
}

TEST_F(RecordGridPageTest, TheWheelMovesTheTopRowByOne) {
    CTestGridPage* page = Open();
    for (int i = 0; i < 16; ++i) {
        page->OnAdd();
    }
    CMSHFlexGrid* grid = page->Grid();
    grid->setFixedHeight(150); // a few rows in view
    PageFixture::ProcessEvents();
    grid->SetTopRow(1);
    const auto wheel = [&](int delta) {
        QWheelEvent event(QPointF(10, 10), grid->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(grid->viewport(), &event);
    };
    wheel(120); // up from the first row: nothing
    EXPECT_EQ(grid->GetTopRow(), 1);
    wheel(-120);
    EXPECT_EQ(grid->GetTopRow(), 2);
    wheel(-120);
    EXPECT_EQ(grid->GetTopRow(), 3);
    wheel(120);
    EXPECT_EQ(grid->GetTopRow(), 2);
}
