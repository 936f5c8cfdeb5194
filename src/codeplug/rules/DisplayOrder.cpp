/*
 * Keeps the grid rows of a record table in memory, apart from the image they were read from. Load
 * turns the stored entries into a gapless 1..count numbering, Add and Remove keep it gapless, and
 * Store writes it back. The lookups work on m_rows alone, where 0 means free, so they show every
 * record as free until Load has run. Zero exists only in memory; in the image a free entry is all
 * ones.
 */
#include "codeplug/rules/DisplayOrder.h"

#include "codeplug/MachineData.h"

#include <algorithm>
#include <utility>

// Any width other than 1 is taken as 2. The limit is capped at the number of entries that fit, so
// that LowestFree can scan up to it without leaving m_rows: 64 bytes of two-byte entries with
// limit 50 give a limit of 32.
CDisplayOrder::CDisplayOrder(const ImageArea& order, int width, int limit, Mode mode)
    : m_nFirst(order.offset), m_nStride(width == 1 ? 1 : 2), m_bOwnsAll(true), m_nWidth(width == 1 ? 1 : 2),
      m_nLimit(std::min<int>(limit, static_cast<int>(order.size / (width == 1 ? 1 : 2)))), m_mode(mode),
      m_rows(order.size / static_cast<size_t>(m_nWidth), 0) {}

// The temporary area only sizes m_rows at one entry per record; the offsets are then pointed at
// the member. With a table at 1000, records of 40 bytes and the member at 6, the entry of record 2
// is at 1000 + 6 + 2 * 40 = 1086.
CDisplayOrder CDisplayOrder::InRecords(const ImageArea& table, size_t memberOffset) {
    const int count = static_cast<int>(table.Count());
    CDisplayOrder order(areamap::Table("", table.offset, static_cast<size_t>(count), 2), 2, count);
    order.m_nFirst = table.offset + memberOffset;
    order.m_nStride = table.recordSize;
    order.m_bOwnsAll = false;
    return order;
}

size_t CDisplayOrder::EntryOffset(int index) const {
    return m_nFirst + static_cast<size_t>(index) * m_nStride;
}

void CDisplayOrder::Load(const CMachineData& data, const std::vector<bool>& inUse) {
    const uint8_t* image = data.Data();
    std::vector<std::pair<unsigned, int>> held; // (stored row, record index)
    for (int i = 0; i < RecordCount(); ++i) {
        m_rows[static_cast<size_t>(i)] = 0;
        if (static_cast<size_t>(i) >= inUse.size() || !inUse[static_cast<size_t>(i)]) {
            continue;
        }
        const uint8_t* p = image + EntryOffset(i);
        unsigned stored = m_nWidth == 1 ? p[0] : static_cast<unsigned>(p[0] | (p[1] << 8));
        if (stored == 0) {
            stored = FreeValue(); // no row: after every record that has one
        }
        // Records without a row tie on the all-ones value, so the sort leaves them in index order
        // at the end.
        held.emplace_back(stored, i);
    }
    bool bySlot = m_mode == Mode::Slots;
    if (m_mode == Mode::StoredOrSlots) {
        // Valid only when the stored rows are 1..count, each once.
        std::vector<bool> seen(held.size() + 1, false);
        for (const auto& [stored, index] : held) {
            if (stored < 1 || stored > held.size() || seen[stored]) {
                bySlot = true;
                break;
            }
            seen[stored] = true;
        }
    }
    if (bySlot) {
        for (auto& [stored, index] : held) {
            // Replacing every row by the record index makes the sort below yield slot order.
            stored = static_cast<unsigned>(index);
        }
    }
    // Pairs sort by stored row, then by index: stored rows 5, 2, 2 of records 0, 1, 2 become rows
    // 3, 1, 2.
    std::sort(held.begin(), held.end());
    m_nCount = 0;
    for (const auto& [stored, index] : held) {
        m_rows[static_cast<size_t>(index)] = ++m_nCount;
    }
}

void CDisplayOrder::Store(CMachineData& data) const {
    uint8_t* image = data.Data();
    for (int i = 0; i < RecordCount(); ++i) {
        // Without ownership of all entries, a free record's member may hold the row of another
        // list, so it must not be overwritten.
        if (!m_bOwnsAll && m_rows[static_cast<size_t>(i)] == 0) {
            continue;
        }
        const unsigned value = m_rows[static_cast<size_t>(i)] == 0
                                   ? FreeValue()
                                   : static_cast<unsigned>(m_rows[static_cast<size_t>(i)]);
        uint8_t* p = image + EntryOffset(i);
        p[0] = static_cast<uint8_t>(value);
        if (m_nWidth == 2) {
            p[1] = static_cast<uint8_t>(value >> 8);
        }
    }
}

bool CDisplayOrder::DiffersFrom(const CMachineData& data) const {
    const uint8_t* image = data.Data();
    for (int i = 0; i < RecordCount(); ++i) {
        const uint8_t* p = image + EntryOffset(i);
        const unsigned stored = m_nWidth == 1 ? p[0] : static_cast<unsigned>(p[0] | (p[1] << 8));
        const int row = m_rows[static_cast<size_t>(i)];
        // Skips the same entries as Store, so the result tells whether Store would change the
        // image.
        if (!m_bOwnsAll && row == 0) {
            continue;
        }
        if (stored != (row == 0 ? FreeValue() : static_cast<unsigned>(row))) {
            return true;
        }
    }
    return false;
}

bool CDisplayOrder::InUse(int index) const {
    return index >= 0 && index < RecordCount() && m_rows[static_cast<size_t>(index)] != 0;
}

int CDisplayOrder::RowOf(int index) const {
    return index >= 0 && index < RecordCount() ? m_rows[static_cast<size_t>(index)] : 0;
}

int CDisplayOrder::RecordAt(int row) const {
    if (row < 1 || row > m_nCount) {
        return -1;
    }
    const auto it = std::find(m_rows.begin(), m_rows.end(), row);
    return it == m_rows.end() ? -1 : static_cast<int>(it - m_rows.begin());
}

std::vector<int> CDisplayOrder::RecordsInRowOrder() const {
    std::vector<int> out(static_cast<size_t>(m_nCount), -1);
    for (int i = 0; i < RecordCount(); ++i) {
        const int row = m_rows[static_cast<size_t>(i)];
        if (row != 0) {
            // The rows are 1..count, each held once, so every -1 placeholder gets replaced.
            out[static_cast<size_t>(row - 1)] = i;
        }
    }
    return out;
}

int CDisplayOrder::LowestFree() const {
    if (IsFull()) {
        return -1;
    }
    for (int i = 0; i < m_nLimit; ++i) {
        if (m_rows[static_cast<size_t>(i)] == 0) {
            return i;
        }
    }
    return -1;
}

bool CDisplayOrder::Add(int index) {
    if (IsFull() || index < 0 || index >= m_nLimit || InUse(index)) {
        return false;
    }
    // The new row is the old count plus one, which keeps the numbering gapless.
    m_rows[static_cast<size_t>(index)] = ++m_nCount;
    return true;
}

bool CDisplayOrder::Remove(int index) {
    if (!InUse(index)) {
        return false;
    }
    const int row = m_rows[static_cast<size_t>(index)];
    m_rows[static_cast<size_t>(index)] = 0;
    for (int& r : m_rows) {
        // Removing row 2 of 1, 2, 3, 4 turns 3 into 2 and 4 into 3. The removed record already
        // holds 0 and is not touched.
        if (r > row) {
            --r;
        }
    }
    --m_nCount;
    return true;
}
