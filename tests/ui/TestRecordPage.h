/*
 * Sets up a paged record page over 128-byte records, with a name edit and a numeric edit with a
 * spin. The constructor tells the base where the table, in-use byte, number and name lie, creates
 * the controls, then lists the fields that tie them to record bytes. DefaultRecord supplies the
 * starting contents of a record.
 */
#pragma once

#include "codeplug/AreaMap.h"
#include "codeplug/rules/RecordNames.h"
#include "ui/RecordPage.h"

#include <cstddef>
#include <cstdint>

// A paged-record page of 16 records laid over the bytes of the test-frequency table: a unique name, one value
// with a spin, a byte without a control, the record number and the in-use byte.
#pragma pack(push, 1)
struct TEST_RECORD_INFO {
    uint8_t name[34];
    uint8_t value;
    // No row in m_fields covers this byte; in this class only DefaultRecord writes it.
    uint8_t hidden;
    uint8_t number;
    uint8_t inUse;
    uint8_t rest[90];
};
#pragma pack(pop)
static_assert(sizeof(TEST_RECORD_INFO) == 128);

// The table starts at the same offset as kTestGridRecords and has the same record count and size,
// so both pages work on the same bytes under different layouts.
inline constexpr ImageArea kTestRecords =
    areamap::Table("TEST_RECORDS", TEST_FREQUENCY_TABLE.offset, 16, sizeof(TEST_RECORD_INFO));

class CTestRecordPage : public CRecordPage {
    Q_OBJECT
public:
    enum : int { kName = 2001, kNameLabel, kValue, kValueSpin, kValueLabel, kGroup };

    CTestRecordPage()
        : CRecordPage(0, 0,
                      {.table = kTestRecords,
                       .inUseOffset = offsetof(TEST_RECORD_INFO, inUse),
                       .numberOffset = offsetof(TEST_RECORD_INFO, number),
                       .tabCaptionFormat = QStringLiteral("%1"),
                       .aliasControl = kName,
                       .aliasOffset = offsetof(TEST_RECORD_INFO, name),
                       .aliasBytes = sizeof(TEST_RECORD_INFO::name)}) {
        FieldGroup(kGroup);
        AddEdit(kName, kNameLabel);
        AddSpinEdit(kValue, kValueSpin, kValueLabel);
        // Offsets here are relative to one record, not to the whole image. The control ids must
        // match those passed to AddEdit and AddSpinEdit above.
        m_fields = {
            {.offset = offsetof(TEST_RECORD_INFO, name),
             .width = sizeof(TEST_RECORD_INFO::name),
             .kind = FieldKind::Text,
             .control = kName,
             .maxChars = 16},
            {.offset = offsetof(TEST_RECORD_INFO, value),
             .kind = FieldKind::Number,
             .control = kValue,
             .spin = kValueSpin,
             .min = 0,
             .max = 100},
        };
    }

protected:
    // Writes only name, value and hidden; number, inUse and rest keep what the buffer already
    // held. The buffer must hold a full record. The index is zero-based, so index 0 gives "Rec 1".
    void DefaultRecord(int index, uint8_t* record) override {
        auto* r = reinterpret_cast<TEST_RECORD_INFO*>(record);
        recordnames::SetSlotText(r->name, sizeof r->name, QStringLiteral("Rec %1").arg(index + 1),
                                 kErasedTextFiller);
        r->value = 7;
        r->hidden = 9;
    }
};
