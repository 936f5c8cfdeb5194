/*
 * Moves nine settings blocks between the machine image and the record tree. Eight share one route:
 * a PdtBlock constant ties an area to its tree path, child number, defaults function and optional
 * repair function, and the block's saver and loader hand that constant to SaveBlock and LoadBlock.
 * The quick texts have their own code, because a marker file picks their record layout and a
 * stored table may need converting. The GPS block is also tied to g_bGpsEnabled, which its saver
 * copies in and its repair can switch on. The registration at the end makes each block known as a
 * triple of defaults, load and save.
 */
#include "codeplug/areas/PdtSettings.h"

#include "codeplug/CodeplugFamilies.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/areas/PdtMessageRecords.h"
#include "codeplug/areas/TrunkRecords.h"
#include "common/Base.h"
#include "common/Globals.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace areakit;
using namespace trunk;

namespace {

// Brings the loaded GPS block in line with the global switch. A stored 1 in byte 0 can turn GPS on
// but a stored 0 never turns it off, and byte 0 ends as 1 either way; SavePdtGps sets it again
// from the global before writing.
void RepairGps(CMachineData& data) {
    uint8_t* p = data.Area(PDT_GPS_SETTINGS);
    if (p[3] != 0) {
        p[3] = 1;
    }
    // This test has to come before byte 0 is overwritten below, or the stored state would be lost.
    // The global and the first byte of GPS_SETTINGS change together so that both tell the same
    // state.
    if (g_bGpsEnabled == 0 && p[0] == 1) {
        g_bGpsEnabled = 1;
        data.Area(GPS_SETTINGS)[0] = 1;
    }
    p[0] = 1;
}

void RepairKeys(CMachineData& data) {
    uint8_t* p = data.Area(PDT_KEY_SETTINGS);
    // Bytes 7 to 10 may hold 0 to 25: a 25 stays, a 26 becomes 0, which is also their default.
    for (int i = 7; i <= 10; ++i) {
        if (p[i] > 25) {
            p[i] = 0;
        }
    }
}

void RepairSecurity(CMachineData& data) {
    uint8_t* p = data.Area(PDT_SECURITY_SETTINGS);
    // Byte 15 serves as the test for the whole group: at 60 or less nothing is touched, from 61 on
    // the bytes below are reset even if they were in range themselves.
    if (p[15] < 61) {
        return;
    }
    // Clears bit 4 and sets bit 3 but keeps the other six bits, so 0xF0 becomes 0xE8. The
    // remaining bytes get the values of SetPdtSecurityDefaults; bytes 0 to 3 and 7 to 10 keep what
    // was loaded.
    p[12] = static_cast<uint8_t>((p[12] & ~0x10) | 0x08);
    p[11] = 0;
    p[4] = 1;
    p[5] = 3;
    p[6] = 0;
    p[13] = 1;
    p[14] = 10;
    p[15] = 5;
}

void RepairSystem(CMachineData& data) {
    uint8_t* p = data.Area(PDT_SYSTEM_SETTINGS);
    // The release time of PDT_SYSTEM_INFO: 300 stays, 301 falls back to the default of 30.
    if (Get16(p + 14) > 300) {
        Put16(p + 14, 30);
    }
    // A coding format above 2 resets bytes 9 to 12 together to their defaults, so the function
    // switches, timer display and delay time are replaced along with it.
    if (p[12] > 2) {
        p[9] = 192;
        p[10] = 0;
        p[11] = 5;
        p[12] = 2;
    }
    // Bits 6 and 7 of the mode switches exclude each other. When both are set bit 6 wins: 0xC0
    // becomes 0x40.
    if ((p[8] & 0xC0) == 0xC0) {
        p[8] = static_cast<uint8_t>(p[8] & ~0x80);
    }
    // Only 101 ('e', off) survives as it is; every other value becomes 86 ('V', on).
    if (p[13] != 101) {
        p[13] = 86;
    }
}

// In these descriptors the number after the path repeats the path's last part. The two must stay
// equal: the number goes with the parent node on saving, the path finds the node on loading.
const PdtBlock kGps{PDT_GPS_SETTINGS, "/20/1/3", 3, &SetPdtGpsDefaults, &RepairGps, 0};
const PdtBlock kOneKeyCalls{PDT_ONE_KEY_CALL_TABLE, "/20/1/4", 4, &SetPdtOneKeyCallDefaults, nullptr, 0};
const PdtBlock kShortcuts{PDT_SHORTCUT_TABLE, "/20/1/10", 10, &SetPdtShortcutDefaults, nullptr, 0};
const PdtBlock kKeys{PDT_KEY_SETTINGS, "/20/1/6", 6, &SetPdtKeyDefaults, &RepairKeys, 0};
const PdtBlock kStatusMessages{PDT_STATUS_MESSAGE_TABLE,     "/20/1/8", 8,
                               &SetPdtStatusMessageDefaults, nullptr,   163};
const PdtBlock kSecurity{PDT_SECURITY_SETTINGS, "/20/1/9", 9, &SetPdtSecurityDefaults, &RepairSecurity, 0};
const PdtBlock kSystem{PDT_SYSTEM_SETTINGS, "/20/6/1", 1, &SetPdtSystemDefaults, &RepairSystem, 0};
const PdtBlock kT3Timers{T3_TIMER_SETTINGS, "/20/7/1", 1, &SetT3TimerDefaults, nullptr, 0};

// The table of a quick-text layout.
const ImageArea& QuickTextArea(bool ex) {
    return ex ? PDT_QUICK_TEXT_TABLE_EX : PDT_QUICK_TEXT_TABLE;
}

} // namespace

bool IsPdtQuickTextExLayout() {
    // The file is looked up again on each call, so code that needs one answer throughout keeps it
    // in a local, as the defaults and the loader do.
    return CBase::FileExists(g_strAppDir + QStringLiteral("/Qirvan1.txt"));
}

// ---- GPS ----

void SetPdtGpsDefaults(CMachineData& data) {
    uint8_t* p = data.Area(PDT_GPS_SETTINGS);
    p[0] = 0;
    p[1] = 20;
    p[2] = 20;
    p[3] = 0;
    Put32(p + 4, 32820200); // bytes 8 to 47 are not set
}
bool SavePdtGps(CMachineData& data, RECFILE file, int32_t parent) {
    // The global is the authority on saving, so it is copied into the image before SaveBlock gets
    // the data; any nonzero value is stored as 1.
    data.Area(PDT_GPS_SETTINGS)[0] = g_bGpsEnabled != 0 ? 1 : 0;
    return SaveBlock(data, file, parent, kGps);
}
LoadResult LoadPdtGps(CMachineData& data, RECFILE file) {
    return LoadBlock(data, file, kGps);
}

// ---- One-key calls and shortcuts ----

void SetPdtOneKeyCallDefaults(CMachineData& data) {
    data.FillArea(PDT_ONE_KEY_CALL_TABLE, 0xFF);
    for (size_t i = 0; i < PDT_ONE_KEY_CALL_TABLE.Count(); ++i) {
        // Only the first six bytes of a record become 0; the rest keeps the 0xFF of the fill,
        // which therefore has to come first.
        std::memset(data.Data() + PDT_ONE_KEY_CALL_TABLE.Record(i), 0, 6);
    }
}
bool SavePdtOneKeyCalls(CMachineData& data, RECFILE file, int32_t parent) {
    return SaveBlock(data, file, parent, kOneKeyCalls);
}
LoadResult LoadPdtOneKeyCalls(CMachineData& data, RECFILE file) {
    return LoadBlock(data, file, kOneKeyCalls);
}

void SetPdtShortcutDefaults(CMachineData& data) {
    data.FillArea(PDT_SHORTCUT_TABLE, 0xFF);
    for (size_t i = 0; i < PDT_SHORTCUT_TABLE.Count(); ++i) {
        uint8_t* entry = data.Data() + PDT_SHORTCUT_TABLE.Record(i);
        std::memset(entry, 0, 6);
        // Bytes 6 and 7 between the two cleared ranges stay 0xFF, as does everything from byte 12
        // on.
        std::memset(entry + 8, 0, 4);
    }
}
bool SavePdtShortcuts(CMachineData& data, RECFILE file, int32_t parent) {
    return SaveBlock(data, file, parent, kShortcuts);
}
LoadResult LoadPdtShortcuts(CMachineData& data, RECFILE file) {
    return LoadBlock(data, file, kShortcuts);
}

// ---- Keys ----

void SetPdtKeyDefaults(CMachineData& data) {
    uint8_t* p = data.Area(PDT_KEY_SETTINGS);
    p[0] = 20;
    p[1] = 3;
    p[2] = 4;
    std::memset(p + 3, 0, 8); // bytes 11 to 47 are not set
}
bool SavePdtKeys(CMachineData& data, RECFILE file, int32_t parent) {
    return SaveBlock(data, file, parent, kKeys);
}
LoadResult LoadPdtKeys(CMachineData& data, RECFILE file) {
    return LoadBlock(data, file, kKeys);
}

// ---- Quick texts ----

void SetPdtQuickTextDefaults(CMachineData& data) {
    const bool ex = IsPdtQuickTextExLayout();
    const ImageArea& area = QuickTextArea(ex);
    const size_t numberAt = ex ? 184 : 140;
    // The text fills the record up to the number, so numberAt / 2 is its length in code units: 92
    // for the Ex layout, 70 for the other. One unit is kept back from maxChars and added again for
    // SetName, which is given the whole field.
    const int maxChars = static_cast<int>(numberAt / 2) - 1;
    data.FillArea(area, 0xFF);
    // Two sample texts get the numbers 1 and 2. The other records keep 0xFF in the number byte,
    // which ConvertQuickTexts takes as empty.
    for (size_t i = 0; i < 2; ++i) {
        uint8_t* entry = data.Data() + area.Record(i);
        SetName(entry, maxChars + 1, CBase::GetLangText(i == 0 ? 6312_txt : 6313_txt), TextFiller(area));
        entry[numberAt] = static_cast<uint8_t>(i + 1);
    }
}

bool SavePdtQuickTexts(CMachineData& data, RECFILE file, int32_t parent) {
    // The table is written as a whole in the marker's layout. Its length is what later tells
    // LoadPdtQuickTexts which layout the node has.
    return WriteChild(file, parent, 7, AreaBytes(data, QuickTextArea(IsPdtQuickTextExLayout())));
}

namespace {

// The code units of a stored quick text up to its terminator (0x0000 or 0xFFFF) or the end of its field.
template <class Record>
std::u16string StoredQuickText(const Record& r) {
    std::u16string text;
    for (const uint16_t unit : r.text) {
        if (unit == 0x0000 || unit == 0xFFFF) {
            break;
        }
        text.push_back(static_cast<char16_t>(unit));
    }
    return text;
}

constexpr int kQuickTextTooLongText =
    80970_txt; // named outside the template: Clang 14 would not fold it there

// The records of one layout carried into the other: an empty record stays all 0xFF; a text keeps its code
// units, its terminator when it is shorter than the new field and 0xFF behind it, its number and its spare
// bytes. Refused (nothing written) when a text is longer than the new field.
template <class From, class To>
LoadResult ConvertQuickTexts(const uint8_t* from, uint8_t* to) {
    // The result is built aside and copied out only after the last record, so a refusal halfway
    // leaves the target as it was.
    std::vector<To> records(kPdtQuickTextCount);
    std::memset(records.data(), 0xFF, records.size() * sizeof(To));
    for (size_t i = 0; i < kPdtQuickTextCount; ++i) {
        From source;
        std::memcpy(&source, from + i * sizeof(From), sizeof source);
        if (source.number == 0xFF) {
            continue;
        }
        const std::u16string text = StoredQuickText(source);
        constexpr size_t kUnits = sizeof(To::text) / sizeof(To::text[0]);
        // The limit is the full field without a terminator: 70 units still fit the standard
        // layout, 71 refuse the load.
        if (text.size() > kUnits) {
            return LoadResult::Failed(kQuickTextTooLongText);
        }
        To& r = records[i];
        std::copy(text.begin(), text.end(), r.text);
        // A text that fills the field exactly gets no terminator, since r.text[text.size()] would
        // then lie behind the array; StoredQuickText stops at the field's end in that case.
        if (text.size() < kUnits) {
            r.text[text.size()] = 0;
        }
        r.number = source.number;
        std::memcpy(r.spare, source.spare, sizeof r.spare);
    }
    std::memcpy(to, records.data(), records.size() * sizeof(To));
    return true;
}

} // namespace

LoadResult LoadPdtQuickTexts(CMachineData& data, RECFILE file) {
    // Up to data version 165 the node is not even looked for, and the defaults are used as if it
    // were missing.
    const int32_t node = g_nDataVersion > 165 ? RecTreeFindPath(file, "/20/1/7") : 0;
    if (node == 0) {
        SetPdtQuickTextDefaults(data);
        return true;
    }
    // The node's length tells the layout it was saved in; the marker tells the one the program uses.
    const bool ex = IsPdtQuickTextExLayout();
    const int32_t length = RecTreeDataLength(file, node);
    // A node of neither known length is tried in the marker's layout; the exact byte count
    // demanded of the read below then decides whether it loads.
    bool storedEx = ex;
    if (length == static_cast<int32_t>(PDT_QUICK_TEXT_TABLE.size)) {
        storedEx = false;
    } else if (length == static_cast<int32_t>(PDT_QUICK_TEXT_TABLE_EX.size)) {
        storedEx = true;
    }
    // Reading into a buffer of the stored layout's size keeps the image table unchanged when the
    // read falls short, and gives the conversion a source apart from its target.
    std::vector<uint8_t> buffer(QuickTextArea(storedEx).size);
    if (RecTreeReadData(file, node, buffer.data(), static_cast<int32_t>(buffer.size())) !=
        static_cast<int32_t>(buffer.size())) {
        return false;
    }
    uint8_t* table = data.Area(QuickTextArea(ex));
    if (storedEx == ex) {
        std::memcpy(table, buffer.data(), buffer.size());
        return true;
    }
    return ex ? ConvertQuickTexts<PDT_QUICK_TEXT_INFO, PDT_QUICK_TEXT_EX_INFO>(buffer.data(), table)
              : ConvertQuickTexts<PDT_QUICK_TEXT_EX_INFO, PDT_QUICK_TEXT_INFO>(buffer.data(), table);
}

// ---- Status messages ----

void SetPdtStatusMessageDefaults(CMachineData& data) {
    data.FillArea(PDT_STATUS_MESSAGE_TABLE, 0xFF);
    uint8_t* p = data.Area(PDT_STATUS_MESSAGE_TABLE);
    // Only the first entry is filled; its name starts at byte 2 and the rest of the table stays
    // 0xFF.
    p[0] = 1;
    p[1] = 32;
    SetName(p + 2, 26, CBase::GetLangText(6311_txt) + QStringLiteral(" 1"),
            TextFiller(PDT_STATUS_MESSAGE_TABLE));
}
bool SavePdtStatusMessages(CMachineData& data, RECFILE file, int32_t parent) {
    return SaveBlock(data, file, parent, kStatusMessages);
}
LoadResult LoadPdtStatusMessages(CMachineData& data, RECFILE file) {
    return LoadBlock(data, file, kStatusMessages);
}

// ---- Security ----

void SetPdtSecurityDefaults(CMachineData& data) {
    uint8_t* p = data.Area(PDT_SECURITY_SETTINGS);
    Put32(p, 80020900);
    // Byte 15 starts at 5, well below the 61 at which RepairSecurity steps in, so these defaults
    // pass it unchanged.
    static constexpr uint8_t kBytes[12] = {1, 3, 0, 0, 20, 0, 0xFF, 0, 0xE8, 1, 10, 5}; // 4..15, u16 at 8
    std::memcpy(p + 4, kBytes, sizeof kBytes);
    std::memset(p + 16, 0xFF, 32);
}
bool SavePdtSecurity(CMachineData& data, RECFILE file, int32_t parent) {
    return SaveBlock(data, file, parent, kSecurity);
}
LoadResult LoadPdtSecurity(CMachineData& data, RECFILE file) {
    return LoadBlock(data, file, kSecurity);
}

// ---- System ----

void SetPdtSystemDefaults(CMachineData& data) {
    uint8_t* p = data.Area(PDT_SYSTEM_SETTINGS);
    // The two-byte times lie low byte first: the closing 30, 0 is a release time of 30.
    // RepairSystem falls back to these same values, so a change here belongs there too.
    static constexpr uint8_t kBytes[16] = {0, 0, 30, 0, 30, 0, 60, 5, 0, 192, 0, 5, 2, 86, 30, 0};
    std::memcpy(p, kBytes, sizeof kBytes);
    std::memset(p + 16, 0xFF, 32);
}
bool SavePdtSystem(CMachineData& data, RECFILE file, int32_t parent) {
    return SaveBlock(data, file, parent, kSystem);
}
LoadResult LoadPdtSystem(CMachineData& data, RECFILE file) {
    return LoadBlock(data, file, kSystem);
}

// ---- Tier III timers ----

void SetT3TimerDefaults(CMachineData& data) {
    // The area is not cleared first, so the gaps named below keep whatever the image held before
    // the call.
    uint8_t* p = data.Area(T3_TIMER_SETTINGS);
    p[0] = 8;
    p[1] = 7;
    Put16(p + 2, 400);
    p[4] = 10; // byte 5 is not set
    Put16(p + 6, 400);
    Put16(p + 8, 400);
    p[10] = 24;
    p[11] = 4;
    Put16(p + 12, 100);
    static constexpr uint8_t kRun[7] = {15, 60, 4, 1, 60, 30, 5}; // 14..20; byte 21 is not set
    std::memcpy(p + 14, kRun, sizeof kRun);
    Put16(p + 22, 100);
    Put16(p + 24, 8);
    p[26] = 10;
    p[27] = 10; // 28..63 are not set
    p[64] = 5;
    p[65] = 6;
    p[66] = 10;
    p[67] = 3;
    Put16(p + 68, 100);
    Put16(p + 70, 400);
    Put16(p + 72, 400);
    p[74] = 0;
    p[75] = 3;
    p[76] = 5;
    p[77] = 5; // 78..127 are not set
}
bool SaveT3Timers(CMachineData& data, RECFILE file, int32_t parent) {
    return SaveBlock(data, file, parent, kT3Timers);
}
LoadResult LoadT3Timers(CMachineData& data, RECFILE file) {
    return LoadBlock(data, file, kT3Timers);
}

VORL_CODEPLUG_FAMILY(PdtSettings) {
    // The order inside the braces is defaults, load, save. A new block needs its own step and
    // entry here.
    RegisterCodeplugFamily(CodeplugStep::PdtGps, {&SetPdtGpsDefaults, &LoadPdtGps, &SavePdtGps});
    RegisterCodeplugFamily(CodeplugStep::PdtOneKeyCalls,
                           {&SetPdtOneKeyCallDefaults, &LoadPdtOneKeyCalls, &SavePdtOneKeyCalls});
    RegisterCodeplugFamily(CodeplugStep::PdtShortcuts,
                           {&SetPdtShortcutDefaults, &LoadPdtShortcuts, &SavePdtShortcuts});
    RegisterCodeplugFamily(CodeplugStep::PdtKeys, {&SetPdtKeyDefaults, &LoadPdtKeys, &SavePdtKeys});
    RegisterCodeplugFamily(CodeplugStep::PdtQuickTexts,
                           {&SetPdtQuickTextDefaults, &LoadPdtQuickTexts, &SavePdtQuickTexts});
    RegisterCodeplugFamily(CodeplugStep::PdtStatusMessages,
                           {&SetPdtStatusMessageDefaults, &LoadPdtStatusMessages, &SavePdtStatusMessages});
    RegisterCodeplugFamily(CodeplugStep::PdtSecurity,
                           {&SetPdtSecurityDefaults, &LoadPdtSecurity, &SavePdtSecurity});
    RegisterCodeplugFamily(CodeplugStep::PdtSystem, {&SetPdtSystemDefaults, &LoadPdtSystem, &SavePdtSystem});
    RegisterCodeplugFamily(CodeplugStep::T3Timers, {&SetT3TimerDefaults, &LoadT3Timers, &SaveT3Timers});
}
