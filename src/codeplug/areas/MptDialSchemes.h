#pragma once

#include "codeplug/LoadResult.h"
#include "codeplug/RecordTree.h"

#include <cstddef>
#include <cstdint>

class CMachineData;

// The two dial-scheme tables of every MPT system: the MPT1343 table (dialing rule "1343") and the programmed
// CPS table (rules "CPS-10" and "CPS4610"). Both are 200 rows of 24 bytes; a system node stores only the
// table its dialing rule uses, as node 15.

inline constexpr size_t kDialSchemeRowSize = 24;
inline constexpr size_t kDialSchemeRows = 200;
inline constexpr size_t kCpsSchemeUsedRows = 60;
inline constexpr size_t kDialSchemeTableSize = kDialSchemeRowSize * kDialSchemeRows; // 4800

// The working MPT1343 table with its default rows for g_nMptDialVariant.
void SetMpt1343SchemeDefaults(CMachineData& data);
// The same for a numbering variant of a system's own (0 two-digit numbers, any other value three-digit).
void SetMpt1343SchemeDefaultsFor(CMachineData& data, uint8_t variant);
// The working CPS table with preset 0 ("CPS-10") or 2 ("CPS4610"); any other preset leaves it empty.
void SetMptCpsSchemeDefaults(CMachineData& data, uint8_t preset);
// Shifts the working CPS table's numbering up by one (row 0 then starts at 2).
void AdjustMptCpsScheme(CMachineData& data);
bool SaveMptDialSchemes(CMachineData& data, RECFILE file, int32_t parent);
// Each system's table from its node; the table its node does not hold gets the defaults of the system's own
// numbering variant. The variant mirror g_nMptDialVariant then follows the current system.
LoadResult LoadMptDialSchemes(CMachineData& data, RECFILE file);
