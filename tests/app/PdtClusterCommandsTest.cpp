// The two group (cluster) list commands on a trunking radio: each opens the page in its mode, and a page
// showing the other list stores it before it is opened anew.
#include "ShellFixture.h"

#include "app/MainFrame.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/MptContacts.h"
#include "codeplug/rules/RecordNames.h"
#include "common/ShellGlobals.h"
#include "pages/pdt/PdtContactClusterListFrm.h"
#include "support/widgets/PageFixture.h"

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// Each test gets its own main frame, started on one trunking model. The test writes group records
// and slot lists straight into the codeplug image, runs menu commands, then compares the page's
// list with the bytes in the image.
class PdtClusterCommandsTest : public ShellFixture {
protected:
    void SetUp() override {
        ops = CodeplugOps::Defaults();
        WriteSystemIni(
            "[language]\nlanguage=1\n[default]\nradio_kind=0\nradio_model=XR410\nradio_SubType=16\n"
            "radio_FreqNo=1\nradio_MinRxFreq=400\nradio_MaxRxFreq=470\n");
        frame = Start();
        // A fatal failure in SetUp keeps the test body from running, so the test can use the frame
        // without checking it again.
        ASSERT_NE(frame, nullptr);
        frame->SetModelDialog([] { return false; });
    }
    void TearDown() override { QDir::setCurrent(m_savedCurrent); }

    // Writes one group record into the image. Group numbers count from 1 and records from 0, so
    // group 3 goes into record 2. The record is erased first, then given its name, one member
    // (number 1) and its own number. The two-byte values have the low byte first, and only the low
    // byte of g is stored, so g must stay below 256.
    void DefineGroup(const ImageArea& table, int g, const QString& name) {
        uint8_t* p = g_pMachineData->Data() + table.Record(static_cast<size_t>(g - 1));
        std::memset(p, 0xFF, kTrunkGroupSize);
        p[0] = 0;
        recordnames::SetSlotText(p + kTrunkGroupName, kTrunkGroupMembers - kTrunkGroupName, name,
                                 kErasedTextFiller);
        p[kTrunkGroupCount] = 1;
        p[kTrunkGroupCount + 1] = 0;
        p[kTrunkGroupMembers] = 1;
        p[kTrunkGroupMembers + 1] = 0;
        p[kTrunkGroupNumber] = static_cast<uint8_t>(g);
        p[kTrunkGroupNumber + 1] = 0;
    }
    // Looks the page up on each call instead of keeping a pointer, because a command may have
    // opened it anew. The page must be open.
    QStringList Members() {
        QStringList texts;
        auto* page = frame->FindPage(QStringLiteral("CPdtContactClusterListFrm"));
        auto* list = Ui::ById<QListWidget>(page, CPdtContactClusterListFrm::kMembers);
        for (int i = 0; i < list->count(); ++i) {
            texts << list->item(i)->text();
        }
        return texts;
    }

    const QString m_savedCurrent = QDir::currentPath();
    CMainFrame* frame = nullptr;
};

} // namespace

TEST_F(PdtClusterCommandsTest, EachCommandShowsItsListAndTheOpenListIsStoredFirst) {
    ASSERT_TRUE(frame->IsCommandEnabled(32931));
    // Erases both modes' tables first, so that only the groups defined below can appear.
    for (const ImageArea& a :
         {PDT_GROUP_TABLE, MPT_GROUP_TABLE, PDT_CLUSTER_SLOT_LIST, MPT_CLUSTER_SLOT_LIST}) {
        g_pMachineData->FillArea(a, 0xFF);
    }
    DefineGroup(PDT_GROUP_TABLE, 1, QStringLiteral("PDT A"));
    DefineGroup(PDT_GROUP_TABLE, 2, QStringLiteral("PDT B"));
    DefineGroup(MPT_GROUP_TABLE, 3, QStringLiteral("MPT C"));
    // A slot list holds group numbers, one per byte: 2 here lists PDT B, and PDT A stays free for
    // the Add button.
    g_pMachineData->Area(PDT_CLUSTER_SLOT_LIST)[0] = 2;
    g_pMachineData->Area(MPT_CLUSTER_SLOT_LIST)[0] = 3;

    frame->OnCommand(32931);
    EXPECT_EQ(g_nTrunkingMode, 1);
    EXPECT_EQ(Members(), QStringList{"PDT B"});
    auto* page = frame->FindPage(QStringLiteral("CPdtContactClusterListFrm"));
    Ui::ById<QPushButton>(page, CPdtContactClusterListFrm::kAdd)->click();
    EXPECT_EQ(Members(), (QStringList{"PDT A", "PDT B"}));

    frame->OnCommand(34011);
    EXPECT_EQ(g_nTrunkingMode, 2);
    EXPECT_EQ(Members(), QStringList{"MPT C"});
    // The added group must have reached the image by now: numbers 1 and 2 in the order shown, then
    // an erased byte.
    const uint8_t* pdt = g_pMachineData->Area(PDT_CLUSTER_SLOT_LIST);
    EXPECT_EQ(pdt[0], 1);
    EXPECT_EQ(pdt[1], 2);
    EXPECT_EQ(pdt[2], 0xFF);
    EXPECT_EQ(g_pMachineData->Area(MPT_CLUSTER_SLOT_LIST)[0], 3);

    frame->OnCommand(32931);
    EXPECT_EQ(Members(), (QStringList{"PDT A", "PDT B"}));
}
