#pragma once

#include <QStringView>

#include <cstddef>
#include <cstdint>

// The one setter of the program's UTF-16LE text fields (names, aliases, message texts): the text, cut to
// maxChars characters (and to the field), a 0x0000 terminator when it is shorter than the field, and the rest
// of the field cleared as a load clears it, so that no tail of an earlier, longer text stays behind in the
// image or in a saved file. Loads clear behind a text with the filler of their table, 0xFF (0x00 in the
// tables kept zero-filled), and the field keeps it behind its text: the unit behind the old text's end says
// which; a field the old text filled to its end is cleared with 0xFF.
void WriteTextSlot(uint8_t* field, size_t units, QStringView text, size_t maxChars);
