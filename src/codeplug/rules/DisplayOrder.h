#pragma once

#include "codeplug/AreaMap.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CMachineData;

// The display-order list of a record table: one entry per record (a u16, or one byte for the short lists)
// holding the 1-based grid row at which the record is shown, all ones (0xFFFF, 0xFF) for a free record. The
// rows of the records in use are 1..count without gaps.
//
// The rows may also live in a member of each record (a u16 grid-row field): then only the entries of the
// records in use are read and written, since the other records are free or belong to another list of the same
// table.
//
// The list is read once and kept here. A stored list that breaks the rule (duplicate rows, gaps, rows beyond
// the count, rows on free records, no row for a record in use) is shown repaired: records in use ordered by
// their stored row, then by record index, and numbered 1..count. Nothing is written until Store.
class CDisplayOrder {
public:
    // Stored: a broken list is repaired as above. StoredOrSlots: a broken list gives way to slot order as a
    // whole. Slots: the stored list is not read; rows follow slot order.
    enum class Mode { Stored, StoredOrSlots, Slots };

    // order: the list's area (its entries are width bytes each); limit: the most records the list may hold.
    CDisplayOrder(const ImageArea& order, int width, int limit, Mode mode = Mode::Stored);
    // The rows held in the u16 at memberOffset of each record of table.
    static CDisplayOrder InRecords(const ImageArea& table, size_t memberOffset);
    Mode GetMode() const { return m_mode; }

    // Reads the list for the records in use (inUse[i] for record i; shorter vectors mean free records).
    void Load(const CMachineData& data, const std::vector<bool>& inUse);
    // Writes every entry of the list into the image.
    void Store(CMachineData& data) const;
    // True when the rows shown differ from the stored entries (the stored list was repaired).
    bool DiffersFrom(const CMachineData& data) const;

    int RecordCount() const { return static_cast<int>(m_rows.size()); }
    int Count() const { return m_nCount; }
    int Limit() const { return m_nLimit; }
    bool IsFull() const { return m_nCount >= m_nLimit; }
    bool InUse(int index) const;
    // The row of record index (1..count), 0 for a free record.
    int RowOf(int index) const;
    // The record shown at row (1..count), -1 for none.
    int RecordAt(int row) const;
    // The records in row order.
    std::vector<int> RecordsInRowOrder() const;
    // The lowest free record index, -1 when the list is full.
    int LowestFree() const;

    // Shows a free record in a new last row; false (nothing changes) when the list is full or the record is
    // in use or outside the list.
    bool Add(int index);
    // Takes a record out: the rows below it move up by one. False when the record is not in use.
    bool Remove(int index);

private:
    size_t EntryOffset(int index) const;
    unsigned FreeValue() const { return m_nWidth == 1 ? 0xFFu : 0xFFFFu; }

    size_t m_nFirst;  // image offset of the entry of record 0
    size_t m_nStride; // bytes from one entry to the next
    bool m_bOwnsAll;  // free records' entries are written too
    int m_nWidth;
    int m_nLimit;
    Mode m_mode;
    int m_nCount = 0;
    std::vector<int> m_rows; // per record: row 1..count, 0 when free
};
