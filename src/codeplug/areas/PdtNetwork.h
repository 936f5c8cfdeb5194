#pragma once

#include "codeplug/LoadResult.h"
#include "codeplug/RecordTree.h"

#include <cstdint>

class CMachineData;

// The PDT blocks that say where the radio finds its network and how its users are numbered: the network block
// /20/2/1 (standard or regional layout), hunting, fixed channels and home base stations under /20/3, and the
// dial plan under /20/4 (dial mode, the extended MPT1343 rule with its string and address maps, the MPT1343
// dial table). Savers take the parent node; loaders give the defaults for a missing node and fail on a short
// one.

bool IsPdtNetworkRegionalLayout(); // the marker "Qirvan.txt" of the program folder

void SetPdtNetworkDefaults(CMachineData& data);
bool SavePdtNetwork(CMachineData& data, RECFILE file, int32_t parent);
LoadResult LoadPdtNetwork(CMachineData& data, RECFILE file);

void SetPdtHuntDefaults(CMachineData& data);
bool SavePdtHunt(CMachineData& data, RECFILE file, int32_t parent);
LoadResult LoadPdtHunt(CMachineData& data, RECFILE file);

void SetPdtFixedChannelDefaults(CMachineData& data);
bool SavePdtFixedChannels(CMachineData& data, RECFILE file, int32_t parent);
LoadResult LoadPdtFixedChannels(CMachineData& data, RECFILE file);

void SetPdtHomeBaseStationDefaults(CMachineData& data);
bool SavePdtHomeBaseStations(CMachineData& data, RECFILE file, int32_t parent);
LoadResult LoadPdtHomeBaseStations(CMachineData& data, RECFILE file);

void SetPdtDialModeDefaults(CMachineData& data);
bool SavePdtDialMode(CMachineData& data, RECFILE file, int32_t parent);
LoadResult LoadPdtDialMode(CMachineData& data, RECFILE file);

void SetPdt1343eRuleDefaults(CMachineData& data);
bool SavePdt1343eRules(CMachineData& data, RECFILE file, int32_t parent);
LoadResult LoadPdt1343eRules(CMachineData& data, RECFILE file);

void SetPdt1343eStringMapDefaults(CMachineData& data);
bool SavePdt1343eStringMap(CMachineData& data, RECFILE file, int32_t parent);
LoadResult LoadPdt1343eStringMap(CMachineData& data, RECFILE file);

void SetPdt1343eAddressMapDefaults(CMachineData& data);
bool SavePdt1343eAddressMap(CMachineData& data, RECFILE file, int32_t parent);
LoadResult LoadPdt1343eAddressMap(CMachineData& data, RECFILE file);

void SetPdtMpt1343DialDefaults(CMachineData& data);
bool SavePdtMpt1343Dial(CMachineData& data, RECFILE file, int32_t parent);
LoadResult LoadPdtMpt1343Dial(CMachineData& data, RECFILE file);
