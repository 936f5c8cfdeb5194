/*
 * Moves the quick texts, status messages, telemetry settings and reserved blocks under /8 between
 * the machine image and the record file. Texts and messages are stored by number: the loaders put
 * record n in slot n - 1, and the savers derive the number from the slot and write a matching
 * bitmap beside the list. Telemetry is copied as one raw block. The reserved blocks are not loaded
 * at all; each save sets them afresh and writes them out, with more nodes for trunking models. The
 * quick text bitmap in the image is shared: the quick text functions fill it, and the reserved
 * defaults clear it.
 */
#include "codeplug/areas/DmrMessages.h"
#include "codeplug/ModelTraits.h"

#include "codeplug/CodeplugFamilies.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/AreaKit.h"
#include "common/Base.h"
#include "common/Globals.h"

#include <QString>

#include <vector>

using namespace areakit;

namespace {

uint8_t* QuickText(CMachineData& d, size_t i) {
    return d.Area(DMR_QUICK_TEXT_TABLE) + 2 * kQuickTextUnits * i;
}
// The numbers, one byte each, follow directly after the last text in the same area.
uint8_t* QuickTextNumber(CMachineData& d, size_t i) {
    return d.Area(DMR_QUICK_TEXT_TABLE) + 2 * kQuickTextUnits * kQuickTextCount + i;
}
// The number byte alone decides whether a text is in use; 0 and 0xFF both mean free, whatever the
// text holds.
bool QuickTextInUse(CMachineData& d, size_t i) {
    const uint8_t n = *QuickTextNumber(d, i);
    return n >= 1 && n <= kQuickTextCount;
}

// A status message is spread over four areas (text, code, number and display order), all indexed
// by the same k. The last three hold 16-bit values, hence the 2 * k.
uint8_t* StatusText(CMachineData& d, size_t k) {
    return d.Area(DMR_STATUS_MESSAGE_TABLE) + 2 * kStatusMessageUnits * k;
}
uint8_t* StatusCode(CMachineData& d, size_t k) {
    return d.Area(DMR_STATUS_MESSAGE_CODE) + 2 * k;
}
uint8_t* StatusNumber(CMachineData& d, size_t k) {
    return d.Area(DMR_STATUS_MESSAGE_NUMBER) + 2 * k;
}
uint8_t* StatusOrder(CMachineData& d, size_t k) {
    return d.Area(DMR_STATUS_MESSAGE_ORDER) + 2 * k;
}
bool StatusInUse(CMachineData& d, size_t k) {
    const uint16_t n = Get16(StatusNumber(d, k));
    return n >= 1 && n <= kStatusMessageCount;
}

// The trunking codeplugs that carry the extra reserved nodes.
bool HasTrunkingReservedNodes() {
    // Some models always carry the nodes; others need both the model rule and a sub type above 15.
    if (CurrentModelHas(ModelRule::TrunkingAlways)) {
        return true;
    }
    return CurrentModelHas(ModelRule::SubTypeTrunkingRecords) && g_bySubType > 15;
}

// Offsets of the reserved blocks within DMR_RESERVED_TABLES.
size_t ShortBlock(int i) {
    // The area holds the small block first, then three short lists, then three long ones, so block
    // i starts after the small block and i whole short lists.
    return kReservedSmallBlock + static_cast<size_t>(i) * kReservedShortCount * kReservedShortRecord;
}
size_t LongBlock(int i) {
    // ShortBlock(3) is the end of the third short list and so the start of the first long one.
    return ShortBlock(3) + static_cast<size_t>(i) * kReservedLongCount * kReservedLongRecord;
}

// A list node with count children of size bytes each, taken from data (or 0xFF when data is null).
bool WriteFixedList(RECFILE file, int32_t node8, uint16_t id, size_t count, size_t size,
                    const uint8_t* data) {
    const int32_t list = CreateChild(file, node8, id, 0, static_cast<uint16_t>(count));
    if (list == 0) {
        return false;
    }
    // Stands in for each child when no data is given, so such a list needs no room in the image.
    const std::vector<uint8_t> erased(size, 0xFF);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* child = data != nullptr ? data + i * size : erased.data();
        if (!WriteChild(file, list, static_cast<uint16_t>(i + 1), {child, static_cast<uint16_t>(size)})) {
            return false;
        }
    }
    return true;
}

} // namespace

// ---- quick texts ------------------------------------------------------------------------------------------

void SetQuickTextDefaults(CMachineData& d) {
    // The fill also runs over the number bytes behind the texts, so the loop has to set each
    // number, including 0xFF for the unused ones.
    std::memset(d.Area(DMR_QUICK_TEXT_TABLE), TextFiller(DMR_QUICK_TEXT_TABLE), DMR_QUICK_TEXT_TABLE.size);
    const int texts[5] = {3902_txt, 3903_txt, 3904_txt, 3905_txt, 3906_txt};
    for (size_t i = 0; i < kQuickTextCount; ++i) {
        // Slots 0 to 4 get the language texts and the numbers 1 to 5; later slots are free.
        if (i < 5) {
            SetName(QuickText(d, i), kQuickTextUnits, CBase::GetLangText(texts[i]),
                    TextFiller(DMR_QUICK_TEXT_TABLE));
            *QuickTextNumber(d, i) = static_cast<uint8_t>(i + 1);
        } else {
            *QuickTextNumber(d, i) = 0xFF;
        }
    }
}

// Writes the texts in use as list 6 and then their bitmap as node 13. The loader needs both as
// soon as the list holds a record.
bool SaveQuickTexts(CMachineData& d, RECFILE file, int32_t node8) {
    const auto used = IndexesWhere(kQuickTextCount, [&](size_t i) { return QuickTextInUse(d, i); });
    const bool ok = WriteListNode(file, node8, 6, used, kQuickTextRecordSize, [&](size_t i, uint8_t* r) {
        // The text takes 140 bytes, which is 0x8C, so the number follows it directly.
        std::memcpy(r, QuickText(d, i), 140);
        r[0x8C] = SavedNumber(i);
    });
    if (!ok) {
        return false;
    }
    uint8_t* bitmap = d.Area(DMR_QUICK_TEXT_BITMAP);
    // The bitmap is rebuilt from the table on each save, so its earlier content, such as the zeros
    // left by the reserved defaults, does not reach the file.
    std::memset(bitmap, 0, DMR_QUICK_TEXT_BITMAP.size);
    for (size_t i : used) {
        MarkBitmap(bitmap, i);
    }
    return WriteChild(file, node8, 13, {bitmap, static_cast<uint16_t>(DMR_QUICK_TEXT_BITMAP.size)});
}

LoadResult LoadQuickTexts(CMachineData& d, RECFILE file) {
    // Data versions below 165 take the defaults even if the node exists.
    const int32_t node = g_nDataVersion < 165 ? 0 : RecTreeFindPath(file, "/8/6");
    if (node == 0) {
        SetQuickTextDefaults(d);
        return true;
    }
    // Texts and numbers are erased apart because they need different values: the text filler for
    // one, 0xFF as the free mark for the other.
    std::memset(d.Area(DMR_QUICK_TEXT_TABLE), TextFiller(DMR_QUICK_TEXT_TABLE),
                2 * kQuickTextUnits * kQuickTextCount);
    std::memset(QuickTextNumber(d, 0), 0xFF, kQuickTextCount);
    const auto children = DataChildren(file, node, kQuickTextCount);
    if (children.empty()) {
        // No text in use: an empty table and an empty bitmap.
        std::memset(d.Area(DMR_QUICK_TEXT_BITMAP), 0, DMR_QUICK_TEXT_BITMAP.size);
        return true;
    }
    uint8_t r[kQuickTextRecordSize];
    RecordNumbers numbers(1665_txt, kQuickTextCount);
    for (int32_t child : children) {
        if (!ReadExact(file, child, r, sizeof r)) {
            return false;
        }
        // The number is checked before it becomes an index; number 3 goes to slot 2, and 0 would
        // wrap.
        if (!numbers.Take(r[0x8C])) {
            return numbers.Refusal();
        }
        LoadName(QuickText(d, r[0x8C] - 1u), kQuickTextUnits, r, 140);
        *QuickTextNumber(d, r[0x8C] - 1u) = r[0x8C];
    }
    const int32_t bitmap = RecTreeFindPath(file, "/8/13");
    // Once a text was loaded, a missing or short bitmap fails the load.
    return bitmap != 0 && ReadExact(file, bitmap, d.Area(DMR_QUICK_TEXT_BITMAP),
                                    static_cast<int32_t>(DMR_QUICK_TEXT_BITMAP.size));
}

// ---- status messages --------------------------------------------------------------------------------------

void SetStatusMessageDefaults(CMachineData& d) {
    std::memset(d.Area(DMR_STATUS_MESSAGE_TABLE), TextFiller(DMR_STATUS_MESSAGE_TABLE),
                DMR_STATUS_MESSAGE_TABLE.size);
    // The 0xFF fill of the numbers frees all messages before the first one is set up below.
    std::memset(d.Area(DMR_STATUS_MESSAGE_CODE), 0xFF, DMR_STATUS_MESSAGE_CODE.size);
    std::memset(d.Area(DMR_STATUS_MESSAGE_NUMBER), 0xFF, DMR_STATUS_MESSAGE_NUMBER.size);
    std::memset(d.Area(DMR_STATUS_MESSAGE_ORDER), 0xFF, DMR_STATUS_MESSAGE_ORDER.size);
    SetName(StatusText(d, 0), kStatusMessageUnits, CBase::GetLangText(3907_txt),
            TextFiller(DMR_STATUS_MESSAGE_TABLE));
    // Code 0 is an ordinary value here, because a message's use is judged by its number and not by
    // its code.
    Put16(StatusCode(d, 0), 0);
    Put16(StatusNumber(d, 0), 1);
    Put16(StatusOrder(d, 0), 1);
}

bool SaveStatusMessages(CMachineData& d, RECFILE file, int32_t node8) {
    const auto used = IndexesWhere(kStatusMessageCount, [&](size_t k) { return StatusInUse(d, k); });
    const bool ok = WriteListNode(file, node8, 14, used, kStatusMessageRecordSize, [&](size_t k, uint8_t* r) {
        // The 70 text bytes end at 0x46, where the code follows, and then the number at 0x48.
        std::memcpy(r, StatusText(d, k), 70);
        Put16(r + 0x46, Get16(StatusCode(d, k)));
        Put16(r + 0x48, SavedNumber<uint16_t>(k));
    });
    if (!ok) {
        return false;
    }
    // 128 bytes give 1024 bits, one per slot. The loader does not read this bitmap back; it goes
    // by the numbers in the records.
    uint8_t bitmap[128] = {};
    for (size_t k : used) {
        MarkBitmap(bitmap, k);
    }
    return WriteChild(file, node8, 15, {bitmap, sizeof bitmap});
}

LoadResult LoadStatusMessages(CMachineData& d, RECFILE file) {
    const int32_t node = g_nDataVersion < 163 ? 0 : RecTreeFindPath(file, "/8/14");
    const auto children = node == 0 ? std::vector<int32_t>{} : DataChildren(file, node, kStatusMessageCount);
    // An old data version, a missing node and a list without records all end in the defaults.
    // Quick texts differ here: their empty list stays empty.
    if (children.empty()) {
        SetStatusMessageDefaults(d);
        return true;
    }
    // Only the numbers are erased. A slot the file does not name may keep its former text and
    // code, but it counts as free.
    std::memset(d.Area(DMR_STATUS_MESSAGE_NUMBER), 0xFF, DMR_STATUS_MESSAGE_NUMBER.size);
    uint8_t r[kStatusMessageRecordSize];
    RecordNumbers numbers(3900_txt, kStatusMessageCount);
    for (int32_t child : children) {
        if (!ReadExact(file, child, r, sizeof r)) {
            return false;
        }
        const uint16_t number = Get16(r + 0x48);
        if (!numbers.Take(number)) {
            return numbers.Refusal();
        }
        uint8_t* text = StatusText(d, number - 1u);
        // The slot was not cleared beforehand, so the old text has to go before the new one is put
        // in.
        std::memset(text, TextFiller(DMR_STATUS_MESSAGE_TABLE), 2 * kStatusMessageUnits);
        LoadName(text, kStatusMessageUnits, r, 70);
        Put16(StatusCode(d, number - 1u), Get16(r + 0x46));
        // Marks the slot as in use, which the renumbering below relies on.
        Put16(StatusNumber(d, number - 1u), number);
    }
    // Before data version 169 the rows are derived from the messages just loaded. From 169 on the
    // order area is left as it stands in the image, without the comparison that the contacts make.
    if (g_nDataVersion < 169) {
        RenumberRows(
            kStatusMessageCount, [&](size_t k) { return StatusInUse(d, k); },
            [&](size_t k, uint16_t row) { Put16(StatusOrder(d, k), row); });
    }
    return true;
}

// ---- telemetry --------------------------------------------------------------------------------------------

void SetTelemetryDefaults(CMachineData& d) {
    uint8_t* t = d.Area(TELEMETRY_SETTINGS);
    std::memset(t, 0xFF, TELEMETRY_SETTINGS.size);
    // Five entries of 48 bytes fill bytes 0 to 239, and the 32-bit value after the loop sits right
    // behind them at 240. The entries start with 24 to 28 and have bytes 4 to 15 zeroed; their
    // other bytes stay 0xFF.
    for (size_t i = 0; i < 5; ++i) {
        uint8_t* entry = t + 48 * i;
        entry[0] = static_cast<uint8_t>(24 + i);
        std::memset(entry + 4, 0, 12);
    }
    Put32(t + 240, 1);
}

bool SaveTelemetry(CMachineData& d, RECFILE file, int32_t node8) {
    return WriteChild(file, node8, 10, {d.Area(TELEMETRY_SETTINGS), kTelemetrySize});
}

// Always reports success: a missing node or one that cannot be read in full gives the defaults
// instead of failing the load.
LoadResult LoadTelemetry(CMachineData& d, RECFILE file) {
    const int32_t node = RecTreeFindPath(file, "/8/10");
    // Read into a buffer first, so that a failed read never leaves the settings half replaced.
    std::vector<uint8_t> block(kTelemetrySize);
    if (node != 0 && ReadExact(file, node, block.data(), kTelemetrySize)) {
        std::memcpy(d.Area(TELEMETRY_SETTINGS), block.data(), kTelemetrySize);
    } else {
        SetTelemetryDefaults(d);
    }
    return true;
}

// ---- reserved tables --------------------------------------------------------------------------------------

void SetDmrReservedDefaults(CMachineData& d) {
    uint8_t* r = d.Area(DMR_RESERVED_TABLES);
    std::memset(r, 0xFF, DMR_RESERVED_TABLES.size);
    // Only the leading small block is zero; the short and long lists behind it stay 0xFF.
    std::memset(r, 0, kReservedSmallBlock);
    std::memset(d.Area(DMR_QUICK_TEXT_BITMAP), 0, DMR_QUICK_TEXT_BITMAP.size);
}

bool SaveDmrReservedNodes(CMachineData& d, RECFILE file, int32_t node8) {
    // The blocks are reset before each save, so the nodes taken from them have the same content
    // whatever the image held. This clears the quick text bitmap in the image too.
    SetDmrReservedDefaults(d);
    const uint8_t* r = d.Area(DMR_RESERVED_TABLES);
    bool ok = WriteChild(file, node8, 12, {r, kReservedSmallBlock});
    // Short lists become nodes 2 to 4 and the long lists below nodes 7 to 9. The ok in each loop
    // condition stops the writing at the first failure.
    for (int i = 0; ok && i < 3; ++i) {
        ok = WriteFixedList(file, node8, static_cast<uint16_t>(2 + i), kReservedShortCount,
                            kReservedShortRecord, r + ShortBlock(i));
    }
    for (int i = 0; ok && i < 3; ++i) {
        ok = WriteFixedList(file, node8, static_cast<uint16_t>(7 + i), kReservedLongCount,
                            kReservedLongRecord, r + LongBlock(i));
    }
    // Other models end here, with the result of the nodes written so far.
    if (!ok || !HasTrunkingReservedNodes()) {
        return ok;
    }
    ok = WriteChild(file, node8, 23, {r, kReservedSmallBlock}) &&
         WriteChild(file, node8, 27, {r, kReservedSmallBlock});
    // /8/20 and /8/24 from the first block, /8/21 and /8/25 from the second, /8/22 and /8/26 from the third.
    for (int i = 0; ok && i < 3; ++i) {
        ok = WriteFixedList(file, node8, static_cast<uint16_t>(20 + i), kReservedShortCount,
                            kReservedShortRecord, r + ShortBlock(i)) &&
             WriteFixedList(file, node8, static_cast<uint16_t>(24 + i), kReservedShortCount,
                            kReservedShortRecord, r + ShortBlock(i));
    }
    // Nodes 16 to 18 have children of 1088 bytes and no block in the image, so null is passed and
    // they are written as 0xFF.
    for (uint16_t id = 16; ok && id <= 18; ++id) {
        ok = WriteFixedList(file, node8, id, kReservedLongCount, 1088, nullptr);
    }
    if (!ok) {
        return false;
    }
    uint8_t bitmap[16] = {};
    // The one part of the reserved nodes that follows the image's content: bit j is set when PDT
    // quick text j has a number from 1 to 10 in byte 140 of its record. The 16 bytes have room for
    // 128 texts.
    for (size_t j = 0; j < PDT_QUICK_TEXT_TABLE.Count(); ++j) {
        const uint8_t number = d.Data()[PDT_QUICK_TEXT_TABLE.Record(j) + 140];
        if (number >= 1 && number <= 10) {
            MarkBitmap(bitmap, j);
        }
    }
    return WriteChild(file, node8, 19, {bitmap, sizeof bitmap});
}

VORL_CODEPLUG_FAMILY(DmrMessages) {
    RegisterCodeplugFamily(CodeplugStep::QuickTexts,
                           {&SetQuickTextDefaults, &LoadQuickTexts, &SaveQuickTexts});
    RegisterCodeplugFamily(CodeplugStep::StatusMessages,
                           {&SetStatusMessageDefaults, &LoadStatusMessages, &SaveStatusMessages});
    // No loader is registered, as the save sets these blocks itself and needs nothing from an
    // earlier file.
    RegisterCodeplugFamily(CodeplugStep::DmrReservedTables,
                           {&SetDmrReservedDefaults, nullptr, &SaveDmrReservedNodes});
    RegisterCodeplugFamily(CodeplugStep::Telemetry, {&SetTelemetryDefaults, &LoadTelemetry, &SaveTelemetry});
}
