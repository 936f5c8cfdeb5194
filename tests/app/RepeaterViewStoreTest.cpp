// Save, Template Copy, CSV Export and Write of the repeater's configuration with settings windows still open:
// each open view stores what it shows first, and a view that refuses stops the command with its message.
#include "ShellFixture.h"

#include "app/MainFrame.h"
#include "codeplug/CodeplugGlobals.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/IniLib.h"
#include "common/ShellGlobals.h"
#include "common/controls/PromptService.h"
#include "repeater/RepeaterData.h"
#include "repeater/RepeaterFiles.h"
#include "repeater/views/RepeaterView.h"
#include "support/FileBytes.h"
#include "support/WaitUntil.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>

namespace {

const QString kSite =
    "[SECTION_MODEL]\r\ntype=2\r\nsubtype=0\r\nmodel=VTR2160\r\nfreqno=1\r\nfreqmin=400000000\r\n"
    "freqmax=470000000\r\n[SECTION_CHN]\r\nactive_chn=0\r\n"
    "[SECTION_CHN0]\r\nchn_name=Quay\r\ntype=2\r\nsend_freq=410000000\r\nrecv_freq=400000000\r\n"
    "[SECTION_NETSET]\r\nlocal_ip=10.0.0.2\r\nserver_ip=10.0.0.1\r\nserver_port=10405\r\n"
    "beacon_interval=60\r\n";

class RepeaterViewStoreTest : public ShellFixture {
protected:
    void SetUp() override {
        ops = CodeplugOps::Defaults();
        WriteSystemIni("[language]\nlanguage=1\n[default]\nradio_kind=0\nradio_model=XR410\nradio_SubType=4\n"
                       "radio_FreqNo=1\nradio_MinRxFreq=400\nradio_MaxRxFreq=470\n");
        folder.WriteText("module.ini", "[MODULE]\naddipsl=1\n");
        UseRepeaterTexts();
        frame = Start();
        ASSERT_NE(frame, nullptr);
        site = folder.WriteFile("site.dat", Utf16WithBom(kSite));
        prompts.AnswerFile(site);
        ASSERT_TRUE(frame->OnCommand(57601));
        ASSERT_TRUE(frame->OnCommand(33841)); // the network settings
        network = frame->FindRepeaterView(3);
        ASSERT_NE(network, nullptr);
    }
    void TearDown() override {
        QDir::setCurrent(m_savedCurrent);
        RepeaterFiles::Current().SetConfig(nullptr);
        g_strRadioModel = "XR410";
    }
    void Type(int id, const QString& text) {
        auto* edit = network->findChild<QLineEdit*>(QString::number(id));
        ASSERT_NE(edit, nullptr) << id;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    QString Saved(const char* key) const {
        RepeaterData reread;
        reread.SetConfig(CfgLoad(site));
        return CfgGetString(reread.Config(), QStringLiteral("SECTION_NETSET"), QString::fromLatin1(key))
            .value_or(QStringLiteral("<absent>"));
    }
    QByteArray FileBytes() const {
        QFile file(site);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    const QString m_savedCurrent = QDir::currentPath();
    CMainFrame* frame = nullptr;
    RepeaterView* network = nullptr;
    QString site;
};

} // namespace

TEST_F(RepeaterViewStoreTest, SaveTakesWhatTheOpenViewShows) {
    Type(1389, "90");
    ASSERT_TRUE(frame->OnCommand(57603));
    EXPECT_TRUE(Asked().isEmpty());
    EXPECT_EQ(Saved("beacon_interval"), "90");
    EXPECT_EQ(frame->SavePrompt(), CMainFrame::SavePromptResult::NothingToSave);
}

TEST_F(RepeaterViewStoreTest, ARefusedSettingStopsTheSaveWithItsName) {
    const QByteArray before = FileBytes();
    Type(1389, "90");
    Type(3004, "0");
    ASSERT_TRUE(frame->OnCommand(57603));
    ASSERT_EQ(Asked().size(), 1);
    EXPECT_TRUE(Asked()[0].contains("Server Port")) << Asked()[0].toStdString();
    EXPECT_EQ(FileBytes(), before) << "the file is not written";
    EXPECT_EQ(frame->MdiArea()->activeSubWindow()->widget(), network);

    // Mended, the next Save writes everything.
    Type(3004, "10406");
    ASSERT_TRUE(frame->OnCommand(57603));
    EXPECT_EQ(Asked().size(), 1);
    EXPECT_EQ(Saved("server_port"), "10406");
    EXPECT_EQ(Saved("beacon_interval"), "90");
}

TEST_F(RepeaterViewStoreTest, ARefusedSettingStopsTheWriteBeforeTheRepeaterIsAsked) {
    Type(3003, "0.0.0.0");
    bool dialogShown = false;
    // A write dialog would be modal: one that comes up is noted and closed.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&dialogShown] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            dialogShown = true;
            modal->close();
        }
    });
    watch.start(10);
    ASSERT_TRUE(frame->OnCommand(32776));
    ASSERT_TRUE(PostedEventsHandled()); // a dialog opened later than the command would be open now
    EXPECT_FALSE(dialogShown);
    ASSERT_EQ(Asked().size(), 1);
    EXPECT_TRUE(Asked()[0].contains("Server IP")) << Asked()[0].toStdString();
    EXPECT_EQ(RepeaterFiles::Current().GetChannelCount(), 1);
    EXPECT_EQ(CfgGetString(RepeaterFiles::Current().Config(), QStringLiteral("SECTION_NETSET"),
                           QStringLiteral("server_ip")),
              QStringLiteral("10.0.0.1"));
}

TEST_F(RepeaterViewStoreTest, OpeningAnotherFileFirstOffersToSaveWhatTheViewHolds) {
    Type(1389, "90");
    Answer({Prompt::kIdYes}); // save the changes
    prompts.AnswerFile(site);
    ASSERT_TRUE(frame->OnCommand(57601));
    EXPECT_EQ(Asked().size(), 1) << "the question whether to save";
    EXPECT_EQ(Saved("beacon_interval"), "90");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frame->FindRepeaterView(3), nullptr) << "the windows of the old configuration are closed";
}

namespace {

// The commands that leave the work.
struct LeavingCommand {
    const char* name;
    int command; // 0: the main window's close box
    bool asksRestartFirst;
};
const LeavingCommand kLeavingCommands[] = {
    {"FileExit", 57665, false}, {"CloseBox", 0, false},          {"FileNew", 57600, false},
    {"FileOpen", 57601, false}, {"LanguageSwitch", 32773, true},
};

} // namespace

// Exit, the close box, New, Open and the language switch ask about unsaved work while the repeater's views
// are still open, from what they show, as the radio model asks with its pages open: Esc ("not now") keeps
// every view with what it shows and writes nothing; Yes then saves what the view showed.
TEST_F(RepeaterViewStoreTest, EscAtTheSaveQuestionKeepsTheOpenViewsWithWhatTheyShow) {
    Type(1389, "90");
    for (const LeavingCommand& c : kLeavingCommands) {
        SCOPED_TRACE(c.name);
        prompts.Clear();
        if (c.asksRestartFirst) {
            Answer({Prompt::kIdYes});
        }
        Answer({Prompt::kIdCancel}); // Esc at the question whether to save
        if (c.command == 0) {
            EXPECT_FALSE(frame->close());
        } else {
            ASSERT_TRUE(frame->OnCommand(c.command));
        }
        ASSERT_FALSE(Asked().isEmpty());
        EXPECT_EQ(Asked().size(), c.asksRestartFirst ? 2 : 1);
        EXPECT_EQ(Asked().back(), CBase::GetLangText(203_txt)) << "the question whether to save";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(frame->FindRepeaterView(3), network) << "the view is still open";
        EXPECT_EQ(network->findChild<QLineEdit*>(QStringLiteral("1389"))->text(), "90");
        EXPECT_EQ(Saved("beacon_interval"), "60") << "nothing was written";
        EXPECT_TRUE(frame->isVisible());
        EXPECT_EQ(g_strCurrentFile, site);
    }
    prompts.Clear();
    Answer({Prompt::kIdYes});
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(Asked().size(), 1);
    EXPECT_EQ(Saved("beacon_interval"), "90");
}

// A view that cannot store what it shows keeps the program open at once, as it stops Save: it says why, and
// nothing is asked or written.
TEST_F(RepeaterViewStoreTest, ClosingTheProgramWithARefusedSettingSaysWhyAndKeepsTheView) {
    const QByteArray before = FileBytes();
    Type(3004, "0");
    EXPECT_FALSE(frame->close());
    ASSERT_EQ(Asked().size(), 1);
    EXPECT_TRUE(Asked()[0].contains("Server Port")) << Asked()[0].toStdString();
    EXPECT_EQ(frame->FindRepeaterView(3), network);
    EXPECT_EQ(FileBytes(), before);
}

TEST_F(RepeaterViewStoreTest, ClosingTheViewWithARefusedSettingSaysWhatWasNotStored) {
    Type(3004, "0");
    frame->MdiArea()->activeSubWindow()->close();
    ASSERT_EQ(Asked().size(), 1);
    EXPECT_TRUE(Asked()[0].contains("Server Port")) << Asked()[0].toStdString();
    EXPECT_EQ(CfgGetString(RepeaterFiles::Current().Config(), QStringLiteral("SECTION_NETSET"),
                           QStringLiteral("server_port")),
              QStringLiteral("10405"));
}

namespace {

// The commands that write the configuration to another file, the current file staying the current one.
struct CopyCommand {
    const char* name;
    int command;
    const char* file;
};
const CopyCommand kCopyCommands[] = {
    {"TemplateCopy", 32977, "copy.tat"},
    {"CsvExport", 32976, "site.csv"},
};

class EachCopyCommand : public RepeaterViewStoreTest, public ::testing::WithParamInterface<CopyCommand> {
protected:
    QString Written(const QString& path) const {
        const QByteArray bytes = ReadFileBytes(path);
        return bytes.startsWith("\xFF\xFE")
                   ? QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                        (bytes.size() - 2) / 2)
                   : QString();
    }
};

} // namespace

TEST_P(EachCopyCommand, TakesWhatTheOpenViewShows) {
    const QString path = folder.FilePath(GetParam().file);
    Type(3004, "10406");
    prompts.AnswerFile(path);
    ASSERT_TRUE(frame->OnCommand(GetParam().command));
    EXPECT_TRUE(Asked().isEmpty());
    EXPECT_TRUE(Written(path).contains("10406")) << Written(path).toStdString();
    EXPECT_EQ(g_strCurrentFile, site);
    EXPECT_EQ(Saved("server_port"), "10405") << "the current file is not written";
}

TEST_P(EachCopyCommand, ARefusedSettingStopsItWithItsName) {
    const QString path = folder.FilePath(GetParam().file);
    Type(3004, "0");
    prompts.AnswerFile(path);
    ASSERT_TRUE(frame->OnCommand(GetParam().command));
    ASSERT_EQ(Asked().size(), 1);
    EXPECT_TRUE(Asked()[0].contains("Server Port")) << Asked()[0].toStdString();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(frame->MdiArea()->activeSubWindow()->widget(), network);
}

INSTANTIATE_TEST_SUITE_P(CopiesOfTheConfiguration, EachCopyCommand, ::testing::ValuesIn(kCopyCommands),
                         [](const ::testing::TestParamInfo<CopyCommand>& info) {
                             return std::string(info.param.name);
                         });
