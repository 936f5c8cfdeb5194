// The main window used from the keyboard and in a small window: menu shortcuts, Alt mnemonics, a menu bar
// that stays put under a maximised page, and pages that scroll so every control can be reached.
#include "ShellFixture.h"

#include "app/CommandTable.h"
#include "app/MainFrame.h"
#include "app/ProgramIcon.h"
#include "codeplug/CodeplugGlobals.h"
#include "common/ShellGlobals.h"
#include "support/WaitUntil.h"
#include "ui/PageRegistry.h"
#include "ui/SettingsPage.h"

#include <QApplication>
#include <QDockWidget>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

namespace {

// Sends key presses to a running main window and reads the effect from the open popup, the active
// page or the recorded file prompts. StartWith writes the settings, starts the program and waits
// until its window is active; only then do the key presses mean anything. A test that needs a
// second window resets app and calls StartWith again, which also renews the frame pointer. The
// last test writes its own settings, because StartWith always picks the XR410 model and the test
// needs the repeater's menus.
class KeyboardWindowTest : public ShellFixture {
protected:
    // Language 1 gives the English interface and 0 the Chinese one. The settings must be on disk
    // before Start, which is why they are written first.
    void StartWith(int language) {
        WriteSystemIni(QStringLiteral("[language]\nlanguage=%1\n[default]\nradio_kind=0\nradio_model=XR410\n"
                                      "radio_SubType=4\nradio_FreqNo=1\n")
                           .arg(language));
        frame = Start();
        ASSERT_NE(frame, nullptr);
        frame->show();
        QApplication::setActiveWindow(frame);
        // Qt matches shortcuts against the active window, and activation can arrive late from the
        // window system, so keys sent before this point could be lost.
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    }

    // Null when no popup is open, and also when the open popup is not a menu.
    QMenu* OpenPopup() const { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

    // Each menu on a freshly started window: Alt and the menu's letter open it.
    void ExpectEveryMenuOpensByItsMnemonic(int language) {
        StartWith(language);
        const qsizetype count = frame->menuBar()->actions().size();
        ASSERT_GT(count, 4);
        for (qsizetype i = 0; i < count; ++i) {
            // The first pass uses the window started above. Later passes destroy it before
            // starting the next, so the menu action is looked up afresh from the new frame each
            // time.
            if (i > 0) {
                app.reset();
                StartWith(language);
            }
            QAction* popup = frame->menuBar()->actions()[i];
            // Both "&File" and "文件(&F)" give Alt+F here. A caption without a marked letter gives
            // an empty sequence, which the next line rejects.
            const QKeySequence mnemonic = QKeySequence::mnemonic(popup->text());
            ASSERT_FALSE(mnemonic.isEmpty()) << popup->text().toStdString();
            QTest::keyClick(frame, mnemonic[0].key(), Qt::AltModifier);
            QMenu* open = OpenPopup();
            ASSERT_NE(open, nullptr) << popup->text().toStdString();
            // Comparing the menus themselves catches a letter that opens a different menu, for
            // example one shared by two captions.
            EXPECT_EQ(open, popup->menu()) << popup->text().toStdString();
            open->hide();
        }
    }

    // The tree item that opens the command.
    QTreeWidgetItem* TreeItem(int command) const {
        // The iterator visits nested items as well as top-level ones. An item that holds no
        // command reads as 0 and so matches no real command.
        for (QTreeWidgetItemIterator it(frame->SettingsTree()); *it; ++it) {
            if ((*it)->data(0, CMainFrame::kTreeCommandRole).toInt() == command) {
                return *it;
            }
        }
        return nullptr;
    }
    // A page's sub-window carries the page's class name as its object name, such as "CGenSaveFrm".
    // The result is empty when no page is active.
    QString ActivePage() const {
        QMdiSubWindow* sub = frame->MdiArea()->activeSubWindow();
        return sub ? sub->objectName() : QString();
    }

    // Refers to the window of the running app, so it is stale from app.reset() until the next
    // start.
    CMainFrame* frame = nullptr;
};

TEST_F(KeyboardWindowTest, TheShortcutsTheMenusShowRunTheirCommands) {
    StartWith(1);
    int models = 0;
    // Counts the calls instead of showing a dialog, which would wait for a user.
    frame->SetModelDialog([&models] {
        ++models;
        return false;
    });
    g_bDataModified = 0;
    g_bReadNotSaved = 0;
    // With no current file, Ctrl+S has to ask for a name, and that file prompt is what the test
    // can observe.
    g_strCurrentFile.clear();

    QTest::keyClick(frame, Qt::Key_O, Qt::ControlModifier);
    // The list grows by one for each file prompt, so the count shows that the key ran its command
    // once. The assertion also guards the indexing that follows.
    ASSERT_EQ(prompts.Files().size(), 1u);
    EXPECT_FALSE(prompts.Files()[0].save);
    EXPECT_EQ(prompts.Files()[0].defaultExtension, "dat");

    QTest::keyClick(frame, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(prompts.Files().size(), 2u);
    EXPECT_TRUE(prompts.Files()[1].save);

    QTest::keyClick(frame, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(models, 1);

    // From inside a page's edit too.
    ASSERT_TRUE(frame->OnCommand(32915));
    // Controls are found by their numeric id, which is stored as the object name.
    QWidget* mode =
        frame->FindPage(QStringLiteral("CGenSaveFrm"))->findChild<QWidget*>(QStringLiteral("1068"));
    ASSERT_NE(mode, nullptr);
    mode->setFocus();
    QTest::keyClick(mode, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(prompts.Files().size(), 3u);
}

TEST_F(KeyboardWindowTest, AltAndTheMnemonicOpenEachMenuInEnglish) {
    ExpectEveryMenuOpensByItsMnemonic(1);
    // The helper leaves the window of its last pass running, so its first caption can confirm
    // which language was really tested.
    EXPECT_TRUE(frame->menuBar()->actions().first()->text().startsWith(QStringLiteral("&File")));
}

TEST_F(KeyboardWindowTest, AltAndTheMnemonicOpenEachMenuInChinese) {
    ExpectEveryMenuOpensByItsMnemonic(0);
    EXPECT_EQ(frame->menuBar()->actions().first()->text(), QStringLiteral("文件(&F)"));
}

TEST_F(KeyboardWindowTest, AMaximisedPageLeavesTheMenuBarWhereItWas) {
    StartWith(1);
    QMenuBar* bar = frame->menuBar();
    // Measured before any page opens, to be compared with the position after the page is
    // maximised.
    const QRect file = bar->actionGeometry(bar->actions().first());
    ASSERT_TRUE(frame->OnCommand(32906));
    QMdiSubWindow* sub = frame->MdiArea()->activeSubWindow();
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->isMaximized());
    QApplication::processEvents();
    // Qt by default puts the system menu and buttons of a maximised sub-window into the menu bar's
    // corners, which would push the first menu sideways.
    EXPECT_EQ(bar->cornerWidget(Qt::TopLeftCorner), nullptr);
    EXPECT_EQ(bar->cornerWidget(Qt::TopRightCorner), nullptr);
    EXPECT_EQ(bar->actionGeometry(bar->actions().first()), file);
}

// At 800 x 600 every control of every page, the Help and Close buttons included, can be scrolled into the
// page area.
TEST_F(KeyboardWindowTest, EveryControlOfAPageCanBeReachedInASmallWindow) {
    StartWith(1);
    // A maximised window would not keep the size set next, so it is first put back to normal.
    frame->showNormal();
    frame->resize(800, 600);
    QApplication::processEvents();
    for (int id : {32906, 32967, 32924, 33969, 32910, 32913, 32916}) {
        ASSERT_TRUE(frame->IsCommandEnabled(id)) << id;
        ASSERT_TRUE(frame->OnCommand(id)) << id;
        QApplication::processEvents();
        QMdiSubWindow* sub = frame->MdiArea()->activeSubWindow();
        CSettingsPage* page = CPageRegistry::PageOf(sub);
        ASSERT_NE(page, nullptr) << id;
        // The sub-window holds a scroll area and the page lies inside it; without that scroll area
        // nothing beyond the window's edge could be reached.
        auto* scroller = qobject_cast<QScrollArea*>(sub->widget());
        ASSERT_NE(scroller, nullptr) << id;
        // Kept in global coordinates, so that controls nested at different depths can be compared
        // with it directly.
        const QRect area(frame->MdiArea()->viewport()->mapToGlobal(QPoint(0, 0)),
                         frame->MdiArea()->viewport()->size());
        int checked = 0;
        for (QWidget* control : page->findChildren<QWidget*>()) {
            bool numeric = false;
            control->objectName().toInt(&numeric);
            // Only widgets named by a number are the page's own controls; the inner parts of Qt
            // widgets have other names or none. Controls the page hides are left out, but
            // isVisibleTo still counts those merely scrolled out of sight. Group boxes are frames
            // around controls and are skipped.
            if (!numeric || !control->isVisibleTo(page) || qobject_cast<QGroupBox*>(control)) {
                continue;
            }
            // Scrolled into view as the user scrolls: the pane that holds it first, then the page.
            for (QWidget* w = control->parentWidget(); w && w != sub; w = w->parentWidget()) {
                if (auto* area = qobject_cast<QScrollArea*>(w)) {
                    area->ensureWidgetVisible(control, 0, 0);
                }
            }
            QApplication::processEvents();
            const QRect shown(control->mapToGlobal(QPoint(0, 0)), control->size());
            // The whole rectangle must fit, so a control that is cut off at an edge fails as well
            // as one that is out of reach.
            EXPECT_TRUE(area.contains(shown)) << id << " control " << control->objectName().toStdString();
            ++checked;
        }
        // Without a minimum, a page on which no control was recognised would pass with nothing
        // checked.
        EXPECT_GT(checked, 2) << id;
        EXPECT_NE(page->findChild<QPushButton*>(QString::number(CSettingsPage::kHelpButton)), nullptr) << id;
    }
}

TEST_F(KeyboardWindowTest, ReturnOrSpaceOnATreeItemOpensItsPage) {
    StartWith(1);
    QTreeWidget* tree = frame->SettingsTree();
    tree->setFocus();
    struct Case {
        int command;
        Qt::Key key;
        const char* page;
    };
    // Key_Enter is the keypad's key, which Qt reports separately from Return.
    for (const Case& c :
         {Case{32906, Qt::Key_Return, "CGenAudioFrm"}, Case{32915, Qt::Key_Space, "CGenSaveFrm"},
          Case{32913, Qt::Key_Enter, "CGenVoxFrm"}}) {
        QTreeWidgetItem* item = TreeItem(c.command);
        ASSERT_NE(item, nullptr) << c.command;
        // The page opened in the previous pass may have taken the focus from the tree.
        tree->setFocus();
        tree->setCurrentItem(item);
        QTest::keyClick(tree, c.key);
        EXPECT_NE(frame->FindPage(QLatin1String(c.page)), nullptr) << c.page;
        EXPECT_EQ(ActivePage(), QLatin1String(c.page));
    }
    // A group opens nothing.
    const qsizetype open = frame->MdiArea()->subWindowList().size();
    tree->setFocus();
    // The parent of a page's item is its group, which has no page to open, so the count of
    // sub-windows must stay the same.
    tree->setCurrentItem(TreeItem(32906)->parent());
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ(frame->MdiArea()->subWindowList().size(), open);
}

TEST_F(KeyboardWindowTest, CtrlF4ClosesTheActivePageWhereverTheFocusIs) {
    StartWith(1);
    // The page opened last becomes the active one, so the first Ctrl+F4 has to close CGenSaveFrm
    // and leave the other two.
    for (int id : {32910, 32906, 32915}) {
        ASSERT_TRUE(frame->OnCommand(id)) << id;
    }
    ASSERT_EQ(ActivePage(), "CGenSaveFrm");
    // From a control of the page.
    QWidget* mode =
        frame->FindPage(QStringLiteral("CGenSaveFrm"))->findChild<QWidget*>(QStringLiteral("1068"));
    ASSERT_NE(mode, nullptr);
    mode->setFocus();
    QTest::keyClick(mode, Qt::Key_F4, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(frame->FindPage(QStringLiteral("CGenSaveFrm")), nullptr);
    ASSERT_EQ(frame->MdiArea()->subWindowList().size(), 2);
    // From the settings tree, with Ctrl+F4 and with Ctrl+W.
    for (const Qt::Key key : {Qt::Key_F4, Qt::Key_W}) {
        // The name is noted before the key is sent, because closing the page makes another one
        // active.
        const QString active = ActivePage();
        ASSERT_FALSE(active.isEmpty());
        frame->SettingsTree()->setFocus();
        QTest::keyClick(frame->SettingsTree(), key, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(frame->FindPage(active), nullptr) << active.toStdString();
    }
    EXPECT_TRUE(frame->MdiArea()->subWindowList().isEmpty());
    // Nothing open: nothing happens.
    QTest::keyClick(frame, Qt::Key_F4, Qt::ControlModifier);
    // With no page to close, the key must not fall through and close the main window instead.
    EXPECT_TRUE(frame->isVisible());
}

TEST_F(KeyboardWindowTest, WindowsShowTheProgramsIcon) {
    StartWith(1);
    ASSERT_TRUE(frame->OnCommand(32906));
    QMdiSubWindow* page = frame->MdiArea()->activeSubWindow();
    ASSERT_NE(page, nullptr);
    // QIcon has no comparison by content, so both icons are drawn at 16 x 16 and compared as
    // images.
    const QImage program = ProgramIcon::Icon().pixmap(16, 16).toImage();
    for (QWidget* window : {static_cast<QWidget*>(page), static_cast<QWidget*>(frame)}) {
        ASSERT_FALSE(window->windowIcon().isNull());
        EXPECT_EQ(window->windowIcon().pixmap(16, 16).toImage(), program);
    }
}

TEST_F(KeyboardWindowTest, TheSideBarAndVersionTextsComeFromTheLanguageFile) {
    StartWith(1);
    auto* bar = frame->findChild<QDockWidget*>(QStringLiteral("123"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->windowTitle(), QStringLiteral("Side Menu"));
    EXPECT_TRUE(frame->PaneText(1).startsWith(QStringLiteral("Version:")));
    // Before the clock's first tick its pane already shows the time, and no pane a placeholder text.
    const QRegularExpression clock(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
    // The pattern is anchored at both ends, so the pane must hold a full time such as 2024-01-02
    // 03:04:05 and nothing else.
    EXPECT_TRUE(clock.match(frame->PaneText(3)).hasMatch()) << frame->PaneText(3).toStdString();
    EXPECT_FALSE(frame->PaneText(0).contains(QStringLiteral("参数文件"))) << frame->PaneText(0).toStdString();
    app.reset();
    StartWith(0);
    // Looked up again because the earlier dock widget went away with the first window.
    bar = frame->findChild<QDockWidget*>(QStringLiteral("123"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->windowTitle(), QStringLiteral("侧边菜单"));
    EXPECT_TRUE(frame->PaneText(1).startsWith(QStringLiteral("版本:")));
}

} // namespace

// The repeater's menus show a key only beside a command the key runs, and no single letter stands for a
// command: a letter typed anywhere in the window (R, W, T) opens no read, write or test dialog.
TEST_F(KeyboardWindowTest, TheRepeaterMenusShowOnlyKeysThatRunTheirCommands) {
    WriteSystemIni("[language]\nlanguage=1\n[default]\nradio_kind=2\nradio_model=VTR2160\n"
                   "radio_MinRxFreq=400\nradio_MaxRxFreq=470\n");
    frame = Start();
    ASSERT_NE(frame, nullptr);
    frame->show();
    QApplication::setActiveWindow(frame);
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    int shown = 0;
    // The search is recursive, so submenus are covered too.
    for (QMenu* menu : frame->menuBar()->findChildren<QMenu*>()) {
        for (QAction* action : menu->actions()) {
            // Menu texts put the key after a tab, so a caption ending in a tab and "Ctrl+O" yields
            // "Ctrl+O". Items without a tab promise no key and are skipped.
            const qsizetype tab = action->text().indexOf(u'\t');
            if (tab < 0) {
                continue;
            }
            ++shown;
            const QKeySequence keys = QKeySequence::fromString(action->text().mid(tab + 1));
            SCOPED_TRACE(action->text().toStdString());
            ASSERT_EQ(keys.count(), 1);
            EXPECT_NE(keys[0].keyboardModifiers(), Qt::NoModifier) << "a single letter";
            int bound = 0;
            for (const QShortcut* shortcut : frame->findChildren<QShortcut*>()) {
                // The comparison binds tighter than the conditional, so each enabled shortcut with
                // this key adds 1.
                bound += shortcut->key() == keys && shortcut->isEnabled() ? 1 : 0;
            }
            // Zero would mean that the menu shows a dead key; with two, Qt treats the key as
            // ambiguous and runs neither command normally.
            EXPECT_EQ(bound, 1) << "the key runs no command of its own";
        }
    }
    EXPECT_EQ(shown, 3) << "New, Open and Save";
    QStringList opened;
    QTimer watch;
    // A modal dialog runs its own event loop and would hold up the test. The timer still fires
    // inside that loop, so it can record the dialog's class and close it.
    QObject::connect(&watch, &QTimer::timeout, [&opened] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened << QString::fromLatin1(modal->metaObject()->className());
            modal->close();
        }
    });
    watch.start(10);
    for (const Qt::Key key : {Qt::Key_R, Qt::Key_W, Qt::Key_T}) {
        QTest::keyClick(frame, key);
    }
    // A command may be posted rather than run during the key press, so pending events are handled
    // before the test concludes that nothing opened.
    ASSERT_TRUE(PostedEventsHandled());
    EXPECT_TRUE(opened.isEmpty()) << opened.join(u' ').toStdString();
    EXPECT_TRUE(prompts.MessageTexts().isEmpty());
}
