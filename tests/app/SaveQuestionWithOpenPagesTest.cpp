// The commands that leave the work (Exit from the menu or the window's close box, New, Open, the language
// switch) ask about unsaved work while the pages are still open, from the image as the pages' edits make it.
// Esc keeps every page with its edit and its Cancel point; Yes saves the edit and No saves nothing, and only
// then do the pages close.
#include "ShellFixture.h"

#include "app/MainFrame.h"
#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/rules/RecordNames.h"
#include "common/ShellGlobals.h"
#include "common/UfApp.h"
#include "pages/digital/DigitalRxGroupListFrm.h"
#include "support/widgets/PageFixture.h"
#include "ui/RecordPage.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using F = CDigitalRxGroupListFrm;

constexpr int kRxGroupLists = 32930;
constexpr int kModifiedWithFile = 203; // the question with a current file
constexpr int kRestartQuestion = 240;

struct EntryPoint {
    const char* name;
    int command; // 0: the main window's close box
    bool asksRestartFirst;
    bool closesProgram;
};
const EntryPoint kEntryPoints[] = {
    {"FileExit", 57665, false, true},      {"CloseBox", 0, false, true},
    {"FileNew", 57600, false, false},      {"FileOpen", 57601, false, false},
    {"LanguageSwitch", 32773, true, true},
};

class SaveQuestionWithOpenPagesTest : public ShellFixture {
protected:
    void SetUp() override {
        frame = StartOnCodeplug(4);
        ASSERT_NE(frame, nullptr);
        g_strCurrentFile = folder.FilePath("mine.dat");
        g_bDataModified = 0;
    }
    void TearDown() override {
        g_nRxGroupListMode = 0;
        QDir::setCurrent(m_savedCurrent);
    }

    static std::vector<uint8_t> Image() {
        return std::vector<uint8_t>(g_pMachineData->Data(), g_pMachineData->Data() + CMachineData::Size());
    }
    static QString ListName(const CMachineData& data) {
        const auto* list = data.At<DIGITAL_RX_GROUP_INFO>(DMR_RX_GROUP_TABLE.Record(0));
        return recordnames::SlotText(list->name, sizeof list->name);
    }
    CSettingsPage* Page() const { return frame->FindPage(QStringLiteral("CDigitalRxGroupListFrm")); }

    // The receive group list page from its menu command, list 1 renamed and the name left in its edit.
    CSettingsPage* RenameListOnPage(const QString& name) {
        EXPECT_TRUE(frame->OnCommand(kRxGroupLists));
        PageFixture::ProcessEvents();
        CSettingsPage* page = Page();
        if (!page) {
            ADD_FAILURE() << "the receive group list page did not open";
            return nullptr;
        }
        auto* enable = Ui::ById<QCheckBox>(page, CRecordPage::kEnable);
        if (!enable->isChecked()) {
            QTest::mouseClick(enable, Qt::LeftButton);
        }
        auto* edit = Ui::ById<QLineEdit>(page, F::kName);
        Ui::Focus(edit);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, name);
        return page;
    }
    // Runs the entry point with the answers to its questions; true when the program stayed open.
    bool Run(const EntryPoint& entry, int answer) {
        if (entry.asksRestartFirst) {
            Answer({Prompt::kIdYes});
        }
        Answer({answer});
        if (entry.command == 0) {
            frame->close(); // as the close box asks the window
        } else {
            EXPECT_TRUE(frame->OnCommand(entry.command));
        }
        PageFixture::ProcessEvents();
        return frame->isVisible();
    }
    QStringList ExpectedQuestions(const EntryPoint& entry) const {
        QStringList texts;
        if (entry.asksRestartFirst) {
            texts << CUfApp::GetLangText(kRestartQuestion);
        }
        return texts << CUfApp::GetLangText(kModifiedWithFile);
    }

    const QString m_savedCurrent = QDir::currentPath();
    CMainFrame* frame = nullptr;
};

class EachEntryPoint : public SaveQuestionWithOpenPagesTest,
                       public ::testing::WithParamInterface<EntryPoint> {};

} // namespace

TEST_P(EachEntryPoint, EscKeepsThePageWithItsEditAndItsCancel) {
    const EntryPoint& entry = GetParam();
    const std::vector<uint8_t> start = Image();
    const QString old = ListName(*g_pMachineData);
    CSettingsPage* page = RenameListOnPage(QStringLiteral("RXQ"));
    ASSERT_NE(page, nullptr);

    EXPECT_TRUE(Run(entry, ScriptedPrompts::kEscape));
    EXPECT_EQ(Asked(), ExpectedQuestions(entry));
    ASSERT_EQ(Page(), page);
    EXPECT_EQ(Ui::ById<QLineEdit>(page, F::kName)->text(), "RXQ");
    EXPECT_FALSE(QFileInfo::exists(g_strCurrentFile));

    QTest::mouseClick(Ui::ById<QPushButton>(page, CRecordPage::kCancel), Qt::LeftButton);
    PageFixture::ProcessEvents();
    EXPECT_EQ(Page(), nullptr);
    EXPECT_TRUE(Image() == start);
    EXPECT_EQ(ListName(*g_pMachineData), old);
    EXPECT_EQ(g_bDataModified, 0);
}

TEST_P(EachEntryPoint, YesSavesTheEditAndClosesThePages) {
    const EntryPoint& entry = GetParam();
    ASSERT_NE(RenameListOnPage(QStringLiteral("RXQ")), nullptr);
    const QString file = g_strCurrentFile;

    EXPECT_NE(Run(entry, Prompt::kIdYes), entry.closesProgram);
    EXPECT_EQ(Asked(), ExpectedQuestions(entry));
    EXPECT_EQ(Page(), nullptr);
    CMachineData saved;
    ASSERT_TRUE(saved.LoadFromFile(file));
    EXPECT_EQ(ListName(saved), "RXQ");
}

TEST_P(EachEntryPoint, NoSavesNothingAndClosesThePages) {
    const EntryPoint& entry = GetParam();
    ASSERT_NE(RenameListOnPage(QStringLiteral("RXQ")), nullptr);

    EXPECT_NE(Run(entry, Prompt::kIdNo), entry.closesProgram);
    EXPECT_EQ(Asked(), ExpectedQuestions(entry));
    EXPECT_EQ(Page(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(g_strCurrentFile));
}

INSTANTIATE_TEST_SUITE_P(LeavingTheWork, EachEntryPoint, ::testing::ValuesIn(kEntryPoints),
                         [](const ::testing::TestParamInfo<EntryPoint>& info) {
                             return std::string(info.param.name);
                         });
