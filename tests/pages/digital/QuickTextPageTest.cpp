// The ten quick texts as a user meets them: texts stored trimmed with their presence bytes, emptied texts
// clearing the keys that send them, and the last text that cannot be emptied.
#include "DigitalPageTest.h"

#include "pages/digital/DigitalQuickTextMsgFrm.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using C = CDigitalQuickTextMsgFrm;

class QuickTextPage : public ::testing::Test {
protected:
    C* Open() {
        page = env.Open<C>();
        grid = page->Grid();
        return page;
    }
    CSubEdit* Editor() { return Ui::ById<CSubEdit>(page, C::kEdit); }
    void TypeText(int row, const QString& text) {
        ClickCell(grid, row, C::kText);
        ASSERT_TRUE(Editor()->isVisible());
        Editor()->selectAll();
        QTest::keyClick(Editor(), Qt::Key_Delete);
        QTest::keyClicks(Editor(), text);
        Ui::FocusOut(Editor());
    }
    uint8_t* Area() { return env.fixture.Image().Area(DMR_QUICK_TEXT_TABLE); }
    uint8_t Presence(int n) { return Area()[1420 + n - 1]; }
    QString Text(int n) { return recordnames::SlotText(Area() + 142 * (n - 1), 142); }
    // Only the given texts are not empty.
    void UseTexts(std::initializer_list<int> texts) {
        env.fixture.Image().FillArea(DMR_QUICK_TEXT_TABLE, 0);
        std::memset(Area() + 1420, 0xFF, 10);
        for (int n : texts) {
            tablerules::SetQuickText(env.fixture.Image(), n, QStringLiteral("Text %1").arg(n));
        }
    }

    DigitalEnv env;
    C* page = nullptr;
    CMSHFlexGrid* grid = nullptr;
};

} // namespace

TEST_F(QuickTextPage, ATextIsStoredTrimmedWithItsPresenceByte) {
    UseTexts({1});
    Open();
    EXPECT_EQ(grid->GetTextMatrix(1, C::kText), "Text 1");
    TypeText(4, "  On my way ");
    EXPECT_EQ(Text(4), "On my way");
    EXPECT_EQ(Presence(4), 4);
    EXPECT_EQ(grid->GetTextMatrix(4, C::kText), "On my way");
}

TEST_F(QuickTextPage, ATextOfSpacesIsEmptiedAndClearsOnlyTheKeysThatSendIt) {
    UseTexts({3, 5});
    env.Keys().oneTouchMode[1] = 1;
    env.Keys().oneTouchMessage[1] = 3;
    env.Keys().oneTouchTarget[1] = 9;
    env.Keys().shortCutMessage[2] = 3;
    env.Keys().shortCutMessage[3] = 5;
    Open();
    TypeText(3, "   ");

    EXPECT_EQ(Text(3), "");
    EXPECT_EQ(Presence(3), 0xFF);
    EXPECT_EQ(env.Keys().oneTouchMode[1], 0);
    EXPECT_EQ(env.Keys().oneTouchType[1], 0xFF);
    EXPECT_EQ(env.Keys().oneTouchMessage[1], 0); // no message, as the key pages store it
    EXPECT_EQ(env.Keys().oneTouchTarget[1], 0xFFFF);
    EXPECT_EQ(env.Keys().shortCutMessage[2], 0); // no message, as the key pages store it
    EXPECT_EQ(env.Keys().shortCutMessage[3], 5);
    EXPECT_EQ(Presence(5), 5);
}

// A text typed to its full length and then shortened leaves the rest of its field zero-filled, as the table
// is kept (and a file's load leaves it): the codeplug saved, opened and saved again comes out the same.
TEST_F(QuickTextPage, AFullTextShortenedIsSavedOpenedAndSavedTheSame) {
    Open();
    TypeText(2, QString(70, u'A'));
    EXPECT_EQ(Text(2), QString(70, u'A'));
    TypeText(2, "Short");
    EXPECT_EQ(Text(2), "Short");
    const uint8_t* field = Area() + 142;
    EXPECT_TRUE(std::all_of(field + 12, field + 142, [](uint8_t b) { return b == 0; }));
    env.fixture.Registry().CloseAllPages();
    EXPECT_EQ(env.SaveOpenSaveDifference(), QString());
}

// A text from a file that fills its whole slot (71 characters, one more than a user types) with blanks around
// it is shown whole in its edit and kept as it is, bytes and all, when its cell is left by Tab or Return with
// nothing typed; a key typed in it stores the edit's text, trimmed.
TEST_F(QuickTextPage, ALongerStoredTextIsShownWholeAndKeptUntilTheUserTypes) {
    UseTexts({2});
    const QString stored = u' ' + QString(69, u'Q') + u' ';
    for (int i = 0; i < 71; ++i) {
        Area()[2 * i] = static_cast<uint8_t>(stored[i].unicode());
        Area()[2 * i + 1] = 0;
    }
    Area()[1420] = 1;
    const std::vector<uint8_t> before(env.fixture.Image().Data(),
                                      env.fixture.Image().Data() + env.fixture.Image().Size());
    Open();
    EXPECT_EQ(grid->GetTextMatrix(1, C::kText), stored);
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Return}) {
        SCOPED_TRACE(key);
        ClickCell(grid, 1, C::kText);
        ASSERT_TRUE(Editor()->isVisible());
        EXPECT_EQ(Editor()->text(), stored);
        QTest::keyClick(Editor(), key);
        PageFixture::ProcessEvents();
        EXPECT_EQ(std::memcmp(before.data(), env.fixture.Image().Data(), before.size()), 0);
    }
    ClickCell(grid, 1, C::kText);
    QTest::keyClick(Editor(), Qt::Key_End);
    QTest::keyClick(Editor(), Qt::Key_Backspace);
    Ui::FocusOut(Editor());
    EXPECT_EQ(Text(1), QString(69, u'Q'));
    TypeText(1, stored);
    EXPECT_EQ(Text(1), QString(69, u'Q')) << "a typed text is trimmed";
}

TEST_F(QuickTextPage, TheLastTextCannotBeEmptied) {
    UseTexts({1});
    env.Keys().oneTouchMessage[0] = 1;
    Open();
    TypeText(1, "");
    EXPECT_EQ(Text(1), "Text 1");
    EXPECT_EQ(Presence(1), 1);
    EXPECT_EQ(grid->GetTextMatrix(1, C::kText), "Text 1");
    EXPECT_EQ(env.Keys().oneTouchMessage[0], 1);
}

TEST_F(QuickTextPage, SeventyCharactersFillTheSlotWithItsTerminator) {
    UseTexts({1});
    Area()[142 * 2 + 140] = 0x55; // the terminator's place
    Area()[142 * 2 + 141] = 0x55;
    Open();
    TypeText(3, QString(80, QLatin1Char('x')));
    EXPECT_EQ(Text(3), QString(70, QLatin1Char('x')));
    EXPECT_EQ(Area()[142 * 2 + 140], 0);
    EXPECT_EQ(Area()[142 * 2 + 141], 0);
    EXPECT_EQ(Area()[142 * 3], 0); // text 4 untouched
}

TEST_F(QuickTextPage, OpeningEditingNothingAndClosingChangesNoByte) {
    UseTexts({2, 7});
    const std::vector<uint8_t> before(env.fixture.Image().Data(),
                                      env.fixture.Image().Data() + env.fixture.Image().Size());
    Open();
    ClickCell(grid, 2, C::kText);
    Ui::FocusOut(Editor());
    env.fixture.Registry().CloseAllPages();
    PageFixture::ProcessEvents();
    EXPECT_TRUE(std::equal(before.begin(), before.end(), env.fixture.Image().Data()));
}
