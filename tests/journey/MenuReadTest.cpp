// Read chosen from the Program menu, as a new user does it: the read dialog reads the radio (radiosim over
// the socket RADIO_SIM_SOCKET names), the menus and the tree follow the model read, and the menu whose item
// ran the read outlives the read; the program goes on working.
#include "Journey.h"
#include "User.h"

#include "app/MainFrame.h"
#include "app/MsgDlg.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/ShellGlobals.h"
#include "link/dialogs/RWDlg.h"
#include "support/CommandIds.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QTest>

namespace {

TEST_F(Journey, ReadChosenFromTheProgramMenuLeavesTheMenuThatRanItAlive) {
    ASSERT_NE(StartProgram(), nullptr);
    // A new XR410 codeplug saved by the program is what the radio holds.
    const QString codeplug = folder.FilePath(QStringLiteral("xr410.dat"));
    ASSERT_TRUE(g_pMachineData->SaveToFile(codeplug));
    SimProcess radio(QStringLiteral("radiosim"));
    const QString socket = folder.FilePath(QStringLiteral("radio.sock"));
    ASSERT_TRUE(radio.Start({"--socket", socket, "--model", "XR410", "--band", "1", "--codeplug", codeplug}));
    qputenv("RADIO_SIM_SOCKET", QFile::encodeName(socket));

    // The Program menu and its Read item as the user finds them; a second slot of the item runs once the
    // command has returned into the menu.
    QPointer<QMenu> program = User::MenuOf(frame, kRead);
    QPointer<QAction> read = User::MenuItem(frame, kRead);
    ASSERT_FALSE(program.isNull());
    ASSERT_FALSE(read.isNull());
    bool returnedIntoMenu = false;
    bool menuAlive = false;
    QObject::connect(read, &QAction::triggered, [&] {
        returnedIntoMenu = true;
        menuAlive = !program.isNull() && !read.isNull() && program->actions().contains(read.data());
    });

    QString result;
    UserScript user;
    user.WaitFor("the radio shows in the title", [&] { return TitleShowsRadio(); })
        .Then("Program > Read", [&] { EXPECT_TRUE(User::ChooseMenu(frame, kRead)); })
        .Then(
            "Read in the dialog", [] { return User::Modal<CRWDlg>() != nullptr; },
            [] { EXPECT_TRUE(User::Click(User::Modal<CRWDlg>(), 1841)); })
        .Then(
            "OK on the result", [] { return User::Modal<CMsgDlg>() != nullptr; },
            [&] {
                result = User::Control<QLabel>(User::Modal<CMsgDlg>(), 1486)->text();
                User::Click(User::Modal<CMsgDlg>(), 1048);
            })
        .Then(
            "Close the dialog",
            [] { return User::Modal<CRWDlg>() && !User::Modal<CRWDlg>()->IsTransferRunning(); },
            [] { EXPECT_TRUE(User::Click(User::Modal<CRWDlg>(), 1088)); })
        .WaitFor("back at the main window", [] { return User::NothingModal(); });
    ASSERT_TRUE(user.Run());

    EXPECT_EQ(result, CBase::GetLangText(235));
    EXPECT_EQ(g_bReadNotSaved, 1);
    EXPECT_TRUE(returnedIntoMenu);
    EXPECT_TRUE(menuAlive);
    // The menus were built anew for the model read, after the command: the old Program menu goes once the
    // event loop runs, and the new one has its Read.
    EXPECT_TRUE(WaitUntil([&] { return program.isNull(); }));
    EXPECT_NE(User::MenuItem(frame, kRead), nullptr);

    // The tree works: a click on a page opens it.
    const QList<QTreeWidgetItem*> pages = PageItems();
    ASSERT_FALSE(pages.isEmpty());
    User::PressTreeItem(frame, pages.first());
    EXPECT_NE(frame->MdiArea()->activeSubWindow(), nullptr);

    // File > Exit; the read is not saved.
    UserScript exit;
    ExitDecliningToSave(exit, 202_txt);
    EXPECT_TRUE(exit.Run());
    EndProgram();
    ExpectMessagesShown(Texts({202}));
    EXPECT_TRUE(radio.Stop());
}

} // namespace
