// The flexible and quick-switch channel tables live in memory only: no file carries them, and a new codeplug
// or a loaded file starts with both erased; a failed load leaves them as they were.
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"

#include "support/CodeplugModelScope.h"
#include "support/TempProgramFolder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

class PdtMemoryTables : public ::testing::Test {
protected:
    TempProgramFolder folder;
    CodeplugModelScope model{"XR410", 18, 2};
    std::unique_ptr<CMachineData> image = std::make_unique<CMachineData>();

    // Both tables hold entries, as their pages leave them.
    void FillTables() {
        image->FillArea(PDT_FLEX_CHANNEL_TABLE, 0x11);
        image->FillArea(PDT_QUICK_SWITCH_TABLE, 0x22);
    }
    bool AreaIs(const ImageArea& area, uint8_t value) {
        const uint8_t* p = image->Area(area);
        return std::all_of(p, p + area.size, [value](uint8_t b) { return b == value; });
    }
};

} // namespace

TEST_F(PdtMemoryTables, ANewCodeplugErasesThem) {
    for (const char* subType : {"trunking", "conventional"}) {
        SCOPED_TRACE(subType);
        CodeplugModelScope scope("XR410", subType[0] == 't' ? 18 : 2, 2);
        FillTables();
        image->SetDefaults();
        EXPECT_TRUE(AreaIs(PDT_FLEX_CHANNEL_TABLE, 0xFF));
        EXPECT_TRUE(AreaIs(PDT_QUICK_SWITCH_TABLE, 0xFF));
    }
}

TEST_F(PdtMemoryTables, OpeningAFileErasesThemAndNoFileCarriesThem) {
    image->SetDefaults();
    const QString path = folder.FilePath(QStringLiteral("a.dat"));
    ASSERT_TRUE(image->SaveToFile(path));
    FillTables();
    const QByteArray withTables = [&] {
        const QString other = folder.FilePath(QStringLiteral("b.dat"));
        EXPECT_TRUE(image->SaveToFile(other));
        QFile f(other);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), withTables); // the tables add nothing to the file

    ASSERT_TRUE(image->LoadFromFile(path));
    EXPECT_TRUE(AreaIs(PDT_FLEX_CHANNEL_TABLE, 0xFF));
    EXPECT_TRUE(AreaIs(PDT_QUICK_SWITCH_TABLE, 0xFF));
}

TEST_F(PdtMemoryTables, AFailedOpenLeavesThemAsTheyWere) {
    image->SetDefaults();
    FillTables();
    const QString path = folder.WriteFile(QStringLiteral("bad.dat"), QByteArray("not a codeplug"));
    EXPECT_FALSE(image->LoadFromFile(path));
    EXPECT_TRUE(AreaIs(PDT_FLEX_CHANNEL_TABLE, 0x11));
    EXPECT_TRUE(AreaIs(PDT_QUICK_SWITCH_TABLE, 0x22));
}
