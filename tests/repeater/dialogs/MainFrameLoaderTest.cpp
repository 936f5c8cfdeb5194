/*
 * Runs the firmware command through the main frame and checks the loader dialog it opens. The
 * command blocks while that modal dialog is up, so each test first starts a timer whose callback
 * finds the dialog, copies what it shows into locals and closes it. The checks then run on those
 * copies. The radio model is a global, set before the frame is built and put back after it is
 * destroyed.
 */
#include "LoaderFixture.h"

#include "app/MainFrame.h"
#include "common/Base.h"
#include "common/Globals.h"

#include "repeater/RepeaterLink.h"
#include "repeatersim/RepeaterSim.h"

#include <QApplication>
#include <QTimer>
#include <QToolBar>

TEST_F(LoaderFixture, TheFirmwareCommandOpensTheLoaderWithTheRepeaterModel) {
    const QString model = g_strRadioModel;
    g_strRadioModel = QStringLiteral("VTR2160");
    {
        CMainFrame frame;
        EXPECT_TRUE(frame.IsCommandEnabled(32895));
        QString title;
        int tabs = 0;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // The cast gives null while no loader is the active modal widget, so early ticks do
            // nothing.
            if (auto* loader = qobject_cast<CProgramLoader*>(QApplication::activeModalWidget())) {
                title = loader->windowTitle();
                tabs = loader->findChild<QTabBar*>(QStringLiteral("3300"))->count();
                // Without this click on Close, OnCommand would not return.
                QTest::mouseClick(loader->findChild<QPushButton*>(QStringLiteral("1066")), Qt::LeftButton);
            }
        });
        poll.start(5);
        EXPECT_TRUE(frame.OnCommand(32895));
        EXPECT_EQ(title, CBase::GetLangText(80038));
        // Stays 0 if the timer never met the loader.
        EXPECT_EQ(tabs, 2);
    }
    g_strRadioModel = model;
}

// With the link connected to a repeater on this machine, Program > Firmware Download opens on that repeater
// and offers the address this machine reaches it from for TFTP (the PC's listed addresses are elsewhere).
TEST_F(LoaderFixture, TheLoaderOpensOnTheRepeaterOfTheConnectedLink) {
    const QString model = g_strRadioModel;
    g_strRadioModel = QStringLiteral("VTR2160");
    CProgramLoader::SetSourceFinder(nullptr); // the system's routes
    // Declared outside the block so that it outlives the frame connected to it.
    RepeaterSim sim(RepeaterSim::DefaultScript());
    CMainFrame::SetRepeaterPort(sim.Port());
    {
        CMainFrame frame;
        frame.RebuildMenu(); // the repeater menu uses the network
        auto* box = frame.ToolBar()->findChild<QLineEdit*>(QStringLiteral("31002"));
        ASSERT_NE(box, nullptr);
        box->clear();
        QTest::keyClicks(box, QStringLiteral("127.0.0.1"));
        // The loader takes the link's address only while the link is up.
        ASSERT_TRUE(WaitUntil([&] { return frame.Link()->IsConnected(); }));
        QString repeater;
        QString tftp;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* loader = qobject_cast<CProgramLoader*>(QApplication::activeModalWidget())) {
                repeater = loader->findChild<QLineEdit*>(QStringLiteral("3307"))->text();
                tftp = loader->findChild<QLineEdit*>(QStringLiteral("3309"))->text();
                QTest::mouseClick(loader->findChild<QPushButton*>(QStringLiteral("1066")), Qt::LeftButton);
            }
        });
        poll.start(5);
        EXPECT_TRUE(frame.OnCommand(32895));
        EXPECT_EQ(repeater, "127.0.0.1");
        EXPECT_EQ(tftp, "127.0.0.1");
    }
    CMainFrame::SetRepeaterPort(RepeaterLink::kPort);
    g_strRadioModel = model;
}
