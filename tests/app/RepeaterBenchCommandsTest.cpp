// The repeater's bench tools from the main window's menu: Test Mode opens the repeater test dialog while the
// link is up (the link message otherwise), Tune Data opens the tuning dialog for the repeater's record.
#include "ShellFixture.h"
#include "support/WaitUntil.h"

#include "app/MainFrame.h"
#include "codeplug/CodeplugGlobals.h"
#include "common/LangKeyTexts.h"
#include "common/controls/MSHFlexGrid.h"
#include "link/dialogs/TunningGridDlg.h"
#include "repeater/RepeaterData.h"
#include "repeater/RepeaterFiles.h"
#include "repeater/RepeaterLink.h"
#include "repeater/dialogs/RepeaterTest.h"
#include "repeatersim/RepeaterSim.h"
#include "repeatersim/RepeaterSimBench.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

class RepeaterBenchCommandsTest : public ShellFixture {
protected:
    void SetUp() override {
        sim.SetBench(bench);
        CMainFrame::SetRepeaterPort(sim.Port());
        folder.WriteText("adjustmode.txt", "");
        WriteSystemIni(
            "[language]\nlanguage=1\n[default]\nradio_kind=2\nradio_model=VTR2160\nradio_SubType=0\n"
            "radio_FreqNo=1\nradio_MinRxFreq=400\nradio_MaxRxFreq=470\n[LOCAL_SOFT]\n"
            "device_ip=127.0.0.1\n");
        UseRepeaterTexts();
        ops = CodeplugOps::Defaults();
        frame = Start();
        ASSERT_NE(frame, nullptr);
        // The link keeps its own pace: at a few tens of ms it closes itself now and then (a heartbeat held
        // back after data counts as missed), and a line sent meanwhile would be lost.
    }
    void TearDown() override {
        app.reset();
        CMainFrame::SetRepeaterPort(RepeaterLink::kPort);
        QDir::setCurrent(m_savedCurrent);
        RepeaterFiles::Current().SetConfig(nullptr);
        g_strRadioModel = "XR410";
    }
    bool WaitFor(const std::function<bool()>& condition) { return WaitUntil(condition); }
    QAction* MenuAction(int id) const {
        return frame->menuBar()->findChild<QAction*>(QString::number(id), Qt::FindChildrenRecursively);
    }
    // Triggers a menu command and closes the modal dialog it opens; the dialog's class name, or empty.
    QString RunAndClose(int id) {
        QString seen;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                seen = QLatin1String(dlg->metaObject()->className());
                seenTitle = dlg->windowTitle();
                if (auto* tuning = qobject_cast<CTunningGridDlg*>(dlg)) {
                    frequencyGridShown = tuning->FrequencyGrid()->isVisible();
                }
                dlg->reject();
            }
        });
        closer.start(5);
        QAction* action = MenuAction(id);
        EXPECT_NE(action, nullptr) << id;
        if (action) {
            EXPECT_TRUE(action->isEnabled()) << id;
            action->trigger();
        }
        closer.stop();
        return seen;
    }

    const QString m_savedCurrent = QDir::currentPath();
    std::shared_ptr<RepeaterSimBench> bench = std::make_shared<RepeaterSimBench>();
    RepeaterSim sim;
    CMainFrame* frame = nullptr;
    bool frequencyGridShown = true;
    QString seenTitle; // the title of the dialog RunAndClose closed
};

} // namespace

TEST_F(RepeaterBenchCommandsTest, TestModeOpensTheTestDialogOnlyWithTheLinkUp) {
    EXPECT_EQ(RunAndClose(32777), QString());
    EXPECT_EQ(Asked(), QStringList({LangText("checkcon")}));

    auto* box = frame->ToolBar()->findChild<QLineEdit*>(QStringLiteral("31002"));
    ASSERT_NE(box, nullptr);
    box->clear();
    QTest::keyClicks(box, "127.0.0.1");
    ASSERT_TRUE(WaitFor([&] { return frame->Link()->IsConnected(); }));
    EXPECT_EQ(RunAndClose(32777), "CRepeaterTest");
    EXPECT_EQ(seenTitle, "Test Mode") << "titled by its command, not the executable's name";
    ASSERT_TRUE(WaitFor([&] { return sim.Lines().contains("TEST_OAM_TO_CHCU:CHECK16;"); }))
        << "closing asks for channel 16";
}

TEST_F(RepeaterBenchCommandsTest, TuneDataOpensTheTuningDialogForTheRepeatersRecord) {
    EXPECT_EQ(RunAndClose(1420), "CTunningGridDlg");
    EXPECT_FALSE(frequencyGridShown) << "the repeater's record has no test frequency grid";
}
