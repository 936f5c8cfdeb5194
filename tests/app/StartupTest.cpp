// Start-up on a program folder, the composed title and status panes, and exit with the radio keys written
// back.
#include "ShellFixture.h"

#include "app/MainFrame.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "common/Globals.h"
#include "common/ShellGlobals.h"
#include "platform/ProgramFolder.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QToolBar>

namespace {

using StartupTest = ShellFixture;

// The stored model kept as it is; the start-up check of a real program replaces an empty one.
void StartupCheckToXr410(CodeplugOps& ops) {
    // Any portable model other than XR410, an empty one included, becomes XR410 with the 400-470
    // band. Other kinds pass unchanged. The band has to be set together with the model, since the
    // title is composed from it.
    ops.checkStartupModel = [](QString& model, int kind) {
        if (kind == 0 && model != QLatin1String("XR410")) {
            model = QStringLiteral("XR410");
            g_nSubTypeLow = 2;
            g_nFreqNo = 1;
            g_dMinRxFreq = 400;
            g_dMaxRxFreq = 470;
        }
    };
}

} // namespace

TEST_F(StartupTest, WithoutSystemIniTheDefaultsOfTheCheckedModelAndAnEmptyFile) {
    // Installed before Start, because the model check runs during start-up.
    StartupCheckToXr410(ops);
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(g_strAppDir, folder.Path());
    EXPECT_EQ(g_nLangTextBase, kLangBaseChinese);
    EXPECT_EQ(g_nRadioKind, 0);
    EXPECT_EQ(g_strRadioModel, "XR410");
    // The defaults are built exactly once and no file is loaded, so start-up took the path without
    // a last file.
    EXPECT_EQ(defaultsBuilt, 1);
    EXPECT_TRUE(loaded.isEmpty());
    EXPECT_EQ(g_nIfFrequency, 49950000);
    EXPECT_EQ(g_strCurrentFile, "");
    EXPECT_EQ(g_strAppVersion, "2.16");
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_EQ(frame->windowTitle(), "Vorl_V2.16(400-470MHz) [USB XX]");
    EXPECT_EQ(frame->PaneText(0), QStringLiteral("参数文件: 无文件"));
    EXPECT_EQ(frame->PaneText(1), QStringLiteral("版本:2.16"));
    EXPECT_EQ(frame->PaneText(2), " [USB XX]");
    EXPECT_EQ(frame->ShownMenu().resource, 128);
    EXPECT_EQ(g_bReadNotSaved, 0);
    EXPECT_EQ(g_bDataModified, 0);
}

TEST_F(StartupTest, SystemIniNamingModelBandAndLastFile) {
    const QString last = folder.WriteFile("last.dat", "codeplug");
    WriteSystemIni("[language]\nlanguage=1\n[default]\nradio_kind=1\nradio_model=XM530\nradio_SubType=274\n"
                   "radio_FreqNo=3\nradio_MinRxFreq=136.5\nradio_MaxRxFreq=173.9\n[file]\nfile_path=" +
                   last + "\n");
    // The band differs from system.ini on purpose: upper limit 174 against 173.9, and band number
    // 0 against 3. The assertions below can then tell which source won.
    ops.loadedBand = [] { return CodeplugOps::Band{136.5, 174, 2, 0}; };
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(g_nLangTextBase, kLangBaseEnglish);
    EXPECT_EQ(g_nRadioKind, 1);
    EXPECT_EQ(g_strRadioModel, "XM530");
    // 274 is 0x112, so the byte keeps 0x12, which is 18; the part above it is lost and does not
    // return at exit.
    EXPECT_EQ(g_bySubType, 18); // the low byte of 274
    EXPECT_EQ(loaded, QStringList{last});
    EXPECT_EQ(defaultsBuilt, 0);
    EXPECT_EQ(g_strCurrentFile, last);
    // The band of the loaded image decides.
    EXPECT_EQ(g_nSubTypeLow, 2);
    EXPECT_EQ(g_nFreqNo, 0);
    EXPECT_EQ(frame->windowTitle(), "Vorl_V2.16(136-174MHz) [USB XX]");
    EXPECT_EQ(frame->PaneText(0), "Codeplug file: " + last);
    EXPECT_EQ(frame->ShownMenu().resource, 130);

    // Exit writes the values in use and not those read at the start: the sub-type comes back as 18
    // instead of 274, and the band number as 0 instead of 3.
    EXPECT_EQ(app->ExitInstance(), 0);
    EXPECT_EQ(SystemIniValue("default", "radio_kind"), "1");
    EXPECT_EQ(SystemIniValue("default", "radio_model"), "XM530");
    EXPECT_EQ(SystemIniValue("default", "radio_SubType"), "18");
    EXPECT_EQ(SystemIniValue("default", "radio_FreqNo"), "0");
    EXPECT_EQ(SystemIniValue("default", "radio_MinRxFreq"), "136"); // truncated toward zero
    EXPECT_EQ(SystemIniValue("default", "radio_MaxRxFreq"), "174");
    // Exit alone starts nothing; a restart has to be requested first.
    EXPECT_TRUE(restarts.isEmpty());
}

// Each row breaks exactly one condition and leaves the others good, so every check is tested by
// itself. The deleted file, for instance, has a known model code and a loader that would succeed,
// and only its absence can stop it.
TEST_F(StartupTest, ALastFileThatDoesNotLoadGivesDefaultsAndNoCurrentFile) {
    struct Case {
        const char* name;
        bool exists;
        int modelCode;
        bool loads;
    };
    const Case cases[] = {
        {"deleted file", false, 1, true},
        {"not a codeplug of a known model", true, 0, true},
        {"damaged codeplug", true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.FilePath("last.dat");
        folder.Remove("last.dat");
        if (c.exists) {
            folder.WriteFile("last.dat", "x");
        }
        WriteSystemIni(
            "[default]\nradio_kind=0\nradio_model=XR620\nradio_MinRxFreq=350\nradio_MaxRxFreq=400\n"
            "[file]\nfile_path=" +
            path + "\n");
        // The lambdas refer to the row itself, which lives in the array until the test ends, so
        // they stay valid for the whole start.
        ops.fileModelCode = [&c](const QString&) { return c.modelCode; };
        ops.loadFromFile = [&c](const QString&) { return c.loads; };
        // The counter adds up over starts, so without the reset the second row would see 2.
        defaultsBuilt = 0;
        CMainFrame* frame = Start();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(defaultsBuilt, 1);
        EXPECT_EQ(g_strCurrentFile, "");
        // The band of system.ini stays in force, as no image was loaded to replace it.
        EXPECT_EQ(frame->windowTitle(), "Vorl_V2.16(350-400MHz) [USB XX]");
        // Ends this program before the next row rewrites the files and starts another.
        app.reset();
    }
}

// Kind 2 with VTR2160 is a repeater, yet the last file has a known model code. The file wins: it
// is loaded and stays current, and the model changes to match it.
TEST_F(StartupTest, ARepeaterModelWithACodeplugFileBecomesTheTrunkingPortable) {
    const QString last = folder.WriteFile("radio.dat", "x");
    WriteSystemIni("[default]\nradio_kind=2\nradio_model=VTR2160\n[file]\nfile_path=" + last + "\n");
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(g_strRadioModel, "VKP2160");
    EXPECT_EQ(loaded, QStringList{last});
    EXPECT_EQ(g_strCurrentFile, last);
}

// Values out of range fall back instead of failing: language 2 gives Chinese, and kind 7 gives 0.
TEST_F(StartupTest, OnlyLanguageOneSelectsEnglishAndAKindOutOfRangeBecomesPortable) {
    WriteSystemIni("[language]\nlanguage=2\n[default]\nradio_kind=7\nradio_model=XR410\n");
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(g_nLangTextBase, kLangBaseChinese);
    EXPECT_EQ(g_nRadioKind, 0);
}

TEST_F(StartupTest, TwoStartsInARowShowTheSameModelAndBand) {
    WriteSystemIni("[default]\nradio_kind=1\nradio_model=YM520\nradio_SubType=2\nradio_FreqNo=2\n"
                   "radio_MinRxFreq=450\nradio_MaxRxFreq=520\n");
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    const QString title = frame->windowTitle();
    // Exit writes the radio keys that the second start reads, so it has to come before the program
    // is destroyed.
    app->ExitInstance();
    app.reset();
    // The globals outlive the program. Without clearing them, a key that was never written back
    // would go unnoticed, because the old value would still be there.
    g_strRadioModel.clear();
    g_dMinRxFreq = g_dMaxRxFreq = 0;
    frame = Start();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->windowTitle(), title);
    EXPECT_EQ(title, "Vorl_V2.16(450-520MHz) [USB XX]");
    EXPECT_EQ(g_strRadioModel, "YM520");
    EXPECT_EQ(g_bySubType, 2);
    EXPECT_EQ(g_nFreqNo, 2);
}

// The limits are cut and not rounded: 136.9 shows as 136 and 173.9 as 173. The steps build on each
// other, so the device flag and the markers set earlier still count in the later titles.
TEST_F(StartupTest, TitleVariants) {
    WriteSystemIni("[default]\nradio_model=XR410\nradio_MinRxFreq=136.9\nradio_MaxRxFreq=173.9\n");
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->windowTitle(), "Vorl_V2.16(136-173MHz) [USB XX]");
    // Setting the flag updates the title by itself, whereas a marker file added later is noticed
    // only after RefreshTitle.
    frame->SetUsbDeviceFound(true);
    EXPECT_EQ(frame->windowTitle(), "Vorl_V2.16(136-173MHz) [USB OK]");

    // The networked XR410.
    folder.AddMarker("IPconfig.txt");
    frame->RefreshTitle();
    // The device flag is still set from the step above; the marker changes only the wording, from
    // USB to Net.
    EXPECT_EQ(frame->windowTitle(), "Vorl_V2.16(136-173MHz) [Net ok]");
    EXPECT_EQ(frame->PaneText(2), " [Net ok]");
    frame->SetUsbDeviceFound(false);
    EXPECT_EQ(frame->windowTitle(), "Vorl_V2.16(136-173MHz) [Net xx]");

    // The North America marker is looked for in the current directory, not in the program folder.
    folder.AddMarker("NAmerica.txt");
    frame->RefreshTitle();
    // This prefix also rules out the North America title, which has (NA) before the underscore.
    EXPECT_TRUE(frame->windowTitle().startsWith("Vorl_V2.16"));
    // The current directory belongs to the whole process, so it is put back for the tests that
    // follow.
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(folder.Path());
    frame->RefreshTitle();
    EXPECT_EQ(frame->windowTitle(), "Vorl(NA)_V2.16(136-173MHz) [Net xx]");
    QDir::setCurrent(cwd);
}

TEST_F(StartupTest, WhileTheNetworkIsUsedTheTitleShowsTheLinkState) {
    // Replaces the texts the fixture copied in, so the captions in the title can only come from
    // the keys netok and netxx of this file.
    folder.WriteText("language/lang_info.ini", "[LANGUAGE1]\nfile=./language/lang_ch.txt\n");
    folder.WriteUtf16("language/lang_ch.txt", "[SECTION_LANG]\r\nnetok=LINK-UP\r\nnetxx=LINK-DOWN\r\n");
    WriteSystemIni(
        "[default]\nradio_kind=2\nradio_model=VTR2160\nradio_MinRxFreq=400\nradio_MaxRxFreq=470\n");
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->UseNetwork());
    EXPECT_EQ(frame->windowTitle(), "Vorl_V2.16(400-470MHz)LINK-DOWN");
    frame->SetLinkConnected(true);
    // The title is checked after a timer tick that follows the change of the link state.
    frame->OnTimer();
    EXPECT_EQ(frame->windowTitle(), "Vorl_V2.16(400-470MHz)LINK-UP");
    EXPECT_EQ(frame->PaneText(2), "LINK-UP");
    EXPECT_FALSE(frame->PaneText(3).isEmpty());
}

TEST_F(StartupTest, ALanguageSwitchRestartsByTheProgramsAbsolutePath) {
    WriteSystemIni("[language]\nlanguage=0\n[default]\nradio_model=XR410\n");
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    // The answer is queued before the command, since the message box is shown and answered inside
    // OnCommand.
    Answer({Prompt::kIdNo});
    EXPECT_TRUE(frame->OnCommand(32772));
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(SystemIniValue("language", "language"), "0");

    // Yes stores the new language and hides the frame at once. The restart is checked only after
    // ExitInstance, when the program's path must have been recorded exactly once.
    Answer({Prompt::kIdYes});
    EXPECT_TRUE(frame->OnCommand(32772));
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(SystemIniValue("language", "language"), "1");
    EXPECT_EQ(Asked().last(), QStringLiteral("切换语言需要重新启动程序，是否继续？"));
    app->ExitInstance();
    ASSERT_EQ(restarts.size(), 1);
    EXPECT_TRUE(QFileInfo(restarts[0]).isAbsolute());
    EXPECT_EQ(restarts[0], ProgramFolder::ExecutablePath());
}

// Section and key are matched with their case: AdjustMode and [module] declare nothing. The value
// 1 declares the marker and yes does not. A 0 does not cancel a marker file that exists, as the
// third row shows.
TEST_F(StartupTest, ModuleIniDeclaresMarkersByTheirLowerCaseName) {
    struct Case {
        const char* module; // module.ini body
        bool markerFile;    // adjustmode.txt exists
        bool testMode;      // Test Mode is in the menu
    };
    const Case cases[] = {
        {"[MODULE]\nadjustmode = 1\n", false, true},  {"[MODULE]\nAdjustMode = 1\n", false, false},
        {"[MODULE]\nadjustmode = 0\n", true, true},   {"[MODULE]\nadjustmode = yes\n", false, false},
        {"[module]\nadjustmode = 1\n", false, false},
    };
    WriteSystemIni("[default]\nradio_model=XR410\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        folder.WriteText("module.ini", c.module);
        // Clears the file left by an earlier row; otherwise the rows after the third would find
        // Test Mode through it.
        folder.Remove("adjustmode.txt");
        if (c.markerFile) {
            folder.AddMarker("adjustmode.txt");
        }
        CMainFrame* frame = Start();
        ASSERT_NE(frame, nullptr);
        const QString listing = MenuRebuild::Listing(frame->ShownMenu());
        // The line break and the two spaces tie the number to the start of an item line, so the
        // same digits inside a longer number or a caption do not match.
        EXPECT_EQ(listing.contains("\n  32777 "), c.testMode);
        EXPECT_EQ(listing.contains("\n  1420 "), c.testMode);
        app.reset();
    }
}

// The marker shows the buttons on an XR410 but not on an XR620, and a VTR2160 shows them without
// it. use_network=1 is written in every row, yet only the repeater uses the network, so the
// setting alone is not enough.
TEST_F(StartupTest, TheRepeaterButtonsOfTheToolBarFollowTheModel) {
    struct Case {
        const char* model;
        bool ipconfig;
        bool shown;
        bool network;
    };
    const Case cases[] = {
        {"XR410", false, false, false},
        {"XR410", true, true, false},
        {"XR620", true, false, false},
        {"VTR2160", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + (c.ipconfig ? " IPconfig" : ""));
        folder.Remove("IPconfig.txt");
        if (c.ipconfig) {
            folder.AddMarker("IPconfig.txt");
        }
        WriteSystemIni(
            QStringLiteral("[default]\nradio_kind=%1\nradio_model=%2\n[LOCAL_SOFT]\nuse_network=1\n")
                .arg(c.model == std::string("VTR2160") ? 2 : 0)
                .arg(QLatin1String(c.model)));
        CMainFrame* frame = Start();
        ASSERT_NE(frame, nullptr);
        for (const char* id : {"33846", "33733", "33972", "33973", "33974"}) {
            QAction* button = frame->ToolBar()->findChild<QAction*>(id);
            ASSERT_NE(button, nullptr) << id;
            EXPECT_EQ(button->isVisible(), c.shown) << id;
        }
        EXPECT_EQ(frame->UseNetwork(), c.network);
        EXPECT_EQ(frame->ToolBar()->findChild<QLineEdit*>("31002")->isEnabled(), c.shown);
        // 33972 is disabled in every row, including those that show it: being visible does not
        // make it usable right after start-up.
        EXPECT_FALSE(frame->ToolBar()->findChild<QAction*>("33972")->isEnabled());
        app.reset();
    }
}

// With the codeplug's own operations.
TEST_F(StartupTest, RealCodeplugWithoutSystemIniBuildsXr410Defaults) {
    // Assigned before Start, so the real model check and the real defaults run in place of the
    // recording ones.
    ops = CodeplugOps::Defaults();
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(g_strRadioModel, "XR410");
    EXPECT_EQ(g_nFreqNo, 1);
    EXPECT_EQ(g_strCurrentFile, "");
    EXPECT_EQ(frame->windowTitle(), "Vorl_V2.16(400-470MHz) [USB XX]");
    EXPECT_TRUE(folder.Exists("system.ini")); // the model check cleared [file] file_path
    EXPECT_EQ(SystemIniValue("file", "file_path"), "");
    app->ExitInstance();
    EXPECT_EQ(SystemIniValue("default", "radio_model"), "XR410");
    EXPECT_EQ(SystemIniValue("default", "radio_MinRxFreq"), "400");
    EXPECT_EQ(SystemIniValue("default", "radio_MaxRxFreq"), "470");
}

// The first start only produces a genuine XR620 file. The second names an XR410 at 400-470 in
// system.ini, so an XR620 at 136-174 in the result can have come only from the file.
TEST_F(StartupTest, RealCodeplugLoadsTheLastFileAndKeepsItsBand) {
    ops = CodeplugOps::Defaults();
    // A codeplug saved for the XR620 in the 136-174 MHz band.
    WriteSystemIni("[default]\nradio_kind=0\nradio_model=XR620\nradio_SubType=0\nradio_FreqNo=0\n"
                   "radio_MinRxFreq=136\nradio_MaxRxFreq=174\n");
    ASSERT_NE(Start(), nullptr);
    const QString saved = folder.FilePath("xr620.dat");
    // Saved while the program that built the image is still running; it is destroyed on the next
    // line.
    ASSERT_TRUE(g_pMachineData->SaveToFile(saved));
    app.reset();

    WriteSystemIni("[default]\nradio_kind=0\nradio_model=XR410\nradio_MinRxFreq=400\nradio_MaxRxFreq=470\n"
                   "[file]\nfile_path=" +
                   saved + "\n");
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(g_strCurrentFile, saved);
    EXPECT_EQ(g_strRadioModel, "XR620");
    EXPECT_EQ(frame->windowTitle(), "Vorl_V2.16(136-174MHz) [USB XX]");
    EXPECT_EQ(frame->PaneText(0), QStringLiteral("参数文件: ") + saved);
}
