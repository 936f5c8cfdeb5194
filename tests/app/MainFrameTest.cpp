/*
 * Shows the main frame in a temporary program folder and checks that it has an MDI area, the
 * settings tree in its left dock and the expected title prefix.
 */
#include "app/MainFrame.h"

#include "support/TempProgramFolder.h"

#include <QDockWidget>
#include <QMdiArea>
#include <QTreeWidget>
#include <gtest/gtest.h>

TEST(MainFrame, StartsWithItsAreaAndTheSettingsTreeDockedLeft) {
    TempProgramFolder folder;
    CMainFrame frame;
    frame.show();
    ASSERT_NE(frame.MdiArea(), nullptr);
    auto* dock = frame.findChild<QDockWidget*>("123");
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(frame.dockWidgetArea(dock), Qt::LeftDockWidgetArea);
    EXPECT_EQ(dock->widget(), frame.SettingsTree());
    EXPECT_TRUE(frame.windowTitle().startsWith("Vorl_"));
}
