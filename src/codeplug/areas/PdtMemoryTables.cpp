#include "codeplug/areas/PdtMemoryTables.h"

#include "codeplug/CodeplugFamilies.h"
#include "codeplug/MachineData.h"

void ErasePdtMemoryTables(CMachineData& data) {
    data.FillArea(PDT_FLEX_CHANNEL_TABLE, 0xFF);
    data.FillArea(PDT_QUICK_SWITCH_TABLE, 0xFF);
}

bool LoadPdtMemoryTables(CMachineData& data, RECFILE) {
    ErasePdtMemoryTables(data);
    return true;
}

VORL_CODEPLUG_FAMILY(PdtMemoryTables) {
    RegisterCodeplugFamily(CodeplugStep::PdtMemoryTables,
                           {&ErasePdtMemoryTables, &LoadPdtMemoryTables, nullptr});
}
