// The commands that leave the work (Exit from the menu or the window's close box, New, Open, the language
// switch) ask about unsaved work while the pages are still open, from the image as the pages' edits make it.
// Esc keeps every page with its edit and its Cancel point; Yes saves the edit and No saves nothing, and only
// then do the pages close. An edit on a page left behind another counts as much as one on the active page. A
// Save or Save As that fails moves nothing: the edit is still work to save, the Cancel point still puts back
// what the page changed, and the current file (the program's memory of it too) stays the file, still whole,
// that the next Save writes.
#include "ShellFixture.h"

#include "app/MainFrame.h"
#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/rules/ChannelRules.h"
#include "codeplug/rules/RecordNames.h"
#include "common/Base.h"
#include "common/ShellGlobals.h"
#include "common/UfApp.h"
#include "common/controls/MSHFlexGrid.h"
#include "pages/channels/AnaChanEditDlg.h"
#include "pages/channels/AnaChanInfoFrm.h"
#include "pages/digital/DigitalRxGroupListFrm.h"
#include "support/CommandIds.h"
#include "support/widgets/GridPageTest.h"
#include "support/widgets/PageFixture.h"
#include "ui/RecordPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using F = CDigitalRxGroupListFrm;

constexpr int kRxGroupLists = 32930;
constexpr int kZones = 32859;
constexpr int kSaveFailed = 214;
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
    // The zone page from its menu command, the receive group list page left behind it.
    bool OpenZonePage() const {
        EXPECT_TRUE(frame->OnCommand(kZones));
        PageFixture::ProcessEvents();
        CSettingsPage* zones = frame->FindPage(QStringLiteral("CZoneSettingFrm"));
        return zones && Page() && frame->MdiArea()->activeSubWindow() == zones->Frame();
    }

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
    // Yes at the question: the file holds the new name, and the pages are closed.
    void AnswerYesAndExpectTheEditSaved(const EntryPoint& entry) {
        const QString file = g_strCurrentFile;
        EXPECT_NE(Run(entry, Prompt::kIdYes), entry.closesProgram);
        EXPECT_EQ(Asked(), ExpectedQuestions(entry));
        EXPECT_EQ(Page(), nullptr);
        CMachineData saved;
        ASSERT_TRUE(saved.LoadFromFile(file));
        EXPECT_EQ(ListName(saved), "RXQ");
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
    AnswerYesAndExpectTheEditSaved(entry);
}

TEST_P(EachEntryPoint, AnEditOnAPageLeftBehindAnotherIsAskedAboutAndSaved) {
    const EntryPoint& entry = GetParam();
    ASSERT_NE(RenameListOnPage(QStringLiteral("RXQ")), nullptr);
    ASSERT_TRUE(OpenZonePage());
    ASSERT_EQ(ListName(*g_pMachineData), "RXQ") << "the page wrote its edit back as it was left";
    AnswerYesAndExpectTheEditSaved(entry);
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

namespace {

// Ways a Save or Save As fails: the chooser's answer (null: Save to the current file), or a full disk; and
// the reason the message gives.
struct FailingSave {
    const char* name;
    int command;
    const char* chosen;
    bool diskFull;
    const char* reason;
};
const FailingSave kFailingSaves[] = {
    {"SaveAsIntoAMissingFolder", kSaveAs, "missing/copy.dat", false, "Reason: the folder does not exist."},
    {"SaveAsWhereAFileStandsForTheFolder", kSaveAs, "blocker/copy.dat", false,
     "Reason: the folder does not exist."},
    {"SaveOnAFullDisk", kSave, nullptr, true, "Reason: the disk is full."},
};

// The receive group list renamed, the zone page opened in front of it, and a Save that fails.
class AfterAFailedSave : public SaveQuestionWithOpenPagesTest,
                         public ::testing::WithParamInterface<FailingSave> {
protected:
    void SetUp() override {
        SaveQuestionWithOpenPagesTest::SetUp();
        ASSERT_TRUE(g_pMachineData->SaveToFile(g_strCurrentFile));
        mine = g_strCurrentFile;
        CBase::WriteIniString(QStringLiteral("file"), QStringLiteral("file_path"), mine);
        folder.WriteFile("blocker", QByteArray("a file, not a folder"));
        before = folder.ReadFile("mine.dat");
        ASSERT_FALSE(before.isEmpty());
        start = Image();
        ASSERT_NE(RenameListOnPage(QStringLiteral("RXQ")), nullptr);
        ASSERT_TRUE(OpenZonePage());

        const FailingSave& save = GetParam();
        const auto realSave = ops.saveToFile;
        if (save.diskFull) {
            ops.saveToFile = [](const QString& path) {
                SafeWrite::Outcome full;
                full.failure = SafeWrite::Failure::DiskFull;
                full.path = path;
                return full;
            };
        }
        if (save.chosen) {
            prompts.AnswerFile(folder.FilePath(save.chosen));
        }
        EXPECT_TRUE(frame->OnCommand(save.command));
        ops.saveToFile = realSave;
        const QString target = save.chosen ? folder.FilePath(save.chosen) : mine;
        ASSERT_EQ(Asked(), QStringList{CUfApp::GetLangText(kSaveFailed) + "\nFile: " + target + "\n" +
                                       QLatin1String(save.reason)});
        prompts.Clear();
    }

    QString mine;
    QByteArray before;
    std::vector<uint8_t> start;
};

} // namespace

TEST_P(AfterAFailedSave, TheEditTheFileAndItsNameStayAndExitAsksToSave) {
    EXPECT_EQ(ListName(*g_pMachineData), "RXQ");
    EXPECT_EQ(g_bDataModified, 1) << "the edit is still work to save";
    EXPECT_EQ(g_strCurrentFile, mine);
    EXPECT_EQ(SystemIniValue("file", "file_path"), mine);
    EXPECT_EQ(folder.ReadFile("mine.dat"), before) << "the file is whole";
    EXPECT_FALSE(folder.Exists("missing/copy.dat") || folder.Exists("blocker/copy.dat"));

    // File > Exit asks; Yes writes the edit to the current file (no chooser) and the program closes.
    Answer({Prompt::kIdYes});
    EXPECT_TRUE(frame->OnCommand(kExit));
    PageFixture::ProcessEvents();
    EXPECT_EQ(Asked(), QStringList{CUfApp::GetLangText(kModifiedWithFile)});
    EXPECT_TRUE(prompts.Files().empty());
    EXPECT_FALSE(frame->isVisible());
    CMachineData saved;
    ASSERT_TRUE(saved.LoadFromFile(mine));
    EXPECT_EQ(ListName(saved), "RXQ");
    EXPECT_EQ(SystemIniValue("file", "file_path"), mine);
}

TEST_P(AfterAFailedSave, CtrlSWritesTheCurrentFile) {
    QTest::keyClick(frame, Qt::Key_S, Qt::ControlModifier);
    PageFixture::ProcessEvents();
    EXPECT_TRUE(prompts.Files().empty()) << "no chooser: the current file is known";
    EXPECT_TRUE(Asked().isEmpty());
    EXPECT_EQ(g_bDataModified, 0);
    const QByteArray written = folder.ReadFile("mine.dat");
    EXPECT_NE(written, before);
    CMachineData saved;
    ASSERT_TRUE(saved.LoadFromFile(mine));
    EXPECT_EQ(ListName(saved), "RXQ");
}

TEST_P(AfterAFailedSave, CancelPutsTheListBackAndLeavesNothingToSave) {
    ASSERT_TRUE(frame->OnCommand(kRxGroupLists));
    PageFixture::ProcessEvents();
    ASSERT_NE(Page(), nullptr);
    QTest::mouseClick(Ui::ById<QPushButton>(Page(), CRecordPage::kCancel), Qt::LeftButton);
    PageFixture::ProcessEvents();
    EXPECT_TRUE(Image() == start);
    EXPECT_EQ(g_bDataModified, 0) << "the image is the file's again";

    // Exit asks nothing and leaves the file as it was.
    EXPECT_TRUE(frame->OnCommand(kExit));
    PageFixture::ProcessEvents();
    EXPECT_TRUE(Asked().isEmpty());
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(folder.ReadFile("mine.dat"), before);
}

INSTANTIATE_TEST_SUITE_P(FailingSaves, AfterAFailedSave, ::testing::ValuesIn(kFailingSaves),
                         [](const ::testing::TestParamInfo<FailingSave>& info) {
                             return std::string(info.param.name);
                         });

namespace {

constexpr int kAnalogChannels = 32862;

// The analog channel grid from its menu command, and the edit dialog of its first row opened by the ">>"
// cell; drive runs while the dialog is open: the user tabs from its first control to OK and presses Return,
// having typed into the decode tone box first when tone is given.
void RunAnalogDialog(CMainFrame* frame, const QString& tone) {
    ASSERT_TRUE(frame->OnCommand(kAnalogChannels));
    PageFixture::ProcessEvents();
    CSettingsPage* page = frame->FindPage(QStringLiteral("CAnaChanInfoFrm"));
    ASSERT_NE(page, nullptr);
    bool closed = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CChanEditDlg*>(QApplication::activeModalWidget());
        if (!dialog) {
            return;
        }
        Ui::Focus(dialog->focusWidget());
        if (!tone.isEmpty()) {
            auto* box = Ui::ById<QComboBox>(dialog, CAnaChanEditDlg::kRxTone);
            Ui::Focus(box);
            box->lineEdit()->selectAll();
            QTest::keyClicks(box->lineEdit(), tone);
        }
        for (int step = 0; step < 80; ++step) {
            QWidget* focused = dialog->focusWidget();
            if (focused && focused->objectName() == QString::number(CChanEditDlg::kClose)) {
                QTest::keyClick(focused, Qt::Key_Return);
                break;
            }
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        closed = !dialog->isVisible();
        if (!closed) {
            dialog->reject();
        }
    });
    ClickCell(page->findChild<CMSHFlexGrid*>(), 1, CAnaChanInfoFrm::kOpenDialog);
    PageFixture::ProcessEvents();
    EXPECT_TRUE(closed) << "the dialog did not open or did not close by OK";
}

} // namespace

// The analog channel dialog tabbed through and closed by OK on a channel whose tones are erased (shown
// "None") stores nothing, so New asks nothing about unsaved work; once the dialog stored a tone the user
// typed, New asks about it, and Esc keeps the page and the image.
TEST_F(SaveQuestionWithOpenPagesTest, TheSaveQuestionAsksAboutWhatTheChannelDialogStoredAndNothingElse) {
    const int channel =
        tablerules::ChannelsInRowOrder(*g_pMachineData, tablerules::ChannelKind::Analog).front();
    CHANNEL_INFO& c = *ChannelRecord(*g_pMachineData, channel);
    std::memset(c.rxTone, 0xFF, sizeof c.rxTone);
    std::memset(c.txTone, 0xFF, sizeof c.txTone);
    c.talkaround = 1;
    const std::vector<uint8_t> start = Image();
    RunAnalogDialog(frame, QString());
    EXPECT_TRUE(Image() == start);
    EXPECT_TRUE(frame->OnCommand(kNew)); // the model dialog that follows is answered by Cancel
    PageFixture::ProcessEvents();
    EXPECT_EQ(Asked(), QStringList());

    RunAnalogDialog(frame, QStringLiteral("67"));
    EXPECT_STREQ(ChannelRecord(*g_pMachineData, channel)->rxTone, "67.0");
    Answer({ScriptedPrompts::kEscape});
    EXPECT_TRUE(frame->OnCommand(kNew));
    PageFixture::ProcessEvents();
    EXPECT_EQ(Asked(), QStringList{CUfApp::GetLangText(kModifiedWithFile)});
    EXPECT_NE(frame->FindPage(QStringLiteral("CAnaChanInfoFrm")), nullptr);
}
