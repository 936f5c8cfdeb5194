/*
 * Runs the language text, ini and marker file lookups of CBase and theUf against a temporary
 * program folder that each test fills itself. Text lookups add the global g_nLangTextBase to the
 * number before searching the language file, and ini reads and writes go to system.ini in the same
 * folder. Marker checks ask the loaded ModuleIni first and then the disk, so the order of writing
 * module.ini, loading it and asking decides the answer. The folder object has to be alive before
 * the first lookup.
 */
#include "common/Base.h"
#include "common/Globals.h"
#include "common/ModuleIni.h"
#include "common/UfApp.h"

#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

namespace {

// A program folder whose language file the test writes itself.
struct LangFolder {
    TempProgramFolder folder;
    explicit LangFolder(const QString& body) { folder.WriteText("language(410).sys", "[language]\n" + body); }
};

} // namespace

TEST(LangText, KeyIsTheNumberPlusTheLanguageBase) {
    // Both languages share one file and differ by base: 90008 is found as 190008 with the Chinese
    // base and as 290008 with the English one.
    LangFolder f("190008=确定\n290008=OK\n");
    g_nLangTextBase = kLangBaseChinese;
    EXPECT_EQ(CBase::GetLangText(90008), QStringLiteral("确定"));
    g_nLangTextBase = kLangBaseEnglish;
    EXPECT_EQ(theUf.GetLangText(90008), "OK");
}

TEST(LangText, MissingNumberOrFileGivesEmptyText) {
    LangFolder f("290008=OK\n");
    EXPECT_EQ(CBase::GetLangText(90009), "");
    // The file goes away after a lookup has already used it, so a text kept from the earlier read
    // would show up here.
    f.folder.Remove("language(410).sys");
    EXPECT_EQ(CBase::GetLangText(90008), "");
}

TEST(LangText, LongValueIsCutTo511Characters) {
    LangFolder f("290100=" + QString(600, u'x') + "\n");
    EXPECT_EQ(CBase::GetLangText(290100 - kLangBaseEnglish), QString(511, u'x'));
}

TEST(LangText, FileEditedOnDiskIsReadAnew) {
    LangFolder f("290008=OK\n");
    EXPECT_EQ(CBase::GetLangText(90008), "OK");
    // The same number is asked again in the same folder, so any caching has to notice the changed
    // file.
    f.folder.WriteText("language(410).sys", "[language]\n290008=Okay\n");
    EXPECT_EQ(CBase::GetLangText(90008), "Okay");
}

TEST(SystemIni, TypedReads) {
    TempProgramFolder folder;
    folder.WriteText("system.ini",
                     "[default]\nradio_MinRxFreq=400\nradio_kind=12abc\nneg= -7\nbig=99999999999\n"
                     "real=136.525\nlong=" +
                         QString(700, u'v') + "\n");
    // Reading takes the leading number and ignores the rest: "12abc" gives 12 and the blank before
    // -7 is skipped. As an int, 136.525 loses its fraction and 99999999999 stops at INT32_MAX
    // instead of wrapping, while the double keeps both. A missing key reads as 0.
    struct Case {
        const char* key;
        int asInt;
        double asDouble;
    } cases[] = {
        {"radio_MinRxFreq", 400, 400.0},   {"radio_kind", 12, 12.0}, {"neg", -7, -7.0},
        {"big", INT32_MAX, 99999999999.0}, {"real", 136, 136.525},   {"missing", 0, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(theUf.ReadIniInt("default", c.key), c.asInt) << c.key;
        EXPECT_DOUBLE_EQ(theUf.ReadIniDouble("default", c.key), c.asDouble) << c.key;
    }
    EXPECT_EQ(theUf.ReadIniString("default", "long"), QString(511, u'v'));
    EXPECT_EQ(theUf.ReadIniString("nosection", "long"), "");
}

TEST(SystemIni, WritesCreateTheFileAndReadBack) {
    TempProgramFolder folder;
    EXPECT_EQ(theUf.WriteIniString("default", "radio_model", "XR410"), 1);
    EXPECT_EQ(theUf.WriteIniInt("default", "radio_FreqNo", -3), 1);
    EXPECT_EQ(theUf.ReadIniString("default", "radio_model"), "XR410");
    EXPECT_EQ(theUf.ReadIniInt("default", "radio_FreqNo"), -3);
    // The folder is looked up at each call, so changing the global redirects the next write. A
    // folder that does not exist is reported as 0.
    g_strAppDir = "/nonexistent-folder";
    EXPECT_EQ(theUf.WriteIniString("default", "radio_model", "XR410"), 0);
}

TEST(SystemIni, AFilePathWithALineBreakIsNotStoredAsTheLastFile) {
    TempProgramFolder folder;
    ASSERT_EQ(theUf.WriteIniString("file", "file_path", "/radios/a.dat"), 1);
    // The whole file is compared afterwards, because a refused write must leave the old path and
    // every other byte as they were.
    const QByteArray before = folder.ReadFile("system.ini");
    // A file name may hold a line break; stored as it is, its second line would become a key of its own.
    EXPECT_EQ(theUf.WriteIniString("file", "file_path", "/radios/b\n[default]\nradio_model=VTR2160.dat"), 0);
    EXPECT_EQ(theUf.WriteIniString("file", "file_path", "/radios/c\r\nlanguage=1.dat"), 0);
    EXPECT_EQ(folder.ReadFile("system.ini"), before);
    EXPECT_EQ(theUf.ReadIniString("file", "file_path"), "/radios/a.dat");
    // Had the line break been stored, the second line would have opened a [default] section and
    // this key would now hold a value.
    EXPECT_EQ(theUf.ReadIniString("default", "radio_model"), "");
}

class MarkerFiles : public ::testing::Test {
protected:
    TempProgramFolder folder;
    // The loaded module.ini is global state. Without freeing it, its keys would still answer in
    // the next test.
    void TearDown() override { ModuleIni::Free(); }
    bool Exists(const QString& name) { return CBase::FileExists(folder.Path() + "/" + name); }
};

TEST_F(MarkerFiles, ModuleIniDeclaresMarkersPresent) {
    folder.WriteText("module.ini", "[MODULE]\ntone2=1\nsetlanguage=0\n");
    EXPECT_FALSE(Exists("Tone2.txt")) << "before the main frame loads module.ini only files count";
    ModuleIni::Load(folder.FilePath("module.ini"));
    EXPECT_TRUE(Exists("Tone2.txt"));
    EXPECT_FALSE(Exists("SetLanguage.txt")) << "value 0 falls back to the file test";
    EXPECT_FALSE(Exists("Other.txt")) << "no key falls back to the file test";
    // A key of 0 does not forbid the marker; it hands the question to the disk, where the file now
    // exists.
    folder.AddMarker("SetLanguage.txt");
    EXPECT_TRUE(Exists("SetLanguage.txt"));
}

TEST_F(MarkerFiles, CapitalExtensionIsNeverLookedUpInModuleIni) {
    folder.WriteText("module.ini", "[MODULE]\ntone2=1\n");
    ModuleIni::Load(folder.FilePath("module.ini"));
    // The key lookup needs the extension in small letters. With .TXT only the disk is asked, and
    // no such file was made.
    EXPECT_FALSE(Exists("Tone2.TXT"));
    ModuleIni::Free();
    EXPECT_FALSE(Exists("Tone2.txt"));
}

TEST_F(MarkerFiles, MarkerNamedWithoutAFolderConsultsModuleIniByItsWholeName) {
    folder.WriteText("module.ini", "[MODULE]\nnamerica=1\ntone2=0\n");
    ModuleIni::Load(folder.FilePath("module.ini"));
    // The key is the name without .txt, compared without regard to case: NAmerica.txt finds
    // namerica.
    EXPECT_TRUE(CBase::FileExists("NAmerica.txt"));
    EXPECT_TRUE(Exists("NAmerica.txt")) << "with a folder the key is the same";
    EXPECT_FALSE(CBase::FileExists("Tone2.txt")) << "value 0 falls back to the file test";
    EXPECT_FALSE(CBase::FileExists("Europe.txt")) << "no key falls back to the file test";
}

TEST_F(MarkerFiles, FilesAreFoundWhateverTheCaseOfTheirNames) {
    folder.AddMarker("NAMERICA.TXT");
    EXPECT_TRUE(Exists("NAmerica.txt"));
    // A capital extension skips module.ini but not the disk search, which ignores case in the
    // whole name.
    EXPECT_TRUE(Exists("namerica.TXT"));
    EXPECT_FALSE(Exists("Europe.txt"));
}
