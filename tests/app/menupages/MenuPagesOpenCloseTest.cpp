// Every page the menus or the settings tree of a model offer, opened through its menu item (or tree command)
// and closed again on the program's own defaults of every model and sub-type a user can start from, leaves
// the image byte for byte as it was and the codeplug unmodified. One test case per model and sub-type, so
// that the shards of the executable share them out.
#include "app/ShellFixture.h"

#include "app/CommandTable.h"
#include "app/MainFrame.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/ModelTraits.h"
#include "common/ShellGlobals.h"
#include "support/CommandIds.h"
#include "ui/PageRegistry.h"
#include "ui/SettingsPage.h"

#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

struct StartCase {
    const char* model;
    int subType;
};

inline void PrintTo(const StartCase& c, std::ostream* out) {
    *out << c.model << " sub-type " << c.subType;
}

// The models of the model dialog with the sub-types it offers for them: 2 and 4 for every model, 18 and 20
// (trunking) for the digital ones.
std::vector<StartCase> AllStartCases() {
    std::vector<StartCase> cases;
    for (const char* model : {"XR410", "XR420", "XR620", "NB305D", "XM530", "XM530H", "XM560"}) {
        for (int subType : {2, 4, 18, 20}) {
            cases.push_back({model, subType});
        }
    }
    for (const char* model : {"YM520", "YM520H"}) {
        for (int subType : {2, 4}) {
            cases.push_back({model, subType});
        }
    }
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<StartCase>& info) {
    return std::string(info.param.model) + "_subtype" + std::to_string(info.param.subType);
}

class MenuPagesOpenCloseTest : public ShellFixture, public ::testing::WithParamInterface<StartCase> {
protected:
    // The page commands of the menus and the settings tree, each once, in menu order.
    std::vector<int> OfferedPageCommands() const {
        std::vector<int> ids;
        std::set<int> seen;
        const auto add = [&](int id) {
            if (id != 0 && CommandTable::FindPageCommand(id) && seen.insert(id).second) {
                ids.push_back(id);
            }
        };
        const std::function<void(const std::vector<MenuRebuild::MenuNode>&)> menu =
            [&](const std::vector<MenuRebuild::MenuNode>& nodes) {
                for (const MenuRebuild::MenuNode& node : nodes) {
                    if (node.kind == MenuTable::Kind::Item) {
                        add(node.id);
                    }
                    menu(node.children);
                }
            };
        menu(frame->ShownMenu().bar);
        const TreeTable::State state = TreeRebuild::CurrentState();
        const std::function<void(const std::vector<TreeRebuild::TreeNode>&)> tree =
            [&](const std::vector<TreeRebuild::TreeNode>& nodes) {
                for (const TreeRebuild::TreeNode& node : nodes) {
                    add(TreeTable::PressCommand(node.command, state));
                    tree(node.children);
                }
            };
        tree(frame->ShownTree().roots);
        return ids;
    }
    std::vector<uint8_t> Image() const {
        return std::vector<uint8_t>(g_pMachineData->Data(), g_pMachineData->Data() + CMachineData::Size());
    }
    // "offset: before -> after" of the first differences, up to four.
    static std::string Differences(const std::vector<uint8_t>& before, const uint8_t* after) {
        if (std::memcmp(before.data(), after, before.size()) == 0) {
            return {}; // the image is large: the bytes are walked only when some differ
        }
        std::string out;
        int shown = 0;
        size_t count = 0;
        for (size_t i = 0; i < before.size(); ++i) {
            if (before[i] != after[i]) {
                ++count;
                if (shown++ < 4) {
                    out += std::to_string(i) + ": " + std::to_string(before[i]) + " -> " +
                           std::to_string(after[i]) + "  ";
                }
            }
        }
        return count == 0 ? std::string() : std::to_string(count) + " bytes differ, " + out;
    }

    CMainFrame* frame = nullptr;
};

TEST_P(MenuPagesOpenCloseTest, EveryOfferedPageOpensAndClosesWithoutChangingAByte) {
    const StartCase& c = GetParam();
    const QString model = QLatin1String(c.model);
    const bool band350 = ModelHas(model, ModelRule::Band350To400);
    frame = StartOnDefaults(model, c.subType, band350 ? 3 : 1, band350 ? 350 : 400, band350 ? 400 : 470);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(g_strRadioModel, model);
    ASSERT_EQ(g_bySubType, c.subType);
    const std::vector<uint8_t> defaults = Image();
    const std::vector<int> commands = OfferedPageCommands();
    ASSERT_GT(commands.size(), 20u);
    for (int id : commands) {
        SCOPED_TRACE("command " + std::to_string(id));
        ASSERT_TRUE(frame->IsCommandEnabled(id));
        if (QAction* action = frame->menuBar()->findChild<QAction*>(QString::number(id))) {
            action->trigger();
        } else {
            frame->OnCommand(id);
        }
        QCoreApplication::processEvents();
        QMdiSubWindow* sub = frame->MdiArea()->activeSubWindow();
        ASSERT_NE(sub, nullptr);
        const CSettingsPage* page = CPageRegistry::PageOf(sub);
        ASSERT_NE(page, nullptr);
        SCOPED_TRACE(page->metaObject()->className());
        frame->OnCommand(kCloseAll);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(frame->MdiArea()->subWindowList().isEmpty());
        const std::string differences = Differences(defaults, g_pMachineData->Data());
        EXPECT_EQ(differences, "");
        EXPECT_EQ(g_bDataModified, 0);
        if (!differences.empty()) {
            std::memcpy(g_pMachineData->Data(), defaults.data(),
                        defaults.size()); // the next page on defaults
        }
        g_bDataModified = 0;
    }
    EXPECT_TRUE(Asked().isEmpty()) << Asked().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryModelAndSubType, MenuPagesOpenCloseTest, ::testing::ValuesIn(AllStartCases()),
                         CaseName);

} // namespace
