// Every way a user runs a command runs it as a command: chosen from a menu, with its key, from the tool bar
// or from a tree item (the mouse or the keyboard), the command sees itself running, and a menu rebuild it
// asks for waits until it has returned, so that the menu, key or item that ran it outlives it.
#include "ShellFixture.h"

#include "app/MainFrame.h"
#include "app/PageFactories.h"
#include "common/ShellGlobals.h"
#include "support/CommandIds.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int kAudioPage = 32906;

// What a command saw while it ran.
struct Seen {
    int runs = 0;
    bool running = false;  // the frame said a command runs
    bool deferred = false; // a menu rebuild asked meanwhile left the menu bar as it was
};

CMainFrame* g_frame = nullptr;
Seen* g_seen = nullptr;
CSettingsPage* (*g_create)() = nullptr;

// Records what the command sees, and asks for a menu rebuild.
void Look() {
    ++g_seen->runs;
    g_seen->running = g_frame->CommandRunning();
    const QList<QAction*> before = g_frame->menuBar()->actions();
    g_frame->RebuildMenu();
    g_seen->deferred = g_frame->menuBar()->actions() == before;
}

CSettingsPage* CreateWhileLooking() {
    Look();
    return g_create();
}

class CommandScopeTest : public ShellFixture {
protected:
    void SetUp() override {
        WriteSystemIni("[language]\nlanguage=1\n[default]\nradio_kind=0\nradio_model=XR410\nradio_SubType=4\n"
                       "radio_FreqNo=1\n");
        ops = CodeplugOps::Defaults();
        frame = Start();
        ASSERT_NE(frame, nullptr);
        frame->show();
        QApplication::setActiveWindow(frame);
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        g_frame = frame;
        g_seen = &seen;
        // New runs the model dialog; a page opens through its factory: both look.
        frame->SetModelDialog([] {
            Look();
            return false;
        });
        frame->SetPageLookup([](const QString& pageClass) -> const PageFactories::Row* {
            static PageFactories::Row looking;
            const PageFactories::Row* row = PageFactories::Find(pageClass);
            if (!row) {
                return nullptr;
            }
            looking = *row;
            g_create = row->create;
            looking.create = &CreateWhileLooking;
            return &looking;
        });
    }
    void TearDown() override {
        g_frame = nullptr;
        g_seen = nullptr;
    }

    // Runs the user's gesture and checks what the command saw, and that the rebuild came once it returned.
    void ExpectRunAsCommand(const char* how, const std::function<void()>& gesture) {
        SCOPED_TRACE(how);
        seen = {};
        QApplication::setActiveWindow(frame);
        const QList<QAction*> before = frame->menuBar()->actions();
        gesture();
        QApplication::processEvents();
        EXPECT_EQ(seen.runs, 1);
        EXPECT_TRUE(seen.running);
        EXPECT_TRUE(seen.deferred);
        EXPECT_FALSE(frame->CommandRunning());
        EXPECT_NE(frame->menuBar()->actions(), before) << "the rebuild asked for never came";
        frame->OnCloseAllWindows();
        QApplication::processEvents();
    }

    QTreeWidgetItem* TreeItem(int command) const {
        for (QTreeWidgetItemIterator it(frame->SettingsTree()); *it; ++it) {
            if ((*it)->data(0, CMainFrame::kTreeCommandRole).toInt() == command) {
                return *it;
            }
        }
        return nullptr;
    }

    CMainFrame* frame = nullptr;
    Seen seen;
};

} // namespace

TEST_F(CommandScopeTest, EveryEntryPointRunsItsCommandAsACommand) {
    ExpectRunAsCommand("the menu item", [&] {
        QMenu* file = frame->menuBar()->actions().first()->menu();
        ASSERT_NE(file, nullptr);
        QAction* item = file->findChild<QAction*>(QString::number(kNew));
        ASSERT_NE(item, nullptr);
        QTimer::singleShot(0, file, [file, item] {
            file->setActiveAction(item);
            QTest::keyClick(file, Qt::Key_Return);
        });
        file->exec(frame->mapToGlobal(QPoint(10, 10)));
    });
    ExpectRunAsCommand("the menu item's key",
                       [&] { QTest::keyClick(frame, Qt::Key_N, Qt::ControlModifier); });
    ExpectRunAsCommand("the tool bar button", [&] {
        QAction* button = frame->ToolBar()->findChild<QAction*>(QString::number(kNew));
        ASSERT_NE(button, nullptr);
        QWidget* widget = frame->ToolBar()->widgetForAction(button);
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton);
    });
    ExpectRunAsCommand("the tree item pressed", [&] {
        QTreeWidgetItem* item = TreeItem(kAudioPage);
        ASSERT_NE(item, nullptr);
        QTreeWidget* tree = frame->SettingsTree();
        tree->scrollToItem(item);
        QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    });
    ExpectRunAsCommand("Return on the tree item", [&] {
        QTreeWidgetItem* item = TreeItem(kAudioPage);
        ASSERT_NE(item, nullptr);
        QTreeWidget* tree = frame->SettingsTree();
        tree->setFocus();
        tree->setCurrentItem(item);
        QTest::keyClick(tree, Qt::Key_Return);
    });
}
