#include "ui/AreaViewer.h"

#include "codeplug/CodeplugGlobals.h"
#include "ui/PageRegistry.h"
#include "ui/SettingsPage.h"

#include <algorithm>

namespace AreaRefresh {

namespace {

// True when every byte of the areas lies in one of the ranges.
bool CoveredBy(const CAreaSet& areas, const std::vector<CSettingsPage::Range>& ranges) {
    return std::all_of(areas.Areas().begin(), areas.Areas().end(), [&](const ImageArea& area) {
        return std::any_of(ranges.begin(), ranges.end(), [&](const CSettingsPage::Range& r) {
            return area.offset >= r.offset && area.End() <= r.offset + r.length;
        });
    });
}

} // namespace

void ReloadPagesShowing(const CAreaSet& areas, CSettingsPage* except) {
    if (areas.Empty()) {
        return;
    }
    if (except) {
        except->AreasChangedHere(areas);
    }
    // The page's modified check at closing compares only its own areas: a change outside them is a change of
    // the codeplug from now on.
    if (g_bDataModified == 0 && (except == nullptr || !CoveredBy(areas, except->BaselineRanges()))) {
        g_bDataModified = 1;
    }
    CPageRegistry* registry = CPageRegistry::Current();
    if (!registry) {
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
