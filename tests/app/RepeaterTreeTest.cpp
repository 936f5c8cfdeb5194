// The settings tree of the repeater model, driven as a user does: right-click menus on the channels node and
// the channel items, label edits, and the repeater configuration checked afterwards.
#include "ShellFixture.h"

#include "app/MainFrame.h"
#include "codeplug/CodeplugGlobals.h"
#include "common/controls/PromptService.h"
#include "repeater/RepeaterData.h"
#include "repeater/RepeaterFiles.h"
#include "support/FileBytes.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// A repeater file with channels A..E in slots 0..4, the current channel in slot 3.
QString FiveChannels() {
    QString text =
        "[SECTION_MODEL]\r\ntype=2\r\nsubtype=0\r\nmodel=VTR2160\r\nfreqno=1\r\nfreqmin=400000000\r\n"
        "freqmax=470000000\r\n[SECTION_CHN]\r\nactive_chn=3\r\n";
    // One digit for each slot, written as that channel's type: A gets 2, B 1, C 3, D 1 and E 2.
    const char* kinds = "21312";
    for (int i = 0; i < 5; ++i) {
        // Each arg() call fills the lowest marker still in the text, so the calls must stay in the
        // order section number, name, type. For i = 2 the result is [SECTION_CHN2] with chn_name=C
        // and type=3.
        text += QStringLiteral("[SECTION_CHN%1]\r\nchn_name=%2\r\ntype=%3\r\nsend_freq=410000000\r\n")
                    .arg(i)
                    .arg(QChar(u'A' + i))
                    .arg(QChar(kinds[i]));
    }
    return text;
}

// Every test begins with the five-channel file already open in the main frame. Tests act through
// RightClick and then compare two views: ChannelNames reads the tree, DataNames the configuration
// behind it, so a change that reached only one of them shows up.
class RepeaterTreeTest : public ShellFixture {
protected:
    void SetUp() override {
        ops = CodeplugOps::Defaults();
        // The start is on another model, XR410 of kind 0. The repeater tree comes up only through
        // the open command below.
        WriteSystemIni("[language]\nlanguage=1\n[default]\nradio_kind=0\nradio_model=XR410\nradio_SubType=4\n"
                       "radio_FreqNo=1\nradio_MinRxFreq=400\nradio_MaxRxFreq=470\n");
        UseRepeaterTexts();
        frame = Start();
        ASSERT_NE(frame, nullptr);
        // The file answer has to be waiting before the command runs, because the command asks for
        // its file while it is running.
        prompts.AnswerFile(folder.WriteFile("site.dat", Utf16WithBom(FiveChannels())));
        ASSERT_TRUE(frame->OnCommand(57601));
        tree = frame->SettingsTree();
    }
    // The working directory, the current repeater configuration and the model name outlive the
    // fixture, so they are put back for the next test.
    void TearDown() override {
        QDir::setCurrent(m_savedCurrent);
        RepeaterFiles::Current().SetConfig(nullptr);
        g_strRadioModel = "XR410";
    }

    // The tests use key 2 for the general node, 5 for the channels node and 6 + slot for a
    // channel, so D in slot 3 is key 9. Keys follow the slots: after a deletion the channels
    // behind it move down by one.
    QTreeWidgetItem* Item(int key) const { return frame->FindRepeaterItem(key); }
    // Gives "name/key" for each channel item, such as "A/6", in tree order; the list is empty when
    // there is no channels node.
    QStringList ChannelNames() const {
        QStringList names;
        QTreeWidgetItem* channels = Item(5);
        for (int i = 0; channels && i < channels->childCount(); ++i) {
            names << channels->child(i)->text(0) + u'/' +
                         QString::number(CMainFrame::RepeaterKeyOf(channels->child(i)));
        }
        return names;
    }
    QStringList DataNames() const {
        QStringList names;
        for (int i = 0; i < RepeaterFiles::Current().GetChannelCount(); ++i) {
            names << RepeaterFiles::Current().GetChannel(i)->chn_name;
        }
        return names;
    }
    // Also false when no item has the key, so a false result alone does not prove that the channel
    // is there.
    bool Bold(int key) const { return Item(key) && Item(key)->font(0).bold(); }

    // Right-clicks the item and chooses the entry with the command id (in the add pop-up when it is there).
    // Returns the captions of the menu's top level; empty when no menu opened.
    QStringList RightClick(QTreeWidgetItem* item, int id) {
        tree->scrollToItem(item);
        QStringList shown;
        // Queued before the event is sent, since a menu that runs its own event loop keeps
        // sendEvent from returning until it closes. The lambda holds references to locals of this
        // method, so it must have run before the method returns.
        QTimer::singleShot(0, tree, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) {
                return;
            }
            for (QAction* a : menu->actions()) {
                shown << a->text();
            }
            // The search goes down into child menus too, so the check against the menu's own
            // actions tells a top-level entry from one in the add pop-up.
            QAction* chosen = menu->findChild<QAction*>(QString::number(id));
            if (chosen && menu->actions().contains(chosen)) {
                menu->setActiveAction(chosen);
                QTest::keyClick(menu, Qt::Key_Return);
            } else {
                // The menu is closed even when the id is not found; otherwise it would stay open
                // and could hold up the caller.
                menu->close();
                if (chosen) {
                    chosen->trigger(); // an entry of the add pop-up
                }
            }
        });
        // The rectangle is in viewport coordinates, which is why the event goes to the viewport
        // and the global position is mapped from it.
        const QPoint at = tree->visualItemRect(item).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree->viewport(), &event);
        // When no menu opened, the queued lambda gets its turn here, finds no pop-up and leaves
        // the list empty.
        QApplication::processEvents();
        return shown;
    }

    const QString m_savedCurrent = QDir::currentPath();
    CMainFrame* frame = nullptr;
    QTreeWidget* tree = nullptr;
};

} // namespace

TEST_F(RepeaterTreeTest, TheTreeShowsTheRepeaterNodesAndItsChannels) {
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0), "VTR2160");
    QStringList nodes;
    for (int i = 0; i < root->childCount(); ++i) {
        nodes << root->child(i)->text(0);
    }
    EXPECT_EQ(nodes, QStringList({"General", "Network", "Fan Control", "Channels"}));
    EXPECT_EQ(ChannelNames(), QStringList({"A/6", "B/7", "C/8", "D/9", "E/10"}));
    EXPECT_TRUE(Bold(9));
    EXPECT_FALSE(Bold(8));
    EXPECT_FALSE(root->flags() & Qt::ItemIsEditable) << "only channels are renamed";
    EXPECT_TRUE(RightClick(Item(2), 0).isEmpty()) << "no menu on the general node";
}

TEST_F(RepeaterTreeTest, DeletingABeforeTheCurrentChannelKeepsTheCurrentOne) {
    // Key 8 is C in slot 2, in front of the current D in slot 3. The active index has to drop from
    // 3 to 2 to go on meaning D.
    EXPECT_EQ(RightClick(Item(8), 33788),
              QStringList({"Delete Channel", "Rename", "Set as Current Channel"}));
    EXPECT_EQ(DataNames(), QStringList({"A", "B", "D", "E"}));
    EXPECT_EQ(ChannelNames(), QStringList({"A/6", "B/7", "D/8", "E/9"}));
    EXPECT_EQ(RepeaterFiles::Current().GetActiveChannel(), 2);
    EXPECT_TRUE(Asked().isEmpty());
}

TEST_F(RepeaterTreeTest, DeletingTheCurrentChannelAsksAndTheFirstBecomesCurrent) {
    Answer({Prompt::kIdNo});
    RightClick(Item(9), 33788);
    EXPECT_EQ(Asked(), QStringList({"Delete the current channel?"}));
    EXPECT_EQ(DataNames().size(), 5);
    Answer({Prompt::kIdYes});
    RightClick(Item(9), 33788);
    EXPECT_EQ(DataNames(), QStringList({"A", "B", "C", "E"}));
    EXPECT_EQ(RepeaterFiles::Current().GetActiveChannel(), 0);
    EXPECT_TRUE(Bold(6));
}

// A command of the tree's context menu runs as a command: it sees itself running, and a menu rebuild it asks
// for waits until it has returned.
TEST_F(RepeaterTreeTest, AContextMenuEntryRunsItsCommandAsACommand) {
    // The question comes up in the middle of the delete command, so Message is a place to look at
    // the frame while that command is still running. Answering No leaves the five channels alone.
    struct Looking : Prompt::IAnswerer {
        CMainFrame* frame = nullptr;
        bool asked = false;
        bool running = false;
        bool deferred = false;
        int Message(const Prompt::MessageRequest&) override {
            asked = true;
            running = frame->CommandRunning();
            const QList<QAction*> before = frame->menuBar()->actions();
            frame->RebuildMenu();
            // The lists hold action pointers, so an equal list means that the menu bar has not
            // been rebuilt yet.
            deferred = frame->menuBar()->actions() == before;
            return Prompt::kIdNo;
        }
        QString File(const Prompt::FileRequest&) override { return {}; }
    } looking;
    looking.frame = frame;
    Prompt::IAnswerer* previous = Prompt::CurrentAnswerer();
    Prompt::SetAnswerer(&looking);
    const QList<QAction*> before = frame->menuBar()->actions();
    RightClick(Item(9), 33788); // deleting the current channel asks first
    // The answerer is a local object, so the previous one goes back as soon as the click is done.
    Prompt::SetAnswerer(previous);
    EXPECT_TRUE(looking.asked);
    EXPECT_TRUE(looking.running);
    EXPECT_TRUE(looking.deferred);
    EXPECT_FALSE(frame->CommandRunning());
    EXPECT_NE(frame->menuBar()->actions(), before) << "the rebuild asked for never came";
    EXPECT_EQ(DataNames().size(), 5);
}

TEST_F(RepeaterTreeTest, AddingFromTheChannelsNodeUpToSixteen) {
    EXPECT_EQ(RightClick(Item(5), 33786), QStringList({"Add Channel"}));
    EXPECT_EQ(DataNames().size(), 6);
    EXPECT_EQ(RepeaterFiles::Current().GetChannel(5)->type, kRepeaterChannelDigital);
    // The sixth channel is in slot 5, hence key 6 + 5 = 11.
    EXPECT_EQ(ChannelNames().last(), "Channel 1/11");
    while (RepeaterFiles::Current().GetChannelCount() < 16) {
        RightClick(Item(5), 33785);
    }
    // Forgets earlier prompts, so that the list checked below holds only what the seventeenth add
    // asks.
    prompts.Clear();
    RightClick(Item(5), 33787);
    EXPECT_EQ(ChannelNames().size(), 16) << "a seventeenth adds nothing";
    EXPECT_EQ(Asked(), QStringList{"All 16 channels are in use: delete one before adding another."});
}

TEST_F(RepeaterTreeTest, TheFirstChannelAddedBecomesCurrent) {
    // Key 6 is the first channel in every round, as the rest move up. A, B and C go while D is
    // current, its index falling from 3 to 0; then D and E are each current when deleted, and the
    // Yes is there for their question.
    while (RepeaterFiles::Current().GetChannelCount() > 0) {
        Answer({Prompt::kIdYes});
        RightClick(Item(6), 33788);
    }
    // Write has nothing to send without a channel: it says so, and no transfer starts.
    prompts.Clear();
    ASSERT_TRUE(frame->OnCommand(32776));
    EXPECT_EQ(Asked(), QStringList{"The repeater configuration has no channel: nothing was written. Add a "
                                   "channel first."});
    RightClick(Item(5), 33787);
    EXPECT_EQ(RepeaterFiles::Current().GetChannelCount(), 1);
    EXPECT_EQ(RepeaterFiles::Current().GetActiveChannel(), 0);
    EXPECT_TRUE(Bold(6));
}

TEST_F(RepeaterTreeTest, RenamingThroughTheLabelEdit) {
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    RightClick(Item(7), 33789);
    auto* editor = tree->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // Selects the old name, so that the typed text replaces it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "Quay");
    EXPECT_EQ(editor->text(), "Quay");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the delegate stores the edit from its queue
    EXPECT_EQ(Item(7)->text(0), "Quay");
    EXPECT_EQ(RepeaterFiles::Current().GetChannel(1)->chn_name, "Quay");

    // C is the channel in slot 2. The refusal has to put the label back as well as leave the
    // configuration alone, or the two would disagree.
    Item(7)->setText(0, "C"); // the label edit ending with another channel's name
    EXPECT_EQ(Asked(), QStringList({"A channel of this name exists."}));
    EXPECT_EQ(Item(7)->text(0), "Quay");
    EXPECT_EQ(RepeaterFiles::Current().GetChannel(1)->chn_name, "Quay");

    Item(7)->setText(0, "Quay");
    // The one prompt counted is the refusal of "C" above.
    EXPECT_EQ(Asked().size(), 1) << "its own name is accepted";
}
