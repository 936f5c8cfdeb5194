// The settings tree's labels, as the user reads them: whole in a window with room to spare, and in a bar too
// narrow for them the tree scrolls sideways rather than cutting them.
#include "ShellFixture.h"

#include "app/MainFrame.h"
#include "app/TreeFit.h"
#include "support/widgets/QtPrinters.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QDockWidget>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

namespace {

class TreeFitTest : public ShellFixture {
protected:
    void StartIn(const QSize& size) {
        frame = StartOnCodeplug(20); // the MPT pages with their long labels
        ASSERT_NE(frame, nullptr);
        frame->showNormal(); // the program starts maximised
        frame->resize(size);
        QApplication::setActiveWindow(frame);
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        tree = frame->SettingsTree();
        // Every branch opened from the keyboard: "*" on a root opens all below it.
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            tree->setCurrentItem(tree->topLevelItem(i));
            tree->setFocus();
            QTest::keyClick(tree, Qt::Key_Asterisk);
        }
        QApplication::processEvents();
        QApplication::processEvents();
    }
    QTreeWidgetItem* Find(const QString& caption) const {
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if ((*it)->text(0) == caption) {
                return *it;
            }
        }
        return nullptr;
    }
    // Captions shown cut: the room of the item's column is narrower than the caption (with its picture)
    // needs.
    QStringList CutCaptions() const {
        QStringList cut;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if ((*it)->parent() && !(*it)->parent()->isExpanded()) {
                continue;
            }
            const QModelIndex index = tree->indexFromItem(*it);
            QStyleOptionViewItem option;
            option.initFrom(tree);
            option.decorationSize = tree->iconSize();
            const int needed = tree->itemDelegateForIndex(index)->sizeHint(option, index).width();
            if (tree->visualItemRect(*it).width() < needed) {
                cut << (*it)->text(0);
            }
        }
        return cut;
    }

    CMainFrame* frame = nullptr;
    QTreeWidget* tree = nullptr;
};

} // namespace

TEST_F(TreeFitTest, InAWideWindowTheBarTakesTheRoomItsLabelsNeed) {
    StartIn(QSize(1280, 800));
    QTreeWidgetItem* item = Find(QStringLiteral("Multi Parameter Selection"));
    ASSERT_NE(item, nullptr);
    ASSERT_FALSE(item->isHidden());
    EXPECT_EQ(CutCaptions(), QStringList());
    // Whole within the bar: nothing to scroll sideways for.
    EXPECT_EQ(tree->horizontalScrollBar()->maximum(), 0);
    EXPECT_LE(tree->visualItemRect(item).right(), tree->viewport()->width());
    EXPECT_LE(frame->findChild<QDockWidget*>(QStringLiteral("123"))->width(), 1280 / 3);
}

TEST_F(TreeFitTest, InANarrowWindowTheLabelsScrollSidewaysInsteadOfBeingCut) {
    StartIn(QSize(600, 500)); // a third of it is less than the longest label
    EXPECT_EQ(CutCaptions(), QStringList());
    EXPECT_GT(tree->horizontalScrollBar()->maximum(), 0);
    // The bar keeps its start width, more than a third of this window.
    EXPECT_EQ(frame->findChild<QDockWidget*>(QStringLiteral("123"))->width(), CTreeFit::kStartWidth);
}
