#pragma once

#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/RecordNumbers.h"
#include "codeplug/RecordTree.h"
#include "codeplug/areas/PrivacyKeys.h"
#include "common/LittleEndian.h"
#include "common/TextSlot.h"

#include <QString>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

static_assert(std::endian::native == std::endian::little, "the image records are little-endian");

// The helpers every area family shares, one name per operation: little-endian fields and bit flags of stored
// records, records of image tables, node look-ups, exact reads and child writes of the record tree, the
// UTF-16 text slots, used-record bitmaps, and whether a record a channel refers to exists. Header only, so
// that the folder holds one source per family.
namespace areakit {

using le::Get16;
using le::Get32;
using le::Put16;
using le::Put32;

// ---- bit flags --------------------------------------------------------------------------------------------

// Bit i of a byte: 1 when flag is non-zero.
inline void PutFlag(uint8_t& byte, int bit, int flag) {
    byte = static_cast<uint8_t>(flag != 0 ? byte | (1u << bit) : byte & ~(1u << bit));
}
inline uint8_t GetFlag(uint8_t byte, int bit) {
    return static_cast<uint8_t>((byte >> bit) & 1u);
}
// A field of width bits at bit position: the low bits of value.
inline void PutBits(uint8_t& byte, int position, int width, int value) {
    const unsigned mask = ((1u << width) - 1u) << position;
    byte = static_cast<uint8_t>((byte & ~mask) | ((static_cast<unsigned>(value) << position) & mask));
}
inline uint8_t GetBits(uint8_t byte, int position, int width) {
    return static_cast<uint8_t>((byte >> position) & ((1u << width) - 1u));
}

// Used-record bitmap: bit i mod 8 of byte i / 8.
inline void MarkBitmap(uint8_t* bitmap, size_t i) {
    bitmap[i / 8] = static_cast<uint8_t>(bitmap[i / 8] | (1u << (i % 8)));
}
// The bitmap of records records: bit k set when used(k).
template <class Used>
std::vector<uint8_t> Bitmap(size_t records, Used used) {
    std::vector<uint8_t> bits((records + 7) / 8, 0);
    for (size_t k = 0; k < records; ++k) {
        if (used(k)) {
            MarkBitmap(bits.data(), k);
        }
    }
    return bits;
}

// ---- records of the image ---------------------------------------------------------------------------------

// Record i (0-based) of an image table as its record type.
template <class T>
T* RecordAt(CMachineData& data, const ImageArea& area, size_t i) {
    return reinterpret_cast<T*>(data.Area(area) + i * area.recordSize);
}
template <class T>
const T* RecordAt(const CMachineData& data, const ImageArea& area, size_t i) {
    return reinterpret_cast<const T*>(data.Area(area) + i * area.recordSize);
}
// The accessor of one table: TableRecord<MDC_SYSTEM_INFO, MDC_SYSTEM_TABLE>(data, i) is record i.
template <class T, const ImageArea& Table>
T* TableRecord(CMachineData& data, size_t i) {
    return RecordAt<T>(data, Table, i);
}
// The record a stored number 1..count names (count is the table's record count unless given); nullptr for
// any other number.
template <class T>
T* NumberedRecord(CMachineData& data, const ImageArea& area, long long number, long long count = -1) {
    const long long last = count < 0 ? static_cast<long long>(area.Count()) : count;
    if (number < 1 || number > last) {
        return nullptr;
    }
    return RecordAt<T>(data, area, static_cast<size_t>(number - 1));
}
template <class T>
const T* NumberedRecord(const CMachineData& data, const ImageArea& area, long long number,
                        long long count = -1) {
    const long long last = count < 0 ? static_cast<long long>(area.Count()) : count;
    if (number < 1 || number > last) {
        return nullptr;
    }
    return RecordAt<T>(data, area, static_cast<size_t>(number - 1));
}

// The area's bytes of the image.
inline std::span<uint8_t> AreaBytes(CMachineData& data, const ImageArea& area) {
    return {data.Area(area), area.size};
}
// Sets every byte of an area (0xFF erases it).
inline void FillArea(CMachineData& data, const ImageArea& area, uint8_t value) {
    std::memset(data.Area(area), value, area.size);
}

// ---- nodes of the record tree -----------------------------------------------------------------------------

// The handle of a node by its ids ({12, 1} names /12/1); 0 when it is not in the file.
inline int32_t FindNode(RECFILE file, std::initializer_list<int> ids) {
    return RecTreeFindPath(file, RecTreePath(ids).c_str());
}

// Reads count bytes from the start of a node's data; false when fewer arrive.
inline bool ReadExact(RECFILE file, int32_t node, void* buffer, int32_t count) {
    return RecTreeReadData(file, node, buffer, count) == count;
}

// A block stored byte for byte in the node at path: 1 when the node was read in full into dest, 0 when the
// node is missing (dest unchanged), -1 when it is shorter than dest (dest unchanged).
inline int ReadNode(RECFILE file, const std::string& path, std::span<uint8_t> dest) {
    const int32_t node = RecTreeFindPath(file, path.c_str());
    if (node == 0) {
        return 0;
    }
    std::vector<uint8_t> buffer(dest.size());
    if (!ReadExact(file, node, buffer.data(), static_cast<int32_t>(buffer.size()))) {
        return -1;
    }
    std::memcpy(dest.data(), buffer.data(), buffer.size());
    return 1;
}

// The children of a node that hold data, in link order, at most maxCount.
inline std::vector<int32_t> DataChildren(RECFILE file, int32_t node, size_t maxCount) {
    return RecTreeChildren(file, node, RECTREE_WANT_DATA, maxCount);
}

// Creates a node as the last child of parent (a list node when length is 0); 0 on failure.
inline int32_t CreateChild(RECFILE file, int32_t parent, uint16_t id, uint16_t length, uint16_t value) {
    if (parent == 0) {
        return 0;
    }
    return RecTreeCreateNode(file, parent, kRecTreeKindChild, id, length, value);
}

// Creates a data node under parent and writes the whole buffer into it; false when either step fails.
inline bool WriteChild(RECFILE file, int32_t parent, uint16_t id, std::span<const uint8_t> data,
                       uint16_t value = 0) {
    const int32_t node = CreateChild(file, parent, id, static_cast<uint16_t>(data.size()), value);
    return node != 0 && RecTreeWriteData(file, node, data.data(), static_cast<int32_t>(data.size())) ==
                            static_cast<int32_t>(data.size());
}

// Writes one child per record, ids 1, 2, 3, ... under a new list node whose value is the record count. The
// builder fills a 0xFF buffer of recordSize bytes for each index in the list.
template <class Build>
bool WriteListNode(RECFILE file, int32_t parent, uint16_t id, const std::vector<size_t>& records,
                   uint16_t recordSize, Build build) {
    const int32_t list = CreateChild(file, parent, id, 0, static_cast<uint16_t>(records.size()));
    if (list == 0) {
        return false;
    }
    std::vector<uint8_t> buffer(recordSize);
    uint16_t childId = 1;
    for (size_t index : records) {
        std::fill(buffer.begin(), buffer.end(), uint8_t{0xFF});
        build(index, buffer.data());
        if (!WriteChild(file, list, childId++, buffer)) {
            return false;
        }
    }
    return true;
}

// ---- numbered records -------------------------------------------------------------------------------------

// The number a record of a numbered table is saved with: its position (index from 0, number from 1). The
// loader puts every record back at the position its number names and refuses a number outside the table, and
// every reference names the position, so a record whose own number field says something else (a list put in
// use by an import or a rule without its number) is saved as the record it is, never refused or moved at
// the next load.
template <class Number = uint8_t>
constexpr Number SavedNumber(size_t index) {
    return static_cast<Number>(index + 1);
}

// The record of a table that a list of a file places by the number it carries; nullptr (the load fails) for a
// number outside the table or one that an earlier record of the list took (numbers.Refusal() says why).
template <class T>
T* PlacedRecord(CMachineData& data, const ImageArea& area, RecordNumbers& numbers, long long number) {
    return numbers.Take(number) ? RecordAt<T>(data, area, static_cast<size_t>(number - 1)) : nullptr;
}

// ---- in-use lists -----------------------------------------------------------------------------------------

// The indexes 0..count-1 for which pred holds.
template <class Pred>
std::vector<size_t> IndexesWhere(size_t count, Pred pred) {
    std::vector<size_t> out;
    for (size_t i = 0; i < count; ++i) {
        if (pred(i)) {
            out.push_back(i);
        }
    }
    return out;
}

// Gives every position whose record holds an entry the next row number from 1 (set(i, row)); other positions
// keep their entry. Used to rebuild display-order lists of files older than the stored order lists.
template <class Holds, class Set>
void RenumberRows(size_t count, Holds holds, Set set) {
    uint16_t row = 1;
    for (size_t i = 0; i < count; ++i) {
        if (holds(i)) {
            set(i, row++);
        }
    }
}

// ---- text slots -------------------------------------------------------------------------------------------

inline bool IsTextEnd(const uint8_t* unit) {
    const uint16_t u = Get16(unit);
    return u == 0x0000 || u == 0xFFFF;
}

// A UTF-16LE text of at most units - 1 code units and its 0x0000 terminator at the start of a field of units
// code units; the rest of the field is cleared with the filler of its table (TextFiller).
inline void SetName(uint8_t* field, size_t units, std::u16string_view text, uint8_t filler) {
    WriteTextSlot(field, units, QStringView(text.data(), static_cast<qsizetype>(text.size())), units - 1,
                  filler);
}
inline void SetName(uint8_t* field, size_t units, const QString& text, uint8_t filler) {
    WriteTextSlot(field, units, text, units - 1, filler);
}

// A narrow text of at most size - 1 characters and its terminator at the start of a field of size bytes; the
// rest of the field is left as it is.
inline void SetText(char* field, size_t size, std::string_view text) {
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

// The code units of a stored name up to the first 0x0000 or 0xFFFF, then a terminator when the field has
// room for it; the rest of the field is left as it is. The field holds units code units.
inline void LoadName(uint8_t* field, size_t units, const uint8_t* stored, size_t storedBytes) {
    size_t n = 0;
    for (; 2 * n + 1 < storedBytes && n < units; ++n) {
        const uint16_t unit = Get16(stored + 2 * n);
        if (unit == 0x0000 || unit == 0xFFFF) {
            break;
        }
        Put16(field + 2 * n, unit);
    }
    if (n < units) {
        Put16(field + 2 * n, 0);
    }
}

// Loads a stored text slot of slotBytes bytes into an image text field of fieldUnits UTF-16 code units: the
// slot's bytes are taken as they stand, the text ends at its first 0x0000 or 0xFFFF unit, which becomes
// 0x0000, and a text that fills the slot gets its terminator in the unit behind it. Units of the field beyond
// the slot are erased (0xFFFF) unless they hold that terminator.
inline void LoadTextSlot(uint8_t* field, int fieldUnits, const uint8_t* slot, int slotBytes) {
    const int slotUnits = std::min(slotBytes / 2, fieldUnits);
    std::memcpy(field, slot, static_cast<size_t>(slotUnits) * 2);
    std::memset(field + slotUnits * 2, 0xFF, static_cast<size_t>(fieldUnits - slotUnits) * 2);
    int end = 0;
    while (end < slotUnits && !IsTextEnd(field + end * 2)) {
        ++end;
    }
    if (end < fieldUnits) {
        Put16(field + end * 2, 0x0000);
    } else {
        Put16(field + (fieldUnits - 1) * 2, 0x0000); // a full field keeps its last unit for the terminator
    }
}

// Writes a text into an image text field of fieldUnits units: at most fieldUnits - 1 characters, the 0x0000
// terminator, and the rest cleared with the filler of its table (TextFiller).
inline void SetImageText(uint8_t* field, int fieldUnits, const QString& text, uint8_t filler) {
    const auto units = static_cast<size_t>(fieldUnits);
    WriteTextSlot(field, units, text, units - 1, filler);
}

// The text of an image text field: its units up to the first 0x0000 or 0xFFFF.
inline QString ImageText(const uint8_t* field, int fieldUnits) {
    QString text;
    for (int i = 0; i < fieldUnits && !IsTextEnd(field + i * 2); ++i) {
        text.append(QChar(Get16(field + i * 2)));
    }
    return text;
}

// ---- channel lists (zones, scan and roam lists): a name of 16 characters and up to List::kMaxMembers
// members in order ------------------------------------------------------------------------------------------

template <typename List>
QString ListName(const List& list) {
    return ImageText(reinterpret_cast<const uint8_t*>(&list) + offsetof(List, name), 17);
}
template <typename List>
void SetListName(List& list, const QString& text, uint8_t filler) {
    SetImageText(reinterpret_cast<uint8_t*>(&list) + offsetof(List, name), 17, text, filler);
}
// Appends a member; false when the list is already full.
template <typename List>
bool AppendListMember(List& list, uint16_t member) {
    const int count = list.Count();
    if (count >= List::kMaxMembers) {
        return false;
    }
    list.members[count] = member;
    list.memberCount = static_cast<uint16_t>(count + 1);
    return true;
}

// ---- frequencies ------------------------------------------------------------------------------------------

// Channel and test-channel frequencies: MHz in the image, Hz rounded to 10 Hz in the file. A frequency that
// is not a finite number, is negative or does not fit an unsigned 32-bit count of Hz is stored as 0 Hz.
inline uint32_t FrequencyToHz(double mhz) {
    if (!std::isfinite(mhz) || mhz < 0.0) {
        return 0;
    }
    const double hz = mhz * 1000000.0;
    if (!(hz < 4294967296.0)) {
        return 0;
    }
    const auto h = static_cast<uint32_t>(hz); // truncated toward zero
    const double rounded = std::floor(h / 10.0 + 0.5) * 10.0;
    return rounded > 4294967295.0 ? 0 : static_cast<uint32_t>(rounded);
}
inline double HzToFrequency(uint32_t hz) {
    return hz / 1000000.0;
}

// ---- records a loaded channel refers to -------------------------------------------------------------------
// Read from the tables of the image being loaded (the emergency systems, personalities, privacy keys and roam
// lists are loaded before the channels).

inline constexpr size_t kEmergencyInUse = 0x3C;                         // EMERGENCY_SYSTEM_INFO: 0 = enabled
inline constexpr size_t kPersonalityInUse = 38;                         // PERSONALITY_INFO: 0 = exists
inline constexpr size_t kPrivacyKeyHeader = sizeof(PRIVACY_KEY_HEADER); // before the key records
inline constexpr size_t kPrivacyKeyRecord = sizeof(PRIVACY_KEY_INFO);   // key number 1..128 at +0

// Whether record number (from 1) of a table exists: its byte at offset is 0.
inline bool InUseByte(const CMachineData& data, const ImageArea& table, int number, size_t offset) {
    const uint8_t* record = NumberedRecord<uint8_t>(data, table, number);
    return record != nullptr && record[offset] == 0;
}

inline bool DigitalEmergencyInUse(const CMachineData& data, int system) {
    return InUseByte(data, DIGITAL_EMERGENCY_TABLE, system, kEmergencyInUse);
}
// The analog emergency table of the current signalling set.
inline bool AnalogEmergencyInUse(const CMachineData& data, int system) {
    const ImageArea& table = g_nSubTypeLow == 2 ? FIVE_TONE_EMERGENCY_TABLE : MDC_EMERGENCY_TABLE;
    return InUseByte(data, table, system, kEmergencyInUse);
}
inline bool PersonalityInUse(const CMachineData& data, int personality) {
    return InUseByte(data, PERSONALITY_TABLE, personality, kPersonalityInUse);
}
inline bool RoamListInUse(const CMachineData& data, int list) {
    return InUseByte(data, ROAM_LIST_TABLE, list, 0);
}

// The key record at position 1..128 holds a key when its key number is 1..128.
inline bool PrivacyKeyInUse(const CMachineData& data, int position) {
    if (position < 1 || static_cast<size_t>(position) > kPrivacyKeyCount) {
        return false;
    }
    const uint8_t key = data.Data()[PRIVACY_KEY_TABLE.offset + kPrivacyKeyHeader +
                                    static_cast<size_t>(position - 1) * kPrivacyKeyRecord];
    return key >= 1 && key <= kPrivacyKeyCount;
}
// The position (from 1) of the first key in use; 0 when there is none.
inline int FirstPrivacyKeyInUse(const CMachineData& data) {
    for (size_t i = 1; i <= kPrivacyKeyCount; ++i) {
        if (PrivacyKeyInUse(data, static_cast<int>(i))) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

} // namespace areakit
