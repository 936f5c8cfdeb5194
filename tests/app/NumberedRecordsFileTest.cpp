// Numbered records through the main frame's commands: quick texts keep their numbers through a CSV Export,
// Import, Save As and Open, and a CSV file or a codeplug file that gives one number to two records is refused
// with a message naming the table and the number, the image as it was.
#include "ShellFixture.h"

#include "app/MainFrame.h"
#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/RecordTree.h"
#include "codeplug/rules/DmrMessageRules.h"
#include "common/Base.h"
#include "common/ShellGlobals.h"
#include "common/controls/PromptService.h"
#include "support/CommandIds.h"
#include "support/ImageBytes.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kImportCsv = 32975;
constexpr int kExportCsv = 32976;
constexpr int kTemplateCopy = 32977;
constexpr int kTemplatePaste = 32978;

class NumberedRecordsFileTest : public ShellFixture {
protected:
    void SetUp() override {
        frame = StartOnCodeplug(4);
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override { QDir::setCurrent(m_savedCurrent); }
    void Run(int id) { ASSERT_TRUE(frame->OnCommand(id)) << id; }
    void Export(const QString& path) {
        prompts.AnswerFile(path);
        Run(kExportCsv);
    }
    QString ReadUtf16(const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                  (bytes.size() - 2) / 2);
    }

    // Runs a command on a file that numbers two zones 1: refused with that message, the image as it was.
    void ExpectZoneOneRefused(int command, const QString& path) {
        const auto before = ImageBytes();
        prompts.AnswerFile(path);
        Answer({Prompt::kIdOk});
        Run(command);
        EXPECT_EQ(
            Asked(),
            QStringList{"Zones: number 1 is used twice in the file, so nothing was changed.\nFile: " + path});
        EXPECT_TRUE(ImageBytes() == before);
    }

    const QString m_savedCurrent = QDir::currentPath();
    CMainFrame* frame = nullptr;
};

} // namespace

TEST_F(NumberedRecordsFileTest, QuickTextsKeepTheirNumbersThroughExportImportSaveAsAndOpen) {
    const QString meet = tablerules::QuickText(*g_pMachineData, 4);
    const QString received = tablerules::QuickText(*g_pMachineData, 5);
    ASSERT_FALSE(meet.isEmpty());
    ASSERT_FALSE(received.isEmpty());
    tablerules::SetQuickText(*g_pMachineData, 2, QString());
    tablerules::SetQuickText(*g_pMachineData, 3, QString());
    const QString csv = folder.FilePath(QStringLiteral("texts.csv"));
    Export(csv);

    g_pMachineData->SetDefaults(); // texts 1 to 5 in use
    prompts.AnswerFile(csv);
    Run(kImportCsv);
    EXPECT_TRUE(Asked().isEmpty());
    const auto expectTexts = [&] {
        EXPECT_EQ(tablerules::QuickText(*g_pMachineData, 2), QString());
        EXPECT_EQ(tablerules::QuickText(*g_pMachineData, 3), QString());
        EXPECT_EQ(tablerules::QuickText(*g_pMachineData, 4), meet); // what a key naming quick text 4 sends
        EXPECT_EQ(tablerules::QuickText(*g_pMachineData, 5), received);
    };
    expectTexts();

    const QString saved = folder.FilePath(QStringLiteral("texts.dat"));
    prompts.AnswerFile(saved);
    Run(kSaveAs);
    g_pMachineData->SetDefaults();
    prompts.AnswerFile(saved);
    Run(kOpen);
    EXPECT_TRUE(Asked().isEmpty());
    EXPECT_EQ(g_strCurrentFile, saved);
    expectTexts();
}

TEST_F(NumberedRecordsFileTest, ACsvFileNamingAZoneTwiceIsRefusedWithTheTableAndTheNumber) {
    const QString csv = folder.FilePath(QStringLiteral("lists.csv"));
    Export(csv);
    // The zone line repeated, as a spreadsheet row copied, and the zone count one more.
    QStringList lines = ReadUtf16(csv).split(QStringLiteral("\r\n"));
    qsizetype head = 0;
    while (head < lines.size() && !lines[head].startsWith(CBase::GetLangText(1604) + u'\t')) {
        ++head;
    }
    ASSERT_LT(head + 2, lines.size());
    ASSERT_EQ(lines[head], CBase::GetLangText(1604) + QStringLiteral("\t1"));
    lines[head] = CBase::GetLangText(1604) + QStringLiteral("\t2");
    lines.insert(head + 2, lines[head + 2]);
    const QString twice = folder.WriteUtf16(QStringLiteral("twice.csv"), lines.join(QStringLiteral("\r\n")));

    ExpectZoneOneRefused(kImportCsv, twice);
    EXPECT_EQ(g_bDataModified, 0);
}

namespace {

// Gives the second zone record of a codeplug or template file the first one's number, 1.
void NumberSecondZoneOne(CRecFile& file) {
    const std::vector<int32_t> zones =
        RecTreeChildren(&file, RecTreeFindPath(&file, "/11/1"), RECTREE_WANT_DATA, 2);
    ASSERT_EQ(zones.size(), 2u);
    const uint8_t number[2] = {1, 0};
    std::vector<uint8_t> record(static_cast<size_t>(RecTreeDataLength(&file, zones[1])));
    ASSERT_EQ(RecTreeReadData(&file, zones[1], record.data(), static_cast<int32_t>(record.size())),
              static_cast<int32_t>(record.size()));
    std::memcpy(record.data() + 0x20, number, 2); // the zone number of the stored record
    ASSERT_EQ(RecTreeWriteData(&file, zones[1], record.data(), static_cast<int32_t>(record.size())),
              static_cast<int32_t>(record.size()));
}

void UseTwoZones() {
    std::memcpy(g_pMachineData->Data() + ZONE_TABLE.Record(1), g_pMachineData->Data() + ZONE_TABLE.Record(0),
                ZONE_TABLE.recordSize);
}

} // namespace

TEST_F(NumberedRecordsFileTest, ACodeplugFileNamingAZoneTwiceIsRefusedWithTheTableAndTheNumber) {
    // Zones 1 and 2 in use, then the second record of the file's zone list carries number 1.
    UseTwoZones();
    CRecFile file;
    ASSERT_TRUE(g_pMachineData->SaveToRecordFile(file));
    NumberSecondZoneOne(file);
    const QString path = folder.FilePath(QStringLiteral("twice.dat"));
    ASSERT_TRUE(file.SaveAs(path));
    g_pMachineData->SetDefaults();
    g_bDataModified = 0;

    const QString current = g_strCurrentFile;
    ExpectZoneOneRefused(kOpen, path);
    EXPECT_EQ(g_strCurrentFile, current);
}

TEST_F(NumberedRecordsFileTest, ATemplateNamingAZoneTwiceIsRefusedWithTheTableAndTheNumber) {
    // A template copied by the command, whose second zone then carries number 1.
    UseTwoZones();
    const QString path = folder.FilePath(QStringLiteral("twice.tat"));
    prompts.AnswerFile(path);
    Run(kTemplateCopy);
    ASSERT_TRUE(Asked().isEmpty());
    const std::unique_ptr<CRecFile> file = CRecFile::OpenExisting(path);
    ASSERT_NE(file, nullptr);
    NumberSecondZoneOne(*file);
    ASSERT_TRUE(file->SaveAs(path));
    g_pMachineData->SetDefaults();
    g_bDataModified = 0;

    ExpectZoneOneRefused(kTemplatePaste, path);
    EXPECT_EQ(g_bDataModified, 0);
}
