// The developer's thread test dialog: its thread counts in the label until stopped, a second Start changes
// nothing, and no thread outlives the dialog it counts for.
#include "link/dialogs/Test1Dlg.h"
#include "app/MainFrame.h"
#include "support/WaitUntil.h"
#include "widgets/PageFixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace {

struct Test1Env {
    Test1Env() { dlg.show(); }
    void Press(int id) {
        QTest::mouseClick(dlg.findChild<QAbstractButton*>(QString::number(id)), Qt::LeftButton);
    }
    QString Label() const { return dlg.findChild<QLabel*>(QStringLiteral("1489"))->text(); }
    int Count() const {
        bool ok = false;
        const int n = Label().toInt(&ok);
        return ok ? n : -1;
    }
    PageFixture fix;
    CTest1Dlg dlg;
};

TEST(Test1Dlg, StartCountsAndStopEndsTheThreadWithoutDeadlock) {
    Test1Env t;
    t.Press(CTest1Dlg::kStopThread); // nothing to stop
    EXPECT_EQ(t.Label(), QString::fromUtf8("线程测试"));
    t.Press(CTest1Dlg::kButton1);
    EXPECT_EQ(t.Label(), QString::fromUtf8("线程测试"));

    t.Press(CTest1Dlg::kStartThread);
    EXPECT_TRUE(t.dlg.ThreadRunning());
    ASSERT_TRUE(WaitUntil([&] { return t.Count() >= 4; }));
    const int before = t.Count();
    t.Press(CTest1Dlg::kStartThread); // a second Start is ignored: the same count goes on
    ASSERT_TRUE(WaitUntil([&] { return t.Count() > before + 2; }));

    // The window's thread is held while the thread counts on: its counts queue up, unhandled, and are still
    // on their way when Stop waits for the thread.
    QThread::msleep(200);
    t.Press(CTest1Dlg::kStopThread);
    EXPECT_FALSE(t.dlg.ThreadRunning());
    EXPECT_EQ(t.Label(), QString::fromUtf8("成功"));
    ASSERT_TRUE(PostedEventsHandled()); // no count still on its way overwrites the result
    EXPECT_EQ(t.Label(), QString::fromUtf8("成功"));

    t.Press(CTest1Dlg::kStartThread); // and it starts again
    ASSERT_TRUE(WaitUntil([&] { return t.Count() >= 1; }));
    t.Press(CTest1Dlg::kStopThread);
    EXPECT_EQ(t.Label(), QString::fromUtf8("成功"));
}

TEST(Test1Dlg, ClosingOrDestroyingTheDialogStopsAndJoinsItsThread) {
    {
        Test1Env t;
        t.Press(CTest1Dlg::kStartThread);
        ASSERT_TRUE(WaitUntil([&] { return t.Count() >= 1; }));
        t.Press(2); // Cancel
        EXPECT_FALSE(t.dlg.isVisible());
        EXPECT_FALSE(t.dlg.ThreadRunning());
    }
    {
        auto t = std::make_unique<Test1Env>();
        t->Press(CTest1Dlg::kStartThread);
        t.reset(); // joined before the dialog goes
    }
    // The next dialog may start a thread of its own.
    Test1Env t;
    t.Press(CTest1Dlg::kStartThread);
    EXPECT_TRUE(t.dlg.ThreadRunning());
    ASSERT_TRUE(WaitUntil([&] { return t.Count() >= 1; }));
}

TEST(Test1Dlg, TheTest1CommandOpensTheDialogWhichEndsAtOnce) {
    PageFixture fix;
    CMainFrame frame;
    EXPECT_TRUE(frame.OnCommand(32806)); // returns: the dialog ended with OK as it opened
}

} // namespace
