/*
 * Sets five PDT areas to 0xFF, for a new codeplug and again at the load step, which succeeds
 * without touching the file handle.
 */
#include "codeplug/areas/PdtMemoryTables.h"

#include "codeplug/CodeplugFamilies.h"
#include "codeplug/MachineData.h"

void ErasePdtMemoryTables(CMachineData& data) {
    for (const ImageArea& area : {PDT_FLEX_CHANNEL_TABLE, PDT_QUICK_SWITCH_TABLE, PDT_ACCESSORY_SETTINGS,
                                  PDT_MENU_SETTINGS, PDT_UI_SETTINGS}) {
        data.FillArea(area, 0xFF);
    }
}

LoadResult LoadPdtMemoryTables(CMachineData& data, RECFILE) {
    ErasePdtMemoryTables(data);
    return true;
}

// The third slot is the saver, left null because nothing is written.
VORL_CODEPLUG_FAMILY(PdtMemoryTables) {
    RegisterCodeplugFamily(CodeplugStep::PdtMemoryTables,
                           {&ErasePdtMemoryTables, &LoadPdtMemoryTables, nullptr});
}
