// The repeater link of the main window as a user drives it: the address typed into the tool bar's box, the
// network button, the title's link state, a busy repeater.
#include "ShellFixture.h"
#include "support/WaitUntil.h"

#include "app/MainFrame.h"
#include "codeplug/CodeplugGlobals.h"
#include "common/LangKeyTexts.h"
#include "repeater/RepeaterData.h"
#include "repeater/RepeaterFiles.h"
#include "repeater/RepeaterLink.h"
#include "repeatersim/RepeaterSim.h"

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

class RepeaterNetworkTest : public ShellFixture {
protected:
    // localSoft: further lines of system.ini (the address the box starts with). The link keeps its own pace
    // unless a test asks for another: its heartbeat rules (a heartbeat held back after data counts as missed)
    // hold at that pace, while at a few tens of ms the link closes itself now and then, and a loaded machine
    // then sees a second connection or a drop the test did not make.
    void StartWith(const RepeaterSim::Script& script, const QString& localSoft = {},
                   int passMs = RepeaterLink::kPassMs) {
        sim = std::make_unique<RepeaterSim>(script);
        CMainFrame::SetRepeaterPort(sim->Port());
        WriteSystemIni(
            "[language]\nlanguage=1\n[default]\nradio_kind=2\nradio_model=VTR2160\nradio_SubType=0\n"
            "radio_FreqNo=1\nradio_MinRxFreq=400\nradio_MaxRxFreq=470\n" +
            localSoft);
        UseRepeaterTexts();
        ops = CodeplugOps::Defaults();
        frame = Start();
        ASSERT_NE(frame, nullptr);
        frame->Link()->SetPassInterval(passMs);
    }
    void TearDown() override {
        CMainFrame::SetRepeaterPort(RepeaterLink::kPort);
        QDir::setCurrent(m_savedCurrent);
        RepeaterFiles::Current().SetConfig(nullptr);
        g_strRadioModel = "XR410";
    }
    bool WaitFor(const std::function<bool()>& condition) { return WaitUntil(condition); }
    void TypeAddress(const QString& address) {
        auto* box = frame->ToolBar()->findChild<QLineEdit*>(QStringLiteral("31002"));
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isEnabled()) << "the repeater menu switches the network on";
        box->clear();
        QTest::keyClicks(box, address);
    }
    QAction* Button() const { return frame->ToolBar()->findChild<QAction*>(QStringLiteral("33846")); }
    // The repeater greets with greeting: the user is told that it is busy, the button is released and no new
    // connection is tried.
    void ExpectBusyReported(const QByteArray& greeting) {
        RepeaterSim::Script script;
        script.greeting = greeting;
        StartWith(script);
        TypeAddress("127.0.0.1");
        ASSERT_TRUE(WaitFor([&] { return !Asked().isEmpty(); }));
        EXPECT_EQ(Asked(), QStringList({"The repeater is busy and refused the connection."}));
        EXPECT_FALSE(Button()->isChecked());
        const int passes = frame->Link()->Passes();
        ASSERT_TRUE(
            WaitFor([&] { return frame->Link()->Passes() >= passes + 2; })); // passes that would connect
        EXPECT_EQ(sim->Connections(), 1) << "no new attempt while the button is up";
    }

    const QString m_savedCurrent = QDir::currentPath();
    std::unique_ptr<RepeaterSim> sim;
    CMainFrame* frame = nullptr;
};

} // namespace

TEST_F(RepeaterNetworkTest, TheLinkFollowsTheAddressBoxAndTheButton) {
    RepeaterSim::Script script = RepeaterSim::DefaultScript();
    script.greeting = "CHCU ready\r\n";
    StartWith(script);
    ASSERT_TRUE(Button()->isChecked());
    EXPECT_TRUE(frame->windowTitle().endsWith(" [Net xx]")) << frame->windowTitle().toStdString();
    TypeAddress("127.0.0.1");
    ASSERT_TRUE(WaitFor([&] { return frame->windowTitle().endsWith(" [Net ok]"); }))
        << frame->windowTitle().toStdString();
    EXPECT_EQ(sim->Connections(), 1);
    EXPECT_EQ(frame->PaneText(2), " [Net ok] 127.0.0.1") << "the pane names the repeater";

    Button()->trigger(); // the first click after typing asks for the typed address: the link stays
    EXPECT_TRUE(Button()->isChecked());
    Button()->trigger(); // a click on the address of the last click: released
    EXPECT_FALSE(Button()->isChecked());
    ASSERT_TRUE(WaitFor([&] { return frame->windowTitle().endsWith(" [Net xx]"); }));
    const int connections = sim->Connections();
    const int passes = frame->Link()->Passes();
    ASSERT_TRUE(WaitFor([&] { return frame->Link()->Passes() >= passes + 3; })); // passes that would connect
    ASSERT_TRUE(PostedEventsHandled()); // and their reports have come
    EXPECT_FALSE(frame->Link()->IsConnected());
    EXPECT_TRUE(frame->windowTitle().endsWith(" [Net xx]")) << frame->windowTitle().toStdString();
    EXPECT_EQ(sim->Connections(), connections) << "no new attempt while the button is up";
}

// No address yet (the box holds 0.0.0.0) means no link, not one to this machine. One click on the button
// after typing an address connects to it; a click while connected to the box's address releases the link.
TEST_F(RepeaterNetworkTest, OneClickConnectsToTheTypedAddress) {
    RepeaterSim::Script script = RepeaterSim::DefaultScript();
    script.greeting = "CHCU ready\r\n";
    // Passes far enough apart that the click comes before the link could follow the box alone.
    StartWith(script, "[LOCAL_SOFT]\ndevice_ip=0.0.0.0\nuse_network=1\n", 300);
    ASSERT_TRUE(Button()->isChecked());
    const int passes = frame->Link()->Passes();
    ASSERT_TRUE(WaitFor([&] { return frame->Link()->Passes() >= passes + 2; })); // passes that would connect
    EXPECT_EQ(sim->Connections(), 0) << "0.0.0.0 is no repeater";
    EXPECT_EQ(frame->PaneText(2), LangText("netxx"));

    TypeAddress("127.0.0.1");
    Button()->trigger(); // the click a user gives to connect
    ASSERT_TRUE(WaitFor([&] { return frame->PaneText(2) == LangText("netok") + " 127.0.0.1"; }))
        << frame->PaneText(2).toStdString();
    EXPECT_TRUE(Button()->isChecked());

    Button()->trigger(); // connected to the box's address: the click releases the link
    ASSERT_TRUE(WaitFor([&] { return !frame->Link()->IsConnected(); }));
    EXPECT_FALSE(Button()->isChecked());
    Button()->trigger();
    ASSERT_TRUE(WaitFor([&] { return frame->Link()->IsConnected(); }));
}

// With the button down the link follows the typed address by itself. The user's first click after typing
// still means "connect there", however long after typing it comes: it leaves the link up on that address
// (before, a click after the link had followed released it). The next click on the same address releases it.
TEST_F(RepeaterNetworkTest, TheFirstClickAfterTypingKeepsTheLinkUpHoweverLateItComes) {
    RepeaterSim::Script script = RepeaterSim::DefaultScript();
    script.greeting = "CHCU ready\r\n";
    // The link's own pace (a pass a second), so that only a release could end the connection meanwhile.
    StartWith(script, "[LOCAL_SOFT]\ndevice_ip=0.0.0.0\nuse_network=1\n", 1000);
    ASSERT_TRUE(Button()->isChecked());
    QWidget* button = frame->ToolBar()->widgetForAction(Button());
    ASSERT_NE(button, nullptr);

    TypeAddress("127.0.0.1");
    ASSERT_TRUE(WaitFor([&] { return frame->PaneText(2) == LangText("netok") + " 127.0.0.1"; }))
        << "the link follows the box while the button is down";
    QTest::qWait(300); // the user takes a while before clicking
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(Button()->isChecked());
    const int passes = frame->Link()->Passes();
    ASSERT_TRUE(WaitFor([&] { return frame->Link()->Passes() >= passes + 2; }))
        << "a whole pass of the link after the click";
    EXPECT_TRUE(frame->Link()->IsConnected());
    EXPECT_EQ(frame->PaneText(2), LangText("netok") + " 127.0.0.1");
    EXPECT_EQ(sim->Connections(), 1) << "the link was never released";

    QTest::mouseClick(button, Qt::LeftButton); // the address of the last click: released
    ASSERT_TRUE(WaitFor([&] { return !frame->Link()->IsConnected(); }));
    EXPECT_FALSE(Button()->isChecked());
}

// A silent repeater asked for its information leaves the window painting: the frame's timers run, the busy
// cursor and the waiting message show while the request waits, and both go when it has ended.
TEST_F(RepeaterNetworkTest, ASilentRepeaterLeavesTheWindowResponsiveAndShowsTheWait) {
    RepeaterSim::Script script = RepeaterSim::DefaultScript();
    script.greeting = "CHCU ready\r\n";
    script.silent = true;
    StartWith(script);
    TypeAddress("127.0.0.1");
    ASSERT_TRUE(WaitFor([&] { return frame->Link()->IsConnected(); }));
    int ticks = 0;
    bool message = false;
    bool busyCursor = false;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        ++ticks;
        message = message || frame->statusBar()->currentMessage() == LangText("waitrepeater");
        const QCursor* cursor = QGuiApplication::overrideCursor();
        busyCursor = busyCursor || (cursor && cursor->shape() == Qt::BusyCursor);
    });
    probe.start(20);
    QElapsedTimer elapsed;
    elapsed.start();
    ASSERT_EQ(frame->OpenRepeaterView(1), 0); // the information window asks the repeater at once
    probe.stop();
    EXPECT_GE(elapsed.elapsed(), 2000) << "three waits for the reply";
    // A window held by the wait would see the probe once or twice; one that goes on sees it every 20 ms, and
    // a busy machine still serves it every few hundred.
    EXPECT_GE(ticks, 5) << "the window's events went on meanwhile";
    EXPECT_TRUE(message);
    EXPECT_TRUE(busyCursor);
    EXPECT_TRUE(frame->statusBar()->currentMessage().isEmpty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(RepeaterNetworkTest, ABusyRepeaterIsReportedAndTheButtonReleased) {
    ExpectBusyReported("Server busy\r\n");
}

// A greeting whose line has not ended when its wait runs out still says "Server busy".
TEST_F(RepeaterNetworkTest, ABusyGreetingWithoutItsLineEndIsReportedAlike) {
    ExpectBusyReported("Server busy");
}
