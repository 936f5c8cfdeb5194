#include "ui/AreaViewer.h"

#include "ui/PageRegistry.h"
#include "ui/SettingsPage.h"

namespace AreaRefresh {

void ReloadPagesShowing(const CAreaSet& areas, const CSettingsPage* except) {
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
        } else {
            for (const CSettingsPage::Range& r : page->BaselineRanges()) {
                shows = shows || areas.Overlaps(r.offset, r.length);
            }
        }
        if (shows) {
            page->RefreshFromImage(0);
        }
    }
}

} // namespace AreaRefresh
