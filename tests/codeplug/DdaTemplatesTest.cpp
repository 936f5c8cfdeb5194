/*
 * Drives DDA templates through a codeplug save and load and checks the files, paths and counts at
 * each end. Template files are created outside the program folder and entered in the image by path
 * and size. Saving copies their bodies into the record tree, and loading writes the bodies into
 * the program folder and points the image's entries at the new copies. The tests cover how a file
 * name is taken from the name inside a template, which entries a save drops, and what stays
 * untouched when a load fails.
 */
#include "codeplug/areas/DdaTemplates.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"

#include "support/CodeplugModelScope.h"
#include "support/LockedFolder.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A template file: 4 head bytes, 4 more, the UTF-16 name at 8..23, then a body.
QByteArray TemplateBytes(const QString& name, int extra = 8) {
    // The explicit length fixes the head at eight bytes whatever their values. With the 16-byte
    // name field and the default extra of 8, a template is 32 bytes long.
    QByteArray bytes("DDA1\x01\x02\x03\x04", 8);
    // The field starts zeroed, so a short name is padded: "ONE" fills six bytes and leaves ten
    // zeros. A name of eight characters, such as "../THREE", fills it with no terminator.
    QByteArray field(16, '\0');
    // Characters after the eighth are cut, which keeps the body at its fixed offset of 24.
    for (qsizetype i = 0; i < std::min<qsizetype>(name.size(), 8); ++i) {
        // UTF-16 with the low byte first, so 'A' is stored as 41 00.
        field[2 * i] = static_cast<char>(name.at(i).unicode() & 0xFF);
        field[2 * i + 1] = static_cast<char>(name.at(i).unicode() >> 8);
    }
    return bytes + field + QByteArray(extra, 'x');
}

std::vector<uint8_t> Body(const QByteArray& bytes) {
    return {bytes.begin(), bytes.end()};
}

// Members are built in declaration order, so the program folder and the model are set up before
// the image is created and takes its defaults. Two folders are kept apart so that a file found in
// the program folder can only have come from a load or from the test itself.
class DdaTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
    QTemporaryDir outside; // where the user keeps the templates
    CodeplugModelScope model{"XR410", 4, 4};
    std::unique_ptr<CMachineData> image = std::make_unique<CMachineData>();

    DdaTest() { image->SetDefaults(); }

    QString AddTemplate(const QString& file, const QString& name, int extra = 8) {
        const QByteArray bytes = TemplateBytes(name, extra);
        const QString path = outside.filePath(file);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        const int n = DdaTemplateCount(*image);
        // The first value is "DDA1" read as a little-endian number. The size is the one the file
        // has now; a test that changes or removes the file afterwards leaves this entry out of
        // date on purpose.
        SetDdaTemplate(*image, n, {0x31414444u, static_cast<uint32_t>(bytes.size()), path});
        SetDdaTemplateCount(*image, n + 1);
        return path;
    }
    // Saving also changes the image: entries whose file is gone or has another size are removed
    // from it, so counts read after this call can be lower than before.
    CRecFile Save() {
        CRecFile file;
        EXPECT_TRUE(image->SaveToRecordFile(file));
        return file;
    }
};

} // namespace

TEST(DdaTemplateNames, NamesNeverChooseAPath) {
    struct Case {
        QString name;
        QString file;
    };
    // Each name is tried with index 2, so one that leaves nothing usable falls back to the index
    // plus one: ".." gives Template3.dda.
    const Case cases[] = {
        {"ABC", "ABC.dda"},           {"../../x", "x.dda"},   {"..", "Template3.dda"},
        {"/etc/pw", "etcpw.dda"},     {"a\\b", "ab.dda"},     {".hidden", "hidden.dda"},
        {QString(), "Template3.dda"}, {"a\tb\x01", "ab.dda"}, {"a..b", "ab.dda"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DdaTemplateFileName(Body(TemplateBytes(c.name)), 2), c.file) << c.name.toStdString();
    }
    // A body shorter than its name field: the name ends with the body.
    const QByteArray shortBody = TemplateBytes("ABCDEFGH").left(12);
    // Twelve bytes are the eight head bytes and four of the name, which is two characters.
    EXPECT_EQ(DdaTemplateFileName(Body(shortBody), 0), "AB.dda");
    // Two bytes end before the name field even begins, so the fallback for index 0 is used.
    EXPECT_EQ(DdaTemplateFileName(Body(QByteArray("xy")), 0), "Template1.dda");
}

TEST_F(DdaTest, SaveDropsVanishedTemplatesAndLoadWritesThemIntoTheProgramFolder) {
    AddTemplate("one.dda", "ONE");
    const QString second = AddTemplate("two.dda", "TWO");
    AddTemplate("three.dda", "../THREE");
    SetDdaCurrentTemplate(*image, 3);
    QFile::remove(second);
    CRecFile file = Save();
    EXPECT_EQ(DdaTemplateCount(*image), 2);
    EXPECT_EQ(DdaCurrentTemplate(*image), 1);
    EXPECT_EQ(GetDdaTemplate(*image, 1).path, outside.filePath("three.dda"));
    EXPECT_EQ(GetDdaTemplate(*image, 2).path, QString());
    // /24/1 holds the directory and the bodies follow from /24/2, so two remaining templates end
    // at /24/3.
    EXPECT_NE(RecTreeFindPath(&file, "/24/3"), 0);
    EXPECT_EQ(RecTreeFindPath(&file, "/24/4"), 0);

    auto loaded = std::make_unique<CMachineData>();
    ASSERT_TRUE(loaded->LoadFromRecordFile(file));
    ASSERT_EQ(DdaTemplateCount(*loaded), 2);
    EXPECT_EQ(DdaCurrentTemplate(*loaded), 1);
    // The loaded entries carry canonical paths, so the expected ones must be resolved too in case
    // the temporary folder is reached through a link.
    const QString dir = QDir(folder.Path()).canonicalPath();
    EXPECT_EQ(GetDdaTemplate(*loaded, 0).path, dir + "/ONE.dda");
    EXPECT_EQ(GetDdaTemplate(*loaded, 1).path, dir + "/THREE.dda");
    EXPECT_EQ(GetDdaTemplate(*loaded, 1).head, 0x31414444u);
    // Only the file name is cleaned; the body, with "../THREE" in its name field, is written
    // unchanged.
    EXPECT_EQ(folder.ReadFile("THREE.dda"), TemplateBytes("../THREE"));
    EXPECT_FALSE(QFileInfo::exists(QDir(folder.Path()).filePath("../THREE.dda")));
}

TEST_F(DdaTest, AGrownFileIsDroppedAndAMissingBodyFailsTheLoad) {
    const QString path = AddTemplate("one.dda", "ONE");
    AddTemplate("two.dda", "TWO");
    {
        // The inner block closes the file, which flushes the added byte before the save looks at
        // the size: 33 bytes against the 32 recorded.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("!");
    }
    CRecFile file = Save();
    EXPECT_EQ(DdaTemplateCount(*image), 1);
    EXPECT_EQ(GetDdaTemplate(*image, 0).path, outside.filePath("two.dda"));

    // Count 2 in the directory record with only /24/2 present: the load fails.
    const int32_t record = RecTreeFindPath(&file, "/24/1");
    uint8_t bytes[84];
    ASSERT_EQ(RecTreeReadData(&file, record, bytes, 84), 84);
    bytes[0] = 2;
    ASSERT_EQ(RecTreeWriteData(&file, record, bytes, 84), 84);
    CMachineData other;
    EXPECT_FALSE(other.LoadFromRecordFile(file));
    // A count above ten fails as well.
    bytes[0] = 11;
    ASSERT_EQ(RecTreeWriteData(&file, record, bytes, 84), 84);
    EXPECT_FALSE(other.LoadFromRecordFile(file));
}

TEST_F(DdaTest, ALoadNeverWritesThroughALinkOutOfTheFolder) {
    AddTemplate("one.dda", "ONE");
    CRecFile file = Save();
    const QString target = outside.filePath("victim");
    // The link's target does not exist, so a write that followed the link would create it, and the
    // check below would find it.
    QFile::link(target, folder.FilePath("ONE.dda"));
    CMachineData other;
    EXPECT_FALSE(other.LoadFromRecordFile(file));
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(DdaTest, TemplatesWhoseNamesCleanAlikeKeepTheirOwnFiles) {
    // "ONE", "O/NE" and "one" all clean to ONE.dda without letter case; a fourth is called ONE_2 itself.
    AddTemplate("a.dda", "ONE", 1);
    AddTemplate("b.dda", "O/NE", 2);
    AddTemplate("c.dda", "ONE_2", 3);
    AddTemplate("d.dda", "one", 4);
    const QString path = folder.FilePath("codeplug.dat");
    ASSERT_TRUE(image->SaveToFile(path));

    CMachineData loaded;
    ASSERT_TRUE(loaded.LoadFromFile(path));
    const QString dir = QDir(folder.Path()).canonicalPath();
    // A template's own clean name goes before a numbered one: the second cannot take ONE_2 because
    // the third is called that, and gets ONE_3. The fourth differs from ONE only in case, finds 2
    // and 3 taken as well, and becomes one_4.
    const QString expected[] = {"ONE.dda", "ONE_3.dda", "ONE_2.dda", "one_4.dda"};
    const QByteArray bodies[] = {TemplateBytes("ONE", 1), TemplateBytes("O/NE", 2), TemplateBytes("ONE_2", 3),
                                 TemplateBytes("one", 4)};
    ASSERT_EQ(DdaTemplateCount(loaded), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(GetDdaTemplate(loaded, i).path, dir + u'/' + expected[i]) << i;
        EXPECT_EQ(folder.ReadFile(expected[i]), bodies[i]) << i;
    }

    // Saved again from the loaded image, each template still has its own bytes.
    CRecFile again;
    ASSERT_TRUE(loaded.SaveToRecordFile(again));
    for (int i = 0; i < 4; ++i) {
        // Template i has its body at child i + 2, since child 1 is the directory.
        const int32_t node = RecTreeFindPath(&again, RecTreePath({24, i + 2}).c_str());
        ASSERT_NE(node, 0);
        QByteArray bytes(RecTreeDataLength(&again, node), '\0');
        RecTreeReadData(&again, node, bytes.data(), static_cast<int32_t>(bytes.size()));
        EXPECT_EQ(bytes, bodies[i]) << i;
    }
}

TEST_F(DdaTest, ALoadThatFailsAfterTheTemplatesLeavesTheProgramFolderAsItWas) {
    AddTemplate("a.dda", "KEPT");
    AddTemplate("b.dda", "NEW");
    CRecFile file = Save();
    // An MDC system record, loaded after the templates, with a system number out of range.
    const int32_t mdc = RecTreeFindPath(&file, "/4/1");
    ASSERT_NE(mdc, 0);
    const std::vector<int32_t> systems = RecTreeChildren(&file, mdc, RECTREE_WANT_DATA, 100);
    ASSERT_FALSE(systems.empty());
    uint8_t record[64] = {};
    const int32_t length = RecTreeDataLength(&file, systems.front());
    // Byte 20 is changed below, so the record must reach past it, and it must also fit the 64-byte
    // buffer.
    ASSERT_GT(length, 20);
    ASSERT_LE(length, 64);
    ASSERT_EQ(RecTreeReadData(&file, systems.front(), record, length), length);
    // Zero makes the load fail at this record, while the 1 set further down lets the same file
    // load.
    record[20] = 0;
    ASSERT_EQ(RecTreeWriteData(&file, systems.front(), record, length), length);
    const QString path = folder.FilePath("broken.dat");
    ASSERT_TRUE(file.SaveAs(path));

    folder.WriteFile("KEPT.dda", "the user's own template");
    CMachineData other;
    other.SetDefaults();
    EXPECT_FALSE(other.LoadFromFile(path));
    // The templates come earlier in the load than the bad record, so an unchanged file here shows
    // that nothing is put in place until the rest has loaded.
    EXPECT_EQ(folder.ReadFile("KEPT.dda"), QByteArray("the user's own template"));
    EXPECT_FALSE(QFileInfo::exists(folder.FilePath("NEW.dda")));
    EXPECT_EQ(DdaTemplateCount(other), 0);

    // The same file whole writes both.
    record[20] = 1;
    ASSERT_EQ(RecTreeWriteData(&file, systems.front(), record, length), length);
    ASSERT_TRUE(file.SaveAs(path));
    EXPECT_TRUE(other.LoadFromFile(path));
    // A load that succeeds does replace a file of the same name already in the program folder.
    EXPECT_EQ(folder.ReadFile("KEPT.dda"), TemplateBytes("KEPT"));
    EXPECT_EQ(folder.ReadFile("NEW.dda"), TemplateBytes("NEW"));
}

TEST_F(DdaTest, ATemplateThatCannotBeWrittenFailsTheLoadAndWritesNone) {
    AddTemplate("a.dda", "FIRST");
    AddTemplate("b.dda", "SECOND");
    CRecFile file = Save();
    folder.WriteFile("FIRST.dda", "older");
    QDir().mkpath(folder.FilePath("SECOND.dda")); // a folder where the second file should go
    CMachineData other;
    const LoadResult loaded = other.LoadFromRecordFile(file);
    EXPECT_FALSE(loaded);
    // The first template could have been written by itself; it must stay as it was because the
    // second one cannot be.
    EXPECT_EQ(folder.ReadFile("FIRST.dda"), QByteArray("older"));
}

// A template the user may not write fails the load with the load's own words, the file and why.
TEST_F(DdaTest, ATemplateTheUserMayNotWriteNamesTheFileAndWhy) {
    AddTemplate("a.dda", "FIRST");
    CRecFile file = Save();
    folder.WriteFile("FIRST.dda", "older");
    CMachineData other;
    // Starts as a success and lives outside the block, so the failure checked below can only come
    // from the load made while the folder was locked.
    LoadResult loaded = true;
    {
        LockedFolder locked(folder.Path()); // others may look into the program folder, not write into it
        ASSERT_TRUE(locked.Checked());
        loaded = other.LoadFromRecordFile(file);
    }
    EXPECT_FALSE(loaded);
    EXPECT_EQ(folder.ReadFile("FIRST.dda"), QByteArray("older"));
    EXPECT_EQ(
        LoadFailureText(loaded).toStdString(),
        QStringLiteral("The codeplug data could not be loaded!\nFile: %1\nReason: permission denied; this "
                       "user may not write to the folder or replace the file.")
            .arg(folder.FilePath("FIRST.dda"))
            .toStdString());
}
