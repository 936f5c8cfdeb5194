#pragma once

#include <QStringView>

#include <cstddef>
#include <cstdint>

// The one setter of the program's UTF-16LE text fields (names, aliases, message texts): the text, cut to
// maxChars characters (and to the field), a 0x0000 terminator when it is shorter than the field, and the rest
// of the field cleared with the filler of the field's table, the byte its load clears behind a text with, so
// that no tail of an earlier, longer text stays behind in the image or in a saved file and a text saved,
// opened and saved again comes out the same.
void WriteTextSlot(uint8_t* field, size_t units, QStringView text, size_t maxChars, uint8_t filler);
