// The PDT accessory, menu and indication blocks: no codeplug file and no radio read carries them, so they
// hold what their pages set only until the next New or Open, which both set them back to erased. Without
// that, an Open would show the previous codeplug's settings as if they came from the file.
#include "codeplug/CodeplugFamilies.h"
#include "codeplug/MachineData.h"

namespace {

void ErasePdtPanelOnlyBlocks(CMachineData& data) {
    for (const ImageArea& area : {PDT_ACCESSORY_SETTINGS, PDT_MENU_SETTINGS, PDT_UI_SETTINGS}) {
        data.FillArea(area, 0xFF);
    }
}

bool LoadPdtPanelOnlyBlocks(CMachineData& data, RECFILE) {
    ErasePdtPanelOnlyBlocks(data);
    return true;
}

} // namespace

VORL_CODEPLUG_FAMILY(PdtPanelOnly) {
    RegisterCodeplugFamily(CodeplugStep::PdtPanelOnly,
                           {&ErasePdtPanelOnlyBlocks, &LoadPdtPanelOnlyBlocks, nullptr});
}
