// The PDT flexible channel and quick-switch control channel tables through the main frame: no codeplug file
// carries them, so opening a file erases what the pages held, and the pages opened again show empty tables.
#include "ShellFixture.h"

#include "app/MainFrame.h"
#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "common/ShellGlobals.h"
#include "common/controls/MSHFlexGrid.h"
#include "common/controls/PromptService.h"
#include "pages/pdt/PdtScanFlexChFrm.h"
#include "pages/pdt/PdtScanQuickExchCtrlCh.h"
#include "support/widgets/PageFixture.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The fixture saves the image to a file before a test touches it, so that a test can fill the two
// tables, open that file and see what is left of them.
class PdtMemoryTablesCommandsTest : public ShellFixture {
protected:
    void SetUp() override {
        ops = CodeplugOps::Defaults();
        WriteSystemIni(
            "[language]\nlanguage=1\n[default]\nradio_kind=0\nradio_model=XR410\nradio_SubType=16\n"
            "radio_FreqNo=1\nradio_MinRxFreq=400\nradio_MaxRxFreq=470\n");
        frame = Start();
        ASSERT_NE(frame, nullptr);
        frame->SetModelDialog([] { return false; });
        other = folder.FilePath("other.dat");
        ASSERT_TRUE(g_pMachineData->SaveToFile(other));
    }
    void TearDown() override { QDir::setCurrent(m_savedCurrent); }
    // A failed assertion here leaves only this helper, not the calling test, so the test checks
    // each page pointer itself.
    void Run(int id) { ASSERT_TRUE(frame->OnCommand(id)) << id; }
    // True only if every byte of the area is 0xFF; a single other byte makes it false.
    static bool Erased(const ImageArea& area) {
        const uint8_t* p = g_pMachineData->Area(area);
        return std::all_of(p, p + area.size, [](uint8_t b) { return b == 0xFF; });
    }

    const QString m_savedCurrent = QDir::currentPath();
    CMainFrame* frame = nullptr;
    QString other;
};

} // namespace

TEST_F(PdtMemoryTablesCommandsTest, OpeningAFileErasesWhatTheirPagesHeld) {
    Run(32995);
    auto* flex = frame->FindPage(QStringLiteral("CPdtScanFlexChFrm"));
    ASSERT_NE(flex, nullptr);
    EXPECT_TRUE(Ui::ById<QLabel>(flex, CPdtScanFlexChFrm::kNote)->isVisibleTo(flex));
    QTest::mouseClick(Ui::ById<QPushButton>(flex, CPdtScanFlexChFrm::kAdd), Qt::LeftButton);
    // Makes sure the table holds something before the file is opened; otherwise the erased check
    // further down would prove nothing.
    ASSERT_FALSE(Erased(PDT_FLEX_CHANNEL_TABLE));
    Run(33964);
    auto* quick = frame->FindPage(QStringLiteral("CPdtScanQuickExchCtrlCh"));
    ASSERT_NE(quick, nullptr);
    // The channel has its low byte first, so both bytes are set: 7 + 0 * 256 = 7. With the high
    // byte left at 0xFF it would read 65287.
    g_pMachineData->Area(PDT_QUICK_SWITCH_TABLE)[2] = 7; // entry 1: channel 7
    g_pMachineData->Area(PDT_QUICK_SWITCH_TABLE)[3] = 0;
    // The bytes were written behind the open page's back, so the grid shows them only after a
    // refresh.
    quick->RefreshFromImage(0);
    ASSERT_EQ(static_cast<CPdtScanQuickExchCtrlCh*>(quick)->Grid()->GetTextMatrix(1, 1), QStringLiteral("7"));

    // The answers and the file name are set before the command, which asks for them while it runs.
    Answer({Prompt::kIdNo, Prompt::kIdNo}); // nothing to save
    prompts.AnswerFile(other);
    Run(57601);
    EXPECT_EQ(g_strCurrentFile, other);
    EXPECT_TRUE(Erased(PDT_FLEX_CHANNEL_TABLE));
    EXPECT_TRUE(Erased(PDT_QUICK_SWITCH_TABLE));

    Run(32995);
    // Looked up again, as the pointer from before the file was opened may no longer be valid.
    flex = frame->FindPage(QStringLiteral("CPdtScanFlexChFrm"));
    ASSERT_NE(flex, nullptr);
    EXPECT_EQ(static_cast<CPdtScanFlexChFrm*>(flex)->Grid()->GetRows(), 1); // the header row alone
    Run(33964);
    quick = frame->FindPage(QStringLiteral("CPdtScanQuickExchCtrlCh"));
    ASSERT_NE(quick, nullptr);
    // An erased channel shows as an empty cell, not as a number.
    EXPECT_EQ(static_cast<CPdtScanQuickExchCtrlCh*>(quick)->Grid()->GetTextMatrix(1, 1), QString());
}
