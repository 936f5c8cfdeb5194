#pragma once

#include "codeplug/LoadResult.h"
#include "codeplug/RecordTree.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <span>

class CMachineData;

// The DDA template directory: up to ten .dda files that a codeplug carries. The image holds their number, the
// current one, and each file's first four bytes, length and path; a save embeds the files' bytes as node /24,
// a load writes them back as files into the program folder.
//
// Directory layout in the image: +0 u16 count, +2 u16 current (0 none, else 1..count), +4 ten u32 heads,
// +44 ten u32 lengths, +84 ten u32 path references (0 none) into the program's table of template paths.

inline constexpr int kDdaTemplateMax = 10;

struct DdaTemplateEntry {
    uint32_t head = 0;
    uint32_t length = 0;
    QString path;
};

int DdaTemplateCount(const CMachineData& data);
int DdaCurrentTemplate(const CMachineData& data);
void SetDdaCurrentTemplate(CMachineData& data, int current);
DdaTemplateEntry GetDdaTemplate(const CMachineData& data, int index);
// Sets entry index (0..9) and the count; the view adds and removes entries with these.
void SetDdaTemplate(CMachineData& data, int index, const DdaTemplateEntry& entry);
void SetDdaTemplateCount(CMachineData& data, int count);

// The empty directory.
void ClearDdaTemplates(CMachineData& data);
// Writes /24/1 and one body node per template under /24. Templates whose file is gone, changed its length or
// is too long for a node are dropped, from the file and from the directory.
bool SaveDdaTemplates(CMachineData& data, RECFILE file, int32_t parent);
// Reads /24 and fills the directory with the paths its templates get in the program folder (two templates
// whose names clean to the same file name get different names); the files themselves are written when the
// whole load succeeded, so a failed load leaves the folder as it was. False for a short or missing node, a
// count above ten, or a name that may not be written; the finish of the load fails when a file cannot be
// written (the files written before it are put back).
LoadResult LoadDdaTemplates(CMachineData& data, RECFILE file);

// Whether the start of a file (its first bytes, 24 or fewer) names a template: its name field, UTF-16 at
// bytes 8 to 23 ending at 0x0000 or 0xFFFF, holds at least one character and only characters of text
// (letters, marks, digits, punctuation, symbols and spaces; no control or format character, no lone
// surrogate, no unassigned code). Any other file is no template the program would add.
bool DdaTemplateNamed(std::span<const uint8_t> start);

// The file name a template body is written under: its name field (UTF-16 at bytes 8 to 23) with separators,
// "..", control characters and leading dots removed, or "Template<n>" (n = index + 1) when nothing is left;
// then ".dda".
QString DdaTemplateFileName(std::span<const uint8_t> body, int index);
