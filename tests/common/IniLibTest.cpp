/*
 * Fixes the behaviour of the INI library, from parsing text into sections and keys through typed
 * reading and writing to saving as UTF-16. A CfgFile keeps its sections in order, and each section
 * keeps its keys in order, with comment lines stored as keys that have no name. Setting a value
 * raises the modified flag and a save clears it, while inserting or deleting entries leaves it
 * alone. Lookups by name and by section index differ in how they report failure and in which
 * duplicate they pick.
 */
#include "common/IniLib.h"

#include "support/FileBytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Parses from memory, so these tests need no file under the name given.
std::unique_ptr<CfgFile> Parse(const QString& text) {
    return CfgCreateFromText(QStringLiteral("mem.ini"), text);
}

} // namespace

TEST(IniLib, ParsesKeyLines) {
    auto cfg = Parse("[s]\n  key1 = first value ; note\nkey2=\nkey3= ;note\nkey4=\"quoted\"\nkey5=\"a;b\"\n"
                     "key6=x\\r\\ny\\tz\n");
    struct Case {
        const char* key;
        QString value;
        QString comment;
    } cases[] = {
        {"key1", "first value", " note"}, {"key2", "", ""},     {"key3", "", "note"},
        {"key4", "quoted", ""},           {"key5", "a", "b\""}, {"key6", "x\r\ny\tz", ""},
    };
    ASSERT_EQ(cfg->sections.size(), 1u);
    for (const Case& c : cases) {
        QString value;
        // For strings the result is the length, so an empty value gives 0 and differs from the -1
        // of a missing key.
        EXPECT_EQ(CfgGetValue(cfg.get(), "s", c.key, &value, CFG_STRING), c.value.size()) << c.key;
        EXPECT_EQ(value, c.value) << c.key;
        const auto& keys = cfg->sections[0].keys;
        const auto it =
            std::find_if(keys.begin(), keys.end(), [&](const CfgKey& k) { return k.name == c.key; });
        ASSERT_NE(it, keys.end());
        EXPECT_EQ(it->comment, c.comment) << c.key;
    }
}

TEST(IniLib, SectionLines) {
    // Text before the first section is dropped. The line with 40 letters has its ']' beyond the
    // limit but still opens a section of its own.
    auto cfg = Parse("junk before\n[General] ;main\n[]\n[x] other\n[" + QString(40, u'n') + "]\nk=v\n");
    ASSERT_EQ(cfg->sections.size(), 2u);
    EXPECT_EQ(cfg->sections[0].name, "General");
    EXPECT_EQ(cfg->sections[0].comment, "main");
    ASSERT_EQ(cfg->sections[0].keys.size(), 2u) << "'[]' and '[x] other' become comment lines";
    EXPECT_EQ(cfg->sections[0].keys[0].comment, "[]");
    EXPECT_EQ(cfg->sections[0].keys[1].comment, "[x] other");
    EXPECT_EQ(cfg->sections[1].name, "") << "a ']' at position 32 or later gives an empty name";
    EXPECT_EQ(CfgGetInt(cfg.get(), "", "k"), 0);
}

TEST(IniLib, ParsingStartsAtTheFirstBracketNotCommentedOut) {
    // The first '[' follows a ';' and is passed over. The next one counts although text stands
    // before it on its line.
    auto cfg = Parse(";[no]\nzz [a]\nk=1");
    ASSERT_EQ(cfg->sections.size(), 1u);
    EXPECT_EQ(cfg->sections[0].name, "a");
    EXPECT_EQ(CfgGetInt(cfg.get(), "a", "k"), 1) << "the last line needs no LF";
    EXPECT_TRUE(Parse("no sections here\nk=v\n")->sections.empty());
}

TEST(IniLib, TypedValuesRoundTrip) {
    auto cfg = Parse("");
    const int32_t i32 = -123456;
    const uint8_t u8 = 200;
    const int16_t i16 = -300;
    const uint16_t u16 = 65000;
    const uint32_t u32 = 4000000000u;
    const QString text = QStringLiteral("中文 text");
    const uint32_t hex = 0xDEADBEEF;
    const float f = 1.5f;
    const uint32_t ip = 0xC0A80001;
    struct Case {
        const char* key;
        int type;
        // The type alone decides how the bytes behind this pointer are read, so it must match the
        // variable.
        const void* source;
        // Null where just the round trip is checked and the stored form is left open, as for the
        // hex value.
        const char* stored;
        int size;
    } cases[] = {
        {"t1", CFG_INT32, &i32, "-123456", 4},    {"t2", CFG_LONG, &i32, "-123456", 4},
        {"t3", CFG_UINT8, &u8, "200", 1},         {"t4", CFG_INT16, &i16, "-300", 2},
        {"t5", CFG_UINT16, &u16, "65000", 2},     {"t6", CFG_UINT32, &u32, "4000000000", 4},
        {"t8", CFG_HEX, &hex, nullptr, 4},        {"t9", CFG_FLOAT, &f, "1.500000", 4},
        {"t10", CFG_IPV4, &ip, "192.168.0.1", 4},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(CfgSetValue(cfg.get(), "typed", c.key, c.source, c.type), 1) << c.key;
        if (c.stored) {
            EXPECT_EQ(*CfgGetString(cfg.get(), "typed", c.key), c.stored) << c.key;
        }
        uint8_t back[8] = {};
        // For numbers the result is the size in bytes of the type, not the length of the stored
        // text.
        EXPECT_EQ(CfgGetValue(cfg.get(), "typed", c.key, back, c.type), c.size) << c.key;
        EXPECT_EQ(std::memcmp(back, c.source, static_cast<size_t>(c.size)), 0) << c.key;
    }
    // Strings pass a QString and not raw bytes, so memcmp cannot compare them and they stay out of
    // the table.
    ASSERT_EQ(CfgSetValue(cfg.get(), "typed", "t7", &text, CFG_STRING), 1);
    QString back;
    EXPECT_EQ(CfgGetValue(cfg.get(), "typed", "t7", &back, CFG_STRING), text.size());
    EXPECT_EQ(back, text);
    EXPECT_EQ(cfg->modified, 1);
}

TEST(IniLib, ReadConversionsFollowTheStandardRules) {
    auto cfg = Parse("[s]\na=12abc\nb=  -5\nc=300\nd=70000\ne=99999999999\nf=-1\ng=ff\nh=not.an.ip\ni=x\n");
    EXPECT_EQ(CfgGetInt(cfg.get(), "s", "a"), 12);
    EXPECT_EQ(CfgGetInt(cfg.get(), "s", "b"), -5);
    // A number too large for the type stops at its largest value here, while the narrower types
    // below keep just the low bits: 300 becomes 44 and 70000 becomes 4464.
    EXPECT_EQ(CfgGetInt(cfg.get(), "s", "e"), INT32_MAX);
    EXPECT_EQ(CfgGetInt(cfg.get(), "s", "i"), 0);
    uint8_t u8 = 0;
    EXPECT_EQ(CfgGetValue(cfg.get(), "s", "c", &u8, CFG_UINT8), 1);
    EXPECT_EQ(u8, 300 & 0xFF);
    uint16_t u16 = 0;
    CfgGetValue(cfg.get(), "s", "d", &u16, CFG_UINT16);
    EXPECT_EQ(u16, 70000 & 0xFFFF);
    uint32_t u32 = 0;
    CfgGetValue(cfg.get(), "s", "f", &u32, CFG_UINT32);
    EXPECT_EQ(u32, 0xFFFFFFFFu);
    CfgGetValue(cfg.get(), "s", "g", &u32, CFG_HEX);
    EXPECT_EQ(u32, 0xFFu);
    CfgGetValue(cfg.get(), "s", "h", &u32, CFG_IPV4);
    EXPECT_EQ(u32, 0xFFFFFFFFu);
}

TEST(IniLib, LookupsAndTheirFailures) {
    auto cfg = Parse("[m]\nmode=1\nmode=2\n;c\n[n]\n");
    int32_t v = 0;
    EXPECT_EQ(CfgGetValue(cfg.get(), "m", "mode", &v, CFG_LONG), 4);
    // With a key given twice, the lookup by section name takes the first, and the lookup by
    // section index below takes the last.
    EXPECT_EQ(v, 1);
    EXPECT_EQ(CfgGetValueAt(cfg.get(), 0, "mode", &v, CFG_LONG), 4);
    EXPECT_EQ(v, 2);
    EXPECT_EQ(CfgGetValue(cfg.get(), "m", "Mode", &v, CFG_LONG), -1) << "names are case-sensitive";
    EXPECT_EQ(CfgGetValue(cfg.get(), "m", "", &v, CFG_LONG), -1) << "comment lines never match";
    // Index 2 lies beyond the two sections, and index 1 is [n], which has no keys. Both give the
    // same result.
    EXPECT_EQ(CfgGetValueAt(cfg.get(), 2, "mode", &v, CFG_LONG), kCfgNotFoundAt);
    EXPECT_EQ(CfgGetValueAt(cfg.get(), 1, "mode", &v, CFG_LONG), kCfgNotFoundAt);
    EXPECT_EQ(CfgGetValue(nullptr, "m", "mode", &v, CFG_LONG), -1);
    EXPECT_FALSE(CfgGetString(cfg.get(), "m", "nokey").has_value());
    EXPECT_EQ(CfgGetValueA(cfg.get(), "m", "mode", &v, CFG_LONG), 4);
}

TEST(IniLib, SetValueRefusalsAndPlacement) {
    auto cfg = Parse("[a]\nk=1;keep\n");
    const int32_t two = 2;
    // A key name of 32 characters is too long. The other refusals are an empty section or key
    // name, the types 11 and 0, and a missing CfgFile; none of them may set the modified flag.
    EXPECT_EQ(CfgSetValue(cfg.get(), "a", QString(32, u'k'), &two, CFG_LONG), 0);
    EXPECT_EQ(CfgSetValue(cfg.get(), "", "k", &two, CFG_LONG), 0);
    EXPECT_EQ(CfgSetValue(cfg.get(), "a", "", &two, CFG_LONG), 0);
    EXPECT_EQ(CfgSetValue(cfg.get(), "a", "k", &two, 11), 0);
    EXPECT_EQ(CfgSetValue(cfg.get(), "a", "k", &two, 0), 0);
    EXPECT_EQ(CfgSetValue(nullptr, "a", "k", &two, CFG_LONG), 0);
    EXPECT_EQ(cfg->modified, 0);
    EXPECT_EQ(CfgSetValue(cfg.get(), "a", "k", &two, CFG_LONG), 1);
    EXPECT_EQ(CfgSetValue(cfg.get(), "a", "new", &two, CFG_LONG), 1);
    EXPECT_EQ(CfgSetValue(cfg.get(), "b", "k", &two, CFG_LONG), 1);
    // Replacing a value keeps its comment, a new key goes to the end of its section, and an
    // unknown section is added at the end of the file.
    EXPECT_EQ(CfgToText(cfg.get()), QStringLiteral("\uFEFF[a]\nk=2;keep\nnew=2\n[b]\nk=2\n"));
    const int32_t three = 3;
    // A default never replaces: 0 says the key was already there, 1 that it was added.
    EXPECT_EQ(CfgSetDefault(cfg.get(), "a", "k", &three, CFG_LONG), 0);
    EXPECT_EQ(CfgSetDefault(cfg.get(), "a", "d", &three, CFG_LONG), 1);
    CfgSetDefaultA(cfg.get(), "c", "name", "中文", CFG_STRING);
    EXPECT_EQ(*CfgGetStringA(cfg.get(), "c", "name"), QStringLiteral("中文"));
}

TEST(IniLib, EditingTheList) {
    auto cfg = Parse("[a]\nk=1\n;c\n[empty]\n[b]\nx=1\n");
    // Comment lines count in the index, so 1 is ";c". After that a single entry is left and the
    // same index fails.
    EXPECT_EQ(CfgDeleteKeyAt(cfg.get(), "a", 1), 1);
    EXPECT_EQ(CfgDeleteKeyAt(cfg.get(), "a", 1), 0);
    EXPECT_EQ(CfgDeleteKeyAt(cfg.get(), "zz", 0), 0);
    EXPECT_EQ(CfgDeleteSection(cfg.get(), "empty"), 0) << "a section without entries stays";
    EXPECT_EQ(CfgCountSections(cfg.get()), 3);
    EXPECT_EQ(CfgDeleteSection(cfg.get(), "b"), 1);
    EXPECT_EQ(CfgInsertSectionAfter(cfg.get(), "a", "empty"), 0) << "name taken";
    EXPECT_EQ(CfgInsertSectionAfter(cfg.get(), "n", "missing"), 0);
    EXPECT_EQ(CfgInsertSectionAfter(cfg.get(), "n", "a"), 1);
    // The result is 0 although the section is inserted, as the text below shows, so it does not
    // tell success. The second call adds no second [first].
    EXPECT_EQ(CfgInsertSectionFirst(cfg.get(), "first"), 0);
    EXPECT_EQ(CfgInsertSectionFirst(cfg.get(), "first"), 0);
    EXPECT_EQ(CfgToText(cfg.get()), QStringLiteral("\uFEFF[first]\n[a]\nk=1\n[n]\n[empty]\n"));
    EXPECT_EQ(cfg->modified, 0) << "editing the list leaves the modified flag";
}

TEST(IniLib, SavesUtf16WithCrLfByteForByte) {
    QTemporaryDir dir;
    const QString path = dir.filePath("c.ini");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(Utf16WithBom(QStringLiteral("lead text\r\n[中文];c1\r\nk=值;注释\r\n\r\n  ;x\r\n")));
    f.close();
    auto cfg = CfgLoad(path);
    EXPECT_EQ(cfg->state, 2);
    // Set by hand, since the test changes no value and the save must be seen to clear the flag.
    cfg->modified = 1;
    ASSERT_EQ(CfgSave(cfg.get()), 1);
    EXPECT_EQ(cfg->modified, 0);
    // The text before the first section is gone, the blank line has become a lone ';', and the
    // blanks before ';x' are dropped. Line ends are CR LF in the file, while CfgToText gives LF.
    EXPECT_EQ(ReadFileBytes(path), Utf16WithBom(QStringLiteral("[中文];c1\r\nk=值;注释\r\n;\r\n;x\r\n")));
    auto again = CfgLoad(path);
    EXPECT_EQ(CfgToText(again.get()), CfgToText(cfg.get()));
}

TEST(IniLib, LoadStatesAndNarrowFiles) {
    QTemporaryDir dir;
    // State 0 stands for a missing file, 1 for this one of two bytes that yields no section, and 2
    // for a file that was parsed. A CfgFile comes back in each case, so callers have to look at
    // the state.
    EXPECT_EQ(CfgLoad(dir.filePath("missing.ini"))->state, 0);
    QFile f(dir.filePath("tiny.ini"));
    f.open(QIODevice::WriteOnly);
    f.write("[a");
    f.close();
    auto tiny = CfgLoad(dir.filePath("tiny.ini"));
    EXPECT_EQ(tiny->state, 1);
    EXPECT_TRUE(tiny->sections.empty());
    QFile g(dir.filePath("narrow.ini"));
    g.open(QIODevice::WriteOnly);
    g.write("[s]\r\nk=\xD6\xD0\r\n"); // GBK text
    g.close();
    auto narrow = CfgLoad(dir.filePath("narrow.ini"));
    EXPECT_EQ(narrow->state, 2);
    EXPECT_EQ(*CfgGetString(narrow.get(), "s", "k"), QStringLiteral("中"));
    EXPECT_EQ(CfgSave(nullptr), 0);
    auto unnamed = CfgCreateFromText("", "[a]\n");
    // Saving needs a file name, and a folder that exists.
    EXPECT_EQ(CfgSave(unnamed.get()), 0);
    auto badPath = CfgCreateFromText("/nonexistent-folder/x.ini", "[a]\n");
    EXPECT_EQ(CfgSave(badPath.get()), 0);
}

TEST(IniLib, EscapedLineEndDoesNotSurviveASaveAndReload) {
    QTemporaryDir dir;
    // Parsing turns the escapes into a real line end, and the save writes that out as it is. On
    // reload "b" is therefore a line of its own without '=', and becomes a comment line.
    auto cfg = CfgCreateFromText(dir.filePath("e.ini"), "[s]\nk=a\\r\\nb\n");
    ASSERT_EQ(CfgSave(cfg.get()), 1);
    auto back = CfgLoad(dir.filePath("e.ini"));
    EXPECT_EQ(*CfgGetString(back.get(), "s", "k"), "a");
    ASSERT_EQ(back->sections[0].keys.size(), 2u);
    EXPECT_EQ(back->sections[0].keys[1].comment, "b");
}

TEST(IniLib, TextFormAndItsLength) {
    auto cfg = Parse("[s];c\nk=v;n\n;only\nx=y\n");
    const QString expected = QStringLiteral("\uFEFF[s];c\nk=v;n\n;only\nx=y\n");
    // The length includes the byte order mark but not the terminator, hence the one extra element
    // below.
    const int length = CfgGetTextLength(cfg.get());
    EXPECT_EQ(length, expected.size());
    std::vector<char16_t> buffer(static_cast<size_t>(length) + 1, u'#');
    EXPECT_EQ(CfgWriteText(cfg.get(), buffer.data(), length), length);
    EXPECT_EQ(QStringView(buffer.data()).toString(), expected);
    std::vector<char16_t> small(static_cast<size_t>(length), u'#');
    // The room given counts characters without the terminator, which goes one place further. A
    // buffer of length elements can thus take at most length - 1.
    EXPECT_EQ(CfgWriteText(cfg.get(), small.data(), length - 1), length - 1);
    EXPECT_EQ(QStringView(small.data()).toString(), expected.left(length - 1));
    std::vector<char16_t> tiny(4, u'#');
    EXPECT_EQ(CfgWriteText(cfg.get(), tiny.data(), 3), 3);
    EXPECT_EQ(tiny[3], u'\0') << "never beyond the room given";
    EXPECT_EQ(CfgWriteText(cfg.get(), nullptr, 10), 0);
}
