// The settings tree of radio mode: listings of the three trees compared with golden files, the conditions of
// the nodes, the root captions and pictures, and what a press on an item opens.
#include "GoldenListing.h"
#include "ShellFixture.h"

#include "app/MainFrame.h"
#include "app/PageFactories.h"
#include "app/TreeRebuild.h"
#include "codeplug/CodeplugGlobals.h"
#include "common/controls/PromptService.h"
#include "support/TempProgramFolder.h"
#include "ui/SettingsPage.h"

#include <QDir>
#include <QImage>
#include <QMdiArea>
#include <QSet>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using TreeRebuild::TreeNode;
using TreeTable::Tree;

namespace {

// Builds the whole input of the tree builder from literals, so a case needs no globals and no
// marker files. The low four bits of the sub-type are kept beside the full value: 4 and 20 (0x14)
// both give 4, 2 and 18 (0x12) both give 2, and 0 and 16 give 0. The signalling tests below rest
// on these pairs.
TreeTable::State State(const char* model, int subType, std::initializer_list<const char*> markers = {}) {
    TreeTable::State s;
    s.model = QString::fromLatin1(model);
    s.subType = static_cast<uint8_t>(subType);
    s.subTypeLow = subType & 0x0F;
    QSet<QString> present;
    for (const char* m : markers) {
        present.insert(QString::fromLatin1(m));
    }
    // The set is captured by value because the state is used after this function has returned.
    // Names are matched exactly, including their case, so a misspelt marker in a test simply
    // counts as absent.
    s.markerPresent = [present](const QString& name) { return present.contains(name); };
    return s;
}

// One golden case. The marker list does not own its strings; it stays valid because the rows are
// initialised from braces in a static table, whose backing arrays live as long as the table does.
struct TreeCase {
    const char* golden; // tests/app/golden/<golden>.txt
    const char* model;
    int subType;
    std::initializer_list<const char*> markers;
};

// Both the golden comparison and the picture test walk this table, so a row added here needs its
// golden file and also puts the pictures of its tree under test.
const TreeCase kTreeCases[] = {
    {"tree_xr410_4", "XR410", 4, {}},
    {"tree_xr620_2", "XR620", 2, {"IPconfig.txt", "DDA.txt"}},
    {"tree_vlp2160_0", "VLP2160", 0, {}},
    {"tree_xm530_4_markers", "XM530", 4, {"Telemtry.txt", "DDA.txt", "TemperatureProtect.txt"}},
    {"tree_vkm2160_2", "VKM2160", 2, {}},
    {"tree_xr410_20_tt3", "XR410", 20, {"TT3.txt", "DDA.txt"}},
    {"tree_vkp2160_18", "VKP2160", 18, {}},
    {"tree_nb305d_4", "NB305D", 4, {}},
    {"tree_vlm2160_16_telemetry", "VLM2160", 16, {"Telemtry.txt"}},
};

// The node reached by a path of captions from the root; null when one is missing.
const TreeNode* Find(const TreeRebuild::ShownTree& tree, std::initializer_list<const char*> path) {
    // A model without a tree gives no roots, and front() on an empty vector would be undefined.
    if (tree.roots.empty()) {
        return nullptr;
    }
    // The walk starts at the first root, whose own caption is not part of the path. An empty path
    // therefore gives the root itself.
    const TreeNode* node = &tree.roots.front();
    for (const char* caption : path) {
        const TreeNode* next = nullptr;
        for (const TreeNode& child : node->children) {
            // Among siblings with the same caption the first one wins, so a later twin cannot be
            // reached by a path.
            if (child.caption == QString::fromUtf8(caption)) {
                next = &child;
                break;
            }
        }
        if (!next) {
            return nullptr;
        }
        node = next;
    }
    return node;
}

// Lists the direct children only. A null node gives an empty list, so a failed Find shows up as a
// difference between lists in the test output instead of a crash.
QStringList Captions(const TreeNode* node) {
    QStringList out;
    if (node) {
        for (const TreeNode& child : node->children) {
            out << child.caption;
        }
    }
    return out;
}

// Counts the nodes of a command at every depth. Tests use it where Find is not enough: a count of
// 1 also rules out a second copy elsewhere in the tree, and a count of 0 rules out the page under
// any caption.
int CountCommand(const std::vector<TreeNode>& nodes, int command) {
    int count = 0;
    for (const TreeNode& n : nodes) {
        count += (n.command == command ? 1 : 0) + CountCommand(n.children, command);
    }
    return count;
}

class SettingsTreeTest : public ::testing::Test {
protected:
    TreeRebuild::ShownTree Build(const char* model, int subType,
                                 std::initializer_list<const char*> markers = {}) {
        return TreeRebuild::Build(State(model, subType, markers));
    }
    TempProgramFolder folder;
};

} // namespace

TEST_F(SettingsTreeTest, TreesOfModelsSubTypesAndMarkersMatchTheGoldenListings) {
    for (const TreeCase& c : kTreeCases) {
        SCOPED_TRACE(c.golden);
        const QString listing = TreeRebuild::Listing(Build(c.model, c.subType, c.markers));
        ExpectGoldenListing(c.golden, listing);
    }
}

// Sub-type 15 still gives the portable tree and 16 the trunking one, which fixes the boundary.
// NB305D is trunking even at 0. The model name has to match exactly: a trailing space or lower
// case gives no tree at all.
TEST_F(SettingsTreeTest, ChoiceOfTheTreeByModelAndSubType) {
    struct Expect {
        const char* model;
        int subType;
        Tree tree;
    };
    const Expect expects[] = {
        {"XR410", 4, Tree::Portable},   {"VLP2160", 15, Tree::Portable}, {"XR620", 16, Tree::Trunking},
        {"YM520", 18, Tree::Mobile},    {"YM520H", 0, Tree::Mobile},     {"XM560", 2, Tree::Mobile},
        {"XM560", 20, Tree::Trunking},  {"VKM2160", 16, Tree::Trunking}, {"NB305D", 0, Tree::Trunking},
        {"NB305D", 20, Tree::Trunking}, {"VTR2160", 0, Tree::None},      {"XR410 ", 4, Tree::None},
        {"xr410", 4, Tree::None},       {"XM210", 0, Tree::None},
    };
    for (const Expect& e : expects) {
        SCOPED_TRACE(std::string(e.model) + " " + std::to_string(e.subType));
        const auto tree = Build(e.model, e.subType);
        EXPECT_EQ(tree.tree, e.tree);
        EXPECT_EQ(tree.roots.empty(), e.tree == Tree::None); // no tree: nothing is inserted
    }
}

// The low four bits of the sub-type decide where the templates node of an XR620 goes: 4 puts it
// under DTMF, 2 under 5-Tone, and 0 leaves it out. Each half also checks that the group of the
// other option is absent.
TEST_F(SettingsTreeTest, PersonalityTemplatesOfTheXr620FollowTheSignallingOption) {
    const auto mdc = Build("XR620", 4);
    EXPECT_EQ(Captions(Find(mdc, {"Signalling Systems", "DTMF"})),
              QStringList({"DTMF System", "DTMF Decode", "Personality Templates"}));
    EXPECT_EQ(Find(mdc, {"Signalling Systems", "DTMF", "Personality Templates"})->command, 32791);
    EXPECT_EQ(Find(mdc, {"Signalling Systems", "5-Tone"}), nullptr);
    const auto fiveTone = Build("XR620", 2);
    EXPECT_EQ(Find(fiveTone, {"Signalling Systems", "5-Tone", "Personality Templates"})->command, 32791);
    EXPECT_EQ(Find(fiveTone, {"Signalling Systems", "DTMF"}), nullptr);
    // Any other option: nowhere, and the XR620 has no templates node of its own under the root.
    EXPECT_EQ(CountCommand(Build("XR620", 0).roots, 32791), 0);
    // 16 selects the trunking tree but has option 0 in its low four bits, so the node is missing
    // here for the same reason as at sub-type 0.
    EXPECT_EQ(CountCommand(Build("XR620", 16).roots, 32791), 0);
    // The trunking tree: in the conventional group's signalling systems (sub-type 20 has option 4).
    const auto trunking = Build("XR620", 20);
    // The count proves there is a single node, and the path below proves where it is. Neither
    // check alone would catch a copy left in a second group.
    EXPECT_EQ(CountCommand(trunking.roots, 32791), 1);
    EXPECT_NE(
        Find(trunking, {"Conventional Settings", "Signalling Systems", "DTMF", "Personality Templates"}),
        nullptr);
    // The mobile tree never has it in the groups.
    EXPECT_EQ(CountCommand(Build("XM560", 4).roots, 32791), 1);
    // Another portable keeps its own templates node and none in the groups.
    EXPECT_EQ(CountCommand(Build("XR410", 4).roots, 32791), 1);
    // With the count of 1 above, this places the only templates node directly under the root.
    EXPECT_NE(Find(Build("XR410", 4), {"Personality Templates"}), nullptr);
}

TEST_F(SettingsTreeTest, ReducedPortableLacksItsPagesAndHasItsOwnRoot) {
    const auto tree = Build("VLP2160", 4);
    // These are looked up by command and not by caption, so a page that was merely renamed or
    // moved to another group would still be found.
    for (int command : {32916, 32909, 32910, 32914, 33036, 33023}) {
        EXPECT_EQ(CountCommand(tree.roots, command), 0) << command;
    }
    EXPECT_EQ(tree.roots.front().caption, QStringLiteral("VLP2160 Portable"));
    EXPECT_EQ(tree.roots.front().picture, QStringLiteral("one_radio_n.ico"));
    EXPECT_EQ(tree.roots.front().command, 32782);
    // The counterpart of the zero counts: the VKP2160 at the same sub-type does have 33023, so its
    // absence above comes from the model.
    EXPECT_EQ(CountCommand(Build("VKP2160", 4).roots, 33023), 1);
}

TEST_F(SettingsTreeTest, TrunkingGroupsBySubTypeAndModel) {
    // A trunking sub-type without the digital pages: general and conventional groups only; TT3 adds nothing.
    EXPECT_EQ(Captions(&Build("XR410", 16, {"TT3.txt"}).roots.front()),
              QStringList({"General Settings", "Conventional Settings"}));
    // Sub-type 18 brings the digital group but no MPT group, and the contacts of this model have
    // no cluster entries. The XR410 at 20 below has both.
    const auto vkp = Build("VKP2160", 18);
    EXPECT_EQ(Captions(&vkp.roots.front()),
              QStringList({"General Settings", "Conventional Settings", "Digital Trunking"}));
    EXPECT_EQ(Captions(Find(vkp, {"Digital Trunking", "Contacts"})),
              QStringList({"Contacts", "Common Contact"}));
    const auto xr = Build("XR410", 20);
    EXPECT_EQ(Captions(&xr.roots.front()),
              QStringList({"General Settings", "Conventional Settings", "Digital Trunking", "MPT Trunking"}));
    EXPECT_EQ(Captions(Find(xr, {"Digital Trunking", "Contacts"})),
              QStringList({"Contacts", "Common Contact", "Cluster", "Cluster List"}));
    // 34016 depends on the TT3 marker: absent without it, present once with it. At sub-type 16
    // above the same marker changes nothing in the groups under the root.
    EXPECT_EQ(CountCommand(xr.roots, 34016), 0);
    EXPECT_EQ(CountCommand(Build("XR410", 20, {"TT3.txt"}).roots, 34016), 1);
    EXPECT_EQ(Find(xr, {"MPT Trunking"})->children.size(), 13u);
}

// The marker that is checked first decides the caption, even when it has no name for the model.
// Dusmere.txt together with pelk.txt leaves an XR410 its own name although pelk.txt alone gives
// BKS312, and Kovra1.txt does the same to Dusmere.txt on an XM560. Reordering the checks breaks
// the rows with two markers. The rows that differ only in markers keep the same picture.
TEST_F(SettingsTreeTest, RootCaptionsAndMarkerOrder) {
    struct Expect {
        const char* model;
        int subType;
        std::initializer_list<const char*> markers;
        const char* caption;
        const char* picture;
    };
    const Expect expects[] = {
        {"XR410", 0, {"Kovra1.txt"}, "NE305", "one_radio_z.ico"},
        {"XR410", 0, {"pelk.txt"}, "BKS312", "one_radio_z.ico"},
        {"XR410", 16, {"Kovra1.txt"}, "XR410", "one_radio_z.ico"},
        {"XR420", 16, {"Kovra1.txt"}, "NF304", "one_radio_z.ico"},
        {"XR410", 16, {"Dusmere.txt", "pelk.txt"}, "XR410", "one_radio_z.ico"},
        {"XR410", 16, {"pelk.txt"}, "BKS312", "one_radio_z.ico"},
        {"XM560", 16, {"Dusmere.txt"}, "LC-300-K5", "one_radio_m.ico"},
        {"XM560", 0, {"Dusmere.txt"}, "LC-300-K5", "one_radio_m.ico"},
        {"XM560", 0, {"Kovra1.txt", "Dusmere.txt"}, "XM560", "one_radio_m.ico"},
        {"XM530", 0, {}, "XM530L", "one_radio_m.ico"},
        {"YM520", 18, {"Kovra1.txt"}, "XM210", "one_radio_m.ico"},
        {"XM530", 0, {"pelk.txt"}, "BKS315", "one_radio_m.ico"},
        {"XM530", 0, {"Kovra1.txt", "pelk.txt"}, "XM210", "one_radio_m.ico"},
        {"VKM2160", 0, {}, "VKM2160 Mobile", "one_radio_m.ico"},
        {"VLM2160", 20, {}, "VLM2160 Mobile", "one_radio_m.ico"},
        {"VKP2160", 18, {}, "VKP2160 Portable", "one_radio_l.ico"},
        {"XR620", 0, {}, "XR620", "one_radio_l.ico"},
        {"NB305D", 0, {}, "NB305D", "one_radio_m.ico"},
    };
    for (const Expect& e : expects) {
        SCOPED_TRACE(std::string(e.model) + " " + std::to_string(e.subType));
        const auto tree = Build(e.model, e.subType, e.markers);
        // A fatal check, since front() is called on the roots right after it.
        ASSERT_EQ(tree.roots.size(), 1u);
        EXPECT_EQ(tree.roots.front().caption, QString::fromLatin1(e.caption));
        EXPECT_EQ(tree.roots.front().picture, QString::fromLatin1(e.picture));
    }
}

// The node carries one fixed command, kToneContacts, whatever the signalling option is, and
// PressCommand turns it into the real one at the press: 33025 for option 4, 33034 for option 2 and
// 0 for option 0. Other commands, such as 32928, pass through unchanged. Only the caption differs
// in the tree itself, 2-Tone or 5-Tone.
TEST_F(SettingsTreeTest, ToneContactsOpenTheListOfTheSignallingOption) {
    const auto mdc = Build("XR410", 4);
    EXPECT_EQ(Find(mdc, {"Contacts", "2-Tone"})->command, TreeTable::kToneContacts);
    EXPECT_EQ(TreeTable::PressCommand(TreeTable::kToneContacts, State("XR410", 4)), 33025);
    EXPECT_EQ(TreeTable::PressCommand(TreeTable::kToneContacts, State("XR410", 2)), 33034);
    EXPECT_EQ(TreeTable::PressCommand(TreeTable::kToneContacts, State("XR410", 0)), 0);
    EXPECT_EQ(TreeTable::PressCommand(32928, State("XR410", 0)), 32928);
    EXPECT_NE(Find(Build("XR410", 2), {"Contacts", "5-Tone"}), nullptr);
}

TEST_F(SettingsTreeTest, EveryPictureTheTreesNameIsASmallImageOfTheResources) {
    QSet<QString> names;
    // A std::function and not auto, because the lambda calls itself by name while it walks the
    // children.
    const std::function<void(const std::vector<TreeNode>&)> collect =
        [&](const std::vector<TreeNode>& nodes) {
            for (const TreeNode& n : nodes) {
                // A node may have no picture. Its empty name is left out, as it would otherwise be
                // looked up as a file.
                if (!n.picture.isEmpty()) {
                    names.insert(n.picture);
                }
                collect(n.children);
            }
        };
    for (const TreeCase& c : kTreeCases) {
        collect(Build(c.model, c.subType, c.markers).roots);
    }
    // The golden table has the VKP2160 only at sub-type 18, so its conventional tree is added
    // here.
    collect(Build("VKP2160", 0).roots);
    // Guards against an empty pass: with no names collected, the loop below would check nothing
    // and succeed.
    EXPECT_GE(names.size(), 10);
    for (const QString& name : names) {
        // The images are read from the source tree. A missing or unreadable file gives a null
        // image, which fails the size check too.
        QImage image(QStringLiteral(VORL_SOURCE_DIR "/res/pic/") + name);
        EXPECT_FALSE(image.isNull()) << name.toStdString();
        EXPECT_EQ(image.size(), QSize(20, 20)) << name.toStdString();
    }
}

// ---- the tree in the main frame
// ------------------------------------------------------------------------------

namespace {

// A page without controls. The frame tests only ask whether a page was opened under its class
// name, so nothing of the real pages is needed.
class TreePage : public CSettingsPage {
public:
    TreePage() : CSettingsPage(0, 0) {}
};

// The complete set of pages the frame test knows; any other class counts as not built. The table
// is static because the lookup hands out pointers to its rows.
const PageFactories::Row kTreePages[] = {
    {"CRadioInfoFrm", [] { return static_cast<CSettingsPage*>(new TreePage); }},
    {"CDigitalContactFrm", [] { return static_cast<CSettingsPage*>(new TreePage); }},
};

QTreeWidgetItem* FindItem(QTreeWidget* tree, const QString& caption) {
    const auto found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

// Sends a real click to the item. The item is scrolled into view first, and its rectangle is in
// viewport coordinates, which is why the events go to the viewport and not to the tree. An item
// under a collapsed parent has no visible rectangle, so the parent must be expanded before the
// call.
void Press(QTreeWidget* tree, QTreeWidgetItem* item) {
    tree->scrollToItem(item);
    const QRect rect = tree->visualItemRect(item);
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, rect.center());
}

class FrameTreeTest : public ShellFixture {};

} // namespace

TEST_F(FrameTreeTest, APressOpensThePageOfItsCommandAndPagesNotBuiltOpenNothing) {
    WriteSystemIni("[language]\nlanguage=1\n[default]\nradio_kind=0\nradio_model=XR410\nradio_SubType=4\n");
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    // The frame has already built its tree during Start, so the new lookup needs the RebuildTree
    // below before the items reflect it.
    frame->SetPageLookup([](const QString& cls) -> const PageFactories::Row* {
        for (const auto& row : kTreePages) {
            if (cls == QLatin1String(row.pageClass)) {
                return &row;
            }
        }
        return nullptr;
    });
    frame->RebuildTree();
    QTreeWidget* tree = frame->findChild<QTreeWidget*>(QStringLiteral("2001"));
    ASSERT_EQ(tree, frame->SettingsTree());
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("XR410"));
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(tree->currentItem(), root);
    EXPECT_FALSE(root->icon(0).isNull());

    Press(tree, root);
    ASSERT_NE(frame->FindPage(QStringLiteral("CRadioInfoFrm")), nullptr);

    QTreeWidgetItem* contacts = FindItem(tree, QStringLiteral("Contacts"));
    ASSERT_NE(contacts, nullptr);
    // Needed before the press on the child, which has no place on the screen while its parent is
    // collapsed.
    contacts->setExpanded(true);
    QTreeWidgetItem* digital = contacts->child(0);
    Press(tree, digital);
    EXPECT_NE(frame->FindPage(QStringLiteral("CDigitalContactFrm")), nullptr);

    // A page that is not part of the program: greyed, and a press opens nothing.
    QTreeWidgetItem* gps = FindItem(tree, QStringLiteral("GPS"));
    ASSERT_NE(gps, nullptr);
    // Compared with an item whose page exists and not with a fixed colour, so the check holds
    // under any palette.
    EXPECT_NE(gps->foreground(0).color(), digital->foreground(0).color());
    // Windows are counted because there is no page name to ask for: a window of any class opened
    // by the press would raise the number.
    const int before = static_cast<int>(frame->MdiArea()->subWindowList().size());
    Press(tree, gps);
    EXPECT_EQ(static_cast<int>(frame->MdiArea()->subWindowList().size()), before);
}

TEST_F(FrameTreeTest, RebuildFollowsTheModelAndAModelWithoutTreeLeavesItEmpty) {
    WriteSystemIni("[default]\nradio_kind=0\nradio_model=NB305D\nradio_SubType=4\n");
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->ShownTree().tree, Tree::Trunking);
    EXPECT_EQ(frame->SettingsTree()->topLevelItem(0)->childCount(), 2);
    // The model is changed in the global alone, without a restart. RebuildTree has to read it
    // again and clear the old items, since XM210 has no tree to put in their place.
    g_strRadioModel = QStringLiteral("XM210");
    frame->RebuildTree();
    EXPECT_EQ(frame->SettingsTree()->topLevelItemCount(), 0);
}
