#pragma once

#include "codeplug/LoadResult.h"
#include "codeplug/RecordTree.h"

#include <QString>

#include <cstddef>
#include <cstdint>

class CMachineData;

// The fixed PDT settings blocks that the PDT base pages edit: GPS, one-key calls, shortcuts, keys, quick
// texts, status messages and security under /20/1, the system block /20/6/1 and the Tier III timers /20/7/1.
// Savers take the parent node (/20/1, /20/6 or /20/7); loaders find their node by path, give the defaults for
// a missing node and fail on a short one.

// The quick texts have two layouts; the marker file chooses the one the defaults fill, the loader fills, the
// pages show and the saver writes. A node of the other layout's length is read as that layout and its texts
// are carried into the marker's; a text longer than the marker's layout holds refuses the load.
inline constexpr size_t kPdtQuickTextSize = 144;   // standard: text 0..139, number at 140
inline constexpr size_t kPdtQuickTextExSize = 188; // regional: text 0..183, number at 184
inline constexpr size_t kPdtQuickTextCount = 10;
bool IsPdtQuickTextExLayout(); // the marker "Qirvan1.txt" of the program folder

void SetPdtGpsDefaults(CMachineData& data);
bool SavePdtGps(CMachineData& data, RECFILE file, int32_t parent);
LoadResult LoadPdtGps(CMachineData& data, RECFILE file);

void SetPdtOneKeyCallDefaults(CMachineData& data);
bool SavePdtOneKeyCalls(CMachineData& data, RECFILE file, int32_t parent);
LoadResult LoadPdtOneKeyCalls(CMachineData& data, RECFILE file);

void SetPdtShortcutDefaults(CMachineData& data);
bool SavePdtShortcuts(CMachineData& data, RECFILE file, int32_t parent);
LoadResult LoadPdtShortcuts(CMachineData& data, RECFILE file);

void SetPdtKeyDefaults(CMachineData& data);
bool SavePdtKeys(CMachineData& data, RECFILE file, int32_t parent);
LoadResult LoadPdtKeys(CMachineData& data, RECFILE file);

void SetPdtQuickTextDefaults(CMachineData& data);
bool SavePdtQuickTexts(CMachineData& data, RECFILE file, int32_t parent);
LoadResult LoadPdtQuickTexts(CMachineData& data, RECFILE file);

void SetPdtStatusMessageDefaults(CMachineData& data);
bool SavePdtStatusMessages(CMachineData& data, RECFILE file, int32_t parent);
LoadResult LoadPdtStatusMessages(CMachineData& data, RECFILE file);

void SetPdtSecurityDefaults(CMachineData& data);
bool SavePdtSecurity(CMachineData& data, RECFILE file, int32_t parent);
LoadResult LoadPdtSecurity(CMachineData& data, RECFILE file);

void SetPdtSystemDefaults(CMachineData& data);
bool SavePdtSystem(CMachineData& data, RECFILE file, int32_t parent);
LoadResult LoadPdtSystem(CMachineData& data, RECFILE file);

void SetT3TimerDefaults(CMachineData& data);
bool SaveT3Timers(CMachineData& data, RECFILE file, int32_t parent);
LoadResult LoadT3Timers(CMachineData& data, RECFILE file);
