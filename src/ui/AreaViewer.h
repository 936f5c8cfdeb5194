#pragma once

#include "codeplug/rules/AreaSet.h"

class CSettingsPage;

// Pages that show records of other tables (a contact grid showing the names of the systems its contacts use)
// say so, so that a change of those tables reloads them.
class CAreaViewer {
public:
    virtual ~CAreaViewer() = default;
    virtual bool ShowsAnyOf(const CAreaSet& areas) const = 0;
};

namespace AreaRefresh {

// The areas changed (by the page except, through its table rules): the codeplug counts as modified at once
// when one of them lies outside except's own baseline ranges, which its modified check at closing compares;
// then every open page other than except that shows one of the areas reloads: pages that are area viewers say
// whether they do; other pages show the areas of their baseline ranges. except learns the areas it changed.
void ReloadPagesShowing(const CAreaSet& areas, CSettingsPage* except = nullptr);

} // namespace AreaRefresh
