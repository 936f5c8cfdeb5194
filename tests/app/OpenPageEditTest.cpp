// Every command that reads or replaces the whole image takes what the open page shows first, also while the
// value is still in its edit (no focus change): the file, the image and the modified flag see the edit, and a
// value typed out of range is corrected as leaving the edit would correct it.
#include "ShellFixture.h"

#include "app/MainFrame.h"
#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/GeneralSettings.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/ShellGlobals.h"
#include "common/controls/PromptService.h"
#include "support/widgets/PageFixture.h"
#include "ui/SettingsPage.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <vector>

namespace {

constexpr int kInternalGainEdit = 1095; // microphone page: shown -42..20, stored shown + 42
const size_t kInternalGain = GENERAL_MIC_SETTINGS.offset + offsetof(GENERAL_MIC_INFO, internalGain);

struct Typed {
    const char* text;
    uint8_t stored;
};
// In range; below the range (never cut to the byte: -99 + 42 would store 0xC7); above it.
const Typed kTyped[] = {{"15", 57}, {"-99", 0}, {"99", 62}};

class OpenPageEditTest : public ShellFixture {
protected:
    void SetUp() override {
        ops = CodeplugOps::Defaults();
        WriteSystemIni("[language]\nlanguage=1\n[default]\nradio_kind=0\nradio_model=XR410\nradio_SubType=4\n"
                       "radio_FreqNo=1\nradio_MinRxFreq=400\nradio_MaxRxFreq=470\n");
        frame = Start();
        ASSERT_NE(frame, nullptr);
        frame->SetModelDialog([] { return false; });
        g_bDataModified = 0;
    }
    void TearDown() override { QDir::setCurrent(m_savedCurrent); }

    // Opens the microphone page and types into the gain edit, which keeps the focus.
    void TypeOnOpenPage(const Typed& typed) {
        prompts.Clear();
        g_bDataModified = 0;
        CSettingsPage* page = frame->OpenPage(QStringLiteral("CGenMicFrm"));
        ASSERT_NE(page, nullptr);
        auto* edit = Ui::ById<QLineEdit>(page, kInternalGainEdit);
        ASSERT_NE(edit, nullptr);
        g_pMachineData->Data()[kInternalGain] = 30; // shown -12
        page->RefreshFromImage(0);
        page->RefreshBaseline();
        ASSERT_EQ(edit->text(), "-12");
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromLatin1(typed.text));
        ASSERT_EQ(edit->text(), QString::fromLatin1(typed.text));
        ASSERT_EQ(g_pMachineData->Data()[kInternalGain], 30); // nothing written yet
    }
    uint8_t Stored() const { return g_pMachineData->Data()[kInternalGain]; }
    // The gain byte of a saved file.
    uint8_t StoredInFile(const QString& path) {
        frame->OnCloseAllWindows();
        g_pMachineData->Data()[kInternalGain] = 0xEE;
        EXPECT_TRUE(g_pMachineData->LoadFromFile(path));
        return Stored();
    }
    void Run(int id) { ASSERT_TRUE(frame->OnCommand(id)) << id; }

    const QString m_savedCurrent = QDir::currentPath();
    CMainFrame* frame = nullptr;
};

TEST_F(OpenPageEditTest, SaveAndSaveAsWriteTheOpenPagesEditIntoTheFile) {
    for (const Typed& typed : kTyped) {
        SCOPED_TRACE(typed.text);
        // Save to the current file: no chooser, no focus change.
        g_strCurrentFile = folder.FilePath("mine.dat");
        TypeOnOpenPage(typed);
        Run(57603);
        EXPECT_EQ(Stored(), typed.stored);
        EXPECT_EQ(g_bDataModified, 0);
        EXPECT_EQ(Ui::ById<QLineEdit>(frame->FindPage("CGenMicFrm"), kInternalGainEdit)->text(),
                  QString::number(typed.stored - 42));
        // Closing the page afterwards finds nothing new to mark.
        EXPECT_EQ(StoredInFile(folder.FilePath("mine.dat")), typed.stored);
        EXPECT_EQ(g_bDataModified, 0);

        // Save As: the chooser is modal and is no deactivation either.
        TypeOnOpenPage(typed);
        prompts.AnswerFile(folder.FilePath("copy.dat"));
        Run(57604);
        EXPECT_EQ(g_bDataModified, 0);
        EXPECT_EQ(StoredInFile(folder.FilePath("copy.dat")), typed.stored);
    }
}

TEST_F(OpenPageEditTest, TemplateCopyAndCsvExportTakeTheEditAndMarkTheImageModified) {
    for (const int command : {32977, 32976}) {
        for (const Typed& typed : kTyped) {
            SCOPED_TRACE(std::to_string(command) + " " + typed.text);
            TypeOnOpenPage(typed);
            prompts.AnswerFile(folder.FilePath(command == 32977 ? "t.tat" : "t.csv"));
            Run(command);
            EXPECT_TRUE(Asked().isEmpty());
            EXPECT_EQ(Stored(), typed.stored);
            EXPECT_EQ(g_bDataModified, 1);
            frame->OnCloseAllWindows();
            EXPECT_EQ(Stored(), typed.stored);
        }
    }
}

// New, Open and the language switch ask about unsaved work: the question must see the edit.
TEST_F(OpenPageEditTest, NewOpenAndTheLanguageSwitchAskAboutTheEdit) {
    for (const int command : {57600, 57601}) {
        for (const Typed& typed : kTyped) {
            SCOPED_TRACE(std::to_string(command) + " " + typed.text);
            TypeOnOpenPage(typed);
            Answer({Prompt::kIdNo}); // do not save; the Open chooser is then cancelled
            Run(command);
            EXPECT_EQ(Asked().size(), 1);
            EXPECT_EQ(Stored(), typed.stored);
            EXPECT_EQ(frame->FindPage("CGenMicFrm"), nullptr);
        }
    }
    TypeOnOpenPage(kTyped[1]);
    Answer({Prompt::kIdYes, Prompt::kIdNo}); // switch and restart; do not save
    Run(32773);
    EXPECT_EQ(Asked().size(), 2);
    EXPECT_EQ(Stored(), kTyped[1].stored);
    EXPECT_EQ(g_bRestartOnExit, 1);
}

TEST_F(OpenPageEditTest, ReadAndWriteTakeTheEditBeforeTheirDialogOpens) {
    for (const int command : {32775, 32776}) {
        for (const Typed& typed : kTyped) {
            SCOPED_TRACE(std::to_string(command) + " " + typed.text);
            TypeOnOpenPage(typed);
            uint8_t seen = 0xEE;
            // The read/write dialog is closed again as soon as it shows; what the image held then is kept.
            QTimer closer;
            QObject::connect(&closer, &QTimer::timeout, [&] {
                if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                    seen = Stored();
                    dlg->reject();
                }
            });
            closer.start(5);
            Run(command);
            closer.stop();
            EXPECT_EQ(seen, typed.stored);
            EXPECT_EQ(g_bDataModified, 1);
        }
    }
}

// Esc or the close button at the save question means "not now": whatever asked it stops, the program stays
// open and the edit stays in the image, still to be saved.
TEST_F(OpenPageEditTest, EscAtTheSaveQuestionGoesBackWithNothingLost) {
    int modelDialogs = 0;
    frame->SetModelDialog([&] {
        ++modelDialogs;
        return false;
    });
    struct Entry {
        const char* name;
        std::vector<int> answers; // what comes before the save question, then Esc
        std::function<void()> run;
    };
    const Entry entries[] = {
        {"the close box", {}, [&] { EXPECT_FALSE(frame->close()); }},
        {"File > Exit", {}, [&] { Run(57665); }},
        {"File > New", {}, [&] { Run(57600); }},
        {"File > Open", {}, [&] { Run(57601); }},
        {"the language switch", {Prompt::kIdYes}, [&] { Run(32773); }},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.name);
        TypeOnOpenPage(kTyped[0]);
        for (const int answer : e.answers) {
            prompts.AnswerMessage(answer);
        }
        prompts.AnswerMessage(ScriptedPrompts::kEscape);
        e.run();
        ASSERT_EQ(Asked().size(), static_cast<qsizetype>(e.answers.size()) + 1);
        EXPECT_EQ(Asked().back(), CBase::GetLangText(204_txt));
        EXPECT_TRUE(frame->isVisible());
        EXPECT_EQ(g_bFrameClosing, 0);
        EXPECT_EQ(g_bRestartOnExit, 0);
        EXPECT_EQ(SystemIniValue("language", "language"), "1");
        EXPECT_TRUE(prompts.Files().empty()) << "no Open chooser";
        EXPECT_EQ(modelDialogs, 0);
        EXPECT_EQ(Stored(), kTyped[0].stored);
        EXPECT_EQ(g_bDataModified, 1) << "the edit is still to be saved";
    }
    // Yes and No keep their meaning: No now closes without saving.
    Answer({Prompt::kIdNo});
    EXPECT_TRUE(frame->close());
    EXPECT_FALSE(frame->isVisible());
}

TEST_F(OpenPageEditTest, ClosingTheProgramCorrectsTheEditBeforeAskingToSave) {
    TypeOnOpenPage(kTyped[1]);
    Answer({Prompt::kIdNo});
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(Asked().size(), 1);
    EXPECT_EQ(Stored(), kTyped[1].stored);
}

} // namespace
