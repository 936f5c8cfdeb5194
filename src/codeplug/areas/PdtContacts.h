#pragma once

#include "codeplug/LoadResult.h"
#include "codeplug/RecordTree.h"

#include <cstddef>
#include <cstdint>

class CMachineData;

// The PDT contacts (1024 records with their display order), the common contacts and the cluster slot list,
// stored under /20/5. Savers take the /20/5 node; loaders give the defaults for a missing node.

// PDT_CONTACT_INFO (84 bytes).
inline constexpr size_t kPdtContactSize = 84;
inline constexpr size_t kPdtContactCount = 1024;
inline constexpr size_t kPdtContactNumberOffset = 36; // u32 PDT number
inline constexpr size_t kPdtContactCallType = 40;
inline constexpr size_t kPdtContactOption = 41;
inline constexpr size_t kPdtContactEntry = 42;     // u16 contact number 1..1024, 0xFFFF free
inline constexpr size_t kPdtContactChoice = 44;    // choice 0..3, then three switches
inline constexpr size_t kPdtContactPageField = 48; // 32 bytes of the contact page
inline constexpr size_t kStoredPdtContactSize = 96;

void SetPdtContactDefaults(CMachineData& data);
bool SavePdtContacts(CMachineData& data, RECFILE file, int32_t parent);
LoadResult LoadPdtContacts(CMachineData& data, RECFILE file);

void SetPdtCommonContactDefaults(CMachineData& data);
bool SavePdtCommonContacts(CMachineData& data, RECFILE file, int32_t parent);
LoadResult LoadPdtCommonContacts(CMachineData& data, RECFILE file);

void SetPdtClusterSlotDefaults(CMachineData& data);
// Kind 1 writes /20/5/3; any other kind writes nothing and succeeds.
bool SavePdtClusterSlots(CMachineData& data, RECFILE file, int32_t parent, int kind);
LoadResult LoadPdtClusterSlots(CMachineData& data, RECFILE file);
