// The last file refused at start-up, as the user meets it through the real start: the window comes up on the
// model's defaults with the message Open gives for that file (the table and the number that refused it), and
// closing keeps the file as the last one of the settings until the user works on another.
#include "ShellFixture.h"

#include "app/MainFrame.h"
#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/RecordTree.h"
#include "common/Base.h"
#include "common/LittleEndian.h"
#include "common/ShellGlobals.h"
#include "common/controls/PromptService.h"
#include "link/dialogs/RadioModelDlg.h"
#include "support/CommandIds.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kModelOk = 1066; // the model dialog's OK button

class RefusedLastFileTest : public ShellFixture {
protected:
    void TearDown() override { QDir::setCurrent(m_savedCurrent); }

    // A codeplug of the folder's XR410 whose second stored zone names the zone number given.
    QString ZoneFile(uint16_t secondZone) {
        EXPECT_NE(StartOnCodeplug(4), nullptr);
        std::memcpy(g_pMachineData->Data() + ZONE_TABLE.Record(1),
                    g_pMachineData->Data() + ZONE_TABLE.Record(0), ZONE_TABLE.recordSize);
        CRecFile file;
        EXPECT_TRUE(g_pMachineData->SaveToRecordFile(file));
        const std::vector<int32_t> zones =
            RecTreeChildren(&file, RecTreeFindPath(&file, "/11/1"), RECTREE_WANT_DATA, 2);
        EXPECT_EQ(zones.size(), 2u);
        std::vector<uint8_t> record(static_cast<size_t>(RecTreeDataLength(&file, zones[1])));
        RecTreeReadData(&file, zones[1], record.data(), static_cast<int32_t>(record.size()));
        le::Put16(record.data() + 0x20, secondZone); // the zone number of the stored record
        RecTreeWriteData(&file, zones[1], record.data(), static_cast<int32_t>(record.size()));
        const QString path = folder.FilePath(QStringLiteral("zones.dat"));
        EXPECT_TRUE(file.SaveAs(path));
        app.reset();
        prompts.Clear();
        return path;
    }
    CMainFrame* StartWithLastFile(const QString& path) {
        WriteSystemIni(QStringLiteral("[language]\nlanguage=1\n[default]\nradio_kind=0\nradio_model=XR410\n"
                                      "radio_SubType=4\nradio_FreqNo=1\nradio_MinRxFreq=400\n"
                                      "radio_MaxRxFreq=470\n[file]\nfile_path=") +
                       path + u'\n');
        CMainFrame* frame = Start();
        if (frame != nullptr) {
            frame->SetModelDialog([] { return false; });
        }
        return frame;
    }
    QString StartupMessage(const QString& reason, const QString& path) const {
        return reason + QStringLiteral("\n\n") + CBase::GetLangText(81257) + u'\n' + path;
    }

    const QString m_savedCurrent = QDir::currentPath();
};

} // namespace

TEST_F(RefusedLastFileTest, ALastFileNamingAZoneTwiceIsNamedAtStartUpAndStaysTheLastFileAtClosing) {
    const QString path = ZoneFile(1);
    CMainFrame* frame = StartWithLastFile(path);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(
        Asked(),
        QStringList{StartupMessage(
            QStringLiteral("Zones: number 1 is used twice in the file, so nothing was changed."), path)});
    EXPECT_EQ(g_strCurrentFile, QString()); // the defaults stand in for it: a Save asks where to
    prompts.Clear();
    EXPECT_TRUE(frame->close());
    EXPECT_TRUE(Asked().isEmpty());
    EXPECT_EQ(SystemIniValue("file", "file_path"), path);
    app.reset();

    // The next start names it again.
    ASSERT_NE(StartWithLastFile(path), nullptr);
    EXPECT_EQ(Asked().size(), 1);
}

TEST_F(RefusedLastFileTest, ALastFileWithAZoneNumberOutsideTheTableIsNamedAtStartUp) {
    for (const uint16_t number : {uint16_t{0}, uint16_t{256}}) {
        SCOPED_TRACE(number);
        const QString path = ZoneFile(number);
        ASSERT_NE(StartWithLastFile(path), nullptr);
        EXPECT_EQ(Asked(),
                  QStringList{StartupMessage(QStringLiteral("Zones: number %1 in the file is not between "
                                                            "1 and 255, so nothing was changed.")
                                                 .arg(number),
                                             path)});
        app.reset();
        prompts.Clear();
    }
}

TEST_F(RefusedLastFileTest, AFileSavedInPlaceOfTheRefusedOneBecomesTheLastFile) {
    const QString path = ZoneFile(1);
    CMainFrame* frame = StartWithLastFile(path);
    ASSERT_NE(frame, nullptr);
    prompts.Clear();
    const QString other = folder.FilePath(QStringLiteral("other.dat"));
    prompts.AnswerFile(other);
    ASSERT_TRUE(frame->OnCommand(kSaveAs));
    EXPECT_EQ(g_strCurrentFile, other);
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(SystemIniValue("file", "file_path"), other);
}

TEST_F(RefusedLastFileTest, ALastFileThatIsNoCodeplugIsNamedAtStartUp) {
    ASSERT_NE(StartOnCodeplug(4), nullptr);
    app.reset();
    prompts.Clear();
    const QString path = folder.WriteFile(QStringLiteral("notes.dat"), QByteArray("not a codeplug"));
    CMainFrame* frame = StartWithLastFile(path);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(Asked(), QStringList{StartupMessage(CBase::GetLangText(428), path)});
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(SystemIniValue("file", "file_path"), path);
}

TEST_F(RefusedLastFileTest, AfterFileNewTheRefusedFileIsNoLongerTheLastFile) {
    const QString path = ZoneFile(1);
    CMainFrame* frame = StartWithLastFile(path);
    ASSERT_NE(frame, nullptr);
    bool accepted = false;
    frame->SetModelDialog([frame, &accepted] { // the real model dialog, confirmed as it opens
        CRadioModelDlg dlg(frame);
        QTimer::singleShot(0, &dlg,
                           [&dlg] { dlg.findChild<QPushButton*>(QString::number(kModelOk))->click(); });
        accepted = dlg.exec() == QDialog::Accepted;
        return accepted;
    });
    prompts.Clear();
    ASSERT_TRUE(frame->OnCommand(kNew));
    ASSERT_TRUE(accepted);
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(SystemIniValue("file", "file_path"), QString()); // closing records the current file: none
}
