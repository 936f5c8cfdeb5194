// A name renamed to a shorter one on its page leaves nothing of the old name behind: the image and the saved
// file hold the new name and the field's filler, so Save, Open and Save give the same file byte for byte.
#include "ShellFixture.h"

#include "app/MainFrame.h"
#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/RecordTree.h"
#include "common/ShellGlobals.h"
#include "pages/digital/DigitalRxGroupListFrm.h"
#include "support/CommandIds.h"
#include "support/widgets/PageFixture.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using F = CDigitalRxGroupListFrm;

class ShorterNameFileTest : public ShellFixture {
protected:
    void TearDown() override { QDir::setCurrent(m_savedCurrent); }
    void SaveAs(const QString& name) {
        prompts.AnswerFile(folder.FilePath(name));
        ASSERT_TRUE(frame->OnCommand(kSaveAs));
        ASSERT_EQ(g_strCurrentFile, folder.FilePath(name));
    }
    void Open(const QString& name) {
        prompts.AnswerFile(folder.FilePath(name));
        ASSERT_TRUE(frame->OnCommand(kOpen));
        ASSERT_EQ(g_strCurrentFile, folder.FilePath(name));
        ASSERT_TRUE(Asked().isEmpty());
    }
    // The stored bytes of a node of a saved file.
    std::vector<uint8_t> NodeBytes(const QString& name, const char* path) {
        const std::unique_ptr<CRecFile> file = CRecFile::OpenExisting(folder.FilePath(name));
        EXPECT_NE(file, nullptr);
        const int32_t node = RecTreeFindPath(file.get(), path);
        std::vector<uint8_t> bytes(static_cast<size_t>(std::max(0, RecTreeDataLength(file.get(), node))));
        RecTreeReadData(file.get(), node, bytes.data(), static_cast<int32_t>(bytes.size()));
        return bytes;
    }

    const QString m_savedCurrent = QDir::currentPath();
    CMainFrame* frame = nullptr;
};

} // namespace

TEST_F(ShorterNameFileTest, ACustomerListRenamedShorterSavesOpensAndSavesTheSameFile) {
    frame = StartOnCodeplug(20); // trunking: the MPT cluster lists
    ASSERT_NE(frame, nullptr);
    // The codeplug is a file of its own first, so that its name field says the same at every save.
    SaveAs(QStringLiteral("a.dat"));
    Open(QStringLiteral("a.dat"));

    frame->OnCommand(34010);
    PageFixture::ProcessEvents();
    auto* page = qobject_cast<F*>(frame->FindPage(QStringLiteral("CDigitalRxGroupListFrm")));
    ASSERT_NE(page, nullptr);
    auto* name = Ui::ById<QLineEdit>(page, F::kName);
    ASSERT_NE(name, nullptr);
    ASSERT_EQ(name->text(), "List 1");
    Ui::Focus(name);
    name->selectAll();
    QTest::keyClicks(name, "AB");

    ASSERT_TRUE(frame->OnCommand(kSave)); // the open page's edits go into the file
    const QByteArray saved = folder.ReadFile(QStringLiteral("a.dat"));
    // The stored name of MPT group 1 of the first system: "AB", its terminator, and the filler.
    const std::vector<uint8_t> group = NodeBytes(QStringLiteral("a.dat"), "/21/17/1");
    ASSERT_GE(group.size(), 32u);
    const std::vector<uint8_t> expected = {'A', 0, 'B', 0, 0, 0};
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), group.begin()));
    EXPECT_TRUE(std::all_of(group.begin() + 6, group.begin() + 32, [](uint8_t b) { return b == 0xFF; }))
        << "the tail of the old name is left in the file";

    Open(QStringLiteral("a.dat"));
    ASSERT_TRUE(frame->OnCommand(kSave));
    EXPECT_TRUE(folder.ReadFile(QStringLiteral("a.dat")) == saved) << "Save, Open, Save changed the file";
}
