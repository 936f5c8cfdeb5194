// A call key or one-touch operation that calls nothing, saved with File > Save As and opened again with
// File > Open: the entry opens as it was saved, and viewing the key pages then changes no byte and marks
// nothing modified.
#include "ShellFixture.h"

#include "app/MainFrame.h"
#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/AlertsKeysMenu.h"
#include "codeplug/rules/KeyEntryRules.h"
#include "common/ShellGlobals.h"
#include "support/CommandIds.h"
#include "support/widgets/PageFixture.h"

#include <QByteArray>
#include <QDir>
#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kCallKeys = 32922;
constexpr int kOneTouch = 33036;

// The key area as hex text, for a readable difference.
std::string KeyBytes() {
    return QByteArray(reinterpret_cast<const char*>(g_pMachineData->Area(KEY_SETTINGS)),
                      static_cast<qsizetype>(KEY_SETTINGS.size))
        .toHex(' ')
        .toStdString();
}

class KeyEntryFileTest : public ShellFixture {
protected:
    void TearDown() override { QDir::setCurrent(m_savedCurrent); }

    const QString m_savedCurrent = QDir::currentPath();
};

TEST_F(KeyEntryFileTest, AnEntryThatCallsNothingOpensAsSavedAndTheKeyPagesKeepIt) {
    CMainFrame* frame = StartOnCodeplug(4);
    ASSERT_NE(frame, nullptr);
    // Call key 2 and one-touch operation 3 call nothing, as the key pages store such an entry.
    KEY_SETTINGS_INFO& keys = KeySettings(*g_pMachineData);
    tablerules::ClearKeyEntry(
        {keys.oneTouchMode[1], keys.oneTouchType[1], keys.oneTouchMessage[1], keys.oneTouchTarget[1]});
    tablerules::ClearKeyEntry(
        {keys.shortCutMode[2], keys.shortCutType[2], keys.shortCutMessage[2], keys.shortCutTarget[2]});
    ASSERT_EQ(keys.shortCutType[2], 0xFF);
    const std::string saved = KeyBytes();
    const QString path = folder.FilePath("keys.dat");
    prompts.AnswerFile(path);
    ASSERT_TRUE(frame->OnCommand(kSaveAs));
    ASSERT_EQ(g_strCurrentFile, path);

    keys.oneTouchType[1] = keys.shortCutType[2] = 0xEE; // what Open reads replaces them
    prompts.AnswerFile(path);
    ASSERT_TRUE(frame->OnCommand(kOpen));
    EXPECT_EQ(Asked(), QStringList());
    EXPECT_EQ(KeyBytes(), saved);
    EXPECT_EQ(g_bDataModified, 0);

    for (const auto& [command, page] :
         {std::pair{kCallKeys, "CKeySetCallKeyFrm"}, std::pair{kOneTouch, "CKeySetShortCutFrm"}}) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(frame->OnCommand(command));
        PageFixture::ProcessEvents();
        ASSERT_NE(frame->FindPage(QString::fromLatin1(page)), nullptr);
        frame->OnCloseAllWindows();
        PageFixture::ProcessEvents();
        EXPECT_EQ(KeyBytes(), saved);
        EXPECT_EQ(g_bDataModified, 0);
    }
}

} // namespace
