// PDT quick texts of a file saved under the other quick-text layout, opened through the main frame: the page
// shows the file's texts (never the previous codeplug's) and Save writes them back in the layout in use; a
// file whose texts the layout in use cannot hold is refused with the reason, and nothing changes.
#include "ShellFixture.h"

#include "app/MainFrame.h"
#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/PdtMessageRecords.h"
#include "codeplug/areas/PdtSettings.h"
#include "codeplug/rules/RecordNames.h"
#include "common/ShellGlobals.h"
#include "common/controls/MSHFlexGrid.h"
#include "pages/pdt/PdtBaseShortTxtFrm.h"
#include "support/CommandIds.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

class PdtQuickTextFileTest : public ShellFixture {
protected:
    void SetUp() override {
        frame = StartOnCodeplug(16);
        ASSERT_NE(frame, nullptr);
        // The codeplug open now (standard layout) has a quick text of its own.
        SetText(*g_pMachineData, PDT_QUICK_TEXT_TABLE, 0, QStringLiteral("Previous codeplug"));
        SetText(*g_pMachineData, PDT_QUICK_TEXT_TABLE, 1, QStringLiteral("Previous second"));
        g_bDataModified = 0;
    }
    void TearDown() override { QDir::setCurrent(m_savedCurrent); }
    void Run(int id) { ASSERT_TRUE(frame->OnCommand(id)) << id; }

    static void SetText(CMachineData& image, const ImageArea& table, size_t record, const QString& text) {
        uint8_t* r = image.Data() + table.Record(record);
        recordnames::SetSlotText(r, table.recordSize - 4, text, TextFiller(table));
        r[table.recordSize - 4] = static_cast<uint8_t>(record + 1);
    }
    // A codeplug saved under the regional quick-text layout, with its own first quick text and no second one.
    QString SaveRegionalFile(const QString& name, const QString& firstText) {
        folder.AddMarker(QStringLiteral("Qirvan1.txt"));
        CMachineData other;
        other.SetDefaults();
        SetText(other, PDT_QUICK_TEXT_TABLE_EX, 0, firstText);
        std::memset(other.Data() + PDT_QUICK_TEXT_TABLE_EX.Record(1), 0xFF,
                    PDT_QUICK_TEXT_TABLE_EX.recordSize);
        const QString path = folder.FilePath(name);
        EXPECT_TRUE(other.SaveToFile(path));
        QFile::remove(folder.FilePath(QStringLiteral("Qirvan1.txt")));
        return path;
    }
    QString ShownText(int row) {
        frame->OnCommand(kQuickTextCommand);
        auto* page =
            static_cast<CPdtBaseShortTxtFrm*>(frame->FindPage(QStringLiteral("CPdtBaseShortTxtFrm")));
        return page ? page->Grid()->GetTextMatrix(row, CPdtBaseShortTxtFrm::kText)
                    : QStringLiteral("no page");
    }

    const QString m_savedCurrent = QDir::currentPath();
    CMainFrame* frame = nullptr;
};

} // namespace

TEST_F(PdtQuickTextFileTest, AFileOfTheOtherLayoutShowsAndSavesItsOwnTexts) {
    const QString path = SaveRegionalFile(QStringLiteral("regional.dat"), QStringLiteral("From the file"));
    ASSERT_EQ(ShownText(1), QStringLiteral("Previous codeplug")); // the page is open when the file is opened
    prompts.AnswerFile(path);
    Run(kOpen);
    EXPECT_TRUE(Asked().isEmpty()) << Asked().join('|').toStdString();
    ASSERT_EQ(g_strCurrentFile, path);
    EXPECT_EQ(ShownText(1), QStringLiteral("From the file"));
    EXPECT_EQ(ShownText(2), QString()); // the file's second record is empty

    Run(kSave);
    EXPECT_EQ(g_bDataModified, 0);
    frame->OnCloseAllWindows();
    g_pMachineData->FillArea(PDT_QUICK_TEXT_TABLE, 0xFF);
    ASSERT_TRUE(g_pMachineData->LoadFromFile(path));
    const uint8_t* first = g_pMachineData->Area(PDT_QUICK_TEXT_TABLE);
    EXPECT_EQ(recordnames::SlotText(first, 140), QStringLiteral("From the file"));
    EXPECT_EQ(first[140], 1);
}

TEST_F(PdtQuickTextFileTest, AFileWhoseTextsTheLayoutInUseCannotHoldIsRefusedWithItsReason) {
    const QString current = folder.FilePath(QStringLiteral("current.dat"));
    g_strCurrentFile = current;
    const QString path = SaveRegionalFile(QStringLiteral("long.dat"), QString(80, QChar(u'x')));
    const std::vector<uint8_t> before(g_pMachineData->Data(), g_pMachineData->Data() + CMachineData::Size());
    prompts.AnswerFile(path);
    Run(kOpen);
    ASSERT_EQ(Asked().size(), 1);
    EXPECT_TRUE(Asked()[0].startsWith(QStringLiteral("The PDT quick texts of this codeplug were saved in the "
                                                     "other quick-text layout")))
        << Asked()[0].toStdString();
    EXPECT_EQ(g_strCurrentFile, current);
    EXPECT_EQ(std::vector<uint8_t>(g_pMachineData->Data(), g_pMachineData->Data() + CMachineData::Size()),
              before);
    EXPECT_EQ(ShownText(1), QStringLiteral("Previous codeplug"));
}
