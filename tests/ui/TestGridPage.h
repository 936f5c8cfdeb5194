/*
 * Gives a grid page whose cells are read from and written to 128-byte records in the machine data
 * at g_pMachineData. The base page receives the record table, the order table and two column
 * descriptions, then asks the overrides for cell text, edits and new rows. All three overrides
 * reach their bytes through Record, so that global has to be set before they run.
 */
#pragma once

#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/rules/RecordNames.h"
#include "ui/RecordGridPage.h"

#include <cstring>

// A grid page of 16 records laid over the bytes of the test-frequency table, its display order over the first
// 32 bytes of the channel mode table: a name and a tone (kept as its text in the record).
#pragma pack(push, 1)
struct TEST_GRID_RECORD_INFO {
    uint8_t name[34];
    uint8_t tone[34];
    uint16_t number;
    uint8_t rest[58];
};
#pragma pack(pop)
// The fields add up to 34 + 34 + 2 + 58 = 128; a field that grows has to be paid for out of rest.
static_assert(sizeof(TEST_GRID_RECORD_INFO) == 128);

inline constexpr ImageArea kTestGridRecords =
    areamap::Table("TEST_GRID_RECORDS", TEST_FREQUENCY_TABLE.offset, 16, sizeof(TEST_GRID_RECORD_INFO));
// Two bytes per entry, which has to agree with orderWidth in the constructor.
inline constexpr ImageArea kTestGridOrder =
    areamap::Table("TEST_GRID_ORDER", CHANNEL_MODE_TABLE.offset, 16, 2);

class CTestGridPage : public CRecordGridPage {
    Q_OBJECT
public:
    enum : int { kName = 1, kTone, kNumber };

    CTestGridPage()
        : CRecordGridPage(0, 0,
                          {.table = kTestGridRecords,
                           .numberOffset = offsetof(TEST_GRID_RECORD_INFO, number),
                           .order = kTestGridOrder,
                           .orderWidth = 2,
                           .listFullText = 3605},
                          {{2606, 1500, Editor::Text, 16, {}}, {2607, 1500, Editor::Tone, 0, {}, 9}}) {}

    // Returns a reference into the live data, not a copy, so an assignment changes the codeplug at
    // once. The index is zero-based.
    static TEST_GRID_RECORD_INFO& Record(int index) {
        return *g_pMachineData->At<TEST_GRID_RECORD_INFO>(
            kTestGridRecords.Record(static_cast<size_t>(index)));
    }

protected:
    QString CellText(int index, int column) const override {
        TEST_GRID_RECORD_INFO& r = Record(index);
        return column == kName ? recordnames::SlotText(r.name, sizeof r.name)
                               : recordnames::SlotText(r.tone, sizeof r.tone);
    }
    // The size of name serves for both columns, so name and tone must keep equal lengths.
    void CommitText(int index, int column, const QString& text) override {
        TEST_GRID_RECORD_INFO& r = Record(index);
        recordnames::SetSlotText(column == kName ? r.name : r.tone, sizeof r.name, text, kErasedTextFiller);
    }
    CAreaSet InitNewRecord(int index) override {
        TEST_GRID_RECORD_INFO& r = Record(index);
        // The fill has to come first, since it would wipe the texts. It leaves number at 0xFFFF;
        // this method gives it no other value.
        std::memset(&r, 0xFF, sizeof r);
        recordnames::SetSlotText(r.name, sizeof r.name, QStringLiteral("Row %1").arg(index + 1),
                                 kErasedTextFiller);
        recordnames::SetSlotText(r.tone, sizeof r.tone, QString(), kErasedTextFiller);
        // Reports the whole table as touched, not just the one record.
        return {kTestGridRecords};
    }
};
