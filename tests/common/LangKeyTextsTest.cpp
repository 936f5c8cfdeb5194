#include "common/LangKeyTexts.h"

#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

namespace {

class KeyTexts : public ::testing::Test {
protected:
    TempProgramFolder folder;
    void TearDown() override { LangFreeAll(); }
    void WriteList(const QString& body) { folder.WriteText("language/lang_info.ini", body); }
    void WriteTexts(const QString& name, const QString& body) {
        folder.WriteUtf16("language/" + name, "[SECTION_LANG]\r\n" + body);
    }
};

} // namespace

TEST_F(KeyTexts, WithoutAListTwoBuiltInLanguagesAndNoTexts) {
    LangInitList();
    EXPECT_EQ(LangGetCount(), 2);
    QString name;
    EXPECT_EQ(LangGetName(0, &name), 2);
    EXPECT_EQ(name, QStringLiteral("中文"));
    EXPECT_EQ(LangGetName(1, &name), 7);
    EXPECT_EQ(name, "English");
    EXPECT_EQ(LangGetName(2, &name), 0);
    EXPECT_EQ(LangGetName(0, nullptr), 0);
    EXPECT_FALSE(LangSelect(0));
    EXPECT_FALSE(LangLookup("chnset1", &name));
    EXPECT_EQ(LangText("chnset1"), "");
}

TEST_F(KeyTexts, SelectionByIndexFallsBackToTheFirstLanguage) {
    WriteList("[LANGUAGE1]\nSECTION_LANG=Chinese\nfile=./language/lang_ch.txt\n"
              "[LANGUAGE2]\nSECTION_LANG=English\nfile=./language/lang_en.txt\n");
    WriteTexts("lang_ch.txt", "checkcon=检查连接\r\n");
    WriteTexts("lang_en.txt", "checkcon=Check the link\r\ngenset=General\r\nempty=\r\n");
    LangInitList();
    QString name;
    EXPECT_EQ(LangGetName(1, &name), 7);
    EXPECT_EQ(name, "English");
    ASSERT_TRUE(LangSelect(1));
    EXPECT_EQ(LangText("checkcon"), "Check the link");
    ASSERT_TRUE(LangSelect(5));
    EXPECT_EQ(LangText("checkcon"), QStringLiteral("检查连接"));
}

TEST_F(KeyTexts, MenuNumbersAndEmptyTexts) {
    WriteList("[LANGUAGE1]\nfile=./language/lang_en.txt\n");
    WriteTexts("lang_en.txt", "genset=General\r\nempty=\r\n");
    LangInitList();
    ASSERT_TRUE(LangSelect(0));
    QString text;
    EXPECT_TRUE(LangGetMenuText(33840, &text));
    EXPECT_EQ(text, "General");
    text.clear();
    EXPECT_TRUE(LangGetMenuText(3, &text));
    EXPECT_EQ(text, "General");
    EXPECT_FALSE(LangGetMenuText(32775, &text)) << "key readdata missing";
    EXPECT_FALSE(LangGetMenuText(424242, &text)) << "number in no row";
    EXPECT_TRUE(LangLookup("empty", &text));
    EXPECT_EQ(text, "");
}

TEST_F(KeyTexts, FailedSelectionKeepsTheTextsLoadedBefore) {
    WriteList("[LANGUAGE1]\nfile=./language/lang_en.txt\n[LANGUAGE2]\nfile=./language/missing.txt\n");
    WriteTexts("lang_en.txt", "genset=General\r\n");
    LangInitList();
    ASSERT_TRUE(LangSelect(0));
    EXPECT_FALSE(LangSelect(1));
    EXPECT_EQ(LangText("genset"), "General");
}

TEST_F(KeyTexts, TextFilesOutsideTheLanguageFolderAreRefused) {
    folder.WriteUtf16("secret.txt", "[SECTION_LANG]\r\ngenset=Outside\r\n");
    folder.WriteUtf16("language/lang_en.txt", "[SECTION_LANG]\r\ngenset=Inside\r\n");
    const QString cases[] = {"./language/../secret.txt",
                             "../secret.txt",
                             folder.FilePath("secret.txt"),
                             "./secret.txt",
                             "/etc/passwd",
                             "./language"};
    for (const QString& named : cases) {
        WriteList("[LANGUAGE1]\nfile=" + named + "\n");
        LangInitList();
        EXPECT_FALSE(LangSelect(0)) << named.toStdString();
        EXPECT_EQ(LangText("genset"), "") << named.toStdString();
    }
    WriteList("[LANGUAGE1]\nfile=" + folder.FilePath("language/lang_en.txt") + "\n");
    LangInitList();
    EXPECT_TRUE(LangSelect(0)) << "an absolute path inside the language folder is fine";
}

TEST(LangMenuKeys, FirstRowWithTheNumberWins) {
    int genset = 0;
    for (int i = 0; i < LangMenuKeyCount; ++i) {
        genset += std::string_view(LangMenuKeyTable[i].key) == "genset";
    }
    EXPECT_EQ(genset, 2);
    EXPECT_EQ(LangMenuKeyCount, 56);
}
