#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>

// Record names: the UTF-16 text slots of the records and the check that a name is unique within its table.
namespace recordnames {

// The text of a UTF-16LE slot of bytes bytes, up to the first 0x0000 or 0xFFFF (an erased slot is empty).
QString SlotText(const uint8_t* slot, size_t bytes);
// Writes a record's name or alias (cut to the slot, leaving room for the terminator) and a 0x0000 terminator;
// the rest of the slot is cleared with filler, the filler of the record's table (TextFiller).
void SetSlotText(uint8_t* slot, size_t bytes, const QString& text, uint8_t filler);

// The record other than edited, among those in use, whose name equals name exactly (case-sensitive); -1 when
// there is none. Only the edited record is compared with the others: a duplicate pair that the edit did not
// make does not count.
int FindNameClash(int count, int edited, const QString& name, const std::function<bool(int)>& inUse,
                  const std::function<QString(int)>& nameOf);

} // namespace recordnames
