#pragma once

#include "codeplug/rules/AreaSet.h"

class CSettingsPage;

// What the MPT pages share: the working areas of the current system and the closing of the open pages that
// show areas a system switch or a rebuild is about to replace (each writes back as it closes, so its edits
// go into the data it was opened on).
namespace MptPageKit {

// The thirteen working areas of the current MPT system.
CAreaSet WorkingAreas();
// Closes every open page other than except that shows one of the areas.
void ClosePagesShowing(const CAreaSet& areas, const CSettingsPage* except);

} // namespace MptPageKit
