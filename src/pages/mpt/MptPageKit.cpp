/*
 * Gathers the working half of the system block pairs into one set, and closes the open pages whose
 * data touches a given set.
 */
#include "pages/mpt/MptPageKit.h"

#include "codeplug/AreaMap.h"
#include "ui/AreaViewer.h"
#include "ui/PageRegistry.h"

namespace MptPageKit {

CAreaSet WorkingAreas() {
    CAreaSet areas;
    for (const MptBlockPair& pair : kMptSystemBlocks) {
        areas.Add(pair.working);
    }
    return areas;
}

void ClosePagesShowing(const CAreaSet& areas, const CSettingsPage* except) {
    CPageRegistry* registry = CPageRegistry::Current();
    if (!registry || areas.Empty()) {
        return;
    }
    for (CSettingsPage* page : registry->OpenPages()) {
        if (page == except) {
            continue;
        }
        bool shows = false;
        if (const auto* viewer = dynamic_cast<const CAreaViewer*>(page)) {
            shows = viewer->ShowsAnyOf(areas);
        }
        // A page that is no CAreaViewer is judged by its baseline ranges alone; for a viewer,
        // either test is enough to close it.
        for (const CSettingsPage::Range& r : page->BaselineRanges()) {
            shows = shows || areas.Overlaps(r.offset, r.length);
        }
        if (shows) {
            page->CloseView();
        }
    }
}

} // namespace MptPageKit
