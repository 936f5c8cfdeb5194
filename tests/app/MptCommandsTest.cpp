// The MPT trunking commands of the main frame on a trunking codeplug: each opens its page, and the system
// selection page closes the other MPT pages so that none goes on showing a system that is switched away.
#include "ShellFixture.h"

#include "app/MainFrame.h"
#include "codeplug/CodeplugGlobals.h"
#include "ui/PageRegistry.h"
#include "ui/SettingsPage.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

class MptCommandsTest : public ShellFixture {
protected:
    void SetUp() override {
        // The settings are written before Start() so that the frame comes up on the NB305D model,
        // whose trunking menus these commands belong to.
        WriteSystemIni("[language]\nlanguage=1\n[default]\nradio_model=NB305D\n");
        frame = Start();
        ASSERT_NE(frame, nullptr);
    }
    // Returns an empty string when the command is disabled or not handled, or when the active
    // window holds no settings page, so each of these fails the caller's comparison with a class
    // name.
    QString OpenedPageClass(int id) {
        if (!frame->IsCommandEnabled(id) || !frame->OnCommand(id)) {
            return {};
        }
        QMdiSubWindow* sub = frame->MdiArea()->activeSubWindow();
        CSettingsPage* page = sub ? CPageRegistry::PageOf(sub) : nullptr;
        return page ? QLatin1String(page->metaObject()->className()) : QString();
    }
    QStringList OpenClasses() {
        // Pages that were closed may still wait for their deferred deletion; delivering those
        // events first keeps them out of the list.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList classes;
        for (QMdiSubWindow* sub : frame->MdiArea()->subWindowList()) {
            if (CSettingsPage* page = CPageRegistry::PageOf(sub)) {
                classes << QLatin1String(page->metaObject()->className());
            }
        }
        return classes;
    }

    CMainFrame* frame = nullptr;
};

} // namespace

TEST_F(MptCommandsTest, EachMptCommandOpensItsPage) {
    const std::pair<int, const char*> commands[] = {
        {33953, "CMptOtherFrm"},       {33951, "CMptSetTimerFrm"},  {33952, "CMptSetCounterFrm"},
        {33954, "CMptContactFrm"},     {33955, "CMptStatusMsgFrm"}, {33957, "CMptCtrlChanFrm"},
        {34005, "CMptMulBaseStation"}, {34008, "CMptHuntFrm"},      {34001, "CMpt1343SchemeFrm"},
        {34019, "CMptCpsSchemeFrm"},   {34013, "CMptBaseKeyFrm"},
    };
    for (const auto& [id, cls] : commands) {
        EXPECT_EQ(OpenedPageClass(id), QLatin1String(cls)) << id;
        // Each command starts with the earlier page closed and deleted, so a page left active by
        // the command before cannot be taken for its result.
        frame->OnCommand(32778); // Close All
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The selection page is opened last on purpose: the contact and timer pages must already be open
// for its closing of them to show.
TEST_F(MptCommandsTest, TheSystemSelectionClosesTheOtherMptPages) {
    ASSERT_EQ(OpenedPageClass(33954), "CMptContactFrm");
    ASSERT_EQ(OpenedPageClass(33951), "CMptSetTimerFrm");
    ASSERT_EQ(OpenedPageClass(34005), "CMptMulBaseStation");
    EXPECT_EQ(OpenClasses(), QStringList{"CMptMulBaseStation"});
}
