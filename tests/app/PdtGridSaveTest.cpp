// The PDT grid pages that edit their cells in place, saved through the main frame while the text is still in
// the cell's edit: Save takes what the edit holds, checked as leaving the cell would check it.
#include "ShellFixture.h"

#include "app/MainFrame.h"
#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/PdtMessageRecords.h"
#include "codeplug/rules/RecordNames.h"
#include "common/ShellGlobals.h"
#include "pages/pdt/PdtBaseShortTxtFrm.h"
#include "pages/pdt/PdtScanQuickExchCtrlCh.h"
#include "support/CommandIds.h"
#include "support/widgets/GridPageTest.h"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr int kQuickSwitchCommand = 33964;

class PdtGridSaveTest : public ShellFixture {
protected:
    void SetUp() override {
        ops = CodeplugOps::Defaults();
        WriteSystemIni(
            "[language]\nlanguage=1\n[default]\nradio_kind=0\nradio_model=XR410\nradio_SubType=16\n"
            "radio_FreqNo=1\nradio_MinRxFreq=400\nradio_MaxRxFreq=470\n");
        frame = Start();
        ASSERT_NE(frame, nullptr);
        frame->SetModelDialog([] { return false; });
        g_strCurrentFile = folder.FilePath("mine.dat");
        g_bDataModified = 0;
    }
    void TearDown() override { QDir::setCurrent(m_savedCurrent); }
    void Run(int id) { ASSERT_TRUE(frame->OnCommand(id)) << id; }
    // Opens the page through its command and types into a cell, leaving the edit open.
    template <class Page>
    Page* TypeAndStay(int command, const char* pageClass, int row, int col, const QString& text) {
        frame->OnCommand(command);
        auto* page = static_cast<Page*>(frame->FindPage(QLatin1String(pageClass)));
        EXPECT_NE(page, nullptr);
        if (!page) {
            return nullptr;
        }
        ClickCell(page->Grid(), row, col);
        auto* edit = Ui::ById<CSubEdit>(page, Page::kEdit);
        EXPECT_TRUE(edit && edit->isVisible());
        if (edit) {
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, text);
        }
        return page;
    }

    const QString m_savedCurrent = QDir::currentPath();
    CMainFrame* frame = nullptr;
};

} // namespace

TEST_F(PdtGridSaveTest, SaveWritesTheQuickTextStillInItsEditIntoTheFile) {
    ASSERT_NE(TypeAndStay<CPdtBaseShortTxtFrm>(kQuickTextCommand, "CPdtBaseShortTxtFrm", 4,
                                               CPdtBaseShortTxtFrm::kText, QStringLiteral("On my way")),
              nullptr);
    Run(kSave);
    EXPECT_EQ(g_bDataModified, 0);

    frame->OnCloseAllWindows();
    g_pMachineData->FillArea(PDT_QUICK_TEXT_TABLE, 0xFF);
    ASSERT_TRUE(g_pMachineData->LoadFromFile(g_strCurrentFile));
    const auto* text = g_pMachineData->At<PDT_QUICK_TEXT_INFO>(PDT_QUICK_TEXT_TABLE.Record(3));
    EXPECT_EQ(recordnames::SlotText(reinterpret_cast<const uint8_t*>(text->text), sizeof text->text),
              QStringLiteral("On my way"));
    EXPECT_EQ(text->number, 4);
}

// The quick-switch table is carried by no file, so Save leaves it in the image: 5000 typed as a channel is
// stored as 3200, as leaving the cell stores it.
TEST_F(PdtGridSaveTest, SaveStoresTheQuickSwitchChannelStillInItsEditAsLeavingTheCellWould) {
    auto* page = TypeAndStay<CPdtScanQuickExchCtrlCh>(kQuickSwitchCommand, "CPdtScanQuickExchCtrlCh", 1, 1,
                                                      QStringLiteral("5000"));
    ASSERT_NE(page, nullptr);
    Run(kSave);
    const uint8_t* entry = g_pMachineData->Area(PDT_QUICK_SWITCH_TABLE);
    EXPECT_EQ(entry[2] | (entry[3] << 8), 3200);
    EXPECT_EQ(page->Grid()->GetTextMatrix(1, 1), QStringLiteral("3200"));
}
