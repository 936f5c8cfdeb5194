// The paged-record page on a test page of 16 records: page buttons, go-to, tab marks, switching records on
// and off, write-back and the alias check, driven as a user drives them.
#include "TestPages.h"
#include "TestRecordPage.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "common/UfApp.h"
#include "common/controls/SubTabCtrl.h"
#include "support/widgets/PageFixture.h"
#include "ui/PageRegistry.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using P = CTestRecordPage;

// Drives the paged-record page through its buttons, tabs and edits, and checks both what the
// controls show and what lands in the codeplug image. The fixture erases the record area and puts
// record 1 in use; tests add further records with Use before they open the page. Record numbers
// run from 1 to 16, while the page's start and current record count from 0 and the eight tabs
// stand for the records from the page's start on. Edits reach the image when the user leaves a
// record or the page, so the tests look at the bytes before and after such a step.
class RecordPageTest : public ::testing::Test {
protected:
    RecordPageTest() {
        fixture.Image().FillArea(kTestRecords, 0xFF);
        Use(1, "One", 11);
    }
    // The number must be 1 to 16, since the area counts from 0 and a 0 would wrap to a huge index.
    // The reference points into the image itself, so reads through it see the page's writes and
    // changes made through it reach the page's data.
    TEST_RECORD_INFO& Record(int number) {
        return *fixture.Image().At<TEST_RECORD_INFO>(kTestRecords.Record(static_cast<size_t>(number - 1)));
    }
    // Starts from an erased record, so bytes not set here stay 0xFF. A zero in inUse marks the
    // record as used and 0xFF as unused.
    void Use(int number, const QString& name, uint8_t value) {
        TEST_RECORD_INFO& r = Record(number);
        std::memset(&r, 0xFF, sizeof r);
        recordnames::SetSlotText(r.name, sizeof r.name, name, kErasedTextFiller);
        r.value = value;
        // 0x55 differs from both the erased 0xFF and the default 9, so a test can tell which of
        // the three the field holds.
        r.hidden = 0x55;
        r.number = static_cast<uint8_t>(number);
        r.inUse = 0;
    }
    QString Name(int number) {
        return recordnames::SlotText(Record(number).name, sizeof Record(number).name);
    }
    P* Open() { return fixture.Registry().OpenPage<P>(); }
    CSubTabCtrl* Tabs(P* page) { return Ui::ById<CSubTabCtrl>(page, P::kTabs); }
    bool Enabled(P* page, int id) { return Ui::ById<QWidget>(page, id)->isEnabled(); }
    void Press(P* page, int id) { QTest::mouseClick(Ui::ById<QPushButton>(page, id), Qt::LeftButton); }
    // k is the tab's position on the shown page, 0 to 7, not a record number.
    void ClickTab(P* page, int k) {
        QTest::mouseClick(Tabs(page), Qt::LeftButton, {}, Tabs(page)->tabRect(k).center());
    }
    QString Edit(P* page, int id) { return Ui::ById<QLineEdit>(page, id)->text(); }
    // Works through real keys because Qt reports typed text as a user's edit, unlike setText. The
    // Delete key empties the field first, and losing the focus finishes the edit.
    void TypeInto(P* page, int id, const QString& text) {
        auto* edit = Ui::ById<QLineEdit>(page, id);
        Ui::Focus(edit);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        Ui::FocusOut(edit);
    }
    void ClickEnable(P* page) { QTest::mouseClick(Ui::ById<QCheckBox>(page, P::kEnable), Qt::LeftButton); }

    PageFixture fixture;
};

} // namespace

TEST_F(RecordPageTest, PageButtonsFollowTheShownPage) {
    P* page = Open();
    const int back[] = {P::kFirstPage, P::kPrevPage};
    const int forward[] = {P::kNextPage, P::kLastPage};
    struct Step {
        int press; // 0: as opened
        int start;
        bool backEnabled;
        bool forwardEnabled;
    };
    // Each step goes on from where the one before left the page. Sixteen records at eight a page
    // give only the starts 0 and 8.
    const Step steps[] = {{0, 0, false, true},
                          {P::kNextPage, 8, true, false},
                          {P::kNextPage, 8, true, false}, // no page beyond the last
                          {P::kPrevPage, 0, false, true},
                          {P::kLastPage, 8, true, false},
                          {P::kFirstPage, 0, false, true}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.press);
        if (s.press) {
            Press(page, s.press);
        }
        EXPECT_EQ(page->PageStart(), s.start);
        EXPECT_EQ(page->Current(), s.start);
        // The first tab carries the record's number, so a page starting at 8 shows 9.
        EXPECT_EQ(Tabs(page)->tabText(0), QString::number(s.start + 1));
        for (int id : back) {
            EXPECT_EQ(Enabled(page, id), s.backEnabled) << id;
        }
        for (int id : forward) {
            EXPECT_EQ(Enabled(page, id), s.forwardEnabled) << id;
        }
    }
}

TEST_F(RecordPageTest, GoToShowsThePageTabAndRecordOfTheNumber) {
    Use(12, "Twelve", 12);
    P* page = Open();
    auto* goTo = Ui::ById<QLineEdit>(page, P::kGoTo);
    Ui::Focus(goTo);
    QTest::keyClicks(goTo, "12");
    QTest::keyClick(goTo, Qt::Key_Return);

    // Record 12 has index 11, which lies on the page starting at 8, at tab 11 - 8 = 3.
    EXPECT_EQ(page->PageStart(), 8);
    EXPECT_EQ(Tabs(page)->currentIndex(), 3);
    EXPECT_EQ(Tabs(page)->tabText(3), "12");
    EXPECT_EQ(page->Current(), 11);
    EXPECT_EQ(Edit(page, P::kName), "Twelve");
    EXPECT_EQ(Edit(page, P::kValue), "12");
    // Only the tabs of records in use are drawn enabled.
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(Tabs(page)->IsTabEnabled(k), k == 3) << k;
    }

    // The nearest numbers outside 1 to 16; both must leave record 12 shown.
    for (const char* outside : {"0", "17"}) {
        goTo->clear();
        QTest::keyClicks(goTo, outside);
        QTest::keyClick(goTo, Qt::Key_Return);
        EXPECT_EQ(page->Current(), 11) << outside;
    }
}

TEST_F(RecordPageTest, ARecordSwitchedOffAndOnStartsFromTheDefaults) {
    // With record 1 also in use, record 2 is not the last one and may be switched off.
    Use(2, "Two", 50);
    P* page = Open();
    ClickTab(page, 1);
    ASSERT_EQ(Edit(page, P::kName), "Two");

    ClickEnable(page); // off
    EXPECT_FALSE(Ui::ById<QCheckBox>(page, P::kEnable)->isChecked());
    EXPECT_EQ(Edit(page, P::kName), "");
    EXPECT_FALSE(Enabled(page, P::kValue));
    // Switching off erases the record in the image at once, including the field no control shows.
    EXPECT_EQ(Record(2).inUse, 0xFF);
    EXPECT_EQ(Record(2).hidden, 0xFF);
    EXPECT_FALSE(Tabs(page)->IsTabEnabled(1));

    ClickEnable(page); // on again
    // The old contents (Two, 50 and 0x55) do not come back; the record is filled from the
    // defaults.
    EXPECT_EQ(Edit(page, P::kName), "Rec 2");
    EXPECT_EQ(Edit(page, P::kValue), "7");
    EXPECT_TRUE(Tabs(page)->IsTabEnabled(1));
    EXPECT_EQ(Record(2).value, 7);
    EXPECT_EQ(Record(2).hidden, 9); // the field without a control gets its default too
    EXPECT_EQ(Record(2).number, 2);
    EXPECT_EQ(Record(2).inUse, 0);
}

TEST_F(RecordPageTest, TheLastRecordInUseCannotBeSwitchedOff) {
    P* page = Open();
    // A copy of the whole record area, to show that the refused switch changed no record.
    const auto before = std::vector<uint8_t>(fixture.Image().Area(kTestRecords),
                                             fixture.Image().Area(kTestRecords) + kTestRecords.size);
    ClickEnable(page);

    EXPECT_TRUE(Ui::ById<QCheckBox>(page, P::kEnable)->isChecked());
    EXPECT_EQ(fixture.Prompts().MessageTexts(), QStringList{CUfApp::GetLangText(940)});
    EXPECT_TRUE(std::equal(before.begin(), before.end(), fixture.Image().Area(kTestRecords)));
}

TEST_F(RecordPageTest, AnEditIsWrittenByATabOrPageChangeAndByDeactivation) {
    Use(9, "Nine", 9);
    P* page = Open();
    TypeInto(page, P::kValue, "42");
    EXPECT_EQ(Record(1).value, 11); // not yet
    Press(page, P::kNextPage);
    EXPECT_EQ(Record(1).value, 42);

    // The page button has moved on to the page starting at 8, so this edit belongs to record 9.
    TypeInto(page, P::kValue, "43");             // record 9
    fixture.Registry().OpenPage<CTestPageFrm>(); // another page becomes active
    PageFixture::ProcessEvents();
    EXPECT_EQ(Record(9).value, 43);
}

TEST_F(RecordPageTest, NothingIsWrittenWhileTheFrameCloses) {
    P* page = Open();
    auto* value = Ui::ById<QLineEdit>(page, P::kValue);
    // Typed without leaving the edit, unlike TypeInto, so the text is still pending when the pages
    // close.
    Ui::Focus(value);
    value->selectAll();
    QTest::keyClicks(value, "42"); // still being typed when the main window closes
    g_bFrameClosing = 1;
    fixture.Registry().CloseAllPages();
    PageFixture::ProcessEvents();
    // The flag is a global that outlasts the page, so it is put back as soon as the pages are
    // gone.
    g_bFrameClosing = 0;
    EXPECT_EQ(Record(1).value, 11);
    EXPECT_EQ(g_bDataModified, 0);
}

TEST_F(RecordPageTest, EscapeClosesThePage) {
    P* page = Open();
    // QPointer turns null once the page is deleted, which happens only when the events are
    // processed after the key.
    QPointer<P> alive(page);
    QTest::keyClick(Ui::ById<QLineEdit>(page, P::kGoTo), Qt::Key_Escape);
    PageFixture::ProcessEvents();
    EXPECT_TRUE(alive.isNull());
}

TEST_F(RecordPageTest, ADuplicateAliasIsRefusedAndTheEarlierOneKept) {
    Use(2, "Two", 2);
    Use(3, "Same", 3);
    Use(4, "Same", 4); // a duplicate pair the edit does not touch
    P* page = Open();

    // Only the edited alias is checked against the others, so the equal pair in records 3 and 4
    // raises no message.
    TypeInto(page, P::kName, "Fresh"); // record 1: accepted despite records 3 and 4
    EXPECT_TRUE(fixture.Prompts().MessageTexts().isEmpty());
    EXPECT_EQ(Name(1), "Fresh");

    ClickTab(page, 1);
    TypeInto(page, P::kName, "Fresh"); // record 2 takes record 1's alias
    // The refused text is replaced by the stored alias, in the edit as well as in the record.
    EXPECT_EQ(Edit(page, P::kName), "Two");
    EXPECT_EQ(Name(2), "Two");
    EXPECT_EQ(fixture.Prompts().MessageTexts(), QStringList{QStringLiteral("2 %1%2").arg(
                                                    CUfApp::GetLangText(90020), CUfApp::GetLangText(80020))});
}

// An alias the user only tabs through is no edit: an empty alias and a pair of equal aliases from a file keep
// their bytes (the zero padding behind them too), and nothing is said.
TEST_F(RecordPageTest, AnAliasTabbedThroughKeepsItsBytesAndIsNotChecked) {
    for (int number : {1, 2, 3, 4}) {
        Use(number, {}, static_cast<uint8_t>(number));
        // Use pads the name with the erased filler. Zeros are put there instead, so a needless
        // write of the same text would show as changed padding.
        std::memset(Record(number).name, 0, sizeof Record(number).name);
    }
    for (int number : {3, 4}) {
        // Records 3 and 4 now share the alias S, while 1 and 2 stay empty.
        Record(number).name[0] = 'S';
    }
    const std::vector<uint8_t> before(fixture.Bytes(), fixture.Bytes() + CMachineData::Size());
    P* page = Open();
    for (int tab = 0; tab < 4; ++tab) {
        SCOPED_TRACE(tab);
        ClickTab(page, tab);
        auto* alias = Ui::ById<QLineEdit>(page, P::kName);
        Ui::Focus(alias);
        QTest::keyClick(alias, Qt::Key_Tab);
        PageFixture::ProcessEvents();
    }
    // Closing is the last chance for a write-back, so the comparison comes after it.
    fixture.Registry().CloseAllPages();
    PageFixture::ProcessEvents();
    EXPECT_TRUE(fixture.Prompts().MessageTexts().isEmpty());
    EXPECT_EQ(std::memcmp(before.data(), fixture.Bytes(), before.size()), 0);
    EXPECT_EQ(g_bDataModified, 0);
}
