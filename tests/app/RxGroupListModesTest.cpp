// The group-list commands of the main frame: each opens the receive group list page in its own mode, and an
// open page stores the list being edited before it is created anew for another mode. The command of the mode
// the page shows brings the open page forward, its edits and its Cancel point with it.
#include "ShellFixture.h"

#include "app/MainFrame.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/rules/GroupListRules.h"
#include "codeplug/rules/RecordNames.h"
#include "common/ShellGlobals.h"
#include "common/UfApp.h"
#include "pages/digital/DigitalRxGroupListFrm.h"
#include "support/widgets/PageFixture.h"
#include "ui/RecordPage.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

namespace {

using F = CDigitalRxGroupListFrm;
using tablerules::GroupListKind;

class RxGroupListModesTest : public ShellFixture {
protected:
    void SetUp() override {
        ops = CodeplugOps::Defaults();
        // A trunking XR410, whose menus offer the DMR, MPT and PDT list commands.
        WriteSystemIni(
            "[language]\nlanguage=1\n[default]\nradio_kind=0\nradio_model=XR410\nradio_SubType=20\n"
            "radio_FreqNo=1\nradio_MinRxFreq=400\nradio_MaxRxFreq=470\n");
        frame = Start();
        ASSERT_NE(frame, nullptr);
        frame->SetModelDialog([] { return false; });
    }
    void TearDown() override {
        g_nRxGroupListMode = 0;
        QDir::setCurrent(m_savedCurrent);
    }
    F* Open(int command) {
        frame->OnCommand(command);
        PageFixture::ProcessEvents();
        return qobject_cast<F*>(frame->FindPage(QStringLiteral("CDigitalRxGroupListFrm")));
    }

    static std::vector<uint8_t> Image() {
        return std::vector<uint8_t>(g_pMachineData->Data(), g_pMachineData->Data() + CMachineData::Size());
    }

    const QString m_savedCurrent = QDir::currentPath();
    CMainFrame* frame = nullptr;
};

} // namespace

TEST_F(RxGroupListModesTest, EachCommandOpensItsModeAndTheOpenListIsStoredFirst) {
    // DMR list 1 holds contact 1, the default contact.
    uint8_t* list = g_pMachineData->Data() + DMR_RX_GROUP_TABLE.Record(0);
    std::memset(list, 0xFF, DMR_RX_GROUP_TABLE.recordSize);
    auto* dmr = reinterpret_cast<DIGITAL_RX_GROUP_INFO*>(list);
    dmr->inUse = 0;
    recordnames::SetSlotText(dmr->name, sizeof dmr->name, QStringLiteral("Crew"),
                             TextFiller(DMR_RX_GROUP_TABLE));
    dmr->members[0] = 1;
    dmr->memberCount = 1;
    dmr->number = 1;

    struct Case {
        int command;
        GroupListKind kind;
        int title;
    };
    const Case cases[] = {{32930, GroupListKind::Dmr, 3601},
                          {34010, GroupListKind::Mpt, 7172},
                          {33000, GroupListKind::Pdt, 6530}};
    for (const Case& c : cases) {
        F* page = Open(c.command);
        ASSERT_NE(page, nullptr) << c.command;
        EXPECT_EQ(page->Kind(), c.kind) << c.command;
        EXPECT_EQ(page->windowTitle(), CUfApp::GetLangText(c.title)) << c.command;
        if (c.kind == GroupListKind::Dmr) {
            // A name typed and not yet committed is stored when the next command recreates the page.
            auto* name = Ui::ById<QLineEdit>(page, F::kName);
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(name->text(), "Crew");
            Ui::Focus(name);
            name->selectAll();
            QTest::keyClicks(name, "Team");
        }
    }
    EXPECT_EQ(recordnames::SlotText(dmr->name, sizeof dmr->name), "Team");
}

// A list renamed and the same command chosen again: Cancel still puts back the image the page found, and the
// modified flag as it was.
TEST_F(RxGroupListModesTest, CancelAfterTheSameCommandAgainPutsBackWhatThePageFound) {
    for (const uint8_t modified : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(static_cast<int>(modified));
        prompts.Clear();
        g_bDataModified = modified;
        const std::vector<uint8_t> start = Image();
        F* page = Open(32930);
        ASSERT_NE(page, nullptr);
        auto* enable = Ui::ById<QCheckBox>(page, CRecordPage::kEnable);
        if (!enable->isChecked()) {
            QTest::mouseClick(enable, Qt::LeftButton);
            ASSERT_TRUE(enable->isChecked());
        }
        auto* name = Ui::ById<QLineEdit>(page, F::kName);
        Ui::Focus(name);
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Delete);
        QTest::keyClicks(name, "RXQ");

        const QPointer<F> shown = page;
        page = Open(32930);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page, shown.data()) << "the page was made anew";
        EXPECT_EQ(Ui::ById<QLineEdit>(page, F::kName)->text(), "RXQ");
        QTest::mouseClick(Ui::ById<QPushButton>(page, CRecordPage::kCancel), Qt::LeftButton);
        PageFixture::ProcessEvents();
        EXPECT_EQ(frame->FindPage(QStringLiteral("CDigitalRxGroupListFrm")), nullptr);
        EXPECT_TRUE(Image() == start);
        EXPECT_EQ(g_bDataModified, modified);
        EXPECT_TRUE(Asked().isEmpty()) << Asked().join('\n').toStdString();
    }
}
