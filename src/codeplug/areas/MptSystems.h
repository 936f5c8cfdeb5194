#pragma once

#include "codeplug/LoadResult.h"
#include "codeplug/RecordTree.h"

#include <cstdint>
#include <string>

class CMachineData;

// The MPT trunked systems: six per-system stores behind one working copy that the MPT pages edit, the
// multi-system block /2/7 that says which systems exist and which one is current, and the fixed settings
// blocks of a system (control channels, timers, counters, hunting, more hunting options, personal options,
// keys, group list slots) with the reserved nodes every system node carries.
//
// Savers write the stores of the systems whose node handle is set in CMachineData::m_hSystemNode; loaders
// fill all six stores from the file (or with defaults built in the working copy); the drivers copy between
// the working copy and the current system's store.

inline constexpr int kMptSystemCount = 6;
inline constexpr uint16_t kMptSystemNodeValue = 30;

// Offsets of the multi-system block.
inline constexpr size_t kMptSystemAliasSize = 32;
inline constexpr size_t kMptSystemEnableOffset = 192;
inline constexpr size_t kMptCurrentSystemOffset = 198;

// The root child id of system i: 21 for system 0, 24 + i for the others.
constexpr uint16_t MptSystemNodeId(int system) {
    return static_cast<uint16_t>(system == 0 ? 21 : 24 + system);
}
// "/<system node>/<id>".
std::string MptSystemPath(int system, int id);
// Whether system i is enabled in the multi-system block of the image.
bool IsMptSystemEnabled(const CMachineData& data, int system);

// The system switch of the multi-system page: the working copy goes back into the old system's store, the new
// system becomes current and its store is copied into the working copy. Nothing happens for the current
// system or a number outside 0..5.
void SwitchMptSystem(CMachineData& data, int newSystem);

void SetTrunkSpareBlockDefaults(CMachineData& data);

void SetMptMultiSystemDefaults(CMachineData& data);
bool SaveMptMultiSystem(CMachineData& data, RECFILE file, int32_t parent);
LoadResult LoadMptMultiSystem(CMachineData& data, RECFILE file);

void ResetMptReservedBlocks(CMachineData& data);
// Writes nodes 9 to 12 under one system node.
bool SaveMptReservedBlocks(CMachineData& data, RECFILE file, int32_t systemNode);

void SetMptControlChannelDefaults(CMachineData& data);
bool SaveMptControlChannels(CMachineData& data, RECFILE file, int32_t parent);
LoadResult LoadMptControlChannels(CMachineData& data, RECFILE file);

void SetMptTimerDefaults(CMachineData& data);
bool SaveMptTimers(CMachineData& data, RECFILE file, int32_t parent);
LoadResult LoadMptTimers(CMachineData& data, RECFILE file);

void SetMptCounterDefaults(CMachineData& data);
bool SaveMptCounters(CMachineData& data, RECFILE file, int32_t parent);
LoadResult LoadMptCounters(CMachineData& data, RECFILE file);

void SetMptHuntDefaults(CMachineData& data);
bool SaveMptHunt(CMachineData& data, RECFILE file, int32_t parent);
LoadResult LoadMptHunt(CMachineData& data, RECFILE file);

void SetMptHuntExtraDefaults(CMachineData& data);
bool SaveMptHuntExtra(CMachineData& data, RECFILE file, int32_t parent);
LoadResult LoadMptHuntExtra(CMachineData& data, RECFILE file);

// Also sets g_nMptDialVariant to 1.
void SetMptPersonalDefaults(CMachineData& data);
bool SaveMptPersonal(CMachineData& data, RECFILE file, int32_t parent);
LoadResult LoadMptPersonal(CMachineData& data, RECFILE file);

void SetMptKeyDefaults(CMachineData& data);
bool SaveMptKeys(CMachineData& data, RECFILE file, int32_t parent);
LoadResult LoadMptKeys(CMachineData& data, RECFILE file);

void SetMptClusterSlotDefaults(CMachineData& data);
bool SaveMptClusterSlots(CMachineData& data, RECFILE file, int32_t parent);
LoadResult LoadMptClusterSlots(CMachineData& data, RECFILE file);
