// A grid cell's list opened over a value it does not offer and still open when Save runs through the main
// frame: the list shows no item, and Save stores nothing from it: the table keeps the value and the codeplug
// is saved unmodified.
#include "ShellFixture.h"

#include "app/MainFrame.h"
#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/Mdc.h"
#include "codeplug/rules/MdcRules.h"
#include "common/ShellGlobals.h"
#include "pages/signalling/MdcContactFrm.h"
#include "support/CommandIds.h"
#include "support/widgets/GridPageTest.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kMdcContactsCommand = 33023;

std::vector<uint8_t> CallTable() {
    const uint8_t* table = g_pMachineData->Area(MDC_CALL_TABLE);
    return std::vector<uint8_t>(table, table + MDC_CALL_TABLE.size);
}

class CellListSaveTest : public ShellFixture {
protected:
    void SetUp() override {
        frame = StartOnCodeplug(4);
        ASSERT_NE(frame, nullptr);
        g_strCurrentFile = folder.FilePath("mine.dat");
    }
    void TearDown() override { QDir::setCurrent(m_savedCurrent); }
    void Run(int id) { ASSERT_TRUE(frame->OnCommand(id)) << id; }

    const QString m_savedCurrent = QDir::currentPath();
    CMainFrame* frame = nullptr;
};

} // namespace

TEST_F(CellListSaveTest, SaveWithAnMdcCallsSystemListOpenOnASystemNotInUseKeepsTheSystem) {
    auto* call = g_pMachineData->At<MDC_CALL_INFO>(MDC_CALL_TABLE.Record(0));
    ASSERT_EQ(call->number, 1);
    ASSERT_TRUE(tablerules::MdcSystemInUse(*g_pMachineData, 1));
    ASSERT_FALSE(tablerules::MdcSystemInUse(*g_pMachineData, 2));
    call->mdcSystem = 2;
    g_bDataModified = 0;
    const std::vector<uint8_t> before = CallTable();

    Run(kMdcContactsCommand);
    auto* page = static_cast<CMdcContactFrm*>(frame->FindPage(QStringLiteral("CMdcContactFrm")));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Grid()->GetTextMatrix(1, CMdcContactFrm::kSystem), "");
    ClickCell(page->Grid(), 1, CMdcContactFrm::kSystem);
    auto* list = Ui::ById<QComboBox>(page, CRecordGridPage::kCombo);
    ASSERT_TRUE(list != nullptr && list->isVisible());
    EXPECT_EQ(list->currentIndex(), -1);
    EXPECT_GT(list->count(), 0);

    Run(kSave);
    EXPECT_TRUE(QFileInfo(g_strCurrentFile).isFile());
    EXPECT_EQ(call->mdcSystem, 2);
    EXPECT_TRUE(CallTable() == before);
    EXPECT_EQ(g_bDataModified, 0);
}
