// Saves, copies, exports and the program's own files written to a full disk: each says or reports that the
// file could not be written, naming the file and the full disk, and the file it was to replace is byte for
// byte as it was.
#include "ShellFixture.h"

#include "app/MainFrame.h"
#include "codeplug/CodeplugGlobals.h"
#include "common/Base.h"
#include "common/ShellGlobals.h"
#include "common/controls/PromptService.h"
#include "platform/ProfileFile.h"
#include "repeater/RepeaterData.h"
#include "repeater/RepeaterFiles.h"
#include "repeater/loader/LoaderLog.h"
#include "support/FileBytes.h"
#include "support/FullDisk.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Writes over files that already exist on a filled disk, first through the shell's commands and
// then by calling three writers directly. Both tests keep the same order: the old files are
// written while there is room, the disk is filled, the folder is listed, and then each write is
// tried and the bytes and the listing are compared. The command test builds the old bytes again
// from a seed instead of keeping them, so its two loops must walk the rows in the same order. The
// fixture supplies the frame and puts back the process-wide state that the commands change.
QByteArray GoodFile(char seed) {
    QByteArray bytes(3000, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // The step of 7 wraps within a byte, so the pattern repeats only after 256 bytes: seed 'a'
        // gives a, h, o and so on. Files with neighbouring seeds differ at every position, so one
        // row's content can't pass for another's.
        bytes[i] = static_cast<char>(seed + i * 7);
    }
    return bytes;
}

class FullDiskCommandsTest : public ShellFixture {
protected:
    void SetUp() override {
        UseRepeaterTexts();
        frame = StartOnCodeplug(4); // the real image, drivers and files
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override {
        // The current directory belongs to the whole process, so later tests would otherwise start
        // in whichever folder a command left it.
        QDir::setCurrent(m_savedCurrent);
        RepeaterFiles::Current().SetConfig(nullptr);
        // Opening the repeater's file changes this global, and the test reads it to tell whether
        // that file is open yet.
        g_strRadioModel = "XR410";
    }
    // A failed ASSERT_TRUE returns from Run only; the test itself goes on with its next line.
    void Run(int id) { ASSERT_TRUE(frame->OnCommand(id)) << id; }

    const QString m_savedCurrent = QDir::currentPath();
    CMainFrame* frame = nullptr;
};

} // namespace

TEST_F(FullDiskCommandsTest, EveryWriterSaysSoAndLeavesTheOldFileWhole) {
    FullDisk disk;
    // The text is both flag and reason: when it is not empty, the test is skipped with it.
    if (!disk.Unavailable().isEmpty()) {
        GTEST_SKIP() << disk.Unavailable().toStdString();
    }
    struct Row {
        const char* name;
        bool repeater; // run with the repeater's configuration open
        int command;
        const char* file;
        int message;
    };
    // The codeplug rows come first because the repeater's configuration, once opened, stays open
    // for the rest. The order also fixes the seeds, from 'a' for radio.dat to 'f' for site.csv.
    const Row rows[] = {
        {"codeplug Save As", false, 57604, "radio.dat", 214},
        {"codeplug Template Copy", false, 32977, "radio.tat", 247},
        {"codeplug CSV Export", false, 32976, "radio.csv", 246},
        {"repeater Save As", true, 57604, "site.ini", 214},
        {"repeater Template Copy", true, 32977, "site.tat", 247},
        {"repeater Export", true, 32976, "site.csv", 81000},
    };
    char seed = 'a';
    for (const Row& row : rows) {
        ASSERT_FALSE(disk.WriteFile(row.file, GoodFile(seed++)).isEmpty()) << row.file;
    }
    ASSERT_TRUE(disk.Fill());
    // Listed after Fill, so a file that the filling itself might add counts as expected.
    const QStringList before = QDir(disk.FilePath(".")).entryList(QDir::Files, QDir::Name);

    seed = 'a';
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // True for the first repeater row only; the open sets the model, and the later rows reuse
        // the configuration.
        if (row.repeater && g_strRadioModel != "VTR2160") {
            prompts.AnswerFile(folder.WriteFile("site.dat", Utf16WithBom(kOneChannelRepeaterFile)));
            Run(57601);
            ASSERT_EQ(g_strRadioModel, "VTR2160");
            // The rename leaves an unsaved change, which the SavePrompt check at the end depends
            // on.
            ASSERT_TRUE(RepeaterFiles::Current().RenameChannel(0, "Quay"));
        }
        // Drops whatever opening the configuration asked, so that Asked() holds this command's
        // message alone.
        prompts.Clear();
        prompts.AnswerFile(disk.FilePath(row.file));
        Run(row.command);
        EXPECT_EQ(Asked(), QStringList({CBase::GetLangText(row.message) + "\nFile: " +
                                        disk.FilePath(row.file) + "\nReason: the disk is full."}));
        EXPECT_EQ(ReadFileBytes(disk.FilePath(row.file)), GoodFile(seed++));
        EXPECT_EQ(QDir(disk.FilePath(".")).entryList(QDir::Files, QDir::Name), before)
            << "no file left behind";
    }
    // The repeater's configuration was not saved: leaving still asks.
    prompts.Clear();
    Answer({Prompt::kIdNo});
    EXPECT_EQ(frame->SavePrompt(), CMainFrame::SavePromptResult::Declined);
    EXPECT_EQ(Asked().size(), 1);
}

// The writers no command above reaches: each reports the failure and leaves the old file whole.
TEST(FullDiskWriters, EachReportsFailureAndLeavesTheOldFileWhole) {
    FullDisk disk;
    if (!disk.Unavailable().isEmpty()) {
        GTEST_SKIP() << disk.Unavailable().toStdString();
    }
    // Must match the time in the third row's file name, since the log writer forms that name from
    // it.
    const QDateTime when(QDate(2024, 1, 2), QTime(3, 4, 5));
    struct Row {
        const char* file;
        std::function<bool(const QString& path)> write;
    };
    // The size is also the success value: the row below counts a write as done only if 400 comes
    // back.
    const std::vector<uint8_t> dda(400, 0x5A);
    const Row rows[] = {
        {"system.ini",
         [](const QString& path) {
             // The key already exists in the old file with another value, so success would have to
             // change the bytes.
             return static_cast<bool>(ProfileFile::WriteString(path, QStringLiteral("file"),
                                                               QStringLiteral("file_path"),
                                                               QStringLiteral("/home/shop/new.dat")));
         }},
        {"template.dda", [&](const QString& path) { return CBase::WriteBinaryFile(path, dda) == 400; }},
        {"load2024-01-02 03.04.05.ini",
         [&](const QString& path) {
             // The writer takes a folder and builds the name from "load" and the time, so only the
             // folder part of the path is passed.
             return static_cast<bool>(LoaderLog::Write(QFileInfo(path).absolutePath(), QStringLiteral("load"),
                                                       QStringLiteral("fetched"), when));
         }},
    };
    // A settings file the profile writer reads before it writes the key in place.
    const QByteArray old =
        "[file]\r\nfile_path=/home/shop/old.dat\r\n[pad]\r\n" + QByteArray(3000, 'p') + "=1\r\n";
    for (const Row& row : rows) {
        ASSERT_FALSE(disk.WriteFile(row.file, old).isEmpty()) << row.file;
    }
    ASSERT_TRUE(disk.Fill());
    const QStringList before = QDir(disk.FilePath(".")).entryList(QDir::Files, QDir::Name);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        EXPECT_FALSE(row.write(disk.FilePath(row.file)));
        EXPECT_EQ(ReadFileBytes(disk.FilePath(row.file)), old);
        EXPECT_EQ(QDir(disk.FilePath(".")).entryList(QDir::Files, QDir::Name), before)
            << "no file left behind";
    }
}
