// The PDT quick texts in both layouts, chosen by the program folder's marker: the default texts, the typing
// limits, the stored record (text, terminator, erased rest, number byte, spare bytes kept), the last text
// kept, the other layout's table untouched and the text still open in the edit stored when the page is left.
#include "PdtPageTest.h"

#include "codeplug/areas/PdtMessageRecords.h"
#include "pages/pdt/PdtBaseSafeFrm.h"
#include "pages/pdt/PdtBaseShortTxtFrm.h"

namespace {

using Q = CPdtBaseShortTxtFrm;

class PdtQuickTextPage : public GridPageTest<Q, PdtEnv> {
protected:
    PDT_QUICK_TEXT_INFO& Standard(int n) {
        return *env.Image().At<PDT_QUICK_TEXT_INFO>(PDT_QUICK_TEXT_TABLE.Record(static_cast<size_t>(n - 1)));
    }
    PDT_QUICK_TEXT_EX_INFO& Regional(int n) {
        return *env.Image().At<PDT_QUICK_TEXT_EX_INFO>(
            PDT_QUICK_TEXT_TABLE_EX.Record(static_cast<size_t>(n - 1)));
    }
    void UseRegionalLayout() {
        env.fixture.Folder().AddMarker(QStringLiteral("Qirvan1.txt"));
        env.Image().SetDefaults(); // the defaults fill the regional table
        g_bDataModified = 0;
    }
    // Types into the cell's edit and leaves it open.
    void TypeAndStay(int row, const QString& text) {
        ClickCell(grid, row, Q::kText);
        ASSERT_TRUE(Editor()->isVisible());
        Editor()->selectAll();
        QTest::keyClick(Editor(), Qt::Key_Delete);
        QTest::keyClicks(Editor(), text);
    }
};

} // namespace

TEST_F(PdtQuickTextPage, StandardLayoutShowsTheDefaultsAndStoresATerminatedTextOfTwentyThreeCharacters) {
    Standard(3).spare[1] = 0x5A;
    Open();
    EXPECT_FALSE(page->Regional());
    EXPECT_EQ(Rows(), 10);
    EXPECT_EQ(Cell(1, Q::kText), Lang(6312));
    EXPECT_EQ(Cell(2, Q::kText), Lang(6313));
    EXPECT_EQ(Cell(3, Q::kText), "");
    const QString typed = QString(30, QChar(u'q'));
    TypeCell(3, Q::kText, typed);
    EXPECT_EQ(Cell(3, Q::kText), typed.left(23));
    EXPECT_EQ(Standard(3).text[22], u'q');
    EXPECT_EQ(Standard(3).text[23], 0);
    EXPECT_EQ(Standard(3).text[24], 0xFFFF);
    EXPECT_EQ(Standard(3).text[69], 0xFFFF);
    EXPECT_EQ(Standard(3).number, 3);
    EXPECT_EQ(Standard(3).spare[1], 0x5A);
    EXPECT_EQ(Standard(3).spare[0], 0xFF);
    EXPECT_EQ(Regional(3).number, 0xFF); // the other layout's table is not touched
}

TEST_F(PdtQuickTextPage, RegionalLayoutStoresANinetyTwoCharacterTextWholeWithoutTerminator) {
    UseRegionalLayout();
    Open();
    EXPECT_TRUE(page->Regional());
    EXPECT_EQ(Cell(1, Q::kText), Lang(6312));
    EXPECT_EQ(Regional(1).number, 1);
    const auto standardBefore = std::vector<uint8_t>(&env.Byte(PDT_QUICK_TEXT_TABLE.offset),
                                                     &env.Byte(PDT_QUICK_TEXT_TABLE.End() - 1) + 1);
    QString text;
    for (int i = 0; i < 92; ++i) {
        text += QChar(u'a' + i % 26);
    }
    TypeCell(2, Q::kText, text + "xyz");
    EXPECT_EQ(Cell(2, Q::kText), text);
    EXPECT_EQ(Regional(2).text[91], text[91].unicode());
    EXPECT_EQ(Regional(2).number, 2);
    env.CloseAll();
    Open();
    EXPECT_EQ(Cell(2, Q::kText), text); // read back whole: the field's end ends it
    EXPECT_EQ(std::vector<uint8_t>(&env.Byte(PDT_QUICK_TEXT_TABLE.offset),
                                   &env.Byte(PDT_QUICK_TEXT_TABLE.End() - 1) + 1),
              standardBefore);
}

TEST_F(PdtQuickTextPage, EmptyingATextErasesItsRecordButTheLastTextStays) {
    Standard(2).spare[2] = 0x33;
    Open();
    TypeCell(2, Q::kText, "");
    EXPECT_EQ(Cell(2, Q::kText), "");
    const uint8_t* record = &env.Byte(PDT_QUICK_TEXT_TABLE.Record(1));
    for (size_t i = 0; i < PDT_QUICK_TEXT_TABLE.recordSize; ++i) {
        ASSERT_EQ(record[i], 0xFF) << i;
    }
    TypeCell(1, Q::kText, "");
    EXPECT_EQ(Cell(1, Q::kText), Lang(6312));
    EXPECT_EQ(Standard(1).number, 1);
}

TEST_F(PdtQuickTextPage, LeavingThePageStoresTheTextStillOpenInTheEdit) {
    Open();
    TypeAndStay(4, QStringLiteral("On my way"));
    ASSERT_TRUE(Editor()->isVisible());
    page->WriteBack(); // another page or a command asks for the image while the edit is open
    EXPECT_EQ(recordnames::SlotText(reinterpret_cast<const uint8_t*>(Standard(4).text), 140), "On my way");
    EXPECT_EQ(Standard(4).number, 4);

    TypeAndStay(5, QStringLiteral("Back soon"));
    env.Open<CPdtBaseSafeFrm>(); // the user turns to another page
    PageFixture::ProcessEvents();
    EXPECT_EQ(recordnames::SlotText(reinterpret_cast<const uint8_t*>(Standard(5).text), 140), "Back soon");
    env.CloseAll();
    EXPECT_EQ(g_bDataModified, 1);
}
