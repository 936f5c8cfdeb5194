// The words the main window shows: the settings tree names a page or a group as the menu does, and the
// language switch asks in the interface's own language, its buttons included.
#include "ShellFixture.h"

#include "app/MainFrame.h"
#include "common/Base.h"
#include "common/controls/PromptService.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

class InterfaceTextsTest : public ShellFixture {
protected:
    CMainFrame* StartWith(int language, const char* model, int subType) {
        WriteSystemIni(QStringLiteral("[language]\nlanguage=%1\n[default]\nradio_kind=0\nradio_model=%2\n"
                                      "radio_SubType=%3\nradio_FreqNo=1\n")
                           .arg(language)
                           .arg(QLatin1String(model))
                           .arg(subType));
        return Start();
    }
};

QTreeWidgetItem* TreeItemOf(QTreeWidget* tree, int command) {
    const std::function<QTreeWidgetItem*(QTreeWidgetItem*)> find = [&](QTreeWidgetItem* item) {
        if (item->data(0, CMainFrame::kTreeCommandRole).toInt() == command) {
            return item;
        }
        for (int i = 0; i < item->childCount(); ++i) {
            if (QTreeWidgetItem* found = find(item->child(i))) {
                return found;
            }
        }
        return static_cast<QTreeWidgetItem*>(nullptr);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (QTreeWidgetItem* found = find(tree->topLevelItem(i))) {
            return found;
        }
    }
    return nullptr;
}

// The menu item of the command: its caption without the keys shown after the tab, and the caption of the
// popup that holds it.
struct MenuEntry {
    QString caption;
    QString popup;
};
MenuEntry MenuEntryOf(QMenuBar* bar, int command) {
    for (QMenu* menu : bar->findChildren<QMenu*>()) {
        for (QAction* action : menu->actions()) {
            if (action->objectName() == QString::number(command)) {
                return {action->text().section(u'\t', 0, 0), menu->title()};
            }
        }
    }
    return {};
}

} // namespace

TEST_F(InterfaceTextsTest, TheTreeNamesPagesAndGroupsAsTheMenuDoes) {
    struct Case {
        const char* model;
        int subType;
        int command;
        bool group; // compare the group that holds the command's item with the popup that holds its menu item
        const char* caption;
    };
    const Case cases[] = {
        {"XR410", 4, 32967, false, "Channel"},       {"XR410", 4, 32921, true, "Key Setting"},
        {"XR410", 4, 32930, true, "RX Groups List"}, {"XR410", 4, 32862, true, "Channels"},
        {"XM560", 4, 32967, false, "Channel"},       {"XM560", 4, 32921, true, "Key Setting"},
        {"XR420", 16, 32967, false, "Channel"},      {"XR420", 16, 32921, true, "Key Setting"},
        {"XR420", 16, 32862, true, "Channel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.command));
        app.reset();
        CMainFrame* frame = StartWith(1, c.model, c.subType);
        ASSERT_NE(frame, nullptr);
        QTreeWidgetItem* item = TreeItemOf(frame->SettingsTree(), c.command);
        ASSERT_NE(item, nullptr);
        if (c.group) {
            item = item->parent();
            ASSERT_NE(item, nullptr);
        }
        const MenuEntry menu = MenuEntryOf(frame->menuBar(), c.command);
        EXPECT_EQ(item->text(0), QLatin1String(c.caption));
        EXPECT_EQ(c.group ? menu.popup : menu.caption, QLatin1String(c.caption));
    }
}

// The question before the restart, and its Yes and No, in Chinese when the interface is Chinese; No keeps the
// program and its language.
TEST_F(InterfaceTextsTest, TheLanguageSwitchAsksInTheInterfacesLanguage) {
    CMainFrame* frame = StartWith(0, "XR410", 4);
    ASSERT_NE(frame, nullptr);
    QAction* english = frame->menuBar()->findChild<QAction*>(QStringLiteral("32772"));
    ASSERT_NE(english, nullptr);
    Prompt::IAnswerer* scripted = Prompt::CurrentAnswerer();
    Prompt::SetAnswerer(nullptr); // the message box itself, as the user sees it
    QString question;
    QStringList buttons;
    QTimer::singleShot(0, frame, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            return;
        }
        question = box->text();
        for (QAbstractButton* button : box->buttons()) {
            if (button->isVisible()) { // the buttons the user sees
                buttons << button->text();
            }
        }
        if (QAbstractButton* no = box->button(QMessageBox::No)) {
            no->click();
        } else {
            box->reject();
        }
    });
    english->trigger();
    Prompt::SetAnswerer(scripted);
    EXPECT_EQ(question, CBase::GetLangText(240));
    buttons.sort();
    EXPECT_EQ(buttons, QStringList({QStringLiteral("否(&N)"), QStringLiteral("是(&Y)")}));
    EXPECT_TRUE(restarts.isEmpty());
    EXPECT_EQ(SystemIniValue(QStringLiteral("language"), QStringLiteral("language")), QStringLiteral("0"));
}
