#pragma once

#include "codeplug/RecordTree.h"

class CMachineData;

// The flexible control channels and the quick-switch control channels: their pages edit them, but no file
// and no radio carries them. A new codeplug and every loaded one start with both tables erased, so that no
// earlier codeplug's entries stay on those pages.
void ErasePdtMemoryTables(CMachineData& data);
// The load's step: the tables of the codeplug being loaded are erased (nothing is read).
bool LoadPdtMemoryTables(CMachineData& data, RECFILE file);
