// A codeplug refused for its PDT quick texts as the user meets it at start-up and at a later Open: the start
// on the model's defaults is explained, and the reason of one refused load is never shown for another.
#include "ShellFixture.h"

#include "app/MainFrame.h"
#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/PdtSettings.h"
#include "codeplug/rules/RecordNames.h"
#include "common/Base.h"
#include "common/ShellGlobals.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr int kOpen = 57601;

class QuickTextRefusalReportTest : public ShellFixture {
protected:
    void TearDown() override { QDir::setCurrent(m_savedCurrent); }

    // A codeplug saved under the regional quick-text layout with a first text longer than the standard layout
    // holds.
    QString SaveLongRegionalFile() {
        folder.AddMarker(QStringLiteral("Qirvan1.txt"));
        CMachineData other;
        other.SetDefaults();
        uint8_t* r = other.Data() + PDT_QUICK_TEXT_TABLE_EX.Record(0);
        recordnames::SetSlotText(r, PDT_QUICK_TEXT_TABLE_EX.recordSize - 4, QString(80, QChar(u'x')));
        r[PDT_QUICK_TEXT_TABLE_EX.recordSize - 4] = 1;
        const QString path = folder.FilePath(QStringLiteral("long.dat"));
        EXPECT_TRUE(other.SaveToFile(path));
        folder.Remove(QStringLiteral("Qirvan1.txt"));
        return path;
    }
    void StartWithLastFile(const QString& path) {
        WriteSystemIni(QStringLiteral("[language]\nlanguage=1\n[default]\nradio_kind=0\nradio_model=XR410\n"
                                      "radio_SubType=16\nradio_FreqNo=1\nradio_MinRxFreq=400\n"
                                      "radio_MaxRxFreq=470\n[file]\nfile_path=") +
                       path + u'\n');
        frame = Start();
    }

    const QString m_savedCurrent = QDir::currentPath();
    CMainFrame* frame = nullptr;
};

} // namespace

TEST_F(QuickTextRefusalReportTest, ALastFileRefusedForItsQuickTextsIsExplainedAtStartUp) {
    ASSERT_NE(StartOnCodeplug(16), nullptr);
    const QString path = SaveLongRegionalFile();
    app.reset();
    prompts.Clear();

    StartWithLastFile(path);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(g_strCurrentFile, QString()); // started on the defaults
    ASSERT_EQ(Asked().size(), 1);
    EXPECT_EQ(Asked()[0],
              CBase::GetLangText(80970) + QStringLiteral("\n\n") + CBase::GetLangText(81257) + u'\n' + path);
}

TEST_F(QuickTextRefusalReportTest, AnOpenThatFailsAfterARefusalAtStartUpGivesItsOwnReason) {
    ASSERT_NE(StartOnCodeplug(16), nullptr);
    const QString longFile = SaveLongRegionalFile();
    // A codeplug cut short: its model is readable, its record tree is not whole.
    const QString whole = folder.FilePath(QStringLiteral("whole.dat"));
    ASSERT_TRUE(g_pMachineData->SaveToFile(whole));
    QFile source(whole);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    const QString damaged = folder.WriteFile(QStringLiteral("damaged.dat"), bytes.left(bytes.size() - 16));
    app.reset();

    StartWithLastFile(longFile);
    ASSERT_NE(frame, nullptr);
    frame->SetModelDialog([] { return false; });
    prompts.Clear();
    prompts.AnswerFile(damaged);
    ASSERT_TRUE(frame->OnCommand(kOpen));
    EXPECT_EQ(Asked(), QStringList{CBase::GetLangText(211)});
    EXPECT_EQ(g_strCurrentFile, QString());
}

TEST_F(QuickTextRefusalReportTest, ALoadThatFailsBeforeItsStepsReportsNoEarlierRefusal) {
    ASSERT_NE(StartOnCodeplug(16), nullptr);
    const QString longFile = SaveLongRegionalFile();
    CMachineData image;
    image.SetDefaults();
    ASSERT_FALSE(image.LoadFromFile(longFile)); // refused for its quick texts; nobody takes the report
    ASSERT_FALSE(image.LoadFromFile(folder.FilePath(QStringLiteral("missing.dat"))));
    const PdtQuickTextLoadReport report = TakePdtQuickTextLoadReport();
    EXPECT_EQ(report.textsTooLong, 0);
    EXPECT_FALSE(report.otherLayout);
}
