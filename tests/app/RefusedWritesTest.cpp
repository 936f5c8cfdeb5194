// Files the user asked for that cannot be written where the user wants them: each command says so, naming the
// file and why, and the file there stays whole. A save whose codeplug went to the file but which the settings
// file cannot record says the file is saved and will not be opened at the next start; a language switch the
// settings file cannot store says so and does not restart.
#include "ShellFixture.h"

#include "app/MainFrame.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "common/Base.h"
#include "common/ShellGlobals.h"
#include "common/controls/PromptService.h"
#include "repeater/RepeaterData.h"
#include "repeater/RepeaterFiles.h"
#include "support/DeviceNode.h"
#include "support/FileBytes.h"
#include "support/LockedFolder.h"
#include "support/RefusedTarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class RefusedWritesTest : public ShellFixture {
protected:
    void SetUp() override {
        UseRepeaterTexts();
        frame = StartOnCodeplug(4); // the real image, drivers and files
        ASSERT_NE(frame, nullptr);
        // An ordinary user reads the program's texts from it.
        ASSERT_TRUE(RefusedTarget::OpenToOthers(folder.Path()));
    }
    void TearDown() override {
        RefusedTarget::OpenToOthers(folder.Path());
        QDir::setCurrent(m_savedCurrent);
        RepeaterFiles::Current().SetConfig(nullptr);
        g_strRadioModel = "XR410";
    }
    void Run(int id) { ASSERT_TRUE(frame->OnCommand(id)) << id; }
    QString SystemIni() const { return folder.FilePath("system.ini"); }

    const QString m_savedCurrent = QDir::currentPath();
    CMainFrame* frame = nullptr;
};

} // namespace

TEST_F(RefusedWritesTest, EveryFileCommandSaysWhichFileAndWhyAndLeavesTheOldFileWhole) {
    const struct {
        const char* name;
        bool repeater; // run with the repeater's configuration open
        int command;
        const char* file;
        const char* message;
    } rows[] = {
        {"codeplug Save As", false, 57604, "radio.dat", "The file could not be saved!"},
        {"codeplug Template Copy", false, 32977, "radio.tat", "The template file could not be written!"},
        {"codeplug CSV Export", false, 32976, "radio.csv", "The CSV file could not be written."},
        {"repeater Save As", true, 57604, "site.ini", "The file could not be saved!"},
        {"repeater Template Copy", true, 32977, "site.tat", "The template file could not be written!"},
        {"repeater Export", true, 32976, "site.csv", "The text file could not be written."},
    };
    // The full disk has a test of its own (FullDiskCommandsTest).
    QString skipped; // why the device case could not be made (it needs root)
    for (const auto& row : rows) {
        for (const RefusedTarget::Place place :
             {RefusedTarget::Place::MissingFolder, RefusedTarget::Place::LockedFolder,
              RefusedTarget::Place::ClosedFolder, RefusedTarget::Place::Fifo, RefusedTarget::Place::FifoLink,
              RefusedTarget::Place::DeviceLink}) {
            RefusedTarget target(place, QLatin1String(row.file), QByteArray(3000, 'o'));
            if (place == RefusedTarget::Place::DeviceLink && !target.Unavailable().isEmpty()) {
                skipped = target.Unavailable();
                continue;
            }
            ASSERT_TRUE(target.Unavailable().isEmpty()) << target.Unavailable().toStdString();
            SCOPED_TRACE(target.What());
            SCOPED_TRACE(row.name);
            if (row.repeater && g_strRadioModel != "VTR2160") {
                prompts.AnswerFile(folder.WriteFile("site.dat", Utf16WithBom(kOneChannelRepeaterFile)));
                Run(57601);
                ASSERT_EQ(g_strRadioModel, "VTR2160");
                ASSERT_TRUE(RepeaterFiles::Current().RenameChannel(0, "Quay"));
            }
            const QString current = g_strCurrentFile;
            prompts.Clear();
            prompts.AnswerFile(target.Path());
            {
                const auto refused = target.Refuse();
                Run(row.command);
            }
            EXPECT_EQ(Asked(), QStringList({QLatin1String(row.message) + "\nFile: " + target.Path() + "\n" +
                                            target.ReasonLine()}));
            EXPECT_TRUE(target.Untouched());
            EXPECT_EQ(g_strCurrentFile, current);
        }
    }
    // The repeater's configuration was not saved: leaving still asks.
    prompts.Clear();
    Answer({Prompt::kIdNo});
    EXPECT_EQ(frame->SavePrompt(), CMainFrame::SavePromptResult::Declined);
    EXPECT_EQ(Asked().size(), 1);
    if (!skipped.isEmpty()) {
        GTEST_SKIP() << "the device case: " << skipped.toStdString();
    }
}

// The codeplug goes to the file the user chose, but the program folder's settings file cannot record it: the
// save is a save (the file is the current one, nothing is unsaved), and the user learns that the next start
// will not open it.
TEST_F(RefusedWritesTest, ASaveTheSettingsFileCannotRecordSaysTheFileIsSavedButNotRemembered) {
    CBase::WriteIniString(QStringLiteral("file"), QStringLiteral("file_path"),
                          QStringLiteral("/radios/old.dat"));
    const QByteArray settings = ReadFileBytes(SystemIni());
    QTemporaryDir elsewhere; // a folder everyone may write into
    ASSERT_TRUE(QFile::setPermissions(elsewhere.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                            QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                            QFileDevice::WriteOther | QFileDevice::ExeOther));
    const QString target = elsewhere.filePath("radio.dat");
    g_bDataModified = 1;
    prompts.AnswerFile(target);
    {
        LockedFolder locked(folder.Path()); // system.ini cannot be replaced
        ASSERT_TRUE(locked.Checked()) << "this thread could not take an ordinary user's rights";
        Run(57604);
    }
    EXPECT_EQ(Asked(),
              QStringList({"The file is saved, but the settings file could not record it: the program "
                           "will not open it by itself at the next start.\nSaved file: " +
                           target + "\nFile: " + SystemIni() +
                           "\nReason: permission denied; this user may not write to the folder or "
                           "replace the file."}));
    EXPECT_EQ(ReadFileBytes(SystemIni()), settings);
    // The file holds the image and is the current one.
    const QString reference = elsewhere.filePath("reference.dat");
    ASSERT_TRUE(g_pMachineData->SaveToFile(reference));
    EXPECT_EQ(ReadFileBytes(target), ReadFileBytes(reference));
    EXPECT_EQ(g_strCurrentFile, target);
    EXPECT_EQ(g_bDataModified, 0);
    EXPECT_EQ(SystemIniValue("file", "file_path"), "/radios/old.dat");

    // Once the settings file can be written again, a save records the file and says nothing.
    prompts.Clear();
    Run(57603);
    EXPECT_TRUE(Asked().isEmpty());
    EXPECT_EQ(SystemIniValue("file", "file_path"), target);
}

// The language switch cannot store the choice: the program says so and goes on in its language, the image
// and its unsaved work still in it; no restart.
TEST_F(RefusedWritesTest, ALanguageSwitchTheSettingsFileCannotStoreSaysSoAndDoesNotRestart) {
    const QByteArray settings = ReadFileBytes(SystemIni());
    g_bDataModified = 1;
    Answer({Prompt::kIdYes, Prompt::kIdNo}); // switch: yes; save the work first: no
    {
        LockedFolder locked(folder.Path()); // system.ini cannot be replaced
        ASSERT_TRUE(locked.Checked()) << "this thread could not take an ordinary user's rights";
        Run(32773);
    }
    ASSERT_EQ(Asked().size(), 3);
    EXPECT_EQ(Asked()[2],
              "The language was not switched: the choice could not be stored in the settings file. "
              "The program goes on in the current language.\nFile: " +
                  SystemIni() +
                  "\nReason: permission denied; this user may not write to the folder or replace "
                  "the file.");
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(g_bRestartOnExit, 0);
    EXPECT_EQ(ReadFileBytes(SystemIni()), settings);
    EXPECT_EQ(g_bDataModified, 1) << "the unsaved work is still unsaved";
    app->ExitInstance();
    EXPECT_TRUE(restarts.isEmpty());
}

// The program closes, but the settings file cannot store what the next start takes from it: the user is told
// once, with the file and why, and the program still closes with the file as it was. With the settings file
// writable again, closing says nothing and the next start gets the model and the last file.
TEST_F(RefusedWritesTest, AClosingTheSettingsFileCannotStoreSaysTheNextStartWillNotRememberIt) {
    const QByteArray settings = ReadFileBytes(SystemIni());
    g_strRadioModel = "XR420";
    {
        LockedFolder locked(folder.Path()); // system.ini cannot be replaced
        ASSERT_TRUE(locked.Checked()) << "this thread could not take an ordinary user's rights";
        EXPECT_TRUE(frame->close());
    }
    EXPECT_EQ(Asked(), QStringList({"The program's settings could not be stored in the settings file: at the "
                                    "next start the program will not remember the radio model, the last file "
                                    "or the network address.\nFile: " +
                                    SystemIni() +
                                    "\nReason: permission denied; this user may not write to the folder or "
                                    "replace the file."}));
    EXPECT_EQ(ReadFileBytes(SystemIni()), settings);

    prompts.Clear();
    frame->show();
    EXPECT_TRUE(frame->close());
    EXPECT_TRUE(Asked().isEmpty());
    EXPECT_EQ(SystemIniValue("default", "radio_model"), "XR420");
}

// The settings file is a FIFO, or a link to a FIFO or to a character device (a node of the test's own):
// closing names it with why, waits for no reader and replaces none of them.
TEST_F(RefusedWritesTest, ASettingsFileThatIsNoRegularFileIsNamedWithWhyAndStaysAsItWas) {
    const QByteArray settings = ReadFileBytes(SystemIni());
    const QByteArray name = QFile::encodeName(SystemIni());
    const QString fifo = folder.FilePath(".fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString device = folder.FilePath(".null");
    const QString noDevice = MakeDeviceNode(device, MemoryDevice::Null);
    const struct {
        const char* what;
        QString link; // empty: the FIFO itself
        bool device;
    } cases[] = {{"a FIFO", {}, false},
                 {"a link to a FIFO", fifo, false},
                 {"a link to a character device", device, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.device && !noDevice.isEmpty()) {
            continue; // skipped below
        }
        ASSERT_TRUE(QFile::remove(SystemIni()));
        if (c.link.isEmpty()) {
            ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
        } else {
            ASSERT_TRUE(QFile::link(c.link, SystemIni()));
        }
        prompts.Clear();
        frame->show();
        EXPECT_TRUE(frame->close());
        EXPECT_EQ(Asked(),
                  QStringList({"The program's settings could not be stored in the settings file: at the "
                               "next start the program will not remember the radio model, the last file "
                               "or the network address.\nFile: " +
                               SystemIni() +
                               "\nReason: it is not a regular file but a device, a pipe or a socket."}));
        struct stat st {};
        ASSERT_EQ(::stat(name.constData(), &st), 0);
        EXPECT_TRUE(c.device ? S_ISCHR(st.st_mode) : S_ISFIFO(st.st_mode));
        EXPECT_EQ(QFileInfo(SystemIni()).isSymLink(), !c.link.isEmpty());
    }
    ASSERT_TRUE(QFile::remove(SystemIni()));
    QFile::remove(fifo);
    ASSERT_TRUE(WriteFileBytes(SystemIni(), settings));
    if (!noDevice.isEmpty()) {
        GTEST_SKIP() << "the device case: " << noDevice.toStdString();
    }
}
