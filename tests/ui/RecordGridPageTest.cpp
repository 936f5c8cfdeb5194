// The record grid page on a test page of 16 records: the tone editor, and the row limit of a small table.
#include "TestGridPage.h"
#include "common/controls/UfAppUi.h"

#include "common/UfApp.h"
#include "common/controls/MSHFlexGrid.h"
#include "support/widgets/PageFixture.h"
#include "ui/PageRegistry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

// Drives the record grid page the way a user does, with clicks on cells and keys sent to the
// in-place editors, and then compares the grid's text with the bytes of the codeplug image. The
// fixture erases the record area and the order area to 0xFF, so a page opened next starts without
// records; a test that needs a stored record writes it before calling Open. Rows are added through
// the Add button or OnAdd, and a click on a cell brings up either the text edit or the tone list.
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
    // Grid rows and columns count the headers as 0 while the model starts at the first data cell,
    // so grid cell (1, 1) is model index (0, 0). Row and column must be at least 1, and the cell
    // must be in view for the click to land on it. visualRect gives viewport coordinates, which is
    // why the viewport gets the click.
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
    // Sixteen records and the header row make 17.
    EXPECT_EQ(page->Grid()->GetRows(), 17);
    EXPECT_FALSE(add->isEnabled());
    EXPECT_EQ(page->Grid()->GetTextMatrix(16, CTestGridPage::kNumber), "16");
    // The button is disabled by now and would swallow a click, so the handler is called directly
    // to reach its own limit check.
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
    // A second combo filled by the same call supplies the expected texts, so the test does not
    // depend on what the tones are called.
    QComboBox reference;
    CUfAppUi::FillToneCombo(&reference, 9);
    ASSERT_EQ(list->count(), reference.count());
    ASSERT_GT(list->count(), 2);
    list->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is sent by hand.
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
    // The wheel can only move the top row if the 16 rows do not all fit.
    grid->setFixedHeight(150); // a few rows in view
    PageFixture::ProcessEvents();
    grid->SetTopRow(1);
    // A delta of 120 is one notch of a common wheel, positive when turned away from the user.
    // sendEvent delivers the event before it returns, so the top row can be read right after.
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

TEST_F(RecordGridPageTest, ReturnCommitsTheCellAndEscGivesItUp) {
    CTestGridPage* page = Open();
    page->OnAdd();
    CMSHFlexGrid* grid = page->Grid();
    auto* edit = Ui::ById<QLineEdit>(page, CTestGridPage::kEdit);
    auto* list = Ui::ById<QComboBox>(page, CTestGridPage::kCombo);
    // Both lambdas read the record anew at each call, so every check sees the bytes as they are at
    // that moment.
    const auto name = [] { return recordnames::SlotText(CTestGridPage::Record(0).name, 34); };
    const auto tone = [] { return recordnames::SlotText(CTestGridPage::Record(0).tone, 34); };

    ClickCell(grid, 1, CTestGridPage::kName);
    ASSERT_TRUE(edit->isVisible());
    // With the old text selected, the typed keys replace it instead of being added to it.
    edit->selectAll();
    QTest::keyClicks(edit, "Alpha");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(edit->isVisible());
    EXPECT_EQ(name(), "Alpha");
    EXPECT_EQ(grid->GetTextMatrix(1, CTestGridPage::kName), "Alpha");

    ClickCell(grid, 1, CTestGridPage::kName);
    ASSERT_TRUE(edit->isVisible());
    edit->selectAll();
    QTest::keyClicks(edit, "Beta");
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_FALSE(edit->isVisible());
    EXPECT_TRUE(page->isVisible()) << "Esc in a cell closes the cell, not the page";
    EXPECT_EQ(name(), "Alpha");
    EXPECT_EQ(grid->GetTextMatrix(1, CTestGridPage::kName), "Alpha");

    const QString before = tone();
    ClickCell(grid, 1, CTestGridPage::kTone);
    ASSERT_TRUE(list->isVisible());
    ASSERT_GT(list->count(), 3);
    // Item 3 is only made current and then given up with Esc. The later round commits item 2, so a
    // tone left over from this round would not pass for the committed one.
    list->setCurrentIndex(3);
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(tone(), before);
    ClickCell(grid, 1, CTestGridPage::kTone);
    list->setCurrentIndex(2);
    const QString chosen = list->itemText(2);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(tone(), chosen);
}

// With two records the path of Tab is tone of row 1, name of row 2, tone of row 2, and then out of
// the grid.
TEST_F(RecordGridPageTest, TabFromTheLastCellLeavesTheGrid) {
    CTestGridPage* page = Open();
    page->OnAdd();
    page->OnAdd();
    CMSHFlexGrid* grid = page->Grid();
    auto* edit = Ui::ById<QLineEdit>(page, CTestGridPage::kEdit);
    auto* list = Ui::ById<QComboBox>(page, CTestGridPage::kCombo);
    ClickCell(grid, 1, CTestGridPage::kTone);
    ASSERT_TRUE(list->isVisible());
    QTest::keyClick(list, Qt::Key_Tab); // on to the next row
    EXPECT_EQ(grid->GetRow(), 2);
    EXPECT_TRUE(edit->isVisible());
    QTest::keyClick(edit, Qt::Key_Tab);
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(grid->GetCol(), CTestGridPage::kTone);
    QTest::keyClick(list, Qt::Key_Tab); // the last cell: out of the grid
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(grid->GetRow(), 2) << "the grid does not wrap to its first row";
    // focusWidget of the page names the child that last took the focus within it, even if the
    // window itself is not the active one.
    QWidget* focus = page->focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_FALSE(focus == grid || grid->isAncestorOf(focus)) << focus->metaObject()->className();
    // On from there: the buttons below the grid, in their row's order.
    std::vector<QString> reached;
    // The step limit ends the walk if the focus never comes back to the grid.
    for (int step = 0; step < 12 && page->focusWidget() != grid; ++step) {
        reached.push_back(page->focusWidget()->objectName());
        QTest::keyClick(page->focusWidget(), Qt::Key_Tab);
    }
    // Gives the position at which a control was first reached, or the size of the list if it never
    // was.
    const auto at = [&](int id) {
        return std::find(reached.begin(), reached.end(), QString::number(id)) - reached.begin();
    };
    // Help must have been reached at all. Together with the strict order below, this also proves
    // that Add, Delete and OK were reached, since a missing one would have the position
    // reached.size().
    ASSERT_LT(at(CTestGridPage::kHelpButton), static_cast<std::ptrdiff_t>(reached.size()));
    EXPECT_LT(at(CTestGridPage::kAdd), at(CTestGridPage::kDelete));
    EXPECT_LT(at(CTestGridPage::kDelete), at(CTestGridPage::kOk));
    EXPECT_LT(at(CTestGridPage::kOk), at(CTestGridPage::kHelpButton));
}

// A cell's list opened over a value it does not offer shows no item; given up by Esc, by a click on another
// cell, or left open while the page stores and closes, it writes nothing and marks nothing modified.
TEST_F(RecordGridPageTest, AListOverAValueItDoesNotOfferShowsNoItemAndWritesNothing) {
    // The record and its entry in the order area are written before the page opens, so that the
    // page shows the record in row 1.
    TEST_GRID_RECORD_INFO& r = CTestGridPage::Record(0);
    recordnames::SetSlotText(r.name, sizeof r.name, QStringLiteral("Alpha"), kErasedTextFiller);
    recordnames::SetSlotText(r.tone, sizeof r.tone, QStringLiteral("No such tone"), kErasedTextFiller);
    r.number = 1;
    fixture.Bytes()[kTestGridOrder.offset] = 1;
    fixture.Bytes()[kTestGridOrder.offset + 1] = 0;
    g_bDataModified = 0;
    // The flag is cleared and the copy taken after the setup, so only what the page itself does
    // can show up as a difference.
    const std::vector<uint8_t> before(fixture.Bytes(), fixture.Bytes() + CMachineData::Size());
    CTestGridPage* page = Open();
    CMSHFlexGrid* grid = page->Grid();
    auto* edit = Ui::ById<QLineEdit>(page, CTestGridPage::kEdit);
    auto* list = Ui::ById<QComboBox>(page, CTestGridPage::kCombo);
    ASSERT_EQ(grid->GetTextMatrix(1, CTestGridPage::kTone), "No such tone");

    ClickCell(grid, 1, CTestGridPage::kTone);
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->currentIndex(), -1);
    EXPECT_EQ(list->currentText(), "");
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());

    ClickCell(grid, 1, CTestGridPage::kTone);
    ClickCell(grid, 1, CTestGridPage::kName); // another cell
    EXPECT_FALSE(list->isVisible());
    ASSERT_TRUE(edit->isVisible());
    // Closes the name edit that the click opened, untouched, before the list is opened a third
    // time.
    QTest::keyClick(edit, Qt::Key_Escape);

    ClickCell(grid, 1, CTestGridPage::kTone);
    ASSERT_TRUE(list->isVisible());
    // The list is still open here, so OK has to deal with an open editor that has no item chosen.
    QTest::mouseClick(Ui::ById<QPushButton>(page, CTestGridPage::kOk), Qt::LeftButton);
    PageFixture::ProcessEvents();
    EXPECT_TRUE(fixture.Registry().OpenPages().isEmpty());
    // The whole image is compared, so a stray write outside the record is caught too.
    EXPECT_TRUE(std::equal(before.begin(), before.end(), fixture.Bytes()));
    EXPECT_EQ(g_bDataModified, 0);
}
