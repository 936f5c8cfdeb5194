// The menu shown for a model, a sub-type and marker files, compared with listings written from the menu
// tables and the removal rules.
#include "GoldenListing.h"

#include "app/MenuRebuild.h"

#include "common/LangKeyTexts.h"
#include "support/TempProgramFolder.h"

#include <QSet>
#include <gtest/gtest.h>

using MenuRebuild::MenuNode;

namespace {

// One row of the matrix test: model, subType, chinese and markers go into State(), and golden
// names the listing the result must equal. An empty marker list stands for a program folder
// without marker files.
struct Case {
    const char* golden; // file under tests/app/golden
    const char* model;
    int subType;
    bool chinese;
    // The list does not own its array. The braces in kCases initialise it directly at namespace
    // scope, so the array lives as long as the table; a Case filled from a function's local list
    // would dangle.
    std::initializer_list<const char*> markers;
};

// Telemetry.txt and Telemtry.txt are two different markers here, since State() compares whole
// names. On VLM2160 at 20 only the first keeps item 33997, so the spellings must stay as they are.
const Case kCases[] = {
    {"xr410_0", "XR410", 0, false, {}},
    {"xr410_2", "XR410", 2, false, {}},
    {"xr410_2_ipconfig_zh", "XR410", 2, true, {"IPconfig.txt"}},
    {"xr420_16", "XR420", 16, false, {}},
    {"xr620_18", "XR620", 18, false, {}},
    {"xr620_0_zh", "XR620", 0, true, {}},
    {"vkp2160_2_tone2", "VKP2160", 2, false, {"Tone2.txt", "TemperatureProtect.txt"}},
    {"vlp2160_0", "VLP2160", 0, false, {}},
    {"vlm2160_20", "VLM2160", 20, false, {}},
    {"vlm2160_20_telemetry", "VLM2160", 20, false, {"Telemetry.txt"}},
    {"vkm2160_16", "VKM2160", 16, false, {"Tone2.txt"}},
    {"xm530_0_markers", "XM530", 0, false, {"adjustmode.txt", "TestFreq.txt", "DDA.txt", "Telemtry.txt"}},
    {"xm560_16", "XM560", 16, false, {}},
    {"ym520_18", "YM520", 18, false, {}},
    {"nb305d_0", "NB305D", 0, false, {}},
    {"nb305d_2", "NB305D", 2, false, {}},
    {"xm210_other", "XM210", 0, false, {}},
    {"vtr2160_repeater", "VTR2160", 0, false, {}},
    {"vtr2160_repeater_adjust", "VTR2160", 0, false, {"adjustmode.txt"}},
};

MenuRebuild::MenuState State(const char* model, int subType, bool chinese,
                             std::initializer_list<const char*> markers) {
    MenuRebuild::MenuState s;
    s.model = QString::fromLatin1(model);
    s.subType = static_cast<uint8_t>(subType);
    s.chinese = chinese;
    QSet<QString> present;
    for (const char* m : markers) {
        present.insert(QString::fromLatin1(m));
    }
    // The set is captured by value because the function leaves with s, while the local set dies
    // when State() returns. The lookup is exact and case-sensitive, and a marker needs no file on
    // disk.
    s.markerPresent = [present](const QString& name) { return present.contains(name); };
    return s;
}

// Repeater menu texts of a key-based language file.
void WriteRepeaterTexts(const TempProgramFolder& folder) {
    // English is the second entry, and the LangSelect(1) calls in these tests count on that: the
    // repeater captions they expect are the texts written to lang_en.txt.
    folder.WriteText("language/lang_info.ini", "[LANGUAGE1]\nfile=./language/lang_ch.txt\n"
                                               "[LANGUAGE2]\nfile=./language/lang_en.txt\n");
    QString body = "[SECTION_LANG]\r\n";
    for (int i = 0; i < LangMenuKeyCount; ++i) {
        // Each key gets its own name as text, so a caption such as "file" tells directly which key
        // the menu looked up.
        body += QString::fromLatin1(LangMenuKeyTable[i].key.Name()) + "=" +
                QString::fromLatin1(LangMenuKeyTable[i].key.Name()) + "\r\n";
    }
    folder.WriteUtf16("language/lang_en.txt", body);
}

// Searches one level only and passes over items with the same caption. The first match wins, so in
// a bar with two Edit popups the second must be reached by index. The pointer leads into the given
// vector and is valid only while that menu lives unchanged.
const MenuNode* FindPopup(const std::vector<MenuNode>& nodes, const QString& caption) {
    for (const MenuNode& n : nodes) {
        if (n.kind == MenuTable::Kind::Popup && n.caption == caption) {
            return &n;
        }
    }
    return nullptr;
}

// Counts through the whole tree: a matching item adds 1, and any other node adds the count of its
// children, so a popup's own id is never counted. The result is a number rather than a yes or no
// because one id can occur twice, as 33036 does in the Chinese XM210 menu.
int CountId(const std::vector<MenuNode>& nodes, int id) {
    int count = 0;
    for (const MenuNode& n : nodes) {
        count += (n.kind == MenuTable::Kind::Item && n.id == id) ? 1 : CountId(n.children, id);
    }
    return count;
}

// Takes one level in order and filters no kind, so an extra node of whatever kind lengthens the
// list and fails the comparison.
QStringList Captions(const std::vector<MenuNode>& nodes) {
    QStringList out;
    for (const MenuNode& n : nodes) {
        out << n.caption;
    }
    return out;
}

class MenuRebuildTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The files must be there before the list is set up and an entry selected. The repeater
        // menu takes its captions from this selection.
        WriteRepeaterTexts(folder);
        LangInitList();
        LangSelect(1);
    }
    void TearDown() override { LangFreeAll(); }
    // The argument order differs from State(): chinese comes last here and third there, so a test
    // in English can stop after the sub-type or the markers.
    MenuRebuild::ShownMenu Build(const char* model, int subType,
                                 std::initializer_list<const char*> markers = {}, bool chinese = false) {
        return MenuRebuild::Build(State(model, subType, chinese, markers));
    }
    TempProgramFolder folder;
};

} // namespace

TEST_F(MenuRebuildTest, MatrixOfModelsSubTypesAndMarkersMatchesTheGoldenListings) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.golden);
        // Captions in the language of the case.
        TempProgramFolder texts(c.chinese);
        // The fixture wrote its language files into its own folder, so each case writes them again
        // into the new one and repeats the setup before building a menu.
        WriteRepeaterTexts(texts);
        LangInitList();
        LangSelect(1);
        const auto state = State(c.model, c.subType, c.chinese, c.markers);
        const QString listing = MenuRebuild::Listing(MenuRebuild::Build(state));
        // Rebuilding starts from the table again: the same state gives the same menu.
        EXPECT_EQ(MenuRebuild::Listing(MenuRebuild::Build(state)), listing);
        ExpectGoldenListing(c.golden, listing);
    }
}

TEST_F(MenuRebuildTest, RadioMenusByLanguageAndTheirDifferences) {
    const auto english = Build("XM210", 0);
    const auto chinese = Build("XM210", 0, {}, true);
    EXPECT_EQ(english.resource, 130);
    EXPECT_EQ(chinese.resource, 128);
    // Both Edit popups of a model outside the lists; the Test popup is gone.
    EXPECT_EQ(Captions(english.bar),
              QStringList({"File", "Model", "Edit", "Edit", "Program", "Setting", "Window", "Help"}));
    // These ids tell the two languages apart: 33992 is in the Chinese menu only, here without any
    // marker, and 33036 occurs once in English but twice in Chinese.
    EXPECT_EQ(CountId(english.bar, 33992), 0);
    EXPECT_EQ(CountId(chinese.bar, 33992), 1);
    EXPECT_EQ(CountId(english.bar, 33036), 1);
    EXPECT_EQ(CountId(chinese.bar, 33036), 2);
    // Both keep MPT1327 Download and Test Frequency; the window list items and the service tools are removed.
    for (int id : {33849, 32872}) {
        EXPECT_EQ(CountId(english.bar, id), 1) << id;
    }
    for (int id : {32828, 57651, 57649, 32777, 1420, 32806}) {
        EXPECT_EQ(CountId(english.bar, id), 0) << id;
    }
    EXPECT_FALSE(english.showRepeaterButtons);
    EXPECT_FALSE(english.useNetwork);
    // The captions quoted with their oddities.
    const MenuNode* edit2 = &english.bar[3];
    EXPECT_NE(FindPopup(FindPopup(edit2->children, "Conventional Settings")->children, "Signaliing System"),
              nullptr);
    EXPECT_NE(MenuRebuild::Listing(english).indexOf("33038 Password \n"), -1);
    // The listing writes a tab in a caption as a backslash and a t, hence the doubled backslash.
    // In the line above, the space before the line end belongs to the caption.
    EXPECT_NE(MenuRebuild::Listing(english).indexOf("57600 New\\tCtrl+N\n"), -1);
}

TEST_F(MenuRebuildTest, Xr410FiveToneKeepsDigitalAndFiveToneSignalling) {
    TempProgramFolder chinese(true);
    for (bool ipconfig : {false, true}) {
        const auto menu = ipconfig ? Build("XR410", 2, {"IPconfig.txt"}, true) : Build("XR410", 2, {}, true);
        // With a single Edit popup the bar has seven entries, one less than for XM210, and Edit is
        // at index 2. The size is asserted first because the indexing below relies on it.
        ASSERT_EQ(menu.bar.size(), 7u); // the conventional layout: one Edit popup
        const MenuNode& edit = menu.bar[2];
        const MenuNode* general = FindPopup(edit.children, QStringLiteral("常规设置"));
        ASSERT_NE(general, nullptr);
        const MenuNode* signalling = FindPopup(general->children, QStringLiteral("信令"));
        ASSERT_NE(signalling, nullptr);
        EXPECT_EQ(Captions(signalling->children),
                  QStringList({QStringLiteral("数字"), QStringLiteral("5音")}));
        const MenuNode* systems = FindPopup(edit.children, QStringLiteral("信令系统"));
        ASSERT_NE(systems, nullptr);
        EXPECT_EQ(Captions(systems->children), QStringList({QStringLiteral("数字"), QStringLiteral("5音")}));
        EXPECT_EQ(CountId(menu.bar, 33966), 0);
        // Counts cannot be negative, so a sum of 0 proves that all three ids are absent. The sum
        // of 2 on the next line fixes only the total for its two ids.
        EXPECT_EQ(CountId(menu.bar, 33024) + CountId(menu.bar, 33023) + CountId(menu.bar, 33025), 0);
        EXPECT_EQ(CountId(menu.bar, 32928) + CountId(menu.bar, 33034), 2);
        // For XR410 the Chinese menu alone does not keep 33992, as it does for XM210: IPconfig.txt
        // has to be present too. The same marker turns on the repeater buttons and the address
        // box.
        EXPECT_EQ(CountId(menu.bar, 33992), ipconfig ? 1 : 0);
        EXPECT_EQ(menu.showRepeaterButtons, ipconfig);
        EXPECT_EQ(menu.enableAddressBox, ipconfig);
    }
}

TEST_F(MenuRebuildTest, TrunkingLayoutsByGroupAndSubType) {
    struct Expect {
        const char* model;
        int subType;
        QStringList edit; // the popups of the remaining Edit popup
    };
    const QStringList pdtMpt = {"General Settings", "Conventional Settings", "PDT Trunking", "MPT Trunking"};
    const QStringList digital = {"General Settings", "Conventional Settings", "Digital Trunking"};
    // The layout depends on model and sub-type together. NB305D has both trunking popups at 0 and
    // neither at 2 or 4, while 16 gives VKP2160 the single Digital Trunking popup.
    const Expect cases[] = {
        {"XR620", 18, pdtMpt},
        {"VLM2160", 20, digital},
        {"VKP2160", 16, digital},
        {"NB305D", 0, pdtMpt},
        {"NB305D", 2, {"General Settings", "Conventional Settings"}},
        {"NB305D", 4, {"General Settings", "Conventional Settings"}},
        {"XM530", 17, pdtMpt},
    };
    for (const Expect& e : cases) {
        SCOPED_TRACE(std::string(e.model) + " " + std::to_string(e.subType));
        const auto menu = Build(e.model, e.subType);
        ASSERT_EQ(menu.bar.size(), 7u);
        QStringList popups;
        for (const MenuNode& n : menu.bar[2].children) {
            // Only popups are compared, by caption and order; other nodes directly under Edit do
            // not affect the result.
            if (n.kind == MenuTable::Kind::Popup) {
                popups << n.caption;
            }
        }
        EXPECT_EQ(popups, e.edit);
    }
    // XR620 at 18: the trunking items of that sub-type and the clusters go, 5-Tone Parameters stays.
    const auto xr620 = Build("XR620", 18);
    for (int id : {32995, 33964, 32982, 32983, 32917, 33000, 32931}) {
        EXPECT_EQ(CountId(xr620.bar, id), 0) << id;
    }
    EXPECT_EQ(CountId(xr620.bar, 33966), 1);
    // VLM2160 at 20: the Timer item of Digital Trunking stays; Telemetry only with its marker.
    const auto vlm = Build("VLM2160", 20);
    EXPECT_EQ(CountId(vlm.bar, 34016), 1);
    EXPECT_EQ(CountId(vlm.bar, 33997), 0);
    EXPECT_EQ(CountId(Build("VLM2160", 20, {"Telemetry.txt"}).bar, 33997), 1);
    EXPECT_EQ(CountId(Build("VLM2160", 20, {"Telemtry.txt"}).bar, 33997), 0);
}

// Sub-type 18 gives XR620 its trunking popups, but YM520 at the same value keeps the conventional
// Edit popup with Signalling Systems.
TEST_F(MenuRebuildTest, ConventionalMobilesNeverTakeTheTrunkingLayout) {
    const auto menu = Build("YM520", 18);
    ASSERT_EQ(menu.bar.size(), 7u);
    EXPECT_NE(FindPopup(menu.bar[2].children, "Signalling Systems"), nullptr); // the first Edit popup
    EXPECT_EQ(CountId(menu.bar, 34003), 1);                                    // DDA Template kept
    EXPECT_EQ(CountId(menu.bar, 33975), 0);                                    // the 5-tone variant
    const MenuNode* systems = FindPopup(menu.bar[2].children, "Signalling Systems");
    ASSERT_NE(systems, nullptr);
    EXPECT_EQ(Captions(systems->children), QStringList({"Digital", "5-Tone"}));
}

TEST_F(MenuRebuildTest, MarkersThatKeepItems) {
    EXPECT_EQ(CountId(Build("XR410", 0).bar, 34003), 0);
    EXPECT_EQ(CountId(Build("XR410", 0, {"DDA.txt"}).bar, 34003), 1);
    // Whether an item needs its marker depends on the model: XR410 loses 32872 without
    // TestFreq.txt, while XM210 keeps it with no marker at all.
    EXPECT_EQ(CountId(Build("XR410", 0).bar, 32872), 0);
    EXPECT_EQ(CountId(Build("XR410", 0, {"TestFreq.txt"}).bar, 32872), 1);
    const auto adjust = Build("XR410", 0, {"adjustmode.txt"});
    EXPECT_EQ(CountId(adjust.bar, 32777), 1);
    EXPECT_EQ(CountId(adjust.bar, 1420), 1);
    EXPECT_EQ(CountId(Build("XR620", 0).bar, 33967), 0);
    EXPECT_EQ(CountId(Build("XR620", 0, {"TemperatureProtect.txt"}).bar, 33967), 1);
    EXPECT_EQ(CountId(Build("VKP2160", 0).bar, 32791), 0);
    EXPECT_EQ(CountId(Build("VKP2160", 0, {"Tone2.txt"}).bar, 32791), 1);
    // The marker alone is not enough: Tone2.txt keeps 32791 on VKP2160 at sub-type 0 but not at
    // 16.
    EXPECT_EQ(CountId(Build("VKP2160", 16, {"Tone2.txt"}).bar, 32791), 0);
}

TEST_F(MenuRebuildTest, RepeaterMenuWithKeyTexts) {
    const auto menu = Build("VTR2160", 0);
    EXPECT_EQ(menu.resource, 132);
    EXPECT_EQ(Captions(menu.bar),
              QStringList({"file", "model", "edit", "program", "setting", "window", "help"}));
    EXPECT_EQ(CountId(menu.bar, 33735), 0);
    EXPECT_EQ(CountId(menu.bar, 32777), 0);
    EXPECT_EQ(CountId(menu.bar, 32828), 0);
    EXPECT_TRUE(menu.showRepeaterButtons);
    EXPECT_TRUE(menu.useNetwork);
    // Without a language file the captions are empty.
    LangFreeAll();
    const auto bare = Build("VTR2160", 0);
    EXPECT_EQ(Captions(bare.bar), QStringList(7, QString()));
    // Equal line counts show that missing texts blank the captions but drop no line from the
    // listing.
    EXPECT_EQ(MenuRebuild::Listing(bare).count('\n'), MenuRebuild::Listing(menu).count('\n'));
}
