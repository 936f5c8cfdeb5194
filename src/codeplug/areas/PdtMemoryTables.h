#pragma once

#include "codeplug/LoadResult.h"
#include "codeplug/RecordTree.h"

class CMachineData;

// The PDT flexible control channels, quick-switch control channels and the accessory, menu and indication
// blocks: their pages edit them, but no file and no radio carries them. A new codeplug and every loaded one
// start with them erased, so that no earlier codeplug's settings stay on those pages as if they came from the
// file.
void ErasePdtMemoryTables(CMachineData& data);
// The load's step: the tables of the codeplug being loaded are erased (nothing is read).
LoadResult LoadPdtMemoryTables(CMachineData& data, RECFILE file);
