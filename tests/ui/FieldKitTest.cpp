// The binding of field rows on a byte store handed to it: a dialog's own record is loaded and saved through
// the row builders' encodings, and the codeplug image is not touched.
#include "codeplug/MachineData.h"
#include "common/controls/SubEdit.h"
#include "common/controls/SubSpin.h"
#include "support/widgets/PageFixture.h"
#include "ui/FieldTable.h"

#include <QCheckBox>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

#pragma pack(push, 1)
struct ScratchRecord {
    uint8_t on;
    uint8_t level; // shown - 42
    uint8_t hold;  // tenths
    uint8_t delay; // units of five seconds
    uint16_t name[5];
};
#pragma pack(pop)

template <class T>
T* Add(QWidget* parent, int id) {
    auto* w = new T(parent);
    w->setObjectName(QString::number(id));
    return w;
}

TEST(FieldKit, ADialogsOwnRecordIsBoundAndTheImageIsLeftAlone) {
    PageFixture fixture;
    const std::vector<uint8_t> image(fixture.Bytes(), fixture.Bytes() + CMachineData::Size());
    QWidget dialog;
    auto* on = Add<QCheckBox>(&dialog, 1);
    auto* level = Add<CSubEdit>(&dialog, 2);
    Add<CSubSpin>(&dialog, 3);
    auto* hold = Add<CSubEdit>(&dialog, 4);
    Add<CSubSpin>(&dialog, 5);
    auto* delay = Add<CSubEdit>(&dialog, 6);
    Add<CSubSpin>(&dialog, 7);
    auto* name = Add<CSubEdit>(&dialog, 8);
    using R = ScratchRecord;
    const FieldTable rows = {
        Bind::Check(VORL_MEMBER(R, on)).On(1),
        Bind::Level(VORL_MEMBER(R, level)).On(2, 3),
        Bind::Tenths(VORL_MEMBER(R, hold), 0.1, 25.5).On(4, 5),
        Bind::SecondsInSteps(VORL_MEMBER(R, delay), 5, 75, 5).On(6, 7),
        Bind::Text(VORL_MEMBER(R, name)).On(8),
    };
    ScratchRecord record{1, 30, 125, 3, {'A', 'B', 0, 0, 0}};
    FieldBinding::Init(&dialog, rows);
    FieldBinding::Load(&dialog, rows, ByteStore::Of(record, ZONE_TABLE));
    EXPECT_TRUE(on->isChecked());
    EXPECT_EQ(level->text(), "-12");
    EXPECT_EQ(hold->text(), "12.5");
    EXPECT_EQ(delay->text(), "15");
    EXPECT_EQ(name->text(), "AB");
    EXPECT_EQ(name->maxLength(), 4); // five units, one for the end

    on->setChecked(false);
    level->setText("5");
    hold->setText("0.3");
    delay->setText("39");
    name->setText("XYZW");
    FieldBinding::Save(&dialog, rows, ByteStore::Of(record, ZONE_TABLE));
    EXPECT_EQ(record.on, 0);
    EXPECT_EQ(record.level, 47);
    EXPECT_EQ(record.hold, 3);
    EXPECT_EQ(record.delay, 7); // the remainder dropped
    EXPECT_EQ(record.name[0], 'X');
    EXPECT_EQ(record.name[3], 'W');
    EXPECT_EQ(record.name[4], 0);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), fixture.Bytes()));

    // A shorter text clears the rest of its field with the filler of the record's table.
    name->setText("Q");
    FieldBinding::Save(&dialog, rows, ByteStore::Of(record, ZONE_TABLE));
    EXPECT_EQ(record.name[2], 0xFFFF);
    name->setText("QR");
    FieldBinding::Save(&dialog, rows, ByteStore::Of(record, DMR_STATUS_MESSAGE_TABLE));
    EXPECT_EQ(record.name[3], 0);
    EXPECT_EQ(record.name[4], 0);
}

} // namespace
