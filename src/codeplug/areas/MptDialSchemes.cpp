/*
 * Builds the default dial tables of the MPT systems and saves and loads one table per system. Each
 * system has two stores, one for the MPT1343 table and one for the CPS table, and its dialling
 * rule decides which of them is saved. The loader fills both with defaults and then lays the
 * stored table over the one it belongs to. It reads the numbering variant from the system's
 * personal store, so the personal blocks must be loaded first.
 */
#include "codeplug/areas/MptDialSchemes.h"

#include "codeplug/CodeplugFamilies.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/areas/MptRecords.h"
#include "codeplug/areas/MptSystems.h"
#include "codeplug/areas/TrunkRecords.h"

using namespace areakit;
using namespace trunk;

namespace {

constexpr uint8_t kDialingRule1343 = 1;

// One MPT1343 row: block start, number count, kind, first number, row number.
void Put1343Row(uint8_t* row, uint16_t start, uint16_t count, uint8_t kind, uint16_t first, uint16_t number) {
    Put16(row + 0, start);
    Put16(row + 2, count);
    row[4] = kind;
    row[5] = 0;
    Put16(row + 6, first);
    Put16(row + 8, number);
}

// One CPS row: its id and two ranges (first number, count).
void PutCpsRow(uint8_t* table, int id, uint16_t first1, uint16_t count1, uint16_t first2, uint16_t count2) {
    // Ids start at 20, so id 28 is row 8. Byte 1 is left alone and keeps the 0xFF of the table
    // fill, which the loader uses to recognise a CPS table. In a default MPT1343 table bytes 0 and
    // 1 hold 2001, that is 0x07 and 0xD1, so neither can be mistaken for it.
    uint8_t* row = table + static_cast<size_t>(id - 20) * kDialSchemeRowSize;
    row[0] = static_cast<uint8_t>(id);
    Put16(row + 2, first1);
    Put16(row + 4, count1);
    Put16(row + 6, first2);
    Put16(row + 8, count2);
}

// The numbering variant of system i (its personal block's store).
uint8_t SystemVariant(const CMachineData& data, int system) {
    return data.At<MPT_PERSONAL_INFO>(MPT_SYSTEM_PERSONAL_STORE.Record(static_cast<size_t>(system)))->variant;
}

} // namespace

void SetMpt1343SchemeDefaults(CMachineData& data) {
    SetMpt1343SchemeDefaultsFor(data, g_nMptDialVariant);
}

// Any variant other than 0 selects the wide numbering. Rows after the 21st keep the 0xFF fill.
void SetMpt1343SchemeDefaultsFor(CMachineData& data, uint8_t variant) {
    data.FillArea(MPT1343_DIAL_SCHEME_TABLE, 0xFF);
    uint8_t* table = data.Area(MPT1343_DIAL_SCHEME_TABLE);
    const bool wide = variant != 0;
    for (int row = 1; row <= 21; ++row) {
        uint8_t* p = table + static_cast<size_t>(row - 1) * kDialSchemeRowSize;
        if (row <= 10) {
            // Narrow rows start at 2001, 2036 and so on up to 2316, wide ones at 2001, 2351 and so
            // on up to 5151. The count is twice the step.
            const int start = 2001 + (wide ? 350 : 35) * (row - 1);
            Put1343Row(p, static_cast<uint16_t>(start), wide ? 700 : 70, 0, wide ? 200 : 20,
                       static_cast<uint16_t>(row));
        } else {
            // The second series starts where an eleventh row of the first would: 2001 + 350 = 2351
            // narrow, 2001 + 3500 = 5501 wide. Row 21 starts at 2401 or 6001.
            const int start = (wide ? 5501 : 2351) + (wide ? 50 : 5) * (row - 11);
            Put1343Row(p, static_cast<uint16_t>(start), wide ? 100 : 10, 1, wide ? 900 : 90,
                       static_cast<uint16_t>(row));
        }
    }
}

// Presets 0 and 2 both divide the numbers 1 to 8100 without a gap. For any other preset the table
// stays filled with 0xFF.
void SetMptCpsSchemeDefaults(CMachineData& data, uint8_t preset) {
    data.FillArea(MPT_CPS_DIAL_SCHEME_TABLE, 0xFF);
    uint8_t* t = data.Area(MPT_CPS_DIAL_SCHEME_TABLE);
    // A pair of rows takes 700 + 100 + 10 = 810 numbers. For k = 1 row 22 gets 811 to 1510 and
    // 1511 to 1610, and row 23 an empty first range and 1611 to 1620.
    auto pairs = [t](int k) {
        const int base = 810 * k;
        PutCpsRow(t, 20 + 2 * k, static_cast<uint16_t>(1 + base), 700, static_cast<uint16_t>(701 + base),
                  100);
        PutCpsRow(t, 21 + 2 * k, static_cast<uint16_t>(801 + base), 0, static_cast<uint16_t>(801 + base), 10);
    };
    if (preset == 0) {
        for (int k = 0; k <= 9; ++k) {
            pairs(k);
        }
        // Ten pairs end at 8100, so the remaining rows are empty ranges at the next number, 8101.
        for (int id = 40; id <= 79; ++id) {
            PutCpsRow(t, id, 8101, 0, 8101, 0);
        }
    } else if (preset == 2) {
        for (int k = 0; k <= 3; ++k) {
            pairs(k);
        }
        // Four pairs end at 3240. These rows take 354 + 51 = 405 numbers each and end at 4860.
        for (int j = 0; j <= 3; ++j) {
            PutCpsRow(t, 28 + j, static_cast<uint16_t>(3241 + 405 * j), 354,
                      static_cast<uint16_t>(3595 + 405 * j), 51);
        }
        for (int id = 32; id <= 37; ++id) {
            PutCpsRow(t, id, 4861, 0, 4861, 0);
        }
        // Each row takes 236 + 34 = 270 numbers; the twelfth starts at 7831 and ends at 8100.
        for (int m = 0; m <= 11; ++m) {
            PutCpsRow(t, 38 + m, static_cast<uint16_t>(4861 + 270 * m), 236,
                      static_cast<uint16_t>(5097 + 270 * m), 34);
        }
        for (int id = 50; id <= 79; ++id) {
            PutCpsRow(t, id, 8101, 0, 8101, 0);
        }
    }
}

// Moves both range starts of the used rows up by one in the working copy and leaves the counts.
// Each further call moves them again, except the very first start, which is set to 2.
void AdjustMptCpsScheme(CMachineData& data) {
    uint8_t* t = data.Area(MPT_CPS_DIAL_SCHEME_TABLE);
    for (size_t r = 0; r < kCpsSchemeUsedRows; ++r) {
        uint8_t* row = t + r * kDialSchemeRowSize;
        Put16(row + 2, static_cast<uint16_t>(Get16(row + 2) + 1));
        Put16(row + 6, static_cast<uint16_t>(Get16(row + 6) + 1));
    }
    Put16(t + 2, 2);
}

bool SaveMptDialSchemes(CMachineData& data, RECFILE file, int32_t) {
    for (int i = 0; i < kMptSystemCount; ++i) {
        const int32_t systemNode = data.m_hSystemNode[static_cast<size_t>(i)];
        if (systemNode == 0) {
            continue;
        }
        const uint8_t rule = data.Data()[MPT_SYSTEM_PERSONAL_STORE.Record(static_cast<size_t>(i)) + 5];
        // Only the table in use is written; on load the other one comes back as defaults.
        const ImageArea& store =
            rule == kDialingRule1343 ? MPT_SYSTEM_1343_SCHEME_STORE : MPT_SYSTEM_CPS_SCHEME_STORE;
        if (!WriteChild(file, systemNode, 15,
                        {data.Data() + store.Record(static_cast<size_t>(i)), kDialSchemeTableSize})) {
            return false;
        }
    }
    return true;
}

LoadResult LoadMptDialSchemes(CMachineData& data, RECFILE file) {
    std::vector<uint8_t> stored(kDialSchemeTableSize);
    for (int i = 0; i < kMptSystemCount; ++i) {
        uint8_t* table1343 = data.Data() + MPT_SYSTEM_1343_SCHEME_STORE.Record(static_cast<size_t>(i));
        uint8_t* tableCps = data.Data() + MPT_SYSTEM_CPS_SCHEME_STORE.Record(static_cast<size_t>(i));
        // The working copies serve as scratch space here and end up with the defaults of the last
        // system.
        SetMpt1343SchemeDefaultsFor(data, SystemVariant(data, i));
        SetMptCpsSchemeDefaults(data, 0);
        std::memcpy(table1343, data.Area(MPT1343_DIAL_SCHEME_TABLE), kDialSchemeTableSize);
        std::memcpy(tableCps, data.Area(MPT_CPS_DIAL_SCHEME_TABLE), kDialSchemeTableSize);
        // Without a readable node the system keeps the defaults just copied.
        if (ReadNode(file, MptSystemPath(i, 15), stored) <= 0) {
            continue;
        }
        // Byte 1 of a CPS table is the spare byte of its row 0, always 0xFF.
        std::memcpy(stored[1] == 0xFF ? tableCps : table1343, stored.data(), kDialSchemeTableSize);
    }
    // SetMpt1343SchemeDefaults builds its table from this global, so it is brought in line with
    // the current system. With an index outside the systems it keeps its value.
    if (g_nMptCurrentSystem < kMptSystemCount) {
        g_nMptDialVariant = SystemVariant(data, g_nMptCurrentSystem) != 0 ? 1 : 0;
    }
    return true;
}

namespace {
// The registered defaults function takes only the machine data, so this wrapper supplies the
// preset.
void SetCpsPresetZero(CMachineData& data) {
    SetMptCpsSchemeDefaults(data, 0);
}
} // namespace

// The two working tables have a defaults step each, while loading and saving share a third step
// because one node holds either kind of table.
VORL_CODEPLUG_FAMILY(MptDialSchemes) {
    RegisterCodeplugFamily(CodeplugStep::Mpt1343Schemes, {&SetMpt1343SchemeDefaults, nullptr, nullptr});
    RegisterCodeplugFamily(CodeplugStep::MptCpsSchemes, {&SetCpsPresetZero, nullptr, nullptr});
    RegisterCodeplugFamily(CodeplugStep::MptDialSchemes, {nullptr, &LoadMptDialSchemes, &SaveMptDialSchemes});
}
