/*
 * Checks the shared helpers of the user interface: filling and selecting in combo boxes, finding
 * and opening the help file, the texts for yes/no values and the font of a page. The fixture
 * supplies the program folder, the language texts and a record of opened addresses and shown
 * messages, so results are read from the widgets or from that record.
 */
#include "common/controls/UfAppUi.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "support/widgets/PageFixture.h"

#include <QComboBox>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

TEST(ComboHelpers, SelectByItemDataAndFillNumbers) {
    PageFixture fixture;
    QComboBox combo;
    EXPECT_EQ(CUfAppUi::GetComboItemData(&combo), -1);
    CUfAppUi::SetComboByItemData(&combo, 7);
    EXPECT_EQ(combo.currentIndex(), -1);
    for (int data : {5, 7, 7}) {
        combo.addItem(QString::number(data), data);
    }
    // Two items carry 7, and the first of them is selected.
    CUfAppUi::SetComboByItemData(&combo, 7);
    EXPECT_EQ(combo.currentIndex(), 1);
    // Data that no item carries falls back to the first item, while the empty box above stays at
    // -1.
    CUfAppUi::SetComboByItemData(&combo, 9);
    EXPECT_EQ(combo.currentIndex(), 0);
    // One of the two items with 7 goes, leaving two of three.
    CUfAppUi::DeleteComboItemByData(&combo, 7);
    EXPECT_EQ(combo.count(), 2);

    // The old items are replaced. With the leading "None" entry, whose data is 0, number n carries
    // 10 + n, so 1 has 11 and 3 has 13. Without that entry the data is 10 plus the index, so 1 has
    // 10 and 3 has 12.
    CUfAppUi::FillComboNumbers(&combo, 90025_txt, true, 3, 10);
    ASSERT_EQ(combo.count(), 4);
    EXPECT_EQ(combo.itemText(0), "None");
    EXPECT_EQ(combo.itemData(0).toInt(), 0);
    EXPECT_EQ(combo.itemText(3), "3");
    EXPECT_EQ(combo.itemData(1).toInt(), 11);
    EXPECT_EQ(combo.itemData(3).toInt(), 13);
    CUfAppUi::FillComboNumbers(&combo, 90025_txt, false, 3, 10);
    EXPECT_EQ(combo.itemText(0), "1");
    EXPECT_EQ(combo.itemData(0).toInt(), 10);
    EXPECT_EQ(combo.itemData(2).toInt(), 12);
}

TEST(ComboHelpers, FillFromALanguageTextTakesThePartsBeforeEachBar) {
    PageFixture fixture;
    // The text is asked for as 12345 but stored under 212345, as the language's base is added to
    // the number. The "x" has no bar after it and so makes no item; the data of an item is its
    // index.
    fixture.Folder().WriteText("language(410).sys", "[language]\n212345=0.5|1.0|x\n");
    QComboBox combo;
    CUfAppUi::FillComboFromLangText(&combo, 12345);
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(0), "0.5");
    EXPECT_EQ(combo.itemText(1), "1.0");
    EXPECT_EQ(combo.itemData(1).toInt(), 1);
}

TEST(Help, TheHelpFileIsChosenByLanguageMarkerAndModelAndOpenedInTheProgramFolder) {
    PageFixture fixture;
    struct HelpCase {
        int base;
        bool marker;
        const char* model;
        const char* file;
    } const cases[] = {
        {kLangBaseEnglish, false, "XR410", "HelpEn.chm"},
        {kLangBaseEnglish, true, "XR410", "HelpEn(2Tone).chm"},
        {kLangBaseChinese, true, "XR410", "HelpCn.chm"},
        {kLangBaseEnglish, true, "VTR2160", "RepeaterEn(2).chm"},
        {kLangBaseEnglish, false, "VTR2160", "RepeaterEn.chm"},
        {kLangBaseChinese, false, "VTR2160", "RepeaterCn.chm"},
    };
    for (const HelpCase& c : cases) {
        g_nLangTextBase = c.base;
        g_strRadioModel = c.model;
        if (c.marker) {
            fixture.Folder().AddMarker("Tone2.txt");
        } else {
            // The folder serves all the cases, so a marker left by an earlier one has to go. The
            // marker alters the English file names; the Chinese one stays HelpCn.chm.
            fixture.Folder().Remove("Tone2.txt");
        }
        // Just the path is worked out here; none of these files has been created yet.
        EXPECT_EQ(CUfAppUi::HelpFilePath(), fixture.Folder().FilePath(c.file)) << c.file;
    }
    // The loop leaves the globals at Chinese and VTR2160, so they are set back before the file for
    // English and XR410 is opened.
    g_nLangTextBase = kLangBaseEnglish;
    g_strRadioModel = "XR410";
    fixture.Folder().Remove("Tone2.txt");
    fixture.Folder().WriteFile("HelpEn.chm", "help");
    CUfAppUi::ShowHelpTopic("general/audio.htm");
    ASSERT_EQ(fixture.OpenedUrls().size(), 1);
    EXPECT_EQ(fixture.OpenedUrls()[0].toLocalFile(), fixture.Folder().FilePath("HelpEn.chm"));
    // The topic travels as the fragment of the address, apart from the file's path.
    EXPECT_EQ(fixture.OpenedUrls()[0].fragment(), "general/audio.htm");
    EXPECT_TRUE(fixture.Prompts().Messages().empty());
}

TEST(Help, AMissingHelpFileIsReportedAndNothingIsOpened) {
    PageFixture fixture;
    CUfAppUi::ShowHelpTopic("x; rm -rf /");
    EXPECT_TRUE(fixture.OpenedUrls().isEmpty());
    ASSERT_EQ(fixture.Prompts().Messages().size(), 1u);
    EXPECT_TRUE(fixture.Prompts().Messages()[0].text.startsWith(CUfApp::GetLangText(90091_txt)));
}

TEST(UiHelpers, BoolTextsAndTheUiFontReachEveryChild) {
    PageFixture fixture;
    EXPECT_EQ(CUfAppUi::GetBoolText(1), CUfApp::GetLangText(90003_txt));
    // Just 1 counts as true; 2 and -1 give the same text as 0.
    for (int v : {0, 2, -1}) {
        EXPECT_EQ(CUfAppUi::GetBoolText(v), CUfApp::GetLangText(90004_txt));
    }
    QWidget page;
    auto* inner = new QWidget(&page);
    // The label sits two levels below the page, so setting the font on direct children alone would
    // miss it.
    auto* label = new QLabel("x", inner);
    CUfAppUi::ApplyUiFont(&page);
    EXPECT_EQ(label->font().family(), CUfAppUi::GetUiFontName());
    EXPECT_DOUBLE_EQ(label->font().pointSizeF(), 8.5);
}

} // namespace
