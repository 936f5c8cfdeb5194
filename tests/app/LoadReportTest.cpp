// What a load reports as the user meets it at start-up and at a later Open. A codeplug refused for its PDT
// quick texts: the start on the model's defaults is explained, and the reason of one refused load is never
// shown for another. A codeplug whose longer encryption keys the load cut: the user is told, at start-up with
// the file, and only for that load.
#include "ShellFixture.h"

#include "app/MainFrame.h"
#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/PdtSettings.h"
#include "codeplug/areas/PrivacyKeys.h"
#include "codeplug/rules/RecordNames.h"
#include "common/Base.h"
#include "common/ShellGlobals.h"
#include "support/CommandIds.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cstring>

namespace {

class LoadReportTest : public ShellFixture {
protected:
    void TearDown() override { QDir::setCurrent(m_savedCurrent); }

    // A codeplug saved under the regional quick-text layout with a first text longer than the standard layout
    // holds.
    QString SaveLongRegionalFile() {
        folder.AddMarker(QStringLiteral("Qirvan1.txt"));
        CMachineData other;
        other.SetDefaults();
        uint8_t* r = other.Data() + PDT_QUICK_TEXT_TABLE_EX.Record(0);
        recordnames::SetSlotText(r, PDT_QUICK_TEXT_TABLE_EX.recordSize - 4, QString(80, QChar(u'x')),
                                 TextFiller(PDT_QUICK_TEXT_TABLE_EX));
        r[PDT_QUICK_TEXT_TABLE_EX.recordSize - 4] = 1;
        const QString path = folder.FilePath(QStringLiteral("long.dat"));
        EXPECT_TRUE(other.SaveToFile(path));
        folder.Remove(QStringLiteral("Qirvan1.txt"));
        return path;
    }
    // A codeplug that offers three key lengths, with a second key of 32 bytes: the load cuts it to five.
    QString SaveSeveralKeyLengthsFile() {
        CMachineData other;
        other.SetDefaults();
        auto* header = other.At<PRIVACY_KEY_HEADER>(PRIVACY_KEY_TABLE.offset);
        header->keyLengthFlags[0] = 1;
        header->keyLengthFlags[2] = 1;
        header->keyLengthFlags[3] = 1;
        auto* key2 = other.At<PRIVACY_KEY_INFO>(PRIVACY_KEY_TABLE.offset + sizeof(PRIVACY_KEY_HEADER) +
                                                sizeof(PRIVACY_KEY_INFO));
        std::memcpy(key2, other.At<PRIVACY_KEY_INFO>(PRIVACY_KEY_TABLE.offset + sizeof(PRIVACY_KEY_HEADER)),
                    sizeof(PRIVACY_KEY_INFO));
        key2->keyNumber = 2;
        key2->lengthType = 2;
        std::memset(key2->value, 0x33, sizeof key2->value);
        const QString path = folder.FilePath(QStringLiteral("keys.dat"));
        EXPECT_TRUE(other.SaveToFile(path));
        return path;
    }
    // The second key's value bytes in the live image.
    std::vector<uint8_t> SecondKeyValue() const {
        const auto* key2 = g_pMachineData->At<PRIVACY_KEY_INFO>(
            PRIVACY_KEY_TABLE.offset + sizeof(PRIVACY_KEY_HEADER) + sizeof(PRIVACY_KEY_INFO));
        return {key2->value, key2->value + sizeof key2->value};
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

TEST_F(LoadReportTest, ALastFileRefusedForItsQuickTextsIsExplainedAtStartUp) {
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

TEST_F(LoadReportTest, AnOpenThatFailsAfterARefusalAtStartUpGivesItsOwnReason) {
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
    EXPECT_EQ(Asked(),
              QStringList{CBase::GetLangText(211) + "\nFile: " + damaged +
                          QStringLiteral("\nReason: the file is cut short: it holds %1 bytes, but its "
                                         "contents go on to at least %2 bytes, so at least 16 bytes are "
                                         "missing.")
                              .arg(bytes.size() - 16)
                              .arg(bytes.size())});
    EXPECT_EQ(g_strCurrentFile, QString());
}

// Open and the start-up tell of keys the load cut, Open alone, the start-up with the file it loaded; the
// next Open of a file without such keys says nothing.
TEST_F(LoadReportTest, KeysCutByALoadAreToldForThatLoadOnly) {
    frame = StartOnCodeplug(16);
    ASSERT_NE(frame, nullptr);
    const QString cut = SaveSeveralKeyLengthsFile();
    const QString plain = folder.FilePath(QStringLiteral("plain.dat"));
    ASSERT_TRUE(g_pMachineData->SaveToFile(plain));
    std::vector<uint8_t> cutValue(5, 0x33);
    cutValue.resize(32, 0xFF);

    frame->SetModelDialog([] { return false; });
    prompts.Clear();
    prompts.AnswerFile(cut);
    ASSERT_TRUE(frame->OnCommand(kOpen));
    EXPECT_EQ(Asked(), QStringList{CBase::GetLangText(80901)});
    EXPECT_EQ(g_strCurrentFile, cut);
    EXPECT_EQ(SecondKeyValue(), cutValue);

    prompts.Clear();
    prompts.AnswerFile(plain);
    ASSERT_TRUE(frame->OnCommand(kOpen));
    EXPECT_EQ(Asked(), QStringList());
    EXPECT_EQ(g_strCurrentFile, plain);
    app.reset();

    prompts.Clear();
    StartWithLastFile(cut);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(g_strCurrentFile, cut);
    EXPECT_EQ(Asked(), QStringList{CBase::GetLangText(80901) + QStringLiteral("\n\n") + cut});
    EXPECT_EQ(SecondKeyValue(), cutValue);
}
