// MPT systems of a codeplug file opened through the main frame: each system's default MPT1343 dial schemes
// follow its own numbering variant, and a file whose selected system is switched off opens on a system
// that is switched on, so the pages' edits reach the saved file.
#include "ShellFixture.h"

#include "app/MainFrame.h"
#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/MptRecords.h"
#include "common/ShellGlobals.h"
#include "common/controls/MSHFlexGrid.h"
#include "pages/mpt/Mpt1343SchemeFrm.h"
#include "pages/mpt/MptMulBaseStation.h"
#include "pages/mpt/MptSetTimerFrm.h"
#include "support/CommandIds.h"
#include "support/widgets/PageFixture.h"
#include "ui/PageRegistry.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kTimerCommand = 33951;
constexpr int kSystemsCommand = 34005;
constexpr int kScheme1343Command = 34001;

class MptFileTest : public ShellFixture {
protected:
    void SetUp() override {
        frame = StartOnCodeplug(16);
        ASSERT_NE(frame, nullptr);
        g_bDataModified = 0;
    }
    void TearDown() override { QDir::setCurrent(m_savedCurrent); }
    void Run(int id) { ASSERT_TRUE(frame->OnCommand(id)) << id; }

    MPT_MULTI_SYSTEM_INFO& Systems() {
        return *g_pMachineData->At<MPT_MULTI_SYSTEM_INFO>(MPT_MULTI_SYSTEM_SETTINGS.offset);
    }
    MPT_PERSONAL_INFO& StoredPersonal(int system) {
        return *g_pMachineData->At<MPT_PERSONAL_INFO>(
            MPT_SYSTEM_PERSONAL_STORE.Record(static_cast<size_t>(system)));
    }
    QString SaveAs(const QString& name) {
        const QString path = folder.FilePath(name);
        EXPECT_TRUE(g_pMachineData->SaveToFile(path));
        return path;
    }
    void OpenFile(const QString& path) {
        prompts.AnswerFile(path);
        Run(kOpen);
        ASSERT_EQ(g_strCurrentFile, path) << Asked().join('|').toStdString();
    }
    template <class Page>
    Page* OpenPage(int command, const char* cls) {
        Run(command);
        return static_cast<Page*>(frame->FindPage(QLatin1String(cls)));
    }
    void CloseAll() {
        Run(kCloseAll);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The first fleet numbers of scheme rows 2 and 11 on the MPT1343 dial scheme page.
    QStringList SchemeStarts() {
        auto* page = OpenPage<CMpt1343SchemeFrm>(kScheme1343Command, "CMpt1343SchemeFrm");
        if (!page) {
            return {QStringLiteral("no page")};
        }
        const QStringList starts{page->Grid()->GetTextMatrix(2, 1), page->Grid()->GetTextMatrix(11, 1)};
        CloseAll();
        return starts;
    }

    const QString m_savedCurrent = QDir::currentPath();
    CMainFrame* frame = nullptr;
};

} // namespace

TEST_F(MptFileTest, EachSystemsDefaultDialSchemesFollowItsOwnNumberingVariant) {
    // Systems 1 (three-digit numbers) and 2 (two-digit), both on a CPS dial rule, so the file carries no
    // MPT1343 table; system 2 is selected. The program's variant mirror is that of a new codeplug.
    Systems().enabled[1] = 1;
    Systems().selected = 1;
    ASSERT_EQ(StoredPersonal(0).variant, 1);
    ASSERT_EQ(StoredPersonal(0).dialRule, 0);
    StoredPersonal(1).variant = 0;
    const QString path = SaveAs(QStringLiteral("two-systems.dat"));
    g_nMptDialVariant = 1;

    OpenFile(path);
    EXPECT_EQ(SchemeStarts(), (QStringList{"2036", "2351"})); // two-digit blocks
    auto* systems = OpenPage<CMptMulBaseStation>(kSystemsCommand, "CMptMulBaseStation");
    ASSERT_NE(systems, nullptr);
    auto* list = Ui::ById<QComboBox>(systems, CMptMulBaseStation::kSystemList);
    const int first = list->findData(0);
    ASSERT_GE(first, 0);
    list->setCurrentIndex(first);
    emit list->activated(first);
    CloseAll();
    EXPECT_EQ(SchemeStarts(), (QStringList{"2351", "5501"})); // three-digit blocks
}

TEST_F(MptFileTest, AFileWhoseSelectedSystemIsSwitchedOffOpensOnASystemSwitchedOn) {
    Systems().enabled[2] = 1; // systems 1 and 3 on, system 2 off and selected
    Systems().selected = 1;
    const QString path = SaveAs(QStringLiteral("off-selected.dat"));

    OpenFile(path);
    EXPECT_EQ(Systems().selected, 0);
    EXPECT_EQ(g_nMptCurrentSystem, 0);
    auto* timers = OpenPage<CMptSetTimerFrm>(kTimerCommand, "CMptSetTimerFrm");
    ASSERT_NE(timers, nullptr);
    auto* clim = Ui::ById<QComboBox>(timers, CMptSetTimerFrm::kClim);
    const int chosen = clim->currentIndex() == 0 ? 1 : 0;
    clim->setCurrentIndex(chosen);
    emit clim->activated(chosen);
    Run(kSave);
    EXPECT_EQ(g_bDataModified, 0);

    // The saved file carries the edit in the system it opened on.
    CloseAll();
    auto reloaded = std::make_unique<CMachineData>();
    ASSERT_TRUE(reloaded->LoadFromFile(path));
    EXPECT_EQ(reloaded->At<MPT_TIMER_INFO>(MPT_SYSTEM_TIMER_STORE.Record(0))->clim, chosen);
    EXPECT_EQ(reloaded->At<MPT_MULTI_SYSTEM_INFO>(MPT_MULTI_SYSTEM_SETTINGS.offset)->selected, 0);
}
